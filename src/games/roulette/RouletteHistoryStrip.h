#pragma once

#include "games/roulette/RoulettePanelsArt.h"
#include "session/ScreenId.h"

#include <QList>
#include <QPointF>
#include <QPointer>

#include <array>
#include <optional>

class Element;
class QGraphicsItem;

// How one screen's history strip shows its results.
struct HistoryStripStyle {
    ScreenId screen;
    roulette::art::NumberColours text;
    // The x of a slot in the strip by the colour of its result: two columns when they differ.
    qreal greenX, redX, blackX;
    // Each slot has a colour marker beside it.
    bool marker;
    // An absent result leaves its slot as it was instead of showing it empty.
    bool skipsAbsent;
};
// The style of a roulette screen's strip; nothing for another screen.
std::optional<HistoryStripStyle> historyStripStyle(ScreenId screen);

// The last ten results beside the board: slot i shows entry i of the list it is given.
class RouletteHistoryStrip
{
public:
    static constexpr int Slots = 10;
    // What a list holds where a result is missing.
    static constexpr int Absent = -1;

    RouletteHistoryStrip(const HistoryStripStyle &style, QGraphicsItem *layer, const QPointF &origin);

    // Slots beyond the end of a shorter list keep what they show.
    void refresh(const QList<int> &results);

    Element *frame() const { return m_frame; }

private:
    void showResult(int slot, int number);
    void showMissing(int slot);

    HistoryStripStyle m_style;
    QPointer<Element> m_frame;
    std::array<QPointer<Element>, Slots> m_slots;
    std::array<QPointer<Element>, Slots> m_markers;
};
