#pragma once

#include "games/roulette/RoulettePanels.h"

#include <QList>
#include <QPointer>
#include <QString>

class Element;
class ScrollPane;

// The spins of one visit to the spin roulette, oldest first: four lists of equal length.
struct SpinGameHistory {
    QList<QString> playIds;
    QList<int> results;
    QList<double> bets;
    QList<double> wins;

    void append(const QString &playId, int result, double bet, double win);
    void clear();
    qsizetype size() const { return playIds.size(); }
};

// One row of the panel as text: serial, play id, result, total bet and win.
struct SpinHistoryRow {
    QString serial, playId, result, bet, won;
};
QList<SpinHistoryRow> historyRows(const SpinGameHistory &history);
// Amounts as the panel shows them: the fraction kept, at most two decimals.
QString historyAmount(double value);

// The game history panel: a snapshot of the history at the moment it opens, rows in a scroll
// pane, the total played and won. Built hidden; it talks to no server and changes no game state.
class SpinHistoryPanel
{
public:
    static constexpr int RowSpacing = 50;

    SpinHistoryPanel(const PanelContext &context, const QRectF &where);

    void open(const SpinGameHistory &history);
    void close();
    bool isOpen() const;

private:
    std::function<bool()> m_showing;
    QPointer<Element> m_panel, m_totalPlayed, m_totalWon;
    // Says so when no spin has been played yet.
    QPointer<Element> m_empty;
    QPointer<ScrollPane> m_pane;
};
