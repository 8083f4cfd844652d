/*
 * Paints the static scene behind a roulette table in one pass. backdrop() returns a painter that
 * lays down the room, then the rail with the wheel's well and the felt's frame, then the console
 * bar. The order matters, as each step paints over the one before. The wheel's place and size come
 * from the caller, while the felt's frame is a shared constant.
 */
#include "games/roulette/RouletteRoomArt.h"

#include "ui/ArtKit.h"
#include "ui/Stage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace roulette::room {

namespace {

using namespace ::kit;

const QColor WoodDark(0x2a, 0x10, 0x06);
const QColor WoodMid(0x6b, 0x2c, 0x12);
const QColor WoodLight(0x9c, 0x4a, 0x22);

constexpr int CoolLight = 2;

// Only the top colour of the wall depends on `cool`; the lamps and the dark lower edge are the
// same in both lights.
void paintRoom(QPainter &p, const QRectF &r, QPointF wheelCentre, bool cool)
{
    QLinearGradient wall(r.topLeft(), r.bottomLeft());
    wall.setColorAt(0, cool ? QColor(0x06, 0x12, 0x1c) : QColor(0x1c, 0x06, 0x0a));
    wall.setColorAt(1, QColor(0x06, 0x02, 0x04));
    p.fillRect(r, wall);
    // A lamp over the wheel and one over the felt.
    for (const QPointF &lamp : { wheelCentre, FeltFrame.center() }) {
        QRadialGradient light(lamp, 520);
        light.setColorAt(0, QColor(255, 210, 150, 60));
        light.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(r, light);
    }
}

// Mahogany with a few long grain lines, always the same ones.
void paintWood(QPainter &p, const QPainterPath &shape, const QRectF &bounds)
{
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0, WoodLight);
    fill.setColorAt(0.5, WoodMid);
    fill.setColorAt(1, WoodDark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    // Setting the clip path replaces the clip in force, so the save and restore bring back the
    // backdrop's own clip once the grain is drawn.
    p.save();
    p.setClipPath(shape);
    for (int i = 0; i < 40; ++i) {
        const qreal y = bounds.top() + scatter(i, 3) * bounds.height();
        p.setPen(QPen(QColor(20, 6, 0, 30 + int(40 * scatter(i, 5))), 1 + 2 * scatter(i, 7)));
        p.drawLine(QPointF(bounds.left(), y), QPointF(bounds.right(), y + 12 * (scatter(i, 11) - 0.5)));
    }
    p.restore();
}

void paintRail(QPainter &p, const QRectF &r, QPointF wheelCentre, qreal wheelDiameter)
{
    // One rail under the wheel and the felt, with rounded ends.
    const QRectF rail(12, 96, r.width() - 24, r.height() - 150);
    QPainterPath shape;
    shape.addRoundedRect(rail, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(shape.translated(0, 8));
    paintWood(p, shape, rail);
    goldRim(p, rail, 40, 3);

    // The well the wheel sits in.
    QRadialGradient well(wheelCentre, wheelDiameter / 2 + 26);
    // Black holds to 0.8 of the radius, then fades out. For a wheel of 440 the radius is 246, so
    // the fade starts at about 197, under the wheel's edge at 220, and shows as a soft shadow
    // round it.
    well.setColorAt(0.8, QColor(0, 0, 0, 200));
    well.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(well);
    p.drawEllipse(wheelCentre, wheelDiameter / 2 + 26, wheelDiameter / 2 + 26);
    metalRing(p, wheelCentre, wheelDiameter / 2 + 8, wheelDiameter / 2 + 1);

    // The felt's frame: a padded leather arm rest.
    const QRectF arm = FeltFrame.adjusted(-10, -10, 10, 10);
    p.setBrush(QColor(0x18, 0x08, 0x04));
    p.drawRoundedRect(arm, 18, 18);
    goldRim(p, arm, 18, 2);
}

// The bar ends at 88, just above the rail's top at 96. The 64 lamps stand 20 apart from 10 to
// 1270, which fills a width of 1280; another width needs another count.
void paintConsole(QPainter &p, const QRectF &r)
{
    const QRectF bar(0, 0, r.width(), 88);
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, QColor(0x3a, 0x0c, 0x14));
    fill.setColorAt(1, QColor(0x12, 0x02, 0x06));
    p.fillRect(bar, fill);
    p.setPen(QPen(Gold, 2));
    p.drawLine(bar.bottomLeft(), bar.bottomRight());
    // A row of small lamps under the console's edge.
    for (int i = 0; i < 64; ++i)
        bulb(p, QPointF(10 + i * 20, bar.bottom() + 1), 2.4,
            i % 2 ? QColor(0xff, 0xe0, 0x7a) : QColor(0xff, 0x8a, 0x5c), true);
}

} // namespace

ElementPainter backdrop(QPointF wheelCentre, qreal wheelDiameter)
{
    // The centre and diameter are captured by value because the painter runs after this call has
    // returned. The kind string spells them with 17 significant digits, enough to tell any two
    // different doubles apart.
    return ElementPainter([wheelCentre, wheelDiameter](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(r);
        paintRoom(p, r, wheelCentre, e.visualState() == CoolLight);
        paintRail(p, r, wheelCentre, wheelDiameter);
        paintConsole(p, r);
    })
        .kind(QStringLiteral("%1 %2 %3")
                  .arg(wheelCentre.x(), 0, 'g', 17)
                  .arg(wheelCentre.y(), 0, 'g', 17)
                  .arg(wheelDiameter, 0, 'g', 17));
}

} // namespace roulette::room
