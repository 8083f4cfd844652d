#include "games/roulette/RouletteTableGeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace roulettetable {

namespace rr = arcade::rules::roulette;

namespace {

// The grid and its margins.
constexpr qreal Margin = 8;
constexpr qreal ZeroWidth = 56;
constexpr qreal ColumnBoxWidth = 52;
constexpr qreal CellWidth = (FeltWidth - 2 * Margin - ZeroWidth - ColumnBoxWidth) / 12;
constexpr qreal GridHeight = 186;
constexpr qreal CellHeight = GridHeight / 3;
constexpr qreal OutsideRowHeight = (FeltHeight - 2 * Margin - GridHeight) / 2;
constexpr qreal GridLeft = Margin + ZeroWidth;
constexpr qreal GridTop = Margin;
constexpr qreal GridBottom = GridTop + GridHeight;
// The zones on the lines, as a share of a cell.
constexpr qreal ZoneWidth = CellWidth * 0.4;
constexpr qreal ZoneHeight = CellHeight * 0.36;

int columnOf(int number)
{
    return (number - 1) / 3;
}
// Row 0 holds 3, 6, ... 36 at the top; row 2 holds 1, 4, ... 34.
int rowOf(int number)
{
    return 2 - (number - 1) % 3;
}
qreal columnLeft(int column)
{
    return GridLeft + column * CellWidth;
}
qreal rowTop(int row)
{
    return GridTop + row * CellHeight;
}

bool isStraight(int number)
{
    return number >= 1 && number <= 36;
}

// On the double-zero board 2 touches both zeros: its split with 00 takes the upper half of
// its edge, the one with 0 the lower.
bool isZeroSplitOfTwo(Layout layout, const QList<int> &numbers)
{
    return layout == Layout::DoubleZero && numbers.size() == 2 && numbers.contains(2)
        && (numbers.contains(0) || numbers.contains(rr::DoubleZero));
}

QRectF zoneAround(const QPointF &point)
{
    return QRectF(point.x() - ZoneWidth / 2, point.y() - ZoneHeight / 2, ZoneWidth, ZoneHeight);
}

// Where on the grid's lines an inside bet covering `numbers` lies.
std::optional<QPointF> insidePoint(const QList<int> &numbers)
{
    QList<int> plain;
    bool withZero = false;
    for (int n : numbers) {
        if (n == 0 || n == rr::DoubleZero)
            withZero = true;
        else
            plain.append(n);
    }
    std::sort(plain.begin(), plain.end());
    if (plain.isEmpty())
        return std::nullopt;
    const int low = plain.first();
    const int column = columnOf(low);
    if (withZero) {
        // Bets with the zeros sit on the grid's left edge: at a number's middle for a split,
        // on the line between two numbers for a trio, at the bottom corner for the five-line.
        if (plain.size() == 3)
            return QPointF(GridLeft, GridBottom);
        if (plain.size() == 1)
            return QPointF(GridLeft, rowTop(rowOf(low)) + CellHeight / 2);
        if (plain.size() == 2)
            return QPointF(GridLeft, rowTop(rowOf(plain.last())) + CellHeight);
        return std::nullopt;
    }
    switch (plain.size()) {
    case 2:
        if (plain[1] - low == 1) // across the line between two rows of one street
            return QPointF(columnLeft(column) + CellWidth / 2, rowTop(rowOf(low)));
        return QPointF(columnLeft(column) + CellWidth, rowTop(rowOf(low)) + CellHeight / 2);
    case 3: // a street, on the bottom edge
        return QPointF(columnLeft(column) + CellWidth / 2, GridBottom);
    case 4: // a corner, on the crossing
        return QPointF(columnLeft(column) + CellWidth, rowTop(rowOf(low)));
    case 6: // a six-line, on the bottom crossing between its streets
        return QPointF(columnLeft(column) + CellWidth, GridBottom);
    default:
        return std::nullopt;
    }
}

} // namespace

QRectF numberCell(Layout layout, int number)
{
    if (isStraight(number))
        return QRectF(columnLeft(columnOf(number)), rowTop(rowOf(number)), CellWidth, CellHeight);
    if (layout == Layout::SingleZero)
        return QRectF(Margin, GridTop, ZeroWidth, GridHeight);
    // 00 above 0, each half of the zero column.
    const bool top = number == rr::DoubleZero;
    return QRectF(Margin, top ? GridTop : GridTop + GridHeight / 2, ZeroWidth, GridHeight / 2);
}

std::optional<QRectF> outsideBox(Layout layout, int spot)
{
    const int first = layout == Layout::DoubleZero ? 38 : 37;
    const int index = spot - first;
    if (index < 0 || index >= 12)
        return std::nullopt;
    if (index < 3) // the columns, top row first
        return QRectF(GridLeft + 12 * CellWidth, rowTop(index), ColumnBoxWidth, CellHeight);
    if (index < 6)
        return QRectF(columnLeft(4 * (index - 3)), GridBottom, 4 * CellWidth, OutsideRowHeight);
    return QRectF(columnLeft(2 * (index - 6)), GridBottom + OutsideRowHeight, 2 * CellWidth, OutsideRowHeight);
}

QPointF chipPoint(Layout layout, int spot)
{
    const QList<rr::Spot> &spots = rr::spots(layout);
    if (spot < 0 || spot >= spots.size())
        return {};
    const QList<int> &numbers = spots[spot].numbers;
    if (numbers.size() == 1)
        return numberCell(layout, numbers.first()).center();
    if (const auto box = outsideBox(layout, spot))
        return box->center();
    if (const auto point = insidePoint(numbers)) {
        if (isZeroSplitOfTwo(layout, numbers))
            return *point + QPointF(0, (numbers.contains(rr::DoubleZero) ? -1 : 1) * CellHeight / 4);
        return *point;
    }
    // 0 with 00 on its own: the line between their halves.
    return QPointF(Margin + ZeroWidth / 2, GridTop + GridHeight / 2);
}

QRectF hitRect(Layout layout, int spot)
{
    const QList<rr::Spot> &spots = rr::spots(layout);
    if (spot < 0 || spot >= spots.size())
        return {};
    if (spots[spot].numbers.size() == 1)
        return numberCell(layout, spots[spot].numbers.first());
    if (const auto box = outsideBox(layout, spot))
        return *box;
    QRectF zone = zoneAround(chipPoint(layout, spot));
    if (isZeroSplitOfTwo(layout, spots[spot].numbers)) {
        // Short enough to leave the trio of both zeros and 2 its own middle.
        zone.setHeight(ZoneHeight * 0.7);
        zone.moveCenter(chipPoint(layout, spot));
    }
    return zone;
}

std::optional<int> spotAt(Layout layout, const QPointF &point)
{
    const int count = rr::spotCount(layout);
    // Zones first, the smallest on top: corners and lines, then splits and streets, then
    // cells and boxes.
    std::optional<int> best;
    qreal bestArea = 0;
    for (int spot = 0; spot < count; ++spot) {
        const QRectF rect = hitRect(layout, spot);
        if (!rect.contains(point))
            continue;
        const qreal area = rect.width() * rect.height();
        if (!best || area < bestArea) {
            best = spot;
            bestArea = area;
        }
    }
    return best;
}

// --- The racetrack -----------------------------------------------------------------------

namespace {

constexpr qreal TrackMargin = TrackCell / 2 + 4;
constexpr qreal EndRadius = TrackHeight / 2 - TrackMargin;
constexpr qreal StraightLength = TrackWidth - 2 * TrackMargin - 2 * EndRadius;

// A point at distance s along the stadium's centre line, clockwise from the top-left of its
// upper straight.
QPointF alongTrack(qreal s)
{
    const qreal arc = M_PI * EndRadius;
    const qreal perimeter = 2 * StraightLength + 2 * arc;
    s = std::fmod(std::fmod(s, perimeter) + perimeter, perimeter);
    const QPointF leftCentre(TrackMargin + EndRadius, TrackHeight / 2);
    const QPointF rightCentre(leftCentre.x() + StraightLength, TrackHeight / 2);
    if (s < StraightLength)
        return QPointF(leftCentre.x() + s, TrackMargin);
    s -= StraightLength;
    if (s < arc) {
        const qreal a = -M_PI / 2 + s / EndRadius;
        return rightCentre + QPointF(std::cos(a), std::sin(a)) * EndRadius;
    }
    s -= arc;
    if (s < StraightLength)
        return QPointF(rightCentre.x() - s, TrackHeight - TrackMargin);
    s -= StraightLength;
    const qreal a = M_PI / 2 + s / EndRadius;
    return leftCentre + QPointF(std::cos(a), std::sin(a)) * EndRadius;
}

// The single-zero wheel order; the track starts at the left end with zero.
constexpr int WheelOrder[37] = { 0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33,
    1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26 };

int wheelIndex(int number)
{
    for (int i = 0; i < 37; ++i)
        if (WheelOrder[i] == number)
            return i;
    return -1;
}

} // namespace

QPointF trackCellCentre(int number)
{
    const int index = wheelIndex(number);
    if (index < 0)
        return {};
    const qreal perimeter = 2 * StraightLength + 2 * M_PI * EndRadius;
    // Zero sits in the middle of the left end.
    const qreal zeroAt = 2 * StraightLength + 1.5 * M_PI * EndRadius;
    return alongTrack(zeroAt + index * perimeter / 37);
}

QRectF trackRect(int position)
{
    if (position >= rr::FirstNumberCell && position < rr::FirstNumberCell + 37) {
        const QPointF c = trackCellCentre(position - rr::FirstNumberCell);
        return QRectF(c.x() - TrackCell / 2, c.y() - TrackCell / 2, TrackCell, TrackCell);
    }
    if (position < 0 || position >= rr::FirstNumberCell)
        return {};
    // The sections inside the track, left to right: zero spiel by the zero end, then voisins,
    // orphelins and tiers, as the numbers run along the wheel.
    const qreal inner = TrackMargin + TrackCell / 2 + 2;
    const QRectF inside(
        inner + EndRadius * 0.4, inner, TrackWidth - 2 * inner - EndRadius * 0.8, TrackHeight - 2 * inner);
    static constexpr int order[4] = { 3, 2, 1, 0 }; // position of each slot, left to right
    for (int slot = 0; slot < 4; ++slot)
        if (order[slot] == position)
            return QRectF(inside.left() + slot * inside.width() / 4, inside.top(), inside.width() / 4, inside.height());
    return {};
}

std::optional<int> trackPositionAt(const QPointF &point)
{
    for (int position = 0; position < rr::FirstNumberCell + 37; ++position)
        if (trackRect(position).contains(point))
            return position;
    return std::nullopt;
}

} // namespace roulettetable
