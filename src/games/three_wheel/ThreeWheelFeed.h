#pragma once

#include "games/three_wheel/ThreeWheelSpin.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

namespace threewheel {

// Past results from the feed, newest first: units digits (-1 marks a slot without a
// result), two-digit endings and whole numbers.
struct FeedHistory {
    QList<int> singles, doubles, triples;
};

// "initial_start": the cycle under way, `secondsGone` into it.
struct CycleUnderWay {
    int secondsGone = 0;
    Digits last {};
    FeedHistory history;
};

// "start_timer": a new cycle starts now.
struct CycleStarted {
    Digits last {};
    FeedHistory history;
};

// "angle_no": the draw's number, this player's win (absent when the feed leaves it out) and
// the bonus factor.
struct DrawResult {
    Digits digits {};
    std::optional<double> winAmount;
    double bonus = 1;
    FeedHistory history;
};

// Any other type of message, "bet_not_accepted" among them.
struct OtherMessage {
};

using FeedMessage = std::variant<OtherMessage, CycleUnderWay, CycleStarted, DrawResult>;

// Histories longer than this are cut: the screen shows six rows.
inline constexpr int HistoryKept = 20;

// One feed message; nothing for a text that is not a JSON object or a known type with a
// missing or out-of-range value, which the game drops.
std::optional<FeedMessage> readFeedMessage(const QByteArray &message);

// The greeting the client sends once the connection is open. It carries the API token, so
// it is never logged.
QByteArray greeting(const QString &apiToken);

} // namespace threewheel
