/*
 * Paints the cabinet backdrop in one pass, from back to front, so the order of the blocks decides
 * what covers what. table() hands out the painter, which clips to the element and calls paintTable
 * for all the drawing. The wheel centre, the console and the board panel come from fixed constants
 * in the element's own coordinates. They don't scale with its size, while the base fill, the
 * pedestal's foot and the vignette follow the rectangle.
 */
#include "games/number_wheel/NumberWheelArt.h"

#include "ui/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// The cabinet backdrop: the pedestal the wheel stands on and the panel under the board.
namespace numberwheel::art {

namespace {

using ::art::gameFont;
using namespace ::kit;

void paintTable(QPainter &p, const QRectF &r)
{
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0, QColor(0x24, 0x0c, 0x4e));
    base.setColorAt(0.55, QColor(0x12, 0x06, 0x30));
    base.setColorAt(1, QColor(0x06, 0x02, 0x14));
    p.fillRect(r, base);

    // Rays behind the wheel.
    const QPointF wc = TableWheelCentre;
    p.setPen(Qt::NoPen);
    // Wedges 5 degrees wide start every 10 degrees, leaving equal gaps: ray 1 covers 10 to 15
    // degrees, and 15 to 20 stays bare.
    for (int i = 0; i < 36; ++i) {
        QPainterPath ray;
        ray.moveTo(wc);
        ray.lineTo(polar(wc, 1500, i * 10.0));
        ray.lineTo(polar(wc, 1500, i * 10.0 + 5));
        ray.closeSubpath();
        p.setBrush(i % 2 ? QColor(255, 120, 255, 9) : QColor(120, 200, 255, 9));
        p.drawPath(ray);
    }
    QRadialGradient spot(wc, 520);
    spot.setColorAt(0, QColor(255, 150, 230, 70));
    spot.setColorAt(0.5, QColor(120, 40, 200, 30));
    // Fully transparent at the last stop, because the fill covers the whole rectangle and the
    // gradient repeats this colour beyond radius 520.
    spot.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(r, spot);

    // The pedestal the wheel stands on.
    QPainterPath stand;
    // The top corners lie about 166 from the wheel centre, so the opaque disc of radius 282 drawn
    // later hides the pedestal's upper edge.
    stand.moveTo(wc.x() - 70, wc.y() + 150);
    stand.lineTo(wc.x() + 70, wc.y() + 150);
    stand.lineTo(wc.x() + 150, r.bottom());
    stand.lineTo(wc.x() - 150, r.bottom());
    stand.closeSubpath();
    QLinearGradient standFill(wc.x() - 150, 0, wc.x() + 150, 0);
    standFill.setColorAt(0, QColor(0x2a, 0x10, 0x40));
    standFill.setColorAt(0.45, QColor(0x7a, 0x3a, 0xa8));
    standFill.setColorAt(0.55, QColor(0x5a, 0x24, 0x88));
    standFill.setColorAt(1, QColor(0x1a, 0x08, 0x2c));
    p.setBrush(standFill);
    p.setPen(QPen(Gold, 3));
    p.drawPath(stand);
    QLinearGradient plinth(0, r.bottom() - 34, 0, r.bottom());
    plinth.setColorAt(0, QColor(0x4a, 0x1c, 0x78));
    plinth.setColorAt(1, QColor(0x12, 0x04, 0x24));
    p.setPen(QPen(Gold, 3));
    p.setBrush(plinth);
    p.drawRoundedRect(QRectF(wc.x() - 210, r.bottom() - 36, 420, 32), 10, 10);

    // A dark disc with a ring of lamps framing the wheel.
    QRadialGradient plate(wc, 290);
    plate.setColorAt(0, QColor(10, 4, 24, 255));
    plate.setColorAt(0.85, QColor(30, 10, 60, 255));
    plate.setColorAt(1, QColor(60, 20, 100, 255));
    p.setBrush(plate);
    p.drawEllipse(wc, 282, 282);
    metalRing(p, wc, 286, 274);
    // The lamps sit at 280, midway between the ring's 274 and 286. An even count keeps the two
    // colours alternating where lamp 39 meets lamp 0.
    for (int i = 0; i < 40; ++i)
        bulb(p, polar(wc, 280, i * 9.0), 4.2, i % 2 ? QColor(0xff, 0x5c, 0xd6) : QColor(0xff, 0xe0, 0x7a), true);

    // A neon tube along the top edge, and the console that holds the countdown.
    for (const auto &[width, alpha] : { std::pair { 12.0, 30 }, std::pair { 6.0, 80 }, std::pair { 2.5, 255 } }) {
        p.setPen(QPen(QColor(0xff, 0x4f, 0xd8, alpha), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 4), QPointF(r.width() - 16, 4));
    }
    const QRectF console = TableTopConsole;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(console.translated(4, 6), 20, 20);
    QLinearGradient consoleFill(console.topLeft(), console.bottomLeft());
    consoleFill.setColorAt(0, QColor(0x30, 0x10, 0x5a));
    consoleFill.setColorAt(1, QColor(0x12, 0x04, 0x26));
    p.setBrush(consoleFill);
    p.drawRoundedRect(console, 20, 20);
    goldRim(p, console, 20, 3);

    // The board panel.
    const QRectF panel = TableBoardPanel;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(panel.translated(6, 10), 28, 28);
    QLinearGradient felt(panel.topLeft(), panel.bottomLeft());
    felt.setColorAt(0, QColor(0x3c, 0x16, 0x6a));
    felt.setColorAt(1, QColor(0x16, 0x06, 0x30));
    p.setBrush(felt);
    p.drawRoundedRect(panel, 28, 28);
    // Diamond pattern on the felt.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(panel.adjusted(10, 10, -10, -10), 20, 20);
    // This replaces the clip set by table() until restore() brings it back; without the restore,
    // the rim and lamps below would be cut at the inset edge.
    p.setClipPath(clip);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Diagonals run one panel height sideways, so they start that far left: the first falling line
    // only touches the bottom left corner.
    for (qreal x = panel.left() - panel.height(); x < panel.right(); x += 28) {
        p.drawLine(QPointF(x, panel.top()), QPointF(x + panel.height(), panel.bottom()));
        p.drawLine(QPointF(x + panel.height(), panel.top()), QPointF(x, panel.bottom()));
    }
    QRadialGradient sheen(panel.center() - QPointF(0, panel.height() * 0.3), panel.width() * 0.7);
    sheen.setColorAt(0, QColor(255, 200, 255, 36));
    sheen.setColorAt(1, QColor(255, 200, 255, 0));
    p.fillRect(panel, sheen);
    p.restore();
    goldRim(p, panel, 28, 5);
    p.setPen(QPen(QColor(0xff, 0xe0, 0x7a, 70), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(10, 10, -10, -10), 20, 20);

    // Lamps along the panel's top and bottom edges.
    const int lamps = 24;
    for (int i = 0; i < lamps; ++i) {
        // Dividing by the 23 gaps, not the 24 lamps, puts the last lamp 36 inside the right edge,
        // matching the first on the left.
        const qreal x = panel.left() + 36 + i * (panel.width() - 72) / (lamps - 1);
        const QColor colour = i % 2 ? QColor(0xff, 0x5c, 0xd6) : QColor(0xff, 0xe0, 0x7a);
        bulb(p, QPointF(x, panel.top() + 2.5), 3.4, colour, true);
        bulb(p, QPointF(x, panel.bottom() - 2.5), 3.4, colour, true);
    }

    // Drawn last to darken everything above. It is clear up to 0.45 of the width from the centre;
    // halfway down the side edges, at 0.5, the alpha is about 25.
    QRadialGradient vignette(r.center(), r.width() * 0.75);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(r, vignette);
}

} // namespace

ElementPainter table()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setClipRect(r);
        paintTable(p, r);
    };
}

} // namespace numberwheel::art
