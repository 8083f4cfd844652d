/*
 * Checks the roulette table on three levels: the geometry that maps spots to points and back, the
 * painted felt, and the board's elements driven through a scene by presses and hovers. The
 * geometry and art tests keep no state and mostly run over both layouts. The stage tests share a
 * fixture that ties elements and board together on a single-zero table with betting open. Input
 * goes in at a named element, and the result is read from the board's bets or from other elements'
 * labels and visual states.
 */
#include "games/roulette/RouletteBoardElements.h"
#include "games/roulette/RouletteSpotLimits.h"
#include "games/roulette/RouletteTableArt.h"
#include "games/roulette/RouletteTableGeometry.h"
#include "platform/VirtualScheduler.h"
#include "ui/Looks.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

namespace rr = arcade::rules::roulette;
namespace table = roulettetable;
using rr::Layout;

const std::vector<Layout> Layouts { Layout::SingleZero, Layout::DoubleZero };

const char *nameOf(Layout layout)
{
    return layout == Layout::SingleZero ? "single zero" : "double zero";
}

// Every spot is found again where its chips sit: no zone hides another, and every chip is
// drawn on the spot that takes the press.
TEST(RouletteTableGeometry, EverySpotIsHitAtItsOwnChip)
{
    for (Layout layout : Layouts)
        for (int spot = 0; spot < rr::spotCount(layout); ++spot)
            EXPECT_EQ(table::spotAt(layout, table::chipPoint(layout, spot)), spot)
                << nameOf(layout) << " spot " << rr::spots(layout)[spot].name.toStdString();
}

// A zone on the lines covers exactly the numbers whose cells meet at its chip: the geometry
// and the rules agree on every inside bet.
TEST(RouletteTableGeometry, InsideZonesCoverTheNumbersWhoseCellsTheyTouch)
{
    for (Layout layout : Layouts) {
        const QList<rr::Spot> &spots = rr::spots(layout);
        const int numbers = layout == Layout::DoubleZero ? 38 : 37;
        for (int spot = 0; spot < spots.size(); ++spot) {
            if (spots[spot].numbers.size() == 1 || table::outsideBox(layout, spot))
                continue;
            const QPointF at = table::chipPoint(layout, spot);
            QList<int> touched;
            // Each cell is grown by one unit on every side, so a chip on a shared line counts for
            // the cells on both sides of it in spite of rounding.
            for (int n = 0; n < numbers; ++n)
                if (table::numberCell(layout, n).adjusted(-1, -1, 1, 1).contains(at))
                    touched.append(n);
            QList<int> covered = spots[spot].numbers;
            // The touched numbers were collected in ascending order, so the covered ones must be
            // sorted too before the lists can be compared.
            std::sort(covered.begin(), covered.end());
            // Streets, six-lines and the five-number line sit on the grid's bottom edge and
            // touch only the bottom row of what they cover.
            const bool onEdge = covered.size() >= 5 || (covered.size() == 3 && covered.first() > 0);
            // A street such as 1, 2, 3 takes this looser check. Three numbers that include 0 have
            // it first after sorting and go on to the exact comparison, as do splits and corners.
            if (onEdge) {
                // Without this the loop below would pass for a chip that touches no cell at all.
                EXPECT_FALSE(touched.isEmpty()) << spots[spot].name.toStdString();
                for (int n : touched)
                    EXPECT_TRUE(covered.contains(n)) << spots[spot].name.toStdString() << " touches " << n;
                continue;
            }
            EXPECT_EQ(touched, covered) << nameOf(layout) << " " << spots[spot].name.toStdString();
        }
    }
}

// The felt paints each number's cell in the number's own colour.
TEST(RouletteTableArt, NumberCellsShowTheirColour)
{
    for (Layout layout : Layouts) {
        QImage felt(int(table::FeltWidth), int(table::FeltHeight), QImage::Format_ARGB32_Premultiplied);
        felt.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            Element element(QStringLiteral("felt"), QSizeF(table::FeltWidth, table::FeltHeight));
            QPainter p(&felt);
            table::art::felt(layout)(p, element);
        }
        const int numbers = layout == Layout::DoubleZero ? 38 : 37;
        for (int n = 0; n < numbers; ++n) {
            const QRectF cell = table::numberCell(layout, n);
            // Near a corner, clear of the number's figures.
            const QColor painted = felt.pixelColor((cell.topLeft() + QPointF(5, 5)).toPoint());
            const QColor expected = table::art::cellColour(rr::colourOf(n));
            EXPECT_LT(std::abs(painted.hue() - expected.hue()) % 360, 20) << nameOf(layout) << " number " << n;
            EXPECT_NEAR(painted.value(), expected.value(), 60) << nameOf(layout) << " number " << n;
        }
    }
}

TEST(RouletteTableGeometry, RacetrackCellsFollowTheWheelAndMapBack)
{
    for (int position = 0; position < rr::racetrack().size(); ++position)
        EXPECT_EQ(table::trackPositionAt(table::trackRect(position).center()), position) << position;
    // Neighbours on the wheel are neighbours on the track.
    const QList<int> &zeroCell = rr::racetrack()[rr::FirstNumberCell].numbers;
    // The cell of 0 holds 0 itself and two wheel neighbours on either side, so the furthest is two
    // cells away and the limit of three leaves some slack.
    for (int n : zeroCell)
        EXPECT_LT(QLineF(table::trackCellCentre(0), table::trackCellCentre(n)).length(), 3 * table::TrackCell) << n;
}

// The board's elements on a scene: input reaches the board, the board's decisions show.
struct BoardOnStage : testing::Test {
    // The elements are built against the board before it is configured and opened, so what the
    // board shows from then on has elements to appear on. Each test begins with betting open and a
    // clock that reads a constant 40.
    BoardOnStage()
    {
        const BoardSetup setup = *boardSetup(ScreenId::TimedRoulette32);
        RouletteBoardElements::Places places;
        places.felt = QRectF(0, 0, table::FeltWidth, table::FeltHeight);
        places.tray = QPointF(0, 340);
        places.chipSize = 56;
        places.buttons = QPointF(0, 400);
        places.buttonSize = QSizeF(120, 50);
        places.balance = QRectF(0, 460, 200, 60);
        places.total = QRectF(210, 460, 200, 60);
        places.racetrack = QRectF(0, 0, 660, 256);
        places.neighbourButton = QRectF(500, 340, 140, 50);
        // Both callbacks capture the fixture, so a test can flip showing after the build and still
        // be heard.
        elements.build(
            setup, places, &layer, board, [this] { return showing; }, QStringLiteral("BET OK"), [this] { ++submits; });
        board.configureBoard(setup);
        board.setClock([] { return 40; });
        board.openBetting();
    }
    // Looks through all scene items, hidden ones included, and returns the first Element with
    // exactly this name. An unknown name gives null, so the names used in the tests must follow
    // those the elements are built with.
    Element *find(const QString &name)
    {
        for (QGraphicsItem *item : scene.items())
            if (auto *element = dynamic_cast<Element *>(item); element && element->name() == name)
                return element;
        return nullptr;
    }

    // The order of these members matters: layer needs the scene, which owns the rectangle, and
    // board takes clock, elements and balance, so it is declared after them and destroyed before
    // them.
    VirtualScheduler clock;
    QGraphicsScene scene;
    QGraphicsRectItem &layer = *scene.addRect(QRectF());
    double balance = 500;
    bool showing = true;
    int submits = 0;
    RouletteBoardElements elements;
    RouletteBoard board { clock, elements, balance, {} };
};

// With chip 2 picked, one press moves 10 from the balance of 500 to the spot, so the balance label
// reads 490. The chip stays selected after the bet, and a right press takes the 10 off again and
// clears the spot's label.
TEST_F(BoardOnStage, APressStakesTheSpotAndARightPressTakesItBack)
{
    find(QStringLiteral("roulette.chip2"))->click(); // 10
    Element *spot = find(QStringLiteral("roulette.spot17"));
    spot->press();
    spot->release();
    EXPECT_EQ(board.spots()[17].betValue, 10);
    EXPECT_EQ(spot->label(), QStringLiteral("10"));
    EXPECT_EQ(find(QStringLiteral("roulette.balance"))->label(), QStringLiteral("490"));
    EXPECT_EQ(find(QStringLiteral("roulette.chip2"))->visualState(), look::Active);
    spot->secondaryPress();
    EXPECT_EQ(board.spots()[17].betValue, 0);
    EXPECT_TRUE(spot->label().isEmpty());
}

TEST_F(BoardOnStage, ClosedBettingOrALeftScreenIgnoresThePlayer)
{
    board.closeBetting();
    find(QStringLiteral("roulette.spot5"))->press();
    EXPECT_EQ(board.totalBet(), 0);
    // Betting is open again for the second half, so only showing being false is left to block the
    // input.
    board.openBetting();
    showing = false;
    find(QStringLiteral("roulette.spot5"))->press();
    find(QStringLiteral("roulette.submit"))->click();
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(submits, 0);
}

// Spots 1 to 5 are the bets on those single numbers, so hovering the corner must light four of
// them. Spot 3 shares a street with 1 and 2 but is not part of the corner.
TEST_F(BoardOnStage, HoverLightsTheSpotAndTheNumbersItCovers)
{
    Element *corner = find(QStringLiteral("roulette.spot51")); // 1, 2, 4, 5
    corner->hoverEnter();
    for (int n : { 1, 2, 4, 5 })
        EXPECT_EQ(find(QStringLiteral("roulette.spot%1").arg(n))->visualState(), look::Active) << n;
    EXPECT_EQ(find(QStringLiteral("roulette.spot3"))->visualState(), look::Rest);
    corner->hoverLeave();
    EXPECT_EQ(find(QStringLiteral("roulette.spot1"))->visualState(), look::Rest);
}

// The quoted factor fits the corner's four numbers: a single number pays 36 on this table, and 36
// / 4 = 9.
TEST_F(BoardOnStage, HoverShowsWhatTheSpotPaysAboveItAndLeavingHidesIt)
{
    Element *hint = find(QStringLiteral("roulette.payoutHint"));
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isVisible());
    Element *corner = find(QStringLiteral("roulette.spot51"));
    corner->hoverEnter();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->label(), QStringLiteral("Pays 9 x stake, up to 5000"));
    EXPECT_LE(hint->sceneBoundingRect().bottom(), corner->sceneBoundingRect().top()) << "above the spot";
    corner->hoverLeave();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(find(QStringLiteral("roulette.tooltip"))->isVisible()) << "table 32 has no amount tooltip";
}

// The placard of spot limits takes the felt's free corner: on the felt, clear of every box.
TEST(SpotLimits, ThePlacardFillsTheFreeCornerOfBothLayouts)
{
    for (const rr::Layout layout : { rr::Layout::SingleZero, rr::Layout::DoubleZero }) {
        const auto placard = spotlimits::placardRect(layout);
        ASSERT_TRUE(placard) << int(layout);
        EXPECT_GT(placard->width(), 40);
        EXPECT_GT(placard->height(), 80);
        EXPECT_TRUE(QRectF(0, 0, table::FeltWidth, table::FeltHeight).contains(*placard)) << int(layout);
        for (int spot = 0; spot < rr::spotCount(layout); ++spot) {
            if (const auto box = table::outsideBox(layout, spot)) {
                // The box is shrunk by one unit on every side, so a placard that only meets its
                // border does not count as overlapping.
                EXPECT_FALSE(box->adjusted(1, 1, -1, -1).intersects(*placard)) << int(layout) << " spot " << spot;
            }
        }
    }
    EXPECT_EQ(spotlimits::placardText(1, 5000), QStringLiteral("MIN\n1\nMAX\n5000"));
}

// The factor depends on the table: 17 pays 36 on one and 35 on another, and a corner where a
// number pays 35 gives 35 / 4 = 8.75. An index off the board, -1 or the spot count itself, gives
// an empty text, while spot 0 is quoted like any other number.
TEST(PayoutHint, QuotesEachTablesOwnFactorFromTheSharedTable)
{
    const struct {
        ScreenId screen;
        int spot;
        const char *text;
    } cases[] = {
        { ScreenId::TimedRoulette32, 17, "Pays 36 x stake, up to 5000" },
        { ScreenId::LiveRoulette, 17, "Pays 35 x stake, up to 5000" },
        { ScreenId::SpinRoulette, 51, "Pays 8.75 x stake, up to 5000" },
        { ScreenId::TimedRoulette33, -1, "" },
        { ScreenId::TimedRoulette32, 0, "Pays 36 x stake, up to 5000" },
        { ScreenId::TimedRoulette33, rr::spotCount(rr::Layout::DoubleZero), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(payoutHintText(*boardSetup(c.screen), c.spot), QLatin1String(c.text)) << int(c.screen);
}

// No chip is picked here, so the press stakes the starting chip of 1 on each number. The cell of 0
// covers 0 and two wheel neighbours on either side, five bets from one press. Closing the betting
// takes the neighbour button away as well.
TEST_F(BoardOnStage, TheNeighbourButtonOpensTheRacetrackWhosePressStakesItsNumbers)
{
    Element *panel = find(QStringLiteral("roulette.racetrackPanel"));
    EXPECT_FALSE(panel->isVisible());
    find(QStringLiteral("roulette.neighbour"))->click();
    EXPECT_TRUE(panel->isVisible());
    find(QStringLiteral("roulette.race%1").arg(rr::FirstNumberCell + 0))->press();
    for (int n : { 15, 32, 0, 26, 3 })
        EXPECT_EQ(board.spots()[n].betValue, 1) << n;
    find(QStringLiteral("roulette.racetrackClose"))->click();
    EXPECT_FALSE(panel->isVisible());
    board.closeBetting();
    EXPECT_FALSE(find(QStringLiteral("roulette.neighbour"))->isVisible());
}

} // namespace
