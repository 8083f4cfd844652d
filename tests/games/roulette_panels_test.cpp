/*
 * Runs the roulette result presenter, the history strip and the small panels around the table on a
 * virtual clock, so timed behaviour can be checked to the millisecond without waiting. The
 * presenter tests join a real board to a recording view: bets go in first, betting is closed, a
 * number is presented, and then the clock is advanced while chips slide and sounds are noted. The
 * panel tests build each piece on a bare graphics layer, find its elements by name and read or
 * click them. Both fixtures share a flag with the code under test, and clearing it stands for the
 * player leaving the screen. The last part paints the art into images and compares pixels.
 */
#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RouletteHistoryStrip.h"
#include "games/roulette/RoulettePanels.h"
#include "games/roulette/RouletteResultPresenter.h"
#include "games/roulette/RouletteWinFigure.h"
#include "platform/VirtualScheduler.h"
#include "ui/Element.h"
#include "ui/Looks.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace rart = roulette::art;

namespace {

// Spot indices of the single-zero layout, written out by hand.
constexpr int RedSpot = 45;
constexpr int Column1Spot = 37; // 3, 6, ..., 36: not the straight up of 37
// The board's own index for this split. The sweep test needs a second winner on 17 besides the
// straight up, and 17 and 20 share this spot.
constexpr int Split17And20Spot = 139;

// Remembers what the board and the presenter asked the screen to show.
class RecordingView final : public RouletteBoardView, public RouletteResultView
{
public:
    // The board's side: only the chip graphics matter here.
    void showSpotAmount(int spot, std::optional<double> amount) override { amounts[spot] = amount; }
    // The empty overrides do not add to the call count, so the count covers just the balance and
    // the presenter's side. A test that expects silence relies on that.
    void setSpotLook(int, SpotLook) override { }
    void setRacetrackCellLook(int, SpotLook) override { }
    void showSelectedChip(int, bool) override { }
    // Both interfaces declare the balance display, so this one override serves the board and the
    // presenter. A test that wants only the presenter's text has to clear it after betting.
    void showBalance(const QString &text) override
    {
        ++calls;
        balance = text;
    }
    void showTotal(const QString &) override { }
    void setButtonEnabled(BoardButton, bool) override { }
    void setButtonVisible(BoardButton, bool) override { }
    void setSubmitShown(bool) override { }
    void setSubmitReady(bool) override { }
    void setBettingEnabled(bool) override { }
    void showTooltip(double, QPoint) override { }
    void hideTooltip() override { }
    void setMinimumBetPopupVisible(bool) override { }
    void hideWinningNumberMarkers() override { }
    void hideResultMarker() override { }
    void setNeighbourButtonVisible(bool) override { }
    void setRacetrackPanelVisible(bool) override { }

    // The presenter's side.
    void clearMessages() override
    {
        ++calls;
        ++cleared;
    }
    void showResultMarker(std::optional<int> spot) override
    {
        ++calls;
        marker = spot;
    }
    // Keeps every step instead of the latest one, so a test can check the easing, compare two
    // chips and see whether a slide went on after it was cut.
    void slideChip(int spot, double progress) override
    {
        ++calls;
        slides[spot].append(progress);
    }
    void showWin(const QString &text) override
    {
        ++calls;
        win = text;
    }
    void showWinNumber(const QString &text, const QColor &colour) override
    {
        ++calls;
        winNumber = text;
        winColour = colour;
    }
    void showPocket(int state) override
    {
        ++calls;
        pocket = state;
    }
    void showHistory(const QList<int> &results) override
    {
        ++calls;
        history = results;
    }

    // Treats a spot that was never reported and one that was reported as empty alike: both give no
    // amount. The lookup uses find, since indexing the map would add an entry.
    std::optional<double> amount(int spot) const
    {
        auto it = amounts.find(spot);
        return it == amounts.end() ? std::nullopt : it->second;
    }

    std::map<int, std::optional<double>> amounts;
    // Counts calls that would change what the player sees of a result. Chip amounts are left out,
    // so tests look at the board's spots for those.
    int calls = 0;
    int cleared = 0;
    // Two levels on purpose. The outer one is empty until the presenter calls at all; the inner
    // one is empty when it calls without a spot, as for 00 on the single-zero board.
    std::optional<std::optional<int>> marker;
    // Progress values by spot, in the order they came. Indexing adds an empty list for an unknown
    // spot, so checks that a chip never slid use contains() or empty() instead.
    std::map<int, QList<double>> slides;
    QString win, balance, winNumber;
    QColor winColour;
    int pocket = 0;
    QList<int> history;
};

// One sound event: a recording started, or (no id) every sound stopped.
struct Heard {
    qint64 ms;
    std::optional<SoundId> id;
    // The defaulted comparison lets whole lists of events be compared at once, which checks time,
    // sound and order together and also catches an extra sound.
    friend bool operator==(const Heard &, const Heard &) = default;
};

// Used by the test library to print a mismatch in readable form, such as "700ms " followed by the
// cue's name and index, instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Heard &heard)
{
    out << heard.ms << "ms ";
    if (!heard.id)
        return out << "stop all";
    return out << cueInfo(heard.id->cue).name << '/' << heard.id->index;
}

Heard stopAll(qint64 ms)
{
    return { ms, std::nullopt };
}

// For cues with a single recording, which sit at index 0. Spoken numbers go through spoken()
// because their recording depends on the number.
Heard cue(qint64 ms, SoundCue cue)
{
    return { ms, SoundId { cue, 0 } };
}

// Takes the wheel number, so 37 stands for 00 here as it does in the results.
Heard spoken(qint64 ms, int number)
{
    return { ms, callout(number) };
}

const char *screenName(ScreenId screen)
{
    switch (screen) {
    case ScreenId::LiveRoulette:
        return "live roulette";
    case ScreenId::TimedRoulette32:
        return "table 32";
    case ScreenId::TimedRoulette33:
        return "table 33";
    case ScreenId::SpinRoulette:
        return "spin roulette";
    default:
        return "other";
    }
}

// Holds a board and a presenter that work on the same scheduler, view and balance. A test calls
// enter(), then bet() as often as it likes, then result(), and finally advances the clock.
class ResultPresenterTest : public ::testing::Test
{
protected:
    // Starts a round on a screen and may be called repeatedly in one test. Both lookups are
    // dereferenced unchecked, so the screen must have a board setup and result rules, which of the
    // screens tested below holds for live and spin roulette.
    void enter(ScreenId screen, double startBalance = 1000)
    {
        // Set before the board is configured, because the board and the presenter work on this
        // very variable: stakes placed later are taken from it.
        balance = startBalance;
        board.configureBoard(*boardSetup(screen));
        board.openBetting();
        // A new presenter for each entry, so history and any running sweep of the previous one do
        // not carry over. The hooks read the fixture's members when they are called, which is why
        // a test can clear the showing flag in mid-sweep.
        presenter = std::make_unique<RouletteResultPresenter>(*resultRules(screen), scheduler, board, view, balance,
            ResultHooks {
                .showing = [this] { return showing; },
                .play =
                    [this](SoundId id) {
                        heard.append({ scheduler.elapsedMs(), id });
                    },
                .stopSounds = [this] { heard.append(stopAll(scheduler.elapsedMs())); },
                .swept = [this] { ++swept; },
            });
    }
    // Needs open betting, so it has to come before result(). A failed assertion here ends only
    // this helper; the test itself carries on with the chip missing.
    void bet(int spot, double chip)
    {
        board.setChipValue(chip);
        ASSERT_EQ(board.placeChip(spot), Placement::Placed) << "spot " << spot;
    }
    // A result as the screen gets it: betting is over by then.
    void result(int number)
    {
        board.closeBetting();
        ASSERT_TRUE(presenter->present(number)) << number;
    }
    // Checks the value, the chip flag and the coin list of each spot, as a sweep that reset just
    // one of them would leave the board half cleared.
    bool boardEmpty() const
    {
        for (const RouletteSpot &spot : board.spots())
            if (spot.betValue != 0 || spot.hasChip || !spot.coinArray.isEmpty())
                return false;
        return true;
    }

    // The scheduler, the view and the balance come before the board because its initialiser takes
    // them, and members are built in the order they are declared.
    VirtualScheduler scheduler;
    RecordingView view;
    double balance = 0;
    RouletteBoard board { scheduler, view, balance, {} };
    std::unique_ptr<RouletteResultPresenter> presenter;
    bool showing = true;
    int swept = 0;
    QList<Heard> heard;
};

// ---- the sweep -------------------------------------------------------------------------------

TEST_F(ResultPresenterTest, WinningChipSlidesLosingChipGoesAtOnceAndTheBoardEmptiesAfterThreeSeconds)
{
    enter(ScreenId::LiveRoulette);
    // Two winners and two losers for 17, with different stakes so that a mix-up shows in the sums:
    // 2 + 10 + 10 + 1 = 23 leaves 977 of 1000.
    bet(0, 2);
    bet(17, 10);
    bet(RedSpot, 10);
    bet(Split17And20Spot, 1);
    ASSERT_EQ(balance, 977);
    // 17 is black: the straight up and the split win, 0 and red lose.
    const double expectedWin = board.winFor(17);
    // The straight up brings 350 and the split 17.5, together the 367.5 that the win text must
    // show.
    EXPECT_EQ(expectedWin, 10 * 35 + 1 * 17.5);

    result(17);
    EXPECT_EQ(view.win, QStringLiteral("Win : 367.5"));
    // Losing stakes must be gone as soon as present() returns, before the clock has moved at all.
    for (int lost : { 0, RedSpot }) {
        EXPECT_EQ(board.spots()[lost].betValue, 0) << lost;
        EXPECT_TRUE(board.spots()[lost].coinArray.isEmpty()) << lost;
        EXPECT_EQ(view.amount(lost), std::nullopt) << lost;
    }
    // The balance also stays at 977 up to the end of the sweep, so neither the lost stakes nor the
    // 367.5 are booked by the presenter on this screen.
    EXPECT_EQ(balance, 977) << "a lost stake is not refunded";
    EXPECT_EQ(board.spots()[17].betValue, 10);
    EXPECT_EQ(view.amount(17), 10);
    EXPECT_EQ(board.spots()[Split17And20Spot].betValue, 1);

    // Half the sweep time. A chip moving at constant speed would be at 0.5 here, so the bounds
    // below tell an eased slide from a linear one.
    scheduler.advance(RouletteResultPresenter::SweepMs / 2);
    ASSERT_FALSE(view.slides[17].isEmpty());
    // Eased out: past three quarters of the way at half time, not yet there.
    EXPECT_GE(view.slides[17].last(), 0.75);
    EXPECT_LT(view.slides[17].last(), 1.0);
    // Equal lists mean that both winning chips got the same progress at every step and so move
    // together.
    EXPECT_EQ(view.slides[Split17And20Spot], view.slides[17]);
    EXPECT_FALSE(view.slides.contains(RedSpot));
    EXPECT_FALSE(view.slides.contains(0));

    // Stops one millisecond before the end, to show that the chips are still on the board and that
    // the continuation has not come early.
    scheduler.advance(RouletteResultPresenter::SweepMs / 2 - 1);
    EXPECT_EQ(swept, 0);
    EXPECT_EQ(board.spots()[17].betValue, 10);
    // The reference stays valid while other spots are looked up, since a map does not move its
    // entries. The progress must rise strictly, so a repeated step fails too.
    const QList<double> &path = view.slides[17];
    for (int i = 1; i < path.size(); ++i)
        EXPECT_GT(path[i], path[i - 1]) << "step " << i;
    // Each step covers less ground than the one before: the chip slows towards the end.
    EXPECT_LT(path.last() - path[path.size() - 2], path[1] - path[0]);

    // The last millisecond does everything at once: the winning chips go and the continuation
    // runs. The balance is still 977 afterwards.
    scheduler.advance(1);
    EXPECT_EQ(swept, 1);
    EXPECT_TRUE(boardEmpty());
    EXPECT_EQ(view.amount(17), std::nullopt);
    EXPECT_EQ(view.amount(Split17And20Spot), std::nullopt);
    EXPECT_EQ(balance, 977);

    // Long after the end there must be neither a second continuation nor any timer or frame
    // callback left in the scheduler.
    scheduler.advance(10000);
    EXPECT_EQ(swept, 1);
    EXPECT_EQ(scheduler.activeCount(), 0);
}

// Spot 0 is a real spot, so code that took index 0 or number 0 for "nothing" would lose this chip.
// The column loses to zero and goes at once.
TEST_F(ResultPresenterTest, AWinOnZeroSlidesAndGoesAtTheEnd)
{
    enter(ScreenId::SpinRoulette);
    bet(0, 5);
    // Spin roulette wants at least 10 points on bets other than straight up, so a smaller chip
    // would not be placed here. The 5 on zero is a straight up and is accepted.
    bet(Column1Spot, 10);
    result(0);
    EXPECT_EQ(view.amount(Column1Spot), std::nullopt);
    EXPECT_EQ(view.amount(0), 5);
    scheduler.advance(RouletteResultPresenter::SweepMs - 1);
    EXPECT_FALSE(view.slides[0].isEmpty());
    EXPECT_EQ(board.spots()[0].betValue, 5);
    scheduler.advance(1);
    EXPECT_TRUE(boardEmpty());
    EXPECT_EQ(view.amount(0), std::nullopt);
    EXPECT_EQ(swept, 1);
}

// The continuation must not depend on a chip having moved. If it hung on the slide, a round
// without bets would never go on.
TEST_F(ResultPresenterTest, WithNothingStakedTheContinuationStillFollowsTheSweepTime)
{
    enter(ScreenId::SpinRoulette);
    result(5);
    EXPECT_EQ(view.win, QStringLiteral("Win : 0"));
    scheduler.advance(RouletteResultPresenter::SweepMs - 1);
    EXPECT_EQ(swept, 0);
    scheduler.advance(1);
    EXPECT_EQ(swept, 1);
    // Looks at the whole map, which works because nothing in this test has indexed it and so added
    // an entry.
    EXPECT_TRUE(view.slides.empty());
}

// The cut comes at 500 ms, before the spoken number due at 700 ms, so both the slide and the later
// sounds have something left to stop. Stopping the presenter and leaving the screen must have the
// same effect.
TEST_F(ResultPresenterTest, NothingRunsOnOnceTheSweepIsCut)
{
    struct Case {
        const char *name;
        bool leaveScreen; // else stop()
    };
    for (const Case c : { Case { "stop", false }, Case { "screen left", true } }) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by both rounds, so everything the first one recorded or switched
        // off has to be reset before the second.
        showing = true;
        swept = 0;
        heard.clear();
        view.slides.clear();
        enter(ScreenId::LiveRoulette);
        bet(32, 5);
        // The clock runs on between the rounds: the first ends at 10500 ms, so the expected sound
        // times are counted from here and not from zero.
        const qint64 start = scheduler.elapsedMs();
        result(32);
        scheduler.advance(500);
        ASSERT_FALSE(view.slides[32].isEmpty());
        if (c.leaveScreen)
            showing = false;
        else
            presenter->stop();
        // Taken at the cut, so that a single further slide step in the next ten seconds makes the
        // counts differ.
        const qsizetype slid = view.slides[32].size();
        scheduler.advance(10000);
        EXPECT_EQ(swept, 0);
        EXPECT_EQ(view.slides[32].size(), slid);
        EXPECT_EQ(heard, (QList<Heard> { stopAll(start), cue(start, SoundCue::RouletteWin) }))
            << "no call-out after the cut";
        EXPECT_EQ(board.spots()[32].betValue, 5) << "the chip stays for the screen to clear";
    }
}

// The number is refused before anything is touched: no view call, no sound, no timer and the bet
// still in place.
TEST_F(ResultPresenterTest, ANumberOffTheWheelShowsNothing)
{
    enter(ScreenId::LiveRoulette);
    bet(17, 10);
    board.closeBetting();
    // Placing the bet may have shown the balance, which counts as a call, so the counter starts
    // afresh just before the numbers are tried.
    view.calls = 0;
    // 37 is still valid because it stands for 00, so 38 is the first number above the range. The
    // smallest integer shows that range checks or arithmetic on the number do not go wrong at the
    // extreme.
    for (int number : { -1, 38, 99, std::numeric_limits<int>::min() }) {
        EXPECT_FALSE(presenter->present(number)) << number;
    }
    scheduler.advance(10000);
    EXPECT_EQ(view.calls, 0);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(swept, 0);
    EXPECT_EQ(board.spots()[17].betValue, 10);
}

// ---- what a result shows and says ------------------------------------------------------------

TEST_F(ResultPresenterTest, EachResultShowsItsNumberPocketMarkerAndCallouts)
{
    struct Case {
        ScreenId screen;
        int number;
        // The spot that gets a chip of 10 before the result, or none for a round without bets.
        std::optional<int> straightUpBet;
        QString numberText;
        QColor colour;
        // One more than the number in every row: 0 gives 1, 32 gives 33 and 37 gives 38.
        int pocket;
        // Empty for 00 on the single-zero board, which has no spot for it. Using the number as an
        // index would mark a column instead.
        std::optional<int> markerSpot;
        // What the presenter itself writes to the balance. Live roulette writes nothing; spin
        // roulette does, and in the last row it shows 990, the balance after the stake without the
        // win.
        std::optional<QString> balance;
        QList<Heard> sounds;
    };
    const QColor red(0xff, 0, 0), yellow(0xff, 0xff, 0), green(0, 0xff, 0);
    // The sounds follow one pattern: silence first, then the stop cue on spin roulette and the win
    // cue if a bet won, the number at 700 ms and its colour at 1300 ms. Zero and 00 have no
    // colour, so their list ends with the number.
    const Case cases[] = {
        { ScreenId::LiveRoulette, 32, std::nullopt, "32", red, 33, 32, std::nullopt,
            { stopAll(0), spoken(700, 32), cue(1300, SoundCue::RedCallout) } },
        { ScreenId::SpinRoulette, 0, std::nullopt, "0", green, 1, 0, "1000",
            { stopAll(0), cue(0, SoundCue::SpinStop), spoken(700, 0) } },
        { ScreenId::LiveRoulette, 37, std::nullopt, "00", green, 38, std::nullopt, std::nullopt,
            { stopAll(0), spoken(700, 37) } },
        { ScreenId::SpinRoulette, 17, 17, "17", yellow, 18, 17, "990",
            { stopAll(0), cue(0, SoundCue::SpinStop), cue(0, SoundCue::RouletteWin), spoken(700, 17),
                cue(1300, SoundCue::BlackCallout) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << screenName(c.screen) << " " << c.number);
        // A clock, view and board of its own for every row, so that the expected times can be
        // written from zero.
        VirtualScheduler clock;
        RecordingView shown;
        double points = 1000;
        RouletteBoard table { clock, shown, points, {} };
        table.configureBoard(*boardSetup(c.screen));
        table.openBetting();
        if (c.straightUpBet) {
            table.setChipValue(10);
            ASSERT_EQ(table.placeChip(*c.straightUpBet), Placement::Placed);
        }
        table.closeBetting();
        // The board writes the balance too; only the presenter's counts here.
        shown.balance.clear();
        QList<Heard> sounds;
        RouletteResultPresenter presenting(*resultRules(c.screen), clock, table, shown, points,
            { .showing = [] { return true; },
                .play =
                    [&](SoundId id) {
                        sounds.append({ clock.elapsedMs(), id });
                    },
                .stopSounds = [&] { sounds.append(stopAll(clock.elapsedMs())); },
                .swept = {} });
        ASSERT_TRUE(presenting.present(c.number));
        EXPECT_EQ(shown.cleared, 1);
        EXPECT_EQ(shown.winNumber, c.numberText);
        EXPECT_EQ(shown.winColour, c.colour);
        EXPECT_EQ(shown.pocket, c.pocket);
        // Checked before the inner value is read. A presenter that never called would otherwise
        // look the same as one that called without a spot.
        ASSERT_TRUE(shown.marker.has_value());
        EXPECT_EQ(*shown.marker, c.markerSpot);
        // A row without an expected balance compares with an empty string, which means the
        // presenter left the cleared text alone.
        EXPECT_EQ(shown.balance, c.balance.value_or(QString()));
        // Runs past the last sound and also past the end of the sweep, where the presenter meets
        // an empty continuation hook and has to cope with it.
        clock.advance(5000);
        EXPECT_EQ(sounds, c.sounds);
    }
    // Index 37 of the single-zero board is a column, not a straight up.
    enter(ScreenId::LiveRoulette);
    EXPECT_EQ(board.spots()[Column1Spot].numbers.size(), 12);
}

// The two screens differ in how the list moves on. Spin roulette appends and then keeps the newest
// ten; live roulette drops its first entry for each new one, so its length stays what it was, even
// when short.
TEST_F(ResultPresenterTest, HistoryTakesEachResult)
{
    struct Case {
        const char *name;
        ScreenId screen;
        QList<int> before;
        QList<int> results;
        QList<int> after;
    };
    // In the third row 15 old results and the new 20 make 16, so the first six go and 6 to 14 stay
    // in front of 20.
    const Case cases[] = {
        { "spin fills up to ten, then rolls", ScreenId::SpinRoulette, {}, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 },
            { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { "spin grows while short", ScreenId::SpinRoulette, { 4, 5 }, { 6 }, { 4, 5, 6 } },
        { "spin keeps only the newest ten it is given", ScreenId::SpinRoulette,
            { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }, { 20 }, { 6, 7, 8, 9, 10, 11, 12, 13, 14, 20 } },
        { "live drops its oldest", ScreenId::LiveRoulette, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 20 },
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 20 } },
        { "live drops its oldest when short too", ScreenId::LiveRoulette, { 5, 6 }, { 7 }, { 6, 7 } },
        { "00 goes in as 37", ScreenId::LiveRoulette, { 1, 2 }, { 37 }, { 2, 37 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.screen);
        // Has to follow enter(), since that builds a new presenter with a history of its own.
        presenter->setHistory(c.before);
        for (int number : c.results) {
            result(number);
            // Lets each sweep finish before the next number is presented, as twelve results in a
            // row would otherwise overlap.
            scheduler.advance(RouletteResultPresenter::SweepMs);
        }
        EXPECT_EQ(presenter->history(), c.after);
        // The view must have been given the same list that the presenter keeps, so a change that
        // is stored but not shown fails here.
        EXPECT_EQ(view.history, c.after);
    }
}

// Screens without rules get an empty answer, so callers have to test it before using it.
TEST(ResultRules, OnlyTheLiveAndSpinRouletteHaveThem)
{
    EXPECT_TRUE(resultRules(ScreenId::LiveRoulette));
    EXPECT_TRUE(resultRules(ScreenId::SpinRoulette));
    for (ScreenId screen : { ScreenId::TimedRoulette32, ScreenId::TimedRoulette33, ScreenId::NumberWheel })
        EXPECT_FALSE(resultRules(screen)) << screenName(screen);
}

// ---- elements --------------------------------------------------------------------------------

Element *findIn(QGraphicsItem *root, const QString &name)
{
    for (QGraphicsItem *child : root->childItems()) {
        if (auto *element = dynamic_cast<Element *>(child); element && element->name() == name)
            return element;
        if (Element *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// Pixels painted exactly in `colour`: the solid inside of the element's text.
int pixelsOf(Element *element, const QColor &colour)
{
    QImage image(element->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    element->paint(&painter, nullptr, nullptr);
    // The painter is ended before the pixels are read, so nothing is still being drawn into the
    // image.
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgba();
    return count;
}

// The layer owns the elements that the panels create on it, because a graphics item deletes its
// children. Replacing the layer therefore clears away one case's elements before the next case
// looks up the same names.
class PanelTest : public ::testing::Test
{
protected:
    Element *find(const QString &name) const { return findIn(layer.get(), name); }
    // Reports a missing element but still returns null, since a fatal assertion cannot be used in
    // a function that returns a value. Callers that go on to use the pointer assert it themselves.
    Element *need(const QString &name) const
    {
        Element *element = find(name);
        EXPECT_TRUE(element) << name.toStdString();
        return element;
    }

    VirtualScheduler scheduler;
    std::unique_ptr<QGraphicsRectItem> layer = std::make_unique<QGraphicsRectItem>();
    bool showing = true;
    // Built from the first layer and keeps that pointer. A test that replaces the layer must not
    // use this context afterwards and has to make one from the new layer.
    PanelContext context { scheduler, layer.get(), [this] { return showing; } };
};

// ---- history strip ---------------------------------------------------------------------------

TEST_F(PanelTest, HistorySlotsWearEachScreensColoursAndPlaces)
{
    struct Case {
        ScreenId screen;
        int number;
        QString text;
        QColor colour;
        qreal x;
        std::optional<rart::SlotLook> marker;
    };
    const QColor red(0xff, 0, 0), yellow(0xff, 0xff, 0), green(0, 0xff, 0), white(0xff, 0xff, 0xff);
    using Look = rart::SlotLook;
    const Case cases[] = {
        { ScreenId::LiveRoulette, 32, "32", red, 86, std::nullopt },
        { ScreenId::LiveRoulette, 15, "15", yellow, 36, std::nullopt },
        { ScreenId::LiveRoulette, 0, "0", green, 86, std::nullopt },
        { ScreenId::LiveRoulette, 37, "00", green, 86, std::nullopt },
        { ScreenId::SpinRoulette, 1, "1", red, 86, std::nullopt },
        { ScreenId::SpinRoulette, 2, "2", yellow, 36, std::nullopt },
        { ScreenId::SpinRoulette, 37, "00", green, 86, std::nullopt },
        { ScreenId::TimedRoulette32, 32, "32", white, 36, Look::Red },
        { ScreenId::TimedRoulette32, 15, "15", white, 36, Look::Black },
        { ScreenId::TimedRoulette32, 0, "0", white, 36, Look::Green },
        { ScreenId::TimedRoulette33, 32, "32", red, 36, std::nullopt },
        { ScreenId::TimedRoulette33, 15, "15", white, 36, std::nullopt },
        { ScreenId::TimedRoulette33, 37, "00", green, 36, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << screenName(c.screen) << " " << c.number);
        // Gives each row an empty layer; otherwise a lookup could return a slot or marker left
        // from the row before.
        layer = std::make_unique<QGraphicsRectItem>();
        RouletteHistoryStrip strip(*historyStripStyle(c.screen), layer.get(), QPointF(900, 100));
        // The result in the last slot, so that a wrong slot index shows.
        QList<int> results(RouletteHistoryStrip::Slots, RouletteHistoryStrip::Absent);
        // All other entries are absent, so only slot 9 can carry the number. Code that wrote to
        // another slot would leave this label empty.
        results.last() = c.number;
        strip.refresh(results);
        Element *slot = need(QStringLiteral("roulette.history9"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->label(), c.text);
        EXPECT_EQ(slot->x(), c.x);
        // The label alone does not say which colour the number is painted in, so the slot is
        // painted and its pixels counted.
        EXPECT_GT(pixelsOf(slot, c.colour), 20) << "text colour " << c.colour.name().toStdString();
        Element *marker = find(QStringLiteral("roulette.historyMarker9"));
        // The marker must be missing as an element on the screens that do not use one, not merely
        // hidden.
        EXPECT_EQ(marker != nullptr, c.marker.has_value());
        if (marker && c.marker) {
            EXPECT_EQ(marker->visualState(), int(*c.marker));
        }
        EXPECT_EQ(strip.frame()->pos(), QPointF(900, 100));
        // The slots hang on the frame, so their x values are relative to it: 86 stays 86 although
        // the frame stands at 900.
        EXPECT_EQ(slot->parentItem(), strip.frame());
    }
}

// An absent entry clears its slot on three of the screens. Table 33 leaves the slot alone, so the
// number from the earlier refresh stays visible.
TEST_F(PanelTest, AbsentResultsShowEmptyExceptOnTable33WhichSkipsThem)
{
    struct Case {
        ScreenId screen;
        bool skips;
    };
    for (const Case c : { Case { ScreenId::LiveRoulette, false }, Case { ScreenId::TimedRoulette32, false },
             Case { ScreenId::TimedRoulette33, true }, Case { ScreenId::SpinRoulette, false } }) {
        SCOPED_TRACE(screenName(c.screen));
        layer = std::make_unique<QGraphicsRectItem>();
        RouletteHistoryStrip strip(*historyStripStyle(c.screen), layer.get(), QPointF(0, 0));
        // Fills the slots first, because skipping and clearing can only be told apart when there
        // is something to keep. On table 33 slot 1 keeps its 6, which is black.
        strip.refresh({ 5, 6, 7 });
        strip.refresh({ 8, RouletteHistoryStrip::Absent, 9 });
        Element *slot = need(QStringLiteral("roulette.history1"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->label(), c.skips ? QStringLiteral("6") : QString());
        EXPECT_EQ(slot->visualState(), int(c.skips ? rart::SlotLook::Black : rart::SlotLook::Missing));
        EXPECT_EQ(need(QStringLiteral("roulette.history0"))->label(), QStringLiteral("8"));
        EXPECT_EQ(need(QStringLiteral("roulette.history2"))->label(), QStringLiteral("9"));
        // A number off the wheel is absent too.
        strip.refresh({ 38 });
        EXPECT_EQ(need(QStringLiteral("roulette.history0"))->label(), c.skips ? QStringLiteral("8") : QString());
        // Only a screen with markers has this element. The last refresh held a single entry, so
        // slot 1 still shows the state that the absent result gave it.
        if (Element *marker = find(QStringLiteral("roulette.historyMarker1"))) {
            EXPECT_EQ(marker->visualState(), int(rart::SlotLook::Missing));
        }
    }
}

// Covers both kinds of wrong length. Of twelve results the first ten are shown and 11 and 12 are
// dropped; the three that follow replace slots 0 to 2 and leave the rest.
TEST_F(PanelTest, AShorterListLeavesTheLaterSlotsAsTheyWere)
{
    RouletteHistoryStrip strip(*historyStripStyle(ScreenId::LiveRoulette), layer.get(), QPointF(0, 0));
    strip.refresh({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    strip.refresh({ 20, 21, 22 });
    const QStringList expected { "20", "21", "22", "4", "5", "6", "7", "8", "9", "10" };
    for (int i = 0; i < RouletteHistoryStrip::Slots; ++i) {
        Element *slot = need(QStringLiteral("roulette.history%1").arg(i));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->label(), expected[i]) << "slot " << i;
    }
    // 10 is black: it keeps its column too.
    EXPECT_EQ(need(QStringLiteral("roulette.history9"))->x(), 36);
    // The surplus results must not create slots beyond the tenth.
    EXPECT_FALSE(find(QStringLiteral("roulette.history10")));
}

// ---- information box -------------------------------------------------------------------------

TEST_F(PanelTest, InfoBoxPlaysItsStatesOncePerFrameThenStaysHiddenUntilShown)
{
    RouletteInfoBox box(context, QRectF(400, 300, 480, 80));
    Element *element = need(QStringLiteral("roulette.infoBox"));
    ASSERT_TRUE(element);
    EXPECT_FALSE(element->isVisible());
    box.setMessage(QStringLiteral("wait"));
    // The element's label holds the short key and not the sentence; the art turns the key into
    // words when it paints.
    EXPECT_EQ(rart::infoBoxText(element->label()), QStringLiteral("Please wait for the next game..."));

    box.showInfoBox();
    EXPECT_TRUE(element->isVisible());
    EXPECT_EQ(element->visualState(), 1);

    QList<int> states;
    QList<qint64> times;
    // Connected before playing starts, so the first change is caught as well. Changes made while
    // the box is hidden are left out, since the player cannot see them.
    QObject::connect(element, &Element::visualStateChanged, element, [&] {
        if (element->isVisible()) {
            states.append(element->visualState());
            times.append(scheduler.elapsedMs());
        }
    });
    box.playInfoBox();
    scheduler.advance(5000);
    QList<int> expected;
    for (int state = 2; state <= 35; ++state)
        expected.append(state);
    EXPECT_EQ(states, expected);
    // Two states set in the same frame would carry the same time, and the first would never be
    // seen. Both lists grow together, so one index fits both.
    for (int i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]) << "one state per frame, state " << states[i];
    EXPECT_FALSE(element->isVisible());
    EXPECT_FALSE(box.isPlaying());

    // A full minute without any change shows that the animation does not start over by itself.
    scheduler.advance(60000);
    EXPECT_FALSE(element->isVisible());
    EXPECT_EQ(states.size(), expected.size());

    // After a complete run the box must come back at state 1, not at 35 where the animation ended,
    // and must stay there without playing.
    box.showInfoBox();
    EXPECT_TRUE(element->isVisible());
    EXPECT_EQ(element->visualState(), 1);
    scheduler.advance(5000);
    EXPECT_TRUE(element->isVisible());
    EXPECT_EQ(element->visualState(), 1);
}

TEST_F(PanelTest, InfoBoxStopsPlayingWhenItsScreenGoes)
{
    RouletteInfoBox box(context, QRectF(400, 300, 480, 80));
    Element *element = need(QStringLiteral("roulette.infoBox"));
    ASSERT_TRUE(element);
    box.playInfoBox();
    scheduler.advance(200);
    // Read after 200 ms, when the animation is under way but far from done, so there is something
    // left that could wrongly run on.
    const int reached = element->visualState();
    EXPECT_GT(reached, 2);
    // The box is left in the state it had reached and playing ends, as the screen that owns the
    // element is no longer the one shown.
    showing = false;
    scheduler.advance(5000);
    EXPECT_EQ(element->visualState(), reached);
    EXPECT_FALSE(box.isPlaying());
}

// ---- alert and rules -------------------------------------------------------------------------

TEST_F(PanelTest, AlertShowsTwoLinesAndItsCloseButtonHidesItAndCallsTheHook)
{
    struct Case {
        const char *name;
        bool screenShows;
        bool hiddenAfter;
        int hooks;
    };
    for (const Case c : { Case { "showing", true, true, 1 }, Case { "screen left", false, false, 0 } }) {
        SCOPED_TRACE(c.name);
        layer = std::make_unique<QGraphicsRectItem>();
        showing = true;
        int closed = 0;
        // Makes its own context because the layer was just replaced and the fixture's context
        // still points to the old one.
        RouletteAlert alert({ scheduler, layer.get(), [this] { return showing; } }, [&closed] { ++closed; });
        Element *veil = need(QStringLiteral("roulette.alert"));
        ASSERT_TRUE(veil);
        EXPECT_FALSE(veil->isVisible());
        alert.showAlert(QStringLiteral("NETWORK ERROR!"), QStringLiteral("Please contact your administrator."));
        EXPECT_TRUE(alert.isShown());
        // Both lines end up in one label, joined by a line break.
        EXPECT_EQ(need(QStringLiteral("roulette.alertText"))->label(),
            QStringLiteral("NETWORK ERROR!\nPlease contact your administrator."));
        showing = c.screenShows;
        need(QStringLiteral("roulette.alertClose"))->click();
        EXPECT_EQ(alert.isShown(), !c.hiddenAfter);
        EXPECT_EQ(closed, c.hooks);
    }
}

TEST_F(PanelTest, RulesButtonOpensThePanelAndItsCloseButtonClosesIt)
{
    RouletteRulesPanel rules(context, *boardSetup(ScreenId::LiveRoulette), QRectF(20, 650, 140, 50));
    Element *panel = need(QStringLiteral("roulette.rules"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(rules.isOpen());
    need(QStringLiteral("roulette.rulesButton"))->click();
    EXPECT_TRUE(rules.isOpen());
    need(QStringLiteral("roulette.rulesClose"))->click();
    EXPECT_FALSE(rules.isOpen());
    // The button itself is still there to be clicked, but on a screen that has gone the panel must
    // stay closed.
    showing = false;
    need(QStringLiteral("roulette.rulesButton"))->click();
    EXPECT_FALSE(rules.isOpen());
}

// The elements belong to the layer and outlive the objects that made them. Their click handlers
// must therefore hold all they need themselves and not reach back into a destroyed wrapper.
TEST_F(PanelTest, ButtonsKeepWorkingAfterTheirWrappersAreGone)
{
    // Declared outside the inner scope because the hooks still write to these counters after the
    // wrappers are gone.
    int closed = 0, takes = 0;
    {
        RouletteAlert alert(context, [&closed] { ++closed; });
        alert.showAlert(QStringLiteral("Game is idle for an hour !"), QStringLiteral("click to exit game."));
        RouletteRulesPanel rules(context, *boardSetup(ScreenId::SpinRoulette), QRectF(20, 650, 140, 50));
        RouletteTakeButton take(context, QRectF(1100, 640, 140, 60), [&takes] { ++takes; });
        take.offerTake(true);
    }
    need(QStringLiteral("roulette.alertClose"))->click();
    EXPECT_FALSE(need(QStringLiteral("roulette.alert"))->isVisible());
    EXPECT_EQ(closed, 1);
    need(QStringLiteral("roulette.rulesButton"))->click();
    EXPECT_TRUE(need(QStringLiteral("roulette.rules"))->isVisible());
    need(QStringLiteral("roulette.rulesClose"))->click();
    EXPECT_FALSE(need(QStringLiteral("roulette.rules"))->isVisible());
    // The offer made inside the scope still stands, so the click counts even though no object is
    // left to withdraw it.
    need(QStringLiteral("roulette.take"))->click();
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(scheduler.activeCount(), 0) << "the take button's frames went with it";
}

// The expected lines must match whole, including the tab between bet and return. The unwanted ones
// are given by their beginning, so a line with other numbers in it is caught too.
TEST(RulesText, QuotesEachBoardsReturnsAndLimits)
{
    struct Case {
        ScreenId screen;
        QStringList present;
        QStringList absentBeginnings;
    };
    const QString amusement = QStringLiteral("For Amusement Only No Cash Value");
    const QString BonusLine = QStringLiteral("A bonus shown in the bonus box multiplies every win of its draw.");
    // Live roulette shares out 35: 35 / 2 = 17.5, and 35 / 3 is cut to 11.66, not rounded up to
    // 11.67. The other boards start from 36, as in 36 / 4 = 9 for a corner and 36 / 12 = 3 for a
    // dozen.
    const Case cases[] = {
        { ScreenId::LiveRoulette,
            { "Straight up - one number\t35 x stake", "Split - two numbers\t17.5 x stake",
                "Street or trio - three numbers\t11.66 x stake", "Red, black, odd, even, 1-18, 19-36\t2 x stake",
                "A racetrack bet puts one chip on each number of its group.", amusement },
            { "Top line", "Bets other than straight up", "A bonus" } },
        { ScreenId::TimedRoulette32,
            { "Straight up - one number\t36 x stake", "Corner - four numbers\t9 x stake",
                "Outside bets lose when 0 comes.", "Each spot holds 1 to 5000 points.", BonusLine, amusement },
            { "Top line", "Bets other than straight up" } },
        { ScreenId::TimedRoulette33,
            { "Top line - 0, 00, 1, 2, 3\t6 x stake", "Six line - six numbers\t6 x stake",
                "Outside bets lose when 0 or 00 comes.", BonusLine, amusement },
            { "A racetrack bet", "Bets other than straight up" } },
        { ScreenId::SpinRoulette,
            { "Dozen or column - 12 numbers\t3 x stake", "Bets other than straight up need at least 10 points.",
                "Each spot holds 1 to 5000 points.", amusement },
            { "A bonus" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        // The lines come from the same setup that configures the board, so the text follows the
        // board's own returns and limits.
        const QStringList lines = rulesLines(*boardSetup(c.screen));
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &beginning : c.absentBeginnings)
            for (const QString &line : lines)
                EXPECT_FALSE(line.startsWith(beginning)) << line.toStdString();
    }
}

// ---- timed-table pieces ----------------------------------------------------------------------

TEST_F(PanelTest, WinFigureShowsTheAmountForItsSecondsAndNotAfterTheScreenLeft)
{
    RouletteWinFigure figure(context, QRectF(56, 430, 420, 150));
    Element *shown = need(QStringLiteral("roulette.winFigure"));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isVisible());
    figure.show(QStringLiteral("360"));
    EXPECT_TRUE(figure.isShown());
    EXPECT_EQ(shown->label(), QStringLiteral("360"));
    scheduler.advance(RouletteWinFigure::ShowMs - 1);
    EXPECT_TRUE(figure.isShown());
    scheduler.advance(1);
    EXPECT_FALSE(figure.isShown());

    // Shown again before it went, it stays the full time from the second showing.
    figure.show(QStringLiteral("10"));
    scheduler.advance(RouletteWinFigure::ShowMs - 500);
    figure.show(QStringLiteral("20"));
    // By now the first showing would have ended 100 ms ago, as 500 ms were left of it. The figure
    // is still there, so the old timer no longer counts.
    scheduler.advance(600);
    EXPECT_TRUE(figure.isShown());
    EXPECT_EQ(shown->label(), QStringLiteral("20"));
    showing = false;
    scheduler.advance(RouletteWinFigure::ShowMs);
    EXPECT_TRUE(figure.isShown()) << "a screen that left is not touched";
}

// Hiding sets the frame back to 0, while leaving the screen freezes it where it is. In both cases
// the frame callback has to end.
TEST_F(PanelTest, BlinkRunsItsFramesOnlyWhileShownOnAShowingScreen)
{
    RouletteBlink blink(context, QRectF(1100, 20, 60, 60));
    Element *lamp = need(QStringLiteral("roulette.blink"));
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(lamp->isVisible());
    blink.show();
    // The second call must not register another callback. With two of them the frame would advance
    // twice as fast and reach 60 instead of 30 in one second.
    blink.show();
    scheduler.advance(1000);
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_EQ(lamp->frame(), 30) << "one frame callback, however often shown";
    blink.hide();
    EXPECT_FALSE(lamp->isVisible());
    scheduler.advance(1000);
    EXPECT_EQ(lamp->frame(), 0);
    blink.show();
    scheduler.advance(100);
    showing = false;
    const int reached = lamp->frame();
    scheduler.advance(1000);
    EXPECT_EQ(lamp->frame(), reached);
    // Nobody called hide() here, so the callback has to notice for itself that the screen has gone
    // and remove itself.
    EXPECT_EQ(scheduler.activeCount(), 0);
}

// A click counts if the take is offered and the screen is showing; the test takes away each
// condition in turn.
TEST_F(PanelTest, TakeButtonAnswersOnlyWhileAWinAwaitsItsTake)
{
    int takes = 0;
    RouletteTakeButton take(context, QRectF(1100, 640, 140, 60), [&takes] { ++takes; });
    Element *button = need(QStringLiteral("roulette.take"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(takes, 0);
    EXPECT_FALSE(take.isOffered());
    take.offerTake(true);
    EXPECT_TRUE(take.isOffered());
    EXPECT_EQ(button->visualState(), look::Active);
    scheduler.advance(500);
    EXPECT_GT(button->frame(), 0) << "the offer glints";
    // Clicking runs the hook but does not withdraw the offer. That takes a call of
    // offerTake(false) from outside.
    button->click();
    EXPECT_EQ(takes, 1);
    showing = false;
    button->click();
    EXPECT_EQ(takes, 1);
    showing = true;
    take.offerTake(false);
    EXPECT_FALSE(take.isOffered());
    EXPECT_EQ(button->visualState(), look::Rest);
    button->click();
    EXPECT_EQ(takes, 1);
    // Withdrawing the offer must also end the frame callback behind the glint.
    EXPECT_EQ(scheduler.activeCount(), 0);
}

// The state is held to the range 1 to 60, while the text is shown as it was given. For 61 the face
// is at 60 and the number still reads 61.
TEST_F(PanelTest, DialHoldsItsStatesWithinSixty)
{
    RouletteCountdownDial dial(context, QRectF(40, 40, 160, 160));
    Element *face = need(QStringLiteral("roulette.dial"));
    Element *number = need(QStringLiteral("roulette.dialNumber"));
    ASSERT_TRUE(face && number);
    dial.setVisible(false);
    EXPECT_FALSE(face->isVisible());
    const struct {
        int state, shown;
    } cases[] = { { 42, 42 }, { 1, 1 }, { 60, 60 }, { 0, 1 }, { -5, 1 }, { 61, 60 } };
    for (const auto &c : cases) {
        // The dial was hidden above, so the first call also shows that setting a state makes it
        // visible again.
        dial.show(c.state, QString::number(c.state));
        EXPECT_EQ(face->visualState(), c.shown) << c.state;
        EXPECT_EQ(number->label(), QString::number(c.state));
        EXPECT_TRUE(face->isVisible());
    }
    EXPECT_EQ(number->parentItem(), face);
    dial.show(59, QStringLiteral("1"));
    // Without a state only the text changes, so the hand can stay at 59 while the number goes on
    // to 0.
    dial.show(std::nullopt, QStringLiteral("0"));
    EXPECT_EQ(face->visualState(), 59) << "no state keeps the dial as it is";
    EXPECT_EQ(number->label(), QStringLiteral("0"));
}

TEST_F(PanelTest, BannerAndBonusShowTheirWords)
{
    using State = rart::BannerState;
    const struct {
        State state;
        const char *words;
    } banners[] = { { State::MinimumBet, "MINIMUM BET 1" }, { State::TakeWin, "TAKE YOUR WIN" },
        { State::BetAccepted, "BET ACCEPTED" }, { State::BetTime, "PLACE YOUR BETS" }, { State::RealGame, "REAL GAME" },
        { State::Amusement, "AMUSEMENT" } };
    RouletteInfoBanner banner(context, QRectF(400, 20, 480, 70));
    Element *ribbon = need(QStringLiteral("roulette.banner"));
    ASSERT_TRUE(ribbon);
    EXPECT_FALSE(ribbon->isVisible());
    // The same banner goes through all states without being hidden in between, so each one must
    // replace the words of the one before.
    for (const auto &b : banners) {
        banner.show(b.state);
        EXPECT_EQ(ribbon->label(), QString::fromLatin1(b.words));
        EXPECT_TRUE(ribbon->isVisible());
    }
    banner.hide();
    EXPECT_FALSE(ribbon->isVisible());

    // A factor of 1 is still shown. Zero, negative values, not-a-number and infinity give no text
    // and hide the box, and they come after valid factors, so an old text left standing would be
    // noticed.
    const struct {
        double factor;
        const char *text;
    } bonuses[] = { { 2, "BONUS x2" }, { 1, "BONUS x1" }, { 1.5, "BONUS x1.5" }, { 10, "BONUS x10" }, { 0, "" },
        { -2, "" }, { std::nan(""), "" }, { std::numeric_limits<double>::infinity(), "" } };
    RouletteBonusBox bonus(context, QRectF(40, 300, 200, 60));
    Element *box = need(QStringLiteral("roulette.bonus"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isVisible());
    for (const auto &b : bonuses) {
        bonus.showBonus(b.factor);
        EXPECT_EQ(box->label(), QString::fromLatin1(b.text)) << b.factor;
        EXPECT_EQ(box->isVisible(), *b.text != 0) << b.factor;
    }
    // Shows a valid bonus first, because the last factor of the loop had already hidden the box
    // and hide() would have nothing to do.
    bonus.showBonus(2);
    bonus.hide();
    EXPECT_FALSE(box->isVisible());
}

// ---- the art --------------------------------------------------------------------------------

// Room around an element: a painter must leave it untouched, since the stage only repaints an
// element's own rectangle.
constexpr int Margin = 16;

// What a painter is given to work from. The defaults let a test write {} or only a state, and the
// constructor is not explicit so that the tables can use plain braces.
struct Look {
    Look(int state = 1, int frame = 0, QString label = {}) : state(state), frame(frame), label(std::move(label)) { }
    int state;
    int frame;
    QString label;
};

// Calls the painter directly on an element without a scene or parent. The image is larger than the
// element by the margin on each side, so 480 x 80 becomes 512 x 112, with the element's origin at
// 16, 16.
QImage render(const ElementPainter &painter, const QSizeF &size, const Look &look)
{
    Element element(QStringLiteral("probe"), size);
    element.setVisualState(look.state);
    element.setFrame(look.frame);
    element.setLabel(look.label);
    QImage image(size.toSize() + QSize(2 * Margin, 2 * Margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(Margin, Margin);
    painter(p, element);
    p.end();
    return image;
}

// Even a trace of alpha outside the element counts, since it would stay on the screen when the
// element is repainted.
bool marginClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= Margin && y >= Margin && x < image.width() - Margin && y < image.height() - Margin;
            if (!inside && qAlpha(image.pixel(x, y)) > 0)
                return false;
        }
    return true;
}

// Looks only inside the element and ignores alpha up to 16, so a nearly invisible haze does not
// pass for a drawing.
bool inked(const QImage &image)
{
    for (int y = Margin; y < image.height() - Margin; ++y)
        for (int x = Margin; x < image.width() - Margin; ++x)
            if (qAlpha(image.pixel(x, y)) > 16)
                return true;
    return false;
}

TEST(PanelArt, EachLookStaysInsideItsElementAndDiffersFromTheOthers)
{
    const rart::NumberColours colours { rart::TextGreen, rart::TextRed, rart::TextYellow };
    struct Case {
        const char *name;
        ElementPainter painter;
        QSizeF size;
        // Every look draws something, and no two of them alike.
        std::vector<Look> looks;
    };
    // The looks are picked so that only one thing changes between neighbours where possible. The
    // history slots all say 18, so only the state can make them differ, and the long alert line
    // checks that text too wide for the panel does not spill into the margin.
    const Case cases[] = {
        { "alert veil", rart::alertVeil(), { 1280, 720 }, { {} } },
        { "alert text", rart::alertText(), { 552, 150 },
            { { 1, 0, "NETWORK ERROR!\nPlease contact your administrator." }, { 1, 0, "Game is idle for an hour !" },
                { 1, 0,
                    "A LINE FAR TOO LONG FOR THE PANEL TO HOLD AT ITS SIZE\nand another one just as long as it" } } },
        { "rules panel", rart::rulesPanel(), { 800, 580 }, { { 1, 0, "ROULETTE RULES" } } },
        { "rules text", rart::rulesText(), { 688, 450 },
            { { 1, 0, "Straight up\t35 x stake\n\nFor Amusement Only No Cash Value" }, { 1, 0, "note" } } },
        { "info box", rart::infoBox(), { 480, 80 },
            { { 1, 0, "wait" }, { 2, 0, "wait" }, { 12, 0, "wait" }, { 20, 0, "wait" }, { 35, 0, "wait" },
                { 1, 0, "bets" } } },
        { "dial", rart::countdownDial(), { 160, 160 }, { { 1 }, { 10 }, { 11 }, { 30 }, { 31 }, { 60 } } },
        { "dial number", rart::dialNumber(), { 80, 80 }, { { 1, 0, "7" }, { 1, 0, "59" } } },
        { "banner", rart::infoBanner(), { 460, 70 }, { { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 } } },
        { "bonus", rart::bonusBox(), { 220, 60 }, { { 1, 0, "BONUS x2" }, { 1, 0, "BONUS x1.5" } } },
        { "blink", rart::blink(), { 60, 60 }, { { 1, 1 }, { 1, 9 } } },
        { "history slot", rart::historySlot(colours), { 44, 30 },
            { { 1, 0, "" }, { 2, 0, "18" }, { 3, 0, "18" }, { 4, 0, "18" } } },
        { "history marker", rart::historyMarker(), { 24, 24 }, { { 1 }, { 2 }, { 3 }, { 4 } } },
        { "history frame", rart::historyFrame(), { 140, 356 }, { {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QImage> images;
        for (const Look &look : c.looks) {
            SCOPED_TRACE(testing::Message() << "state " << look.state << " frame " << look.frame);
            images.push_back(render(c.painter, c.size, look));
            EXPECT_TRUE(marginClear(images.back()));
            EXPECT_TRUE(inked(images.back()));
            // Compares the newest image with each one before it, which in the end covers every
            // pair of looks.
            for (std::size_t i = 0; i + 1 < images.size(); ++i)
                EXPECT_NE(images[i], images.back()) << "same as look " << i;
        }
    }
}

// The board under the open rules panel is not painted: the panel must hide it wholly there.
TEST(PanelArt, TheRulesPanelIsOpaqueInsideItsInset)
{
    const QImage image = render(rart::rulesPanel(), rart::RulesPanel.size(), { 1, 0, "ROULETTE RULES" });
    // The rectangle is shifted by the margin because the image has one. Aligning it rounds
    // outwards to whole pixels, so pixels that the inset only partly covers must be opaque too.
    const QRect inside = QRectF(QPointF(Margin, Margin), rart::RulesPanel.size())
                             .marginsRemoved(rart::RulesPanelOpaqueInset)
                             .toAlignedRect();
    int clear = 0;
    // The bottom and right of an integer rectangle are its last pixels, so the loops include them.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            clear += qAlpha(image.pixel(x, y)) < 255;
    EXPECT_EQ(clear, 0);
}

TEST(PanelArt, BannerStateOutsideItsSixDrawsNothingAndBlinkRepeatsItsLoop)
{
    // These lie just below and above the valid states 1 to 6, and one is negative. The painter
    // must leave the element blank and not fall back to another banner.
    for (int state : { 0, 7, -1 })
        EXPECT_FALSE(inked(render(rart::infoBanner(), { 460, 70 }, { state }))) << state;
    const ElementPainter blink = rart::blink();
    // The period published with the painter has to be the real length of the loop. The images one
    // period apart below show that it is.
    EXPECT_EQ(blink.framePeriod(), rart::BlinkPeriod);
    for (int frame : { 1, 5, 9, 16 })
        EXPECT_EQ(render(blink, { 60, 60 }, { 1, frame }), render(blink, { 60, 60 }, { 1, frame + rart::BlinkPeriod }))
            << frame;
}

} // namespace
