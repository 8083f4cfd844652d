/*
 * Draws painters of the art kit onto an image larger than their element and counts the pixels that
 * land outside the rectangle the element claims. One parameterised test does the work for a table
 * of cases, each giving a painter, a size, a label and a visual state. A separate test covers
 * painters that claim extra room around their element, where the drawing area and the area that
 * takes the pointer must differ.
 */
#include "ui/Art.h"
#include "ui/ArtKit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A painter is cached in a picture of exactly the area its element claims, so whatever it
// draws outside that area would be lost: every painter must stay inside it.
struct BoundsCase {
    const char *name;
    // A function rather than a finished painter, so that each painter is made inside its test,
    // once main has created the QApplication, and not while the static table is set up.
    std::function<ElementPainter()> make;
    QSizeF size;
    QString label;
    int state = 1;
};

// GoogleTest finds this through the argument's namespace and prints the name when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const BoundsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PainterBounds : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(PainterBounds, DrawOnlyInsideTheAreaTheyClaim)
{
    const BoundsCase &c = GetParam();
    Element element(QStringLiteral("probe"), c.size);
    element.setPainter(c.make());
    element.setLabel(c.label);
    element.setVisualState(c.state);
    element.setArmed(true);
    const QRectF claimed = element.boundingRect();
    constexpr int Margin = 40;
    QImage image((claimed.size() + QSizeF(2 * Margin, 2 * Margin)).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Moves the claimed area's corner to (40, 40) wherever it starts: with a left edge of -10
        // the shift is 50, and -10 lands on 40.
        p.translate(Margin - claimed.left(), Margin - claimed.top());
        // Called directly, so no scene or view clips the drawing and stray ink reaches the margin
        // where it can be counted.
        element.paint(&p, nullptr, nullptr);
    }
    // Rounds outwards, so a pixel the claimed area covers only in part counts as inside.
    const QRect inside = claimed.translated(Margin - claimed.left(), Margin - claimed.top()).toAlignedRect();
    int outside = 0;
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ink |= QRect(x, y, 1, 1);
                outside += !inside.contains(x, y);
            }
    // A positive figure is an overshoot on that side: ink starting at 37 where the area starts at
    // 40 reads as 3 left. A negative one means the ink stopped short.
    EXPECT_EQ(outside, 0) << "pixels drawn outside the claimed area; ink reaches " << inside.left() - ink.left()
                          << " left, " << inside.top() - ink.top() << " up, " << ink.right() - inside.right()
                          << " right and " << ink.bottom() - inside.bottom() << " down";
}

const BoundsCase Cases[] = {
    { "background", [] { return art::background(Qt::blue, Qt::black); }, { 1280, 720 }, {}, 1 },
    { "logo", art::logo, { 300, 100 }, {}, 1 },
    { "notice", art::amusementNotice, { 420, 28 }, {}, 1 },
    { "button", [] { return art::button(art::ButtonStyle::Gold); }, { 200, 60 }, QStringLiteral("LOGIN"), 1 },
    { "closeButton", art::closeButton, { 64, 64 }, {}, 1 },
    { "text", [] { return art::text(Qt::white, 20, Qt::AlignCenter, true); }, { 300, 40 },
        QStringLiteral("A line of text that goes on for a long while and wraps"), 1 },
    { "fieldFrame", [] { return art::fieldFrame(QStringLiteral("USER NAME")); }, { 400, 50 }, {}, 1 },
    { "toggle", art::toggle, { 40, 40 }, {}, 2 },
    { "panel", art::panel, { 480, 400 }, QStringLiteral("CHANGE PASSWORD"), 1 },
    { "hint", art::hint, { 300, 130 }, QStringLiteral("Use the user name and password your operator gave you."), 1 },
    { "loadingBar", [] { return art::loadingBar(90); }, { 400, 20 }, {}, 45 },
    { "gameIcon", [] { return art::gameIcon(art::comingSoonIcon(QStringLiteral("LUCKY KENO"))); }, { 158, 218 }, {},
        2 },
    { "listRow", art::listRow, { 364, 24 }, QStringLiteral("Number Wheel"), 2 },
    { "creditRow", art::creditRow, { 360, 26 }, QStringLiteral("QXagent01\t250\ttransfer"), 2 },
    { "infoBox", art::infoBox, { 440, 84 }, QStringLiteral("PLAYER"), 1 },
    { "lineText", [] { return kit::lineText(Qt::yellow, 20); }, { 620, 30 },
        QStringLiteral("Please Take the Winning Points.YOUR MINIMUM BET IS=5"), 1 },
};

// The case name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Art, PainterBounds, ::testing::ValuesIn(Cases), [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A painter that draws past an element's edges claims that area for drawing only: a press
// there belongs to whatever lies under it.
TEST(ElementBleed, ThePointerHitsOnlyTheElementsOwnArea)
{
    Element element(QStringLiteral("zone"), QSizeF(20, 20));
    // Ten more on each side turns 20 by 20 into 40 by 40 from (-10, -10). The points (-5, 10) and
    // (25, 25) below lie in that extra band, inside the bounding rectangle but off the element.
    element.setPainter(ElementPainter([](QPainter &, const Element &) {}).bleeding(QMarginsF(10, 10, 10, 10)));
    EXPECT_EQ(element.boundingRect(), QRectF(-10, -10, 40, 40));
    EXPECT_TRUE(element.contains(QPointF(10, 10)));
    EXPECT_FALSE(element.contains(QPointF(-5, 10)));
    EXPECT_FALSE(element.contains(QPointF(25, 25)));
}
