#pragma once

#include "games/roulette/RouletteBoardSetup.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class Element;
class QGraphicsItem;

// What a spot pays, shown above it while the pointer rests on it: a hint of its own, apart
// from the amount tooltip of screens 5 and 9. Built hidden.
class RoulettePayoutHint
{
public:
    static constexpr QSizeF Size { 210, 30 };

    void build(const BoardSetup &setup, QGraphicsItem *layer);
    // Shows the hint of `spot` above `spotRect` (scene coordinates).
    void show(int spot, const QRectF &spotRect);
    void hide();

private:
    BoardSetup m_setup {};
    QPointer<Element> m_hint;
};

// "Pays 36 x stake, up to 5000": the spot's factor from the shared payout table and the
// most a spot holds.
QString payoutHintText(const BoardSetup &setup, int spot);
