#pragma once

#include "net/GameEndpoints.h"
#include "platform/Scheduler.h"
#include "session/ScreenId.h"
#include "ui/RecallPanel.h"

#include <QRectF>
#include <QString>

#include <optional>

class GameContext;
class QGraphicsItem;
struct ApiOutcome;

// The round-recall button of a game screen and the panel it opens: a request for the
// player's latest rounds of the game, its reply shown read-only and asked for again every
// RefreshMs while the panel stays open, so a round that ends under it shows its outcome.
// Nothing of the round under way waits for it: the game's clock, bets and animations run on
// while the panel shows.
class RoundRecall final
{
public:
    struct Place {
        ScreenId screen = ScreenId::LobbyScreen;
        QString gameId;
        QString buttonName; // the panel is named after it: "wheel.recall", "wheel.recallPanel"
        QRectF button;
        QRectF panel;
    };

    static constexpr int RefreshMs = 5000;

    explicit RoundRecall(GameContext &context) : m_context(context) { }

    // Builds the button and the closed panel on the screen now entered; an answer still on its
    // way from an earlier entry is dropped.
    void build(const Place &place, QGraphicsItem *layer);

    void open();
    void close();
    bool isOpen() const;

private:
    bool showing() const;
    // Asks for the rounds; the panel keeps what it shows until the answer.
    void ask();
    void onReply(int request, const ApiOutcome &outcome);

    GameContext &m_context;
    Place m_place;
    std::optional<recall::Panel> m_panel;
    // The request the panel waits for; any other answer is stale.
    int m_request = 0;
    ScheduledTask m_refresh;
};

// A recalled round as the panel writes it: amounts with at most two decimals, "open" for a
// round still under way.
recall::Line recallLine(const RecalledRound &round);
// Points with at most two decimals and no trailing zeros: "150", "12.5", "-3.25"; from a
// million on in millions or billions: "12.35M", "1000B".
QString recallPoints(double points);
