/*
 * Drives the login form through a test harness and checks what a submit sends, what it saves and
 * how the client takes the answer. A test fills the fields, clicks the button, reads the recorded
 * request, then hands back a reply and looks at the screen, the player and the saved records. The
 * submit has to come first, as there is no request to answer before it. Tests that need saved data
 * or chosen random draws build their own harness and set these up before the client starts.
 */
#include "ClientHarness.h"

#include "net/AccountEndpoints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Several tests derive their reply from this text with replace(), which changes nothing when the
// pattern is not found, so the fragments "1250.5" and "1.65" must stay here with their quotes. The
// quotes also keep the second one to the version field: in arcade-1.65 a dash comes before the
// number.
const QString Accepted = QStringLiteral(
    R"({"status":true,"gameversion":"1.65","userid":42,"usercredit":"1250.5","api_token":"tok-abc",
        "useragent":"agent7","userstocke":"stock9","welcome_message":"Welcome back!",
        "updatedBuild_name_apk":"arcade-1.65","username":"QXbob","blockedgames":[]})");

// Each test gets a fresh fixture and so a fresh harness, already on the login screen when the test
// body begins. A record preset from such a body would come too late for the form's first fill.
class LoginScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { h.startToLogin(); }

    void typeAndSubmit(const QString &name, const QString &password)
    {
        h.field(QStringLiteral("login.userName"))->setText(name);
        h.field(QStringLiteral("login.password"))->setText(password);
        h.click(QStringLiteral("login.loginButton"));
    }
    bool loginArmed() { return h.element(QStringLiteral("login.loginButton"))->isArmed(); }
    QString status() { return h.label(QStringLiteral("login.status")); }
    MemoryStores::Values loginDatas() { return h.stores.saved(QStringLiteral("loginDatas")); }
    // The toggle shows 1 for off and 2 for on, and a click flips it, so this clicks only when the
    // state differs from the wanted one. At 1, setRemember(true) compares false with true and
    // clicks; a second call does nothing.
    void setRemember(bool on)
    {
        if ((h.element(QStringLiteral("login.remember"))->visualState() == 2) != on)
            h.click(QStringLiteral("login.remember"));
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the caller's checks
    // still run. Running the pending work lets the return to the login screen finish before the
    // form is read.
    void logOutFromLobby()
    {
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
        h.click(QStringLiteral("lobby.close"));
        h.scheduler.runPending();
    }

    ClientHarness h;
};

TEST_F(LoginScreenTest, EntryShowsAnEmptyFormWithTheHintAndNoUpdateButton)
{
    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_TRUE(h.visible(QStringLiteral("login.hint")));
    EXPECT_FALSE(h.visible(QStringLiteral("login.update")));
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(h.field(QStringLiteral("login.userName"))->text(), QString());
    EXPECT_EQ(h.element(QStringLiteral("login.remember"))->visualState(), 1);
    EXPECT_TRUE(loginArmed());
}

// The prefix QX goes in front of the typed name even when the name already starts with it, so
// QXbob is sent as QXQXbob. The player takes the prefixed name at the submit, before there is a
// reply.
TEST_F(LoginScreenTest, SubmitSendsThePrefixedNameAndDisarmsTheButton)
{
    typeAndSubmit(QStringLiteral("QXbob"), QStringLiteral("s3cret"));

    ASSERT_EQ(h.api.count(), 1);
    const auto &request = h.api.last();
    EXPECT_EQ(request.path, QStringLiteral("/game/gamelogin"));
    EXPECT_FALSE(request.withToken);
    EXPECT_EQ(request.fields.value(QStringLiteral("username")), QStringLiteral("QXQXbob"));
    EXPECT_EQ(request.fields.value(QStringLiteral("password")), QStringLiteral("s3cret"));
    EXPECT_EQ(request.fields.value(QStringLiteral("dev")), QStringLiteral("2"));
    EXPECT_EQ(request.fields.value(QStringLiteral("store_id")), h.player.store_id);
    EXPECT_EQ(h.player.user_name, QStringLiteral("QXQXbob"));
    EXPECT_EQ(status(), QStringLiteral("Loading ... "));
    EXPECT_FALSE(h.visible(QStringLiteral("login.hint")));
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QString());

    h.click(QStringLiteral("login.loginButton"));
    EXPECT_EQ(h.api.count(), 1) << "a disarmed button sends nothing";
}

TEST_F(LoginScreenTest, AcceptedLoginFillsThePlayerAndShowsTheLobby)
{
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    h.api.reply(endpoint::Login, Accepted);

    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_EQ(h.player.uid, 42);
    EXPECT_EQ(h.player.balancePoints, 1250.5);
    EXPECT_EQ(h.player.api, QStringLiteral("tok-abc"));
    EXPECT_EQ(h.player.agent_id, QStringLiteral("agent7"));
    EXPECT_EQ(h.player.stock_id, QStringLiteral("stock9"));
    EXPECT_EQ(h.player.welcomeMsg, QStringLiteral("Welcome back!"));
    EXPECT_EQ(h.player.updatedBuild, QStringLiteral("arcade-1.65"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("1250.5"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.userName")), QStringLiteral("QXbob"));
}

// One outcome and the status text it must lead to. The name becomes part of the test's name, so it
// must be unique in the list and free of spaces and dashes.
struct FailureCase {
    const char *name;
    ApiOutcome outcome;
    QString status;

    friend void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }
};

class LoginFailureTest : public LoginScreenTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(LoginFailureTest, ShowsTheStatusTextAndReArmsTheButton)
{
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    h.api.respond(endpoint::Login, GetParam().outcome);

    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_EQ(status(), GetParam().status);
    EXPECT_TRUE(loginArmed());
    EXPECT_FALSE(h.visible(QStringLiteral("login.hint")));
    EXPECT_FALSE(h.visible(QStringLiteral("login.update")));
    EXPECT_EQ(h.player.api, QString());
}

// The first three are refusals, and their message is shown as it came: the double and the trailing
// space stay, and the number 404 becomes text. The status must be the JSON value true, so the
// string "true" is a refusal even with a matching version. The others share one text: a failed
// request, a body that is not JSON, or an accepted login whose token is missing or whose balance
// "lots" is not a number.
INSTANTIATE_TEST_SUITE_P(Outcomes, LoginFailureTest,
    ::testing::Values(FailureCase { "Refused",
                          ApiOutcome::reply(QStringLiteral(R"({"status":false,"message":"Invalid  Password "})")),
                          QStringLiteral("Invalid  Password ") },
        FailureCase { "StatusAsStringIsNoSuccess",
            ApiOutcome::reply(QStringLiteral(R"({"status":"true","message":"Refused","gameversion":"1.65"})")),
            QStringLiteral("Refused") },
        FailureCase { "NumericMessageShownAsText", ApiOutcome::reply(QStringLiteral(R"({"status":0,"message":404})")),
            QStringLiteral("404") },
        FailureCase { "NetworkFailure", ApiOutcome::networkFailure(), QStringLiteral("Network Error!!!") },
        FailureCase { "SecurityFailure", ApiOutcome::securityFailure(), QStringLiteral("Network Error!!!") },
        FailureCase {
            "NotJson", ApiOutcome::reply(QStringLiteral("<html>502</html>")), QStringLiteral("Network Error!!!") },
        FailureCase { "EmptyBody", ApiOutcome::reply(QString()), QStringLiteral("Network Error!!!") },
        FailureCase { "AcceptedWithoutToken",
            ApiOutcome::reply(QStringLiteral(R"({"status":true,"gameversion":"1.65","userid":1,
                        "usercredit":5,"updatedBuild_name_apk":"a"})")),
            QStringLiteral("Network Error!!!") },
        FailureCase { "BalanceNotANumber",
            ApiOutcome::reply(QString(Accepted).replace(QStringLiteral("\"1250.5\""), QStringLiteral("\"lots\""))),
            QStringLiteral("Network Error!!!") }),
    [](const auto &info) { return std::string(info.param.name); });

// A version other than the client's 1.65 stops the login halfway: the build name is taken, for the
// download address, but token and balance are not. The button stays disarmed, so the form offers
// the update and no retry.
TEST_F(LoginScreenTest, OtherVersionOffersTheUpdateAndGoesNoFurther)
{
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    h.api.reply(endpoint::Login,
        QString(Accepted)
            .replace(QStringLiteral("\"1.65\""), QStringLiteral("\"1.66\""))
            .replace(QStringLiteral("arcade-1.65"), QStringLiteral("arcade-1.66")));

    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_TRUE(h.visible(QStringLiteral("login.update")));
    EXPECT_EQ(status(), QStringLiteral("Loading ... "));
    EXPECT_FALSE(loginArmed());
    EXPECT_EQ(h.player.api, QString());
    EXPECT_EQ(h.player.balancePoints, 0);
    EXPECT_EQ(h.player.updatedBuild, QStringLiteral("arcade-1.66"));

    h.click(QStringLiteral("login.update"));
    ASSERT_EQ(h.device.opened.size(), 1);
    EXPECT_EQ(h.device.opened.first().toString(),
        QStringLiteral("https://games.example.test:8443/gamebuild/arcade-1.66.apk"));
}

TEST_F(LoginScreenTest, UpdatePackageNameCannotLeaveThePackageFolder)
{
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    // This reply has no token and no balance, yet the update is offered, so the version is
    // compared before those fields are required.
    h.api.reply(endpoint::Login,
        QStringLiteral(R"({"status":true,"gameversion":"9","updatedBuild_name_apk":"../../admin?x=1#"})"));
    h.click(QStringLiteral("login.update"));

    ASSERT_EQ(h.device.opened.size(), 1);
    const QUrl opened = h.device.opened.first();
    EXPECT_EQ(opened.host(), QStringLiteral("games.example.test"));
    // Put in unencoded, the dots and slashes would climb out of the folder, and ? and # would
    // start a query and a fragment. The prefix /gamebuild/ is 11 characters long, so mid(11) is
    // the package name alone. In the encoded form a slash inside that name shows as %2F and is not
    // taken for a separator.
    EXPECT_TRUE(opened.path(QUrl::FullyEncoded).startsWith(QStringLiteral("/gamebuild/")));
    EXPECT_FALSE(opened.path(QUrl::FullyEncoded).mid(11).contains(QLatin1Char('/')));
    EXPECT_TRUE(opened.query().isEmpty());
    EXPECT_TRUE(opened.fragment().isEmpty());
}

TEST_F(LoginScreenTest, RememberMeKeepsTheNameAndThePasswordOnlyInProtectedStorage)
{
    setRemember(true);
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw1"));

    // Checked before the reply, because the record and the secret are written at the submit. The
    // name is kept as typed: saved as QXbob, it would be sent as QXQXbob the next time.
    EXPECT_EQ(loginDatas().value(QStringLiteral("remember")), QStringLiteral("true"));
    EXPECT_EQ(loginDatas().value(QStringLiteral("username")), QStringLiteral("bob"));
    EXPECT_EQ(loginDatas().value(QStringLiteral("password")), QStringLiteral(" "));
    EXPECT_EQ(h.credentials.stored, QStringLiteral("pw1"));

    h.api.reply(endpoint::Login, Accepted);
    logOutFromLobby();

    EXPECT_EQ(h.field(QStringLiteral("login.userName"))->text(), QStringLiteral("bob"));
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QStringLiteral("pw1"));
    EXPECT_EQ(h.element(QStringLiteral("login.remember"))->visualState(), 2);
}

TEST_F(LoginScreenTest, LoginWithoutRememberMeForgetsEverything)
{
    // An older secret is put in place first, so that the check below proves an erase and not just
    // that nothing was written.
    h.credentials.stored = QStringLiteral("old");
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw1"));

    EXPECT_EQ(loginDatas().value(QStringLiteral("remember")), QStringLiteral("false"));
    EXPECT_EQ(loginDatas().value(QStringLiteral("username")), QStringLiteral(" "));
    EXPECT_FALSE(h.credentials.stored.has_value());

    h.api.reply(endpoint::Login, Accepted);
    logOutFromLobby();
    EXPECT_EQ(h.field(QStringLiteral("login.userName"))->text(), QString());
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QString());
    EXPECT_EQ(h.element(QStringLiteral("login.remember"))->visualState(), 1);
}

TEST_F(LoginScreenTest, FlippingTheToggleWritesNothing)
{
    const int saves = h.stores.saves();
    // From 1 the three clicks lead to 2, 1 and 2, so the toggle ends up on, yet the choice is not
    // written before a submit.
    h.click(QStringLiteral("login.remember"));
    h.click(QStringLiteral("login.remember"));
    h.click(QStringLiteral("login.remember"));
    EXPECT_EQ(h.element(QStringLiteral("login.remember"))->visualState(), 2);
    EXPECT_EQ(h.stores.saves(), saves);
    EXPECT_TRUE(loginDatas().isEmpty());
}

// With no secret store the name is still remembered, but the password must not fall back to the
// clear record, which keeps its single space.
TEST_F(LoginScreenTest, WithoutASecretStoreThePasswordIsNotRemembered)
{
    h.credentials.available = false;
    setRemember(true);
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw1"));
    h.api.reply(endpoint::Login, Accepted);
    logOutFromLobby();

    EXPECT_EQ(h.field(QStringLiteral("login.userName"))->text(), QStringLiteral("bob"));
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QString());
    EXPECT_EQ(loginDatas().value(QStringLiteral("password")), QStringLiteral(" "));
}

TEST(LoginLegacyRecord, ClearTextPasswordFillsTheFormOnceAndIsBlankedAtTheNextLogin)
{
    ClientHarness h;
    // The record is read when the login screen opens, so it must be in place before
    // startToLogin().
    h.stores.preset(QStringLiteral("loginDatas"),
        { { QStringLiteral("remember"), QStringLiteral("true") },
            { QStringLiteral("username"), QStringLiteral("carol") },
            { QStringLiteral("password"), QStringLiteral("legacy-pw") } });
    h.startToLogin();
    EXPECT_EQ(h.field(QStringLiteral("login.userName"))->text(), QStringLiteral("carol"));
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QStringLiteral("legacy-pw"));
    EXPECT_EQ(h.element(QStringLiteral("login.remember"))->visualState(), 2);

    h.click(QStringLiteral("login.loginButton"));
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("password")), QStringLiteral("legacy-pw"));
    EXPECT_EQ(h.stores.saved(QStringLiteral("loginDatas")).value(QStringLiteral("password")), QStringLiteral(" "));
    EXPECT_EQ(h.credentials.stored, QStringLiteral("legacy-pw"));
}

TEST(LoginLegacyRecord, ProtectedPasswordWinsOverTheLegacyOne)
{
    ClientHarness h;
    h.credentials.stored = QStringLiteral("protected");
    h.stores.preset(QStringLiteral("loginDatas"),
        { { QStringLiteral("remember"), QStringLiteral("true") },
            { QStringLiteral("username"), QStringLiteral("carol") },
            { QStringLiteral("password"), QStringLiteral("legacy-pw") } });
    h.startToLogin();
    EXPECT_EQ(h.field(QStringLiteral("login.password"))->text(), QStringLiteral("protected"));
}

TEST(DeviceStoreId, IsMadeOnceFromLettersTimeAndNumberAndKeptAcrossStarts)
{
    ClientHarness h;
    // floor(r * 26) picks the letter, floor(r * 1000) the number.
    h.random.next = { 0.0, 0.999, 0.0 };
    h.startToLogin();

    const QString id = h.player.store_id;
    // The time comes from the harness's scheduler, not from the machine's clock, so it still
    // equals the time at which the id was made.
    const QString time = QString::number(h.scheduler.epochMs());
    EXPECT_EQ(id, QStringLiteral("a") + time + QStringLiteral("m0"));
    const auto saved = h.stores.saved(QStringLiteral("storeID"));
    EXPECT_EQ(saved.value(QStringLiteral("loginStoreID")), QStringLiteral("true"));
    EXPECT_EQ(saved.value(QStringLiteral("store_id")), id);

    h.restart();
    // If the id were made anew, these draws would give the number floor(0.5 * 1000) = 500 and not
    // 0, and the last check would fail.
    h.random.next = { 0.5, 0.5, 0.5 };
    h.startToLogin();
    h.field(QStringLiteral("login.userName"))->setText(QStringLiteral("bob"));
    h.click(QStringLiteral("login.loginButton"));
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("store_id")), id);
}

TEST(DeviceStoreId, HasTheDocumentedShapeForAnyDraw)
{
    // Milliseconds since 1970 have 13 digits from 2001 until 2286. The number part has no leading
    // zeros: the draw 0.0 gives 0, 0.1234 gives 123 and 0.999999 gives 999.
    const QRegularExpression shape(QStringLiteral("^[a-z][0-9]{13}[a-z](0|[1-9][0-9]{0,2})$"));
    for (double r : { 0.0, 0.1234, 0.5, 0.961538, 0.999999 }) {
        // The id is kept once made, so each draw needs a harness of its own.
        ClientHarness h;
        h.random.fallback = r;
        h.startToLogin();
        EXPECT_TRUE(shape.match(h.player.store_id).hasMatch()) << h.player.store_id.toStdString();
    }
}

TEST_F(LoginScreenTest, LoggingInAgainShowsTheNewBalanceNotTheOldOne)
{
    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    h.api.reply(endpoint::Login, Accepted);
    logOutFromLobby();
    // The return to the login screen has already reset balance and token, so the old 1250.5 cannot
    // show up while the second login waits.
    EXPECT_EQ(h.player.balancePoints, 0);
    EXPECT_EQ(h.player.api, QString());

    typeAndSubmit(QStringLiteral("bob"), QStringLiteral("pw"));
    EXPECT_EQ(h.player.balancePoints, 0);
    h.api.reply(endpoint::Login, QString(Accepted).replace(QStringLiteral("\"1250.5\""), QStringLiteral("80")));
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("80"));
}

TEST_F(LoginScreenTest, CloseButtonEndsTheApplication)
{
    h.click(QStringLiteral("login.close"));
    EXPECT_EQ(h.device.exits, 1);
}

} // namespace

namespace {

// Tab moves from the user name to the password and back-tab returns, as on any form.
TEST(LoginForm, TabMovesBetweenTheFields)
{
    ClientHarness h;
    h.startToLogin();
    // A widget has focus only in an active window, so the view is shown and activated and the
    // events are run before focus is checked.
    h.stage.view()->show();
    QApplication::setActiveWindow(h.stage.view());
    QCoreApplication::processEvents();
    QLineEdit *name = h.field(QStringLiteral("login.userName"))->lineEdit();
    QLineEdit *password = h.field(QStringLiteral("login.password"))->lineEdit();
    h.field(QStringLiteral("login.userName"))->takeFocus();
    ASSERT_TRUE(name->hasFocus());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(name, &tab);
    EXPECT_TRUE(password->hasFocus());
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(password, &backtab);
    EXPECT_TRUE(name->hasFocus());
}

} // namespace
