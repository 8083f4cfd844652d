/*
 * Checks the recall button, its request and the list of played rounds it opens, first on six game
 * screens and then in detail on the number wheel. The screen and panel tests drive a client
 * through ClientHarness: they press a lobby element, script the server's replies, click the recall
 * button, answer the recall request and read labels and visibility off the stage. A reply goes to
 * the oldest request still waiting at its endpoint, which lets the tests deliver late and stale
 * answers. Refreshes are timed by moving the harness's scheduler by hand. The last two tests call
 * the amount and time formatting directly.
 */
#include "ClientHarness.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "games/common/PlainGameScreen.h"
#include "games/common/RoundRecall.h"
#include "net/AccountEndpoints.h"
#include "ui/RecallPanel.h"

#include <QFontMetricsF>
#include <QJsonArray>

#include <functional>

namespace {

using replies::json;

// Builds one round in the shape the recall reply carries. A round under way has `open` true, an
// empty result and a win of 0, with its stake already off the balance: in ThreeRounds 1000 less 30
// leaves 970.
QJsonObject playedRound(
    const QString &time, const QString &id, double stake, const QString &result, double win, double balance, bool open)
{
    return { { QStringLiteral("time"), time }, { QStringLiteral("round"), id }, { QStringLiteral("stake"), stake },
        { QStringLiteral("result"), result }, { QStringLiteral("win"), win }, { QStringLiteral("balance"), balance },
        { QStringLiteral("open"), open } };
}

// Wraps the rounds in a successful reply. An empty array is a valid answer too: it means a player
// without rounds, not a failure.
QString recallReply(const QJsonArray &rounds)
{
    return json({ { QStringLiteral("status"), true }, { QStringLiteral("rounds"), rounds } });
}

// The round under way, a win and a loss, newest first.
const QJsonArray ThreeRounds { playedRound("2027-01-02 13:05:00", "20270102-0785", 30, "", 0, 970, true),
    playedRound("2027-01-02 13:04:00", "20270102-0784", 20, "7", 180, 1000, false),
    playedRound("2027-01-02 13:03:00", "20270102-0783", 12.5, "3", 0, 840, false) };

// The scene rectangle an element covers, or its painted area with `painted`.
QRectF sceneRect(const Element *element, bool painted = false)
{
    // An element may paint outside its own size, so the two rectangles can differ. The button's
    // place is judged by size, overlap with it by painted area.
    return element->mapRectToScene(painted ? element->boundingRect() : QRectF(QPointF(0, 0), element->size()));
}

// The names of the panel's parts a player sees, the panel's own name left off.
QStringList shownParts(const Element *panel)
{
    QStringList shown;
    // A std::function, because the lambda has to call itself for the children it finds.
    std::function<void(const QGraphicsItem *)> visit = [&](const QGraphicsItem *item) {
        for (const QGraphicsItem *child : item->childItems()) {
            // A hidden element is passed over together with everything below it, and so is an item
            // that is no Element.
            const auto *element = dynamic_cast<const Element *>(child);
            if (!element || !element->isVisible())
                continue;
            // An unlabelled element with children is a container: it is left out, but its children
            // are still visited. An unlabelled leaf is listed. The name loses the panel's name and
            // the dot, so wheel.recallPanel.note becomes note.
            if (!element->label().isEmpty() || element->childItems().isEmpty())
                shown.append(element->name().mid(panel->name().size() + 1));
            visit(child);
        }
    };
    visit(panel);
    // Sorted, so that a test can compare the names without depending on the order in which the
    // children were added.
    shown.sort();
    return shown;
}

// --- The six game screens -------------------------------------------------------------

ClientSettings withThreeWheel()
{
    // The fixture below builds its client from these settings, so each screen case runs with this
    // one on, not just the three wheel case.
    ClientSettings settings = ClientHarness::testSettings();
    settings.threeWheel = true;
    return settings;
}

// These games open on a StartGame reply, where the spin, live and three wheel games wait for
// PreStart. The icon is a parameter because three of the cases share this path.
void enterTimed(ClientHarness &h, const char *icon, const QString &gameId)
{
    h.element(QString::fromLatin1(icon))->press();
    h.api.reply(endpoint::StartGame, json(replies::start(gameId, 20)));
}

void enterSpin(ClientHarness &h)
{
    h.element(QStringLiteral("lobby.icon3"))->press();
    h.api.reply(endpoint::PreStart,
        QStringLiteral(R"({"status":true,"credit":1000,"play_id":4711,"setting":"return","margin":0,"user":0,)"
                       R"("user_setting":"","auto_bonus":0,"bonus":1})"));
}

// The feed is accepted and sends its first message while PreStart is still unanswered; the reply
// comes last.
void enterLive(ClientHarness &h)
{
    h.element(QStringLiteral("lobby.icon2"))->press();
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), 38 }, { QStringLiteral("history"), QJsonArray { 4, 21, 2 } },
        { QStringLiteral("bonus_history"), replies::zeros(3) } });
    h.api.reply(endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":1000,"play_id":480113})"));
}

// Answers PreStart first and takes up the feed afterwards, the reverse of enterLive. feeds.last()
// is the newest feed at the moment of the call, so the feed has to be open by then.
void enterThreeWheel(ClientHarness &h)
{
    h.element(QStringLiteral("lobby.icon5"))->press();
    h.api.reply(
        endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":1000,"play_id":3,"triple_game_id":"TW-3"})"));
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), 30 }, { QStringLiteral("last_trip_value"), 0 },
        { QStringLiteral("last_doub_value"), 0 }, { QStringLiteral("last_sing_value"), 0 } });
}

// One screen to test: how to enter it, the names of its two buttons and the game id its recall
// request must carry. GoogleTest finds PrintTo through the argument's type and prints the label in
// a failure instead of the struct's raw bytes.
struct ScreenCase {
    const char *label;
    ScreenId screen;
    QString gameId;
    QString recall, close;
    std::function<void(ClientHarness &)> enter;

    friend void PrintTo(const ScreenCase &c, std::ostream *out) { *out << c.label; }
};

// table32 and table33 have the same button names, so their requests are told apart by the game id.
// A panel asking for the other table's rounds would fail on the sent fields.
const ScreenCase ScreenCases[] = {
    { "numberWheel", ScreenId::NumberWheel, gameid::NumberWheel, "wheel.recall", "wheel.close",
        [](ClientHarness &h) { enterTimed(h, "lobby.gameRow5", gameid::NumberWheel); } },
    { "table32", ScreenId::TimedRoulette32, gameid::TimedTable32, "roulette.recall", "roulette.close",
        [](ClientHarness &h) { enterTimed(h, "lobby.icon4", gameid::TimedTable32); } },
    { "table33", ScreenId::TimedRoulette33, gameid::TimedTable33, "roulette.recall", "roulette.close",
        [](ClientHarness &h) { enterTimed(h, "lobby.icon6", gameid::TimedTable33); } },
    { "spin", ScreenId::SpinRoulette, gameid::SpinRoulette, "rouletteRecall", "rouletteClose", enterSpin },
    { "live", ScreenId::LiveRoulette, gameid::LiveRoulette, "rouletteRecall", "rouletteClose", enterLive },
    { "threeWheel", ScreenId::ThreeWheel, gameid::ThreeWheel, "threewheel.recall", "threewheel.close",
        enterThreeWheel },
};

// The recall button sits just left of the close button, level with it, about its size, and
// nothing of the screen lies under it, not even what shows only at times. Backdrops and the
// overlays that cover the whole table when they show are no controls.
void expectBesideClose(const Stage &stage, const QString &recallName, const QString &closeName)
{
    const Element *button = stage.find(recallName);
    const Element *close = stage.find(closeName);
    // A fatal failure here leaves this helper but not the calling test, which runs on.
    ASSERT_TRUE(button && close);
    EXPECT_TRUE(button->isVisible() && button->isArmed());
    const QRectF place = sceneRect(button), closePlace = sceneRect(close);
    EXPECT_LE(place.right(), closePlace.left());
    EXPECT_LE(closePlace.left() - place.right(), 16) << "beside the close button";
    // Level means that the button's centre lies between the top and bottom of the close button;
    // their edges need not line up.
    EXPECT_GT(place.center().y(), closePlace.top());
    EXPECT_LT(place.center().y(), closePlace.bottom());
    EXPECT_GE(place.width(), closePlace.width() * 0.75);
    EXPECT_LE(place.width(), closePlace.width());
    // Goes through the layer's direct children without asking whether they are visible. The recall
    // panel is left out by its name, and whatever stacks at or above recall::PanelZ by its z
    // value, so these may overlap the button.
    for (const QGraphicsItem *item : stage.layer()->childItems()) {
        const auto *other = dynamic_cast<const Element *>(item);
        if (!other || other == button || other->size() == QSizeF(DesignWidth, DesignHeight)
            || other->zValue() >= recall::PanelZ || other->name() == recallName + QStringLiteral("Panel"))
            continue;
        EXPECT_FALSE(sceneRect(other, true).intersects(place)) << other->name().toStdString() << " under the button";
    }
}

// Logs in and enters the case's screen before each test. GoogleTest skips the test body after a
// fatal failure in SetUp, so no test runs on the wrong screen.
class RecallOnEveryScreen : public ::testing::TestWithParam<ScreenCase>
{
protected:
    void SetUp() override
    {
        h.logInWith(replies::Login);
        GetParam().enter(h);
        ASSERT_EQ(h.screen(), GetParam().screen);
    }

    ClientHarness h { withThreeWheel() };
};

TEST_P(RecallOnEveryScreen, TheButtonBesideTheCloseButtonOpensThePanelAndAsksForTheGame)
{
    const ScreenCase &c = GetParam();
    expectBesideClose(h.stage, c.recall, c.close);
    const QString panel = c.recall + QStringLiteral("Panel");
    ASSERT_FALSE(h.visible(panel));
    // Counted after entry, so the requests for logging in and entering drop out and the difference
    // shows what the click alone has sent.
    const int before = h.api.count();
    // A real pointer on the button: nothing of the screen lies over it.
    h.pointerClick(h.centreOf(c.recall));
    EXPECT_TRUE(h.visible(panel));
    ASSERT_EQ(h.api.count(endpoint::Recall), 1);
    const FakeServerApi::Request &sent = h.api.last();
    EXPECT_TRUE(sent.withToken);
    // The whole field lists are compared, so an extra or missing field fails as well as a wrong
    // value.
    EXPECT_EQ(sent.fields.items(), recallFields(c.gameId).items());
    EXPECT_EQ(h.api.count(), before + 1) << "nothing but the recall request";
    // Row 0 is the open round, whose empty result the panel replaces by recall::OpenText; row 1 is
    // the win of 180.
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    EXPECT_EQ(h.label(panel + QStringLiteral(".row0.result")), recall::OpenText);
    EXPECT_EQ(h.label(panel + QStringLiteral(".row1.win")), QStringLiteral("180"));
    EXPECT_EQ(h.screen(), c.screen);
}

// The longest texts each column can be given, in the type of this screen's panel.
TEST_P(RecallOnEveryScreen, TheLongestTextsFitEveryCellOnOneLine)
{
    const QString panel = GetParam().recall + QStringLiteral("Panel");
    // Amounts below one million are written out in full, so -999999.99 is a long case with its ten
    // characters. -987654.32 has as many but other digits, which may take a different width in a
    // proportional type.
    const QStringList amounts { recallPoints(-999999.99), recallPoints(999999.99), recallPoints(-999999999.99),
        recallPoints(-RecallAmountLimit), recallPoints(RecallAmountLimit), recallPoints(-987654.32) };
    // Indexed by column: time, round, stake, result, win, balance. Both round ids have 16
    // characters, one made of equal digits and one with hyphens, as their widths can differ.
    const std::array<QStringList, recall::Columns> texts { recall::timeLines(QStringLiteral("2027-12-28 23:59:59")),
        QStringList { QStringLiteral("8888888888888888"), QStringLiteral("20271228-0785-99") }, amounts,
        QStringList { recall::OpenText, QStringLiteral("000"), QStringLiteral("00") }, amounts, amounts };
    // The height check below counts two lines for the time column, which is right just when the
    // time really splits in two.
    ASSERT_EQ(texts[recall::TimeColumn].size(), 2);
    const qreal rowHeight = h.element(panel + QStringLiteral(".row0"))->size().height();
    for (int c = 0; c < recall::Columns; ++c) {
        const QString key = QString::fromLatin1(recall::ColumnKeys[c]);
        // The panel has not been opened in this test; its cells already have their sizes while it
        // is hidden.
        const qreal width = h.element(panel + QStringLiteral(".row0.") + key)->size().width();
        const int lines = c == recall::TimeColumn ? 2 : 1;
        for (const QString &text : texts[c]) {
            // cellFont chooses the type for this text and cell width. The checks hold it from both
            // sides: the text must fit between the paddings and the row's height, yet the type may
            // not shrink below MinimumPixels to get there.
            const QFont font = recall::cellFont(c, text, width);
            const QFontMetricsF metrics(font);
            EXPECT_LE(metrics.horizontalAdvance(text), width - 2 * recall::CellPadding) << text.toStdString();
            EXPECT_GE(font.pixelSize(), recall::MinimumPixels) << text.toStdString();
            EXPECT_LE(metrics.height() * lines, rowHeight) << text.toStdString();
        }
        const QString title = QString::fromLatin1(recall::ColumnTitles[c]);
        EXPECT_GE(recall::headerFont(title, width).pixelSize(), recall::MinimumPixels) << title.toStdString();
    }
}

// The labels become part of the test names, where GoogleTest wants letters, digits and
// underscores, so a label with a space or hyphen would not do here.
INSTANTIATE_TEST_SUITE_P(Screens, RecallOnEveryScreen, ::testing::ValuesIn(ScreenCases),
    [](const ::testing::TestParamInfo<ScreenCase> &info) { return info.param.label; });

// The table screen still being built carries the same button.
struct PlainScreenContext : GameTestContext {
    PlainScreenContext()
    {
        // Set before enter(), so the context already names this screen when the screen starts.
        // There is no login and no lobby on this path.
        showing = ScreenId::TimedRoulette33;
        screen.enter(ScreenId::TimedRoulette33);
    }
    PlainGameScreen screen { *this, QStringLiteral("ROULETTE 33"), gameid::TimedTable33, [] {} };
};

TEST(RecallOnThePlainScreen, TheButtonBesideTheCloseButtonOpensThePanelAndAsksForTheGame)
{
    PlainScreenContext context;
    expectBesideClose(context.theStage, QStringLiteral("game.recall"), QStringLiteral("game.close"));
    context.theStage.find(QStringLiteral("game.recall"))->click();
    EXPECT_TRUE(context.theStage.find(QStringLiteral("game.recallPanel"))->isVisible());
    ASSERT_EQ(context.server.count(endpoint::Recall), 1);
    EXPECT_EQ(context.server.last().fields.items(), recallFields(gameid::TimedTable33).items());
    context.server.reply(endpoint::Recall, recallReply(ThreeRounds));
    EXPECT_EQ(context.theStage.find(QStringLiteral("game.recallPanel.row0.result"))->label(), recall::OpenText);
}

// --- What the panel shows, on the number wheel ---------------------------------------------

class RecallPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.logInWith(replies::loginWithBalance(1000));
        enterWheel();
    }
    // Kept apart from SetUp so that a test can leave for the lobby and come in a second time.
    void enterWheel()
    {
        h.element(QStringLiteral("lobby.gameRow5"))->press();
        h.api.reply(endpoint::StartGame, json(replies::start(gameid::NumberWheel, 20)));
        ASSERT_EQ(h.screen(), ScreenId::NumberWheel);
    }
    void openRecall() { h.click(QStringLiteral("wheel.recall")); }
    // Takes the name below the panel, such as row0.win for wheel.recallPanel.row0.win.
    Element *part(const QString &name) { return h.element(QStringLiteral("wheel.recallPanel.") + name); }
    // Reads the label whether or not the row is visible, so a test can also see that a closed
    // panel was not filled.
    QString cell(int row, const char *column)
    {
        return part(QStringLiteral("row%1.%2").arg(row).arg(QLatin1String(column)))->label();
    }
    bool panelShown() { return h.visible(QStringLiteral("wheel.recallPanel")); }
    QStringList shown() { return shownParts(h.element(QStringLiteral("wheel.recallPanel"))); }

    ClientHarness h;
};

TEST_F(RecallPanelTest, ShowsTheRoundsNewestFirstWithOpenForTheRoundUnderWay)
{
    openRecall();
    // Read before the reply is given: until an answer comes, the note says that the panel is
    // loading.
    EXPECT_EQ(part(QStringLiteral("note"))->label(), recall::LoadingText);
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    // Amounts carry no needless decimals, and the time cell's label keeps the whole string as
    // sent, although it is drawn on two lines.
    const QStringList expected[] = {
        { "2027-01-02 13:05:00", "20270102-0785", "30", "open", "0", "970" },
        { "2027-01-02 13:04:00", "20270102-0784", "20", "7", "180", "1000" },
        { "2027-01-02 13:03:00", "20270102-0783", "12.5", "3", "0", "840" },
    };
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(part(QStringLiteral("row%1").arg(r))->isVisible()) << "row " << r;
        for (int c = 0; c < recall::Columns; ++c)
            EXPECT_EQ(cell(r, recall::ColumnKeys[c]), expected[r][c]) << "row " << r << " " << recall::ColumnKeys[c];
    }
    // There are two separate highlights, the row of an open round and the win cell of a round that
    // paid. Row 2 has a result but won 0, so its win cell stays at rest.
    EXPECT_EQ(part(QStringLiteral("row0"))->visualState(), look::Active) << "the open round is lit";
    EXPECT_EQ(part(QStringLiteral("row1"))->visualState(), look::Rest);
    EXPECT_EQ(part(QStringLiteral("row1.win"))->visualState(), look::Active) << "a win is lit";
    EXPECT_EQ(part(QStringLiteral("row2.win"))->visualState(), look::Rest) << "no win, nothing lit";
    EXPECT_FALSE(part(QStringLiteral("row3"))->isVisible());
    EXPECT_FALSE(part(QStringLiteral("note"))->isVisible());
    EXPECT_TRUE(part(QStringLiteral("header"))->isVisible());
}

TEST_F(RecallPanelTest, NoRoundPlayedShowsThePlainNoteAlone)
{
    openRecall();
    h.api.reply(endpoint::Recall, recallReply({}));
    EXPECT_EQ(part(QStringLiteral("note"))->label(), recall::NoRoundsText);
    // Comparing the whole list shows that the header and the rows are hidden too, not just that
    // the note is there.
    EXPECT_EQ(shown(), (QStringList { "close", "note" }));
}

// One way for the recall request to fail, from no answer at all to a reply with status true whose
// rounds are not a list. They share one text on the panel; the server's own msg is not shown.
struct FailureCase {
    const char *label;
    ApiOutcome outcome;

    friend void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.label; }
};

// Takes set-up and helpers from RecallPanelTest. WithParamInterface adds just the parameter, where
// TestWithParam would bring in a second ::testing::Test base.
class RecallFailureTest : public RecallPanelTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RecallFailureTest, ShowsTheFailureTextAndNothingElse)
{
    // Rows of an earlier answer go too.
    openRecall();
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    // Pressing the button while the panel is open asks again and leaves it open, which gives a
    // second request to answer with the failure.
    openRecall();
    h.api.respond(endpoint::Recall, GetParam().outcome);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(part(QStringLiteral("note"))->label(), recall::FailureText);
    EXPECT_EQ(shown(), (QStringList { "close", "note" }));
    EXPECT_EQ(h.screen(), ScreenId::NumberWheel) << "the round goes on";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RecallFailureTest,
    ::testing::Values(FailureCase { "network", ApiOutcome::networkFailure() },
        FailureCase { "security", ApiOutcome::securityFailure() },
        FailureCase { "unknownGame", ApiOutcome::reply(R"({"status":false,"msg":"Unknown game"})") },
        FailureCase { "garbage", ApiOutcome::reply("<html>502 Bad Gateway</html>") },
        FailureCase { "roundsNoList", ApiOutcome::reply(R"({"status":true,"rounds":"none"})") }),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.label; });

TEST_F(RecallPanelTest, AnAnswerAfterThePanelClosedIsDropped)
{
    openRecall();
    part(QStringLiteral("close"))->click();
    EXPECT_FALSE(panelShown());
    // The request is still waiting when the panel closes. Its answer must neither open the panel
    // nor fill the hidden rows, where a later opening could show them.
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    EXPECT_FALSE(panelShown()) << "the answer opens nothing";
    EXPECT_EQ(cell(0, "round"), QString());
}

TEST_F(RecallPanelTest, OnlyTheAnswerToTheLatestOpeningFillsThePanel)
{
    openRecall();
    part(QStringLiteral("close"))->click();
    openRecall();
    ASSERT_EQ(h.api.count(endpoint::Recall), 2);
    // Two requests are waiting and this reply goes to the older one. The panel is open again, but
    // these rows answer an opening that has ended.
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    EXPECT_EQ(cell(0, "round"), QString()) << "the first opening's answer";
    EXPECT_EQ(part(QStringLiteral("note"))->label(), recall::LoadingText);
    // The second request is still listened to: its failure replaces the loading note.
    h.api.respond(endpoint::Recall, ApiOutcome::networkFailure());
    EXPECT_EQ(part(QStringLiteral("note"))->label(), recall::FailureText);
}

TEST_F(RecallPanelTest, AnAnswerAfterTheScreenWasLeftIsDropped)
{
    openRecall();
    h.click(QStringLiteral("wheel.close"));
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    // Entered again before the reply, so the first visit's answer arrives while the same screen is
    // up. Looking at the current screen alone would not tell the two visits apart.
    enterWheel();
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    EXPECT_FALSE(panelShown()) << "the new entry's panel stays closed";
    EXPECT_EQ(cell(0, "round"), QString());
}

TEST_F(RecallPanelTest, AnOpenPanelAsksAgainAndShowsTheRoundThatEndedUnderIt)
{
    openRecall();
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    ASSERT_EQ(cell(0, "result"), recall::OpenText);
    // Stops one millisecond short of the refresh, when nothing may have been sent, and then steps
    // onto it.
    h.scheduler.advance(RoundRecall::RefreshMs - 1);
    ASSERT_EQ(h.api.count(endpoint::Recall), 1);
    h.scheduler.advance(1);
    ASSERT_EQ(h.api.count(endpoint::Recall), 2);
    EXPECT_EQ(cell(0, "result"), recall::OpenText) << "the rows stay until the answer";

    // A copy, as the tests share ThreeRounds. The round keeps its id while its time, result and
    // open state change, as they do when it is drawn under the open panel.
    QJsonArray drawn = ThreeRounds;
    drawn[0] = playedRound("2027-01-02 13:06:00", "20270102-0785", 30, "4", 0, 970, false);
    h.api.reply(endpoint::Recall, recallReply(drawn));
    EXPECT_EQ(cell(0, "result"), QStringLiteral("4"));
    EXPECT_EQ(cell(0, "time"), QStringLiteral("2027-01-02 13:06:00"));

    part(QStringLiteral("close"))->click();
    // Three refresh periods, so that a timer left running would show up as a further request.
    h.scheduler.advance(3 * RoundRecall::RefreshMs);
    EXPECT_EQ(h.api.count(endpoint::Recall), 2) << "a closed panel asks no more";
}

TEST_F(RecallPanelTest, LeavingTheScreenWithThePanelOpenStopsTheAsking)
{
    openRecall();
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    h.click(QStringLiteral("wheel.close"));
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    // Here the panel was never closed by its own button, so leaving the screen has to end the
    // refresh by itself.
    h.scheduler.advance(3 * RoundRecall::RefreshMs);
    EXPECT_EQ(h.api.count(endpoint::Recall), 1);
}

TEST_F(RecallPanelTest, TheRoundRunsOnUnderTheOpenPanel)
{
    const QString countdown = h.label(QStringLiteral("wheel.countdown"));
    openRecall();
    h.scheduler.advance(3000);
    EXPECT_NE(h.label(QStringLiteral("wheel.countdown")), countdown) << "the draw clock ticks";
    // Chip and spot through the real pointer: the panel takes no input outside its own area.
    h.pointerClick(h.centreOf(QStringLiteral("wheel.chip2")));
    // A bet of 10 needs both clicks to arrive: one picks the chip, the other places it.
    h.pointerClick(h.centreOf(QStringLiteral("wheel.spot4")));
    EXPECT_EQ(h.label(QStringLiteral("wheel.bet")), QStringLiteral("10"));
    EXPECT_TRUE(panelShown());
    h.api.reply(endpoint::Recall, recallReply(ThreeRounds));
    h.scheduler.advance(1000);
    EXPECT_EQ(h.label(QStringLiteral("wheel.bet")), QStringLiteral("10")) << "the answer leaves the board alone";
}

// --- Amounts as the panel writes them ---------------------------------------------------------

TEST(RecallPoints, TwoDecimalsAtMostAndMillionsShortened)
{
    // Rounding comes before the choice of unit: 999999.999 rounds to 1000000 and becomes 1M, while
    // 999999.99 stays written out. -0.001 rounds to 0 and loses its sign. B is the largest unit,
    // so 1e12 is 1000B, and -999999999999.99 rounds to -1000B.
    const std::pair<double, const char *> cases[] = {
        { 150, "150" },
        { 12.5, "12.5" },
        { 12500.75, "12500.75" },
        { -3.25, "-3.25" },
        { 0.1 + 0.2, "0.3" },
        { -0.001, "0" },
        { 999999.99, "999999.99" },
        { 999999.999, "1M" },
        { 1234567, "1.23M" },
        { -987654321, "-987.65M" },
        { 1e9, "1B" },
        { 1e12, "1000B" },
        { -999999999999.99, "-1000B" },
    };
    for (const auto &[points, text] : cases)
        EXPECT_EQ(recallPoints(points), QString::fromLatin1(text)) << points;
}

// The time column writes the date over the clock time; a time of another form stays on one line.
TEST(RecallTimeLines, TheDateOverTheClockTime)
{
    // A split needs text on both sides of the space. With a leading or trailing space the string
    // comes back whole, space included, and an empty time gives one empty line, not an empty list.
    const std::pair<const char *, QStringList> cases[] = {
        { "2027-01-02 13:05:00", { "2027-01-02", "13:05:00" } },
        { "13:05:00", { "13:05:00" } },
        { " 13:05:00", { " 13:05:00" } },
        { "2027-01-02 ", { "2027-01-02 " } },
        { "", { "" } },
    };
    for (const auto &[time, lines] : cases)
        EXPECT_EQ(recall::timeLines(QString::fromLatin1(time)), lines) << time;
}

} // namespace
