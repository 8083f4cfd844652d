#pragma once

#include "rules/ThreeWheelRules.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

// The three-wheel game's feed messages, read defensively (the greeting the client sends is
// protocol/FeedGreeting.h). Nothing here touches a socket.
namespace threewheelfeed {

using arcade::rules::threewheel::Digits;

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

// One feed message; nothing for a text that is not a JSON object, or for a known type that
// lacks a value the screen uses or carries one out of its range: a digit outside 0 to 9, a
// history entry off its list's range, a time gone that is no whole number of seconds within
// a day, a win or bonus that is no finite number. The game drops what this cannot read.
std::optional<FeedMessage> readMessage(const QByteArray &message);

} // namespace threewheelfeed
