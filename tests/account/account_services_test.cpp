/*
 * Runs the lobby's password panel and its pending-credit list against scripted server replies,
 * with no network and no real clock. The fixture logs in through ClientHarness and stands in the
 * lobby; a test then fills fields or presses elements, answers a request through h.api, and reads
 * labels, rows and request counts. Requests stay open until a test answers them, so a reply can be
 * held back until the lobby has been left or the list asked for again. Entering the lobby already
 * sends one credit load, which the counts below include. StaleRepliesTest adds a way out of the
 * lobby and back for replies that arrive too late.
 */
#include "ClientHarness.h"

#include "net/AccountEndpoints.h"
#include "net/GameEndpoints.h"

#include <QPainter>

namespace {

// The usercredit of 100 is the starting balance that FailedReceiveChangesNothing expects to find
// untouched.
const QString Accepted = QStringLiteral(
    R"({"status":true,"gameversion":"1.65","userid":42,"usercredit":100,"api_token":"tok",
        "useragent":"a","userstocke":"s","welcome_message":"","updatedBuild_name_apk":"b"})");

// Four parallel arrays, one entry per credit: index 1 is slid 12, from QXfriend, amount 75.5, type
// gift. That amount is a string between two numbers, so both spellings have to be read.
const QString ThreeCredits = QStringLiteral(
    R"({"status":true,"slid":[11,12,13],"credit_from":["QXagent","QXfriend","QXagent"],
        "pending_credit":[250,"75.5",1000],"credit_type":["transfer","gift","bonus"]})");

// Each test gets its own harness, already logged in, so no request count or message carries over
// from another test.
class AccountServicesTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can take the
    // lobby for granted. The credit load sent on entry is left unanswered.
    void SetUp() override
    {
        h.logInWith(Accepted);
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    }

    // Password panel
    void fill(const char *current, const char *wanted, const char *confirmation)
    {
        h.field(QStringLiteral("password.current"))->setText(QString::fromUtf8(current));
        h.field(QStringLiteral("password.new"))->setText(QString::fromUtf8(wanted));
        h.field(QStringLiteral("password.confirm"))->setText(QString::fromUtf8(confirmation));
    }
    // The texts come back in the order fill() takes them: current, new, confirmation.
    QStringList fields()
    {
        return { h.field(QStringLiteral("password.current"))->text(), h.field(QStringLiteral("password.new"))->text(),
            h.field(QStringLiteral("password.confirm"))->text() };
    }
    void openPanel() { h.click(QStringLiteral("lobby.passwordOpen")); }
    // The press goes straight to the element, whatever may lie over it. The test of the dimmed
    // lobby uses pointerClick instead, because there the covering is the point.
    void pressChange() { h.element(QStringLiteral("password.change"))->press(); }
    QString message() { return h.label(QStringLiteral("password.message")); }
    bool changeArmed() { return h.element(QStringLiteral("password.change"))->isArmed(); }

    // Pending credits
    QList<Element *> rows()
    {
        // Counts up from credits.row0 and stops at the first name the stage does not know, so the
        // rows must be numbered without a gap. Call it again after a reply instead of keeping the
        // list, since a reload replaces the rows.
        QList<Element *> found;
        for (int i = 0; Element *row = h.stage.find(QStringLiteral("credits.row%1").arg(i)); ++i)
            found.append(row);
        return found;
    }
    // Answers one open load. When the entry's load and a refresh are both open, the first call
    // answers the entry's and the second the refresh's.
    void listCredits(const QString &reply = ThreeCredits) { h.api.reply(endpoint::CreditPending, reply); }
    void press(const char *name) { h.element(QString::fromLatin1(name))->press(); }

    ClientHarness h;
};

// The check for empty fields comes before the comparison: "old", "same", "" is both incomplete and
// unequal, yet reports the missing field. Only the mismatch empties the fields; an incomplete form
// keeps what was typed.
TEST_F(AccountServicesTest, PasswordChecksComeInOrderAndSendNothingWhenTheyFail)
{
    openPanel();
    EXPECT_TRUE(h.visible(QStringLiteral("password.panel")));
    const struct {
        const char *current, *wanted, *confirmation;
        const char *message;
        // Whether the failed check is expected to wipe all three fields.
        bool emptied;
    } cases[]
        = { { "", "", "", "All fields are required!", false }, { "old", "same", "", "All fields are required!", false },
              { "", "same", "same", "All fields are required!", false },
              { "old", "new-pass", "new-pasS", "Password Not Matching!", true } };
    // The cases share one open panel, so each fill() must overwrite all three fields. The last
    // pair differs only in the case of its final letter, which shows that the comparison is
    // case-sensitive.
    for (const auto &c : cases) {
        fill(c.current, c.wanted, c.confirmation);
        pressChange();
        EXPECT_EQ(message().toStdString(), c.message);
        const QStringList expected = c.emptied ? QStringList { {}, {}, {} }
                                               : QStringList { QString::fromUtf8(c.current),
                                                     QString::fromUtf8(c.wanted), QString::fromUtf8(c.confirmation) };
        EXPECT_EQ(fields(), expected) << c.message;
    }
    // One count after the loop covers all four presses.
    EXPECT_EQ(h.api.count(endpoint::PasswordChange), 0);
}

// A successful change uses up the button until the lobby is entered anew. The test sends one
// change, tries a second in the same visit, then a third after a round trip through a game.
TEST_F(AccountServicesTest, OnePasswordChangePerLobbyVisit)
{
    openPanel();
    fill("old-pw", "new-pw", "new-pw");
    pressChange();
    ASSERT_EQ(h.api.count(endpoint::PasswordChange), 1);
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("password")), QStringLiteral("new-pw"));
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("oldpassword")), QStringLiteral("old-pw"));
    EXPECT_TRUE(h.api.last().withToken);
    // The button is disarmed as soon as the request goes out, before any reply, so a second press
    // cannot send the change twice.
    EXPECT_FALSE(changeArmed());

    h.api.reply(endpoint::PasswordChange, QStringLiteral(R"({"status":true})"));
    EXPECT_EQ(message(), QStringLiteral("PassWord Changed Successfully"));
    EXPECT_EQ(fields(), (QStringList { {}, {}, {} }));
    // These entries would pass both field checks, so the count staying at 1 can only come from the
    // disarmed button.
    fill("new-pw", "newer", "newer");
    pressChange();
    EXPECT_EQ(h.api.count(endpoint::PasswordChange), 1);

    // Leaving the lobby for a game and coming back re-arms it.
    h.element(QStringLiteral("lobby.icon2"))->press();
    h.click(QStringLiteral("rouletteClose"));
    openPanel();
    fill("new-pw", "newer", "newer");
    pressChange();
    EXPECT_EQ(h.api.count(endpoint::PasswordChange), 2);
}

// A remembered login keeps the password the server now holds, so the next login fills in one
// that works; without "Remember me" nothing is kept.
TEST(RememberedPassword, FollowsASuccessfulPasswordChangeOnlyWhenRemembered)
{
    // The same steps run with and without the tick, each time on a new harness with its own
    // credential store. Without it the store must stay at nullopt throughout, even after a
    // successful change.
    for (const bool remember : { true, false }) {
        SCOPED_TRACE(remember);
        ClientHarness h;
        h.startToLogin();
        h.field(QStringLiteral("login.userName"))->setText(QStringLiteral("bob"));
        h.field(QStringLiteral("login.password"))->setText(QStringLiteral("old-pw"));
        if (remember)
            h.click(QStringLiteral("login.remember"));
        h.click(QStringLiteral("login.loginButton"));
        h.api.reply(QStringLiteral("/game/gamelogin"), Accepted);
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
        ASSERT_EQ(h.credentials.stored, remember ? std::optional<QString>(QStringLiteral("old-pw")) : std::nullopt);

        h.click(QStringLiteral("lobby.passwordOpen"));
        h.field(QStringLiteral("password.current"))->setText(QStringLiteral("old-pw"));
        h.field(QStringLiteral("password.new"))->setText(QStringLiteral("new-pw"));
        h.field(QStringLiteral("password.confirm"))->setText(QStringLiteral("new-pw"));
        h.element(QStringLiteral("password.change"))->press();
        // The refusal comes first and the success second in one visit. This works because a
        // refused change arms the button again.
        h.api.reply(endpoint::PasswordChange, QStringLiteral(R"({"status":false,"msg":"Wrong password"})"));
        EXPECT_EQ(h.credentials.stored, remember ? std::optional<QString>(QStringLiteral("old-pw")) : std::nullopt)
            << "a refused change keeps the old one";
        // All three fields are filled again, so the second attempt does not depend on what the
        // refusal left in them.
        h.field(QStringLiteral("password.current"))->setText(QStringLiteral("old-pw"));
        h.field(QStringLiteral("password.new"))->setText(QStringLiteral("new-pw"));
        h.field(QStringLiteral("password.confirm"))->setText(QStringLiteral("new-pw"));
        h.element(QStringLiteral("password.change"))->press();
        h.api.reply(endpoint::PasswordChange, QStringLiteral(R"({"status":true})"));
        EXPECT_EQ(h.credentials.stored, remember ? std::optional<QString>(QStringLiteral("new-pw")) : std::nullopt);
    }
}

// A refusal shows the server's own msg; a network failure, a security failure and an unreadable
// body share one fixed text. The string "true" is not the boolean true, so that reply counts as a
// refusal and shows "no".
TEST_F(AccountServicesTest, FailedPasswordChangesReArmTheButton)
{
    const struct {
        const char *name;
        ApiOutcome outcome;
        const char *message;
    } cases[]
        = { { "refused", ApiOutcome::reply(QStringLiteral(R"({"status":false,"msg":"Old Password Is Incorrect"})")),
                "Old Password Is Incorrect" },
              { "status string", ApiOutcome::reply(QStringLiteral(R"({"status":"true","msg":"no"})")), "no" },
              { "network", ApiOutcome::networkFailure(), "Error!!!!" },
              { "security", ApiOutcome::securityFailure(), "Error!!!!" },
              { "unreadable", ApiOutcome::reply(QStringLiteral("<html>")), "Error!!!!" } };
    openPanel();
    // All five failures happen in one lobby visit, so each round's request needs the re-arming of
    // the round before.
    for (const auto &c : cases) {
        fill("old", "new", "new");
        pressChange();
        h.api.respond(endpoint::PasswordChange, c.outcome);
        EXPECT_EQ(message().toStdString(), c.message) << c.name;
        EXPECT_TRUE(changeArmed()) << c.name;
    }
}

TEST_F(AccountServicesTest, ClosingThePanelHidesItAndEmptiesTheFields)
{
    openPanel();
    fill("a", "b", "c");
    // The unequal "b" and "c" leave a message on the panel without sending anything, so there is a
    // text that can outlast the close.
    pressChange();
    h.click(QStringLiteral("password.close"));
    EXPECT_FALSE(h.visible(QStringLiteral("password.panel")));
    EXPECT_EQ(fields(), (QStringList { {}, {}, {} }));
    EXPECT_EQ(message(), QStringLiteral("Password Not Matching!")) << "emptied only when it opens again";
    openPanel();
    EXPECT_EQ(message(), QString());
}

// While the panel shows, the lobby behind it is dimmed and takes no press: every control
// tried here would change something if the pointer reached it. The panel's own controls
// still work, and closing it gives the lobby back.
TEST_F(AccountServicesTest, WhileThePanelShowsTheLobbyBehindItTakesNoPress)
{
    // The list is filled first so that credits.row1 exists and has a place to click.
    listCredits();
    EXPECT_FALSE(h.visible(QStringLiteral("password.dimming")));
    openPanel();
    EXPECT_TRUE(h.visible(QStringLiteral("password.dimming")));
    // Taken after the panel opens: a click that reached credits.refresh would raise this count.
    const int listLoads = h.api.count(endpoint::CreditPending);
    for (const char *behind :
        { "lobby.icon10", "lobby.gameRow5", "credits.refresh", "credits.selectAll", "credits.row1", "lobby.close" }) {
        // A click at the element's position on the stage goes to whatever lies on top there, which
        // is how the dimming gets its chance to take it.
        h.pointerClick(h.centreOf(QString::fromLatin1(behind)));
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen) << behind;
        EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QString()) << behind;
    }
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0);
    EXPECT_EQ(h.api.count(endpoint::CreditPending), listLoads);
    // State 1 is unselected and 2 selected, so neither select-all nor the row took the click.
    EXPECT_EQ(h.element(QStringLiteral("credits.selectAll"))->visualState(), 1);
    EXPECT_EQ(rows().at(1)->visualState(), 1);

    h.pointerClick(h.centreOf(QStringLiteral("password.change")));
    EXPECT_EQ(message(), QStringLiteral("All fields are required!"));
    h.pointerClick(h.centreOf(QStringLiteral("password.close")));
    EXPECT_FALSE(h.visible(QStringLiteral("password.panel")));
    EXPECT_FALSE(h.visible(QStringLiteral("password.dimming")));
    // The same click as in the loop now has its effect, which shows that the dimming held it back
    // before and not a dead target.
    h.pointerClick(h.centreOf(QStringLiteral("lobby.icon10")));
    EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QStringLiteral("Coming Soon..."));
}

// Everything the panel paints, its banner and shadow included, lies inside the area it
// claims, so no repaint next to it cuts a part off; and that area stays on the stage,
// clear of the welcome box and of both lists.
TEST_F(AccountServicesTest, ThePanelIsDrawnWhollyInsideItsAreaAndClearOfTheLists)
{
    openPanel();
    Element *panel = h.element(QStringLiteral("password.panel"));
    // A margin of 200 pixels on each side gives paint that strays outside the panel somewhere to
    // land. Without it the image edge would clip the stray paint and the test could not see it.
    const QPoint origin(200, 200);
    QImage painted(panel->size().toSize() + QSize(2 * origin.x(), 2 * origin.y()), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(origin);
        panel->paint(&painter, nullptr, nullptr);
    }
    // The claimed area is moved by the same offset as the painting. toAlignedRect rounds outwards,
    // so a soft edge on a fractional border still counts as inside.
    const QRect claimed = panel->boundingRect().toAlignedRect().translated(origin);
    int outside = 0;
    // Each pixel outside the claimed area that is not fully transparent adds one.
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            outside += !claimed.contains(x, y) && qAlpha(painted.pixel(x, y)) != 0;
    EXPECT_EQ(outside, 0);

    // The children are joined in because a control may reach beyond the panel's own rectangle.
    // Everything is compared in scene coordinates, since the other boxes have different parents.
    const QRectF drawn = panel->sceneBoundingRect() | panel->mapRectToScene(panel->childrenBoundingRect());
    EXPECT_TRUE(QRectF(0, 0, DesignWidth, DesignHeight).contains(drawn));
    for (const char *clear : { "lobby.welcomeBox", "lobby.gameListBox", "credits.box", "lobby.passwordOpen" })
        EXPECT_FALSE(drawn.intersects(h.element(QString::fromLatin1(clear))->sceneBoundingRect())) << clear;
}

// Rows sit at 0, 30 and 60. A label joins sender, amount and type with tabs, and pressing one row
// takes the selection from the row that had it.
TEST_F(AccountServicesTest, ListedCreditsAreRowsThirtyUnitsApartWithOneSelection)
{
    listCredits();
    const QList<Element *> list = rows();
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i]->pos().y(), i * 30);
    EXPECT_EQ(list[1]->label(), QStringLiteral("QXfriend\t75.5\tgift"));

    list[1]->press();
    EXPECT_EQ(list[0]->visualState(), 1);
    EXPECT_EQ(list[1]->visualState(), 2);
    list[2]->press();
    EXPECT_EQ(list[1]->visualState(), 1);
    EXPECT_EQ(list[2]->visualState(), 2);
}

TEST_F(AccountServicesTest, EmptyOrFailedListsShowNoRows)
{
    // Four answers that must leave the list without rows. The third has two ids but a single
    // sender, so its arrays do not line up, and not even the first pair may become a row.
    for (const QString &reply :
        { QStringLiteral(R"({"status":true,"slid":[],"credit_from":[],"pending_credit":[],"credit_type":[]})"),
            QStringLiteral(R"({"status":false})"),
            QStringLiteral(
                R"({"status":true,"slid":[1,2],"credit_from":["a"],"pending_credit":[1,2],"credit_type":["x","y"]})"),
            QStringLiteral("garbage") }) {
        press("credits.refresh");
        listCredits(reply);
        EXPECT_TRUE(rows().isEmpty()) << reply.toStdString();
    }
}

// With a row selected the request carries all=0 and that row's slid: rows()[1] is the second
// credit, so 12. With select-all on it carries all=1 and no slid, although the row is still
// highlighted.
TEST_F(AccountServicesTest, ReceiveSendsTheSelectedCreditOrAll)
{
    listCredits();
    press("credits.receive");
    EXPECT_EQ(h.api.count(endpoint::AddPendingCredit), 0) << "nothing selected, nothing sent";

    rows()[1]->press();
    press("credits.receive");
    ASSERT_EQ(h.api.count(endpoint::AddPendingCredit), 1);
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("all")), QStringLiteral("0"));
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("slid")), QStringLiteral("12"));

    press("credits.selectAll");
    EXPECT_EQ(h.element(QStringLiteral("credits.selectAll"))->visualState(), 2);
    EXPECT_EQ(rows()[1]->visualState(), 2) << "select-all leaves the highlight alone";
    press("credits.receive");
    // The first request is still unanswered here, so an open receive does not hold back the next
    // one.
    ASSERT_EQ(h.api.count(endpoint::AddPendingCredit), 2);
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("all")), QStringLiteral("1"));
    EXPECT_FALSE(h.api.last().fields.contains(QStringLiteral("slid")));
}

TEST_F(AccountServicesTest, SuccessfulReceiveShowsTheBalanceAndReloadsTheList)
{
    listCredits();
    press("credits.selectAll");
    press("credits.receive");
    // The credit in the reply is the new balance, not an amount to add: 100 from the login plus
    // 250, 75.5 and 1000 makes 1425.5. It comes as a string and still has to become a number.
    h.api.reply(endpoint::AddPendingCredit, QStringLiteral(R"({"status":true,"credit":"1425.5"})"));

    EXPECT_EQ(h.player.balancePoints, 1425.5);
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("1425.5"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QStringLiteral("balance updated successfully"));
    EXPECT_EQ(h.element(QStringLiteral("credits.selectAll"))->visualState(), 1);
    // The old rows go at once, before the reload is answered, so a credit already received cannot
    // be picked again in between.
    EXPECT_TRUE(rows().isEmpty());
    // One load from entering the lobby and one from the successful receive.
    EXPECT_EQ(h.api.count(endpoint::CreditPending), 2);
    // The reloaded list must not wipe the success message from the status line.
    listCredits(QStringLiteral(R"({"status":true,"slid":[],"credit_from":[],"pending_credit":[],"credit_type":[]})"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QStringLiteral("balance updated successfully"));
}

TEST_F(AccountServicesTest, FailedReceiveChangesNothing)
{
    listCredits();
    // The row is pressed once, before the loop, so its selection has to outlast each failure for
    // the next press to send again.
    rows()[0]->press();
    // The second reply says true but carries no credit, so it counts as failed: with no balance to
    // show, the list must not be emptied either.
    for (const ApiOutcome &outcome : { ApiOutcome::reply(QStringLiteral(R"({"status":false})")),
             ApiOutcome::reply(QStringLiteral(R"({"status":true})")), ApiOutcome::networkFailure() }) {
        press("credits.receive");
        h.api.respond(endpoint::AddPendingCredit, outcome);
        EXPECT_EQ(h.player.balancePoints, 100);
        EXPECT_EQ(rows().size(), 3);
        // Only the load from entering the lobby; a failed receive asks for no new list.
        EXPECT_EQ(h.api.count(endpoint::CreditPending), 1);
    }
}

TEST_F(AccountServicesTest, RefreshClearsTheSelection)
{
    listCredits();
    rows()[2]->press();
    press("credits.refresh");
    // The same three credits come back, so the selection could be restored by position or id. It
    // must not be: the following receive sends nothing.
    listCredits();
    press("credits.receive");
    EXPECT_EQ(h.api.count(endpoint::AddPendingCredit), 0);
}

TEST_F(AccountServicesTest, RepliesForALobbyNoLongerShowingAreIgnored)
{
    h.element(QStringLiteral("lobby.icon2"))->press();
    // Answers the entry's load while the live roulette shows. The lobby entered afterwards has
    // sent its own load, still open, so any row found there would come from the old reply.
    listCredits();
    h.click(QStringLiteral("rouletteClose"));
    EXPECT_TRUE(rows().isEmpty());
}

} // namespace

namespace {

class StaleRepliesTest : public AccountServicesTest
{
protected:
    // Goes out through the live roulette because that icon opens its screen without waiting for a
    // start reply. Requests sent before the call stay open and now belong to an earlier visit.
    void revisitLobby()
    {
        h.element(QStringLiteral("lobby.icon2"))->press();
        h.click(QStringLiteral("rouletteClose"));
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    }
};

// Two loads are open and both are answered with three credits. Adding each answer to the list
// would give six rows.
TEST_F(StaleRepliesTest, OverlappingListLoadsNeverStackRows)
{
    press("credits.refresh");
    listCredits(); // the answer to the entry's load, overtaken by the refresh
    listCredits();
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(StaleRepliesTest, PasswordReplyFromAnEarlierVisitLeavesThisPanelAlone)
{
    openPanel();
    fill("old", "new", "new");
    pressChange();
    revisitLobby();
    openPanel();
    // In the visit that sent the request this failure would show "Error!!!!". The panel open now
    // sent nothing, so its message stays empty.
    h.api.respond(endpoint::PasswordChange, ApiOutcome::networkFailure());
    EXPECT_EQ(message(), QString());
}

} // namespace
