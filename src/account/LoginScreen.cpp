#include "account/LoginScreen.h"

#include "account/AccountContext.h"
#include "account/AccountLog.h"
#include "account/DeviceStoreId.h"
#include "net/AccountEndpoints.h"
#include "platform/CredentialStore.h"
#include "platform/Device.h"
#include "platform/LocalStore.h"
#include "platform/Scheduler.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <QLineEdit>

Q_LOGGING_CATEGORY(lcAccount, "arcade.account")

namespace {

const QString Blank = QStringLiteral(" ");
using rememberedlogin::KeyRemember;
using rememberedlogin::KeyUserName;
const QString KeyLegacyPassword = QStringLiteral("password");
const QString KeyHasStoreId = QStringLiteral("loginStoreID");
const QString KeyStoreId = QStringLiteral("store_id");

const QString Loading = QStringLiteral("Loading ... ");
const QString NetworkError = QStringLiteral("Network Error!!!");

// The toggle's visual state is the setting itself; no separate flag is kept, and rememberLogin()
// reads it back from the element.
constexpr int RememberOff = 1;
constexpr int RememberOn = 2;

// Returns the element with its own type, so a call can go straight on to setPainter() or be
// assigned to a TextField pointer.
template<typename T> T *place(T *element, qreal x, qreal y)
{
    element->setPos(x, y);
    return element;
}

} // namespace

LoginScreen::LoginScreen(AccountContext &app) : m_context(app)
{
}

// Defaulted here, where LocalStore is a complete type, as deleting the store held by m_loginStore
// requires.
LoginScreen::~LoginScreen() = default;

void LoginScreen::enter()
{
    // Gives this visit a new number, by which a credential answer meant for an earlier form is
    // recognised and dropped.
    ++m_entry;
    buildElements();
    m_update->setVisible(false);
    m_hint->setVisible(true);
    m_status->setLabel({});
    fillRememberedLogin();
    loadStoreId();
    // Armed last, when the name, the toggle and the store id are in place; a remembered password
    // may still arrive later.
    for (Element *control : { m_loginButton.data(), m_update.data(), m_remember.data(), m_close.data() })
        control->setArmed(true);
}

// The backdrop and the panel: the largest pictures, the slowest to paint.
void LoginScreen::buildBackground(QGraphicsItem *layer)
{
    addBackdrop(
        QStringLiteral("login.background"), art::background(QColor(0x3a, 0x10, 0x66), QColor(0x0c, 0x03, 0x18)), layer);
}

void LoginScreen::buildPanel(QGraphicsItem *layer)
{
    addElement(QStringLiteral("login.panel"), QRectF(340, 236, 600, 380), art::panel(), layer)
        ->setLabel(QStringLiteral("PLAYER LOGIN"));
}

// The logo is painted when it first shows: its lettering, painted ahead, may differ in the
// last bit at its edges from the same lettering painted later.
void LoginScreen::paintAhead()
{
    m_context.stage().paintAhead([](QGraphicsItem *layer) {
        buildBackground(layer);
        buildPanel(layer);
    });
}

void LoginScreen::buildElements()
{
    QGraphicsItem *layer = m_context.stage().layer();
    buildBackground(layer);
    addElement(QStringLiteral("login.logo"), QRectF(380, 14, 520, 190), art::logo(), layer);
    buildPanel(layer);

    auto *nameFrame = place(new Element(QStringLiteral("login.userNameFrame"), QSizeF(480, 56), layer), 400, 300);
    nameFrame->setPainter(art::fieldFrame(QStringLiteral("USER NAME")));
    m_userName = place(
        new TextField(QStringLiteral("login.userName"), QSizeF(480, 56), TextField::Echo::Normal, layer), 400, 300);
    auto *passwordFrame = place(new Element(QStringLiteral("login.passwordFrame"), QSizeF(480, 56), layer), 400, 388);
    passwordFrame->setPainter(art::fieldFrame(QStringLiteral("PASSWORD")));
    m_password = place(
        new TextField(QStringLiteral("login.password"), QSizeF(480, 56), TextField::Echo::Password, layer), 400, 388);
    m_userName->setTabTarget(m_password);

    m_remember = place(new Element(QStringLiteral("login.remember"), QSizeF(240, 40), layer), 404, 458);
    m_remember->setLabel(QStringLiteral("Remember me"));
    m_remember->setPainter(art::toggle());
    QObject::connect(m_remember, &Element::clicked, m_remember, [this] { toggleRemember(); });

    m_loginButton = place(new Element(QStringLiteral("login.loginButton"), QSizeF(300, 68), layer), 490, 516);
    m_loginButton->setLabel(QStringLiteral("LOGIN"));
    m_loginButton->setPainter(art::button(art::ButtonStyle::Gold));
    QObject::connect(m_loginButton, &Element::clicked, m_loginButton, [this] { submit(); });
    QObject::connect(m_password->lineEdit(), &QLineEdit::returnPressed, m_loginButton, [this] {
        if (m_loginButton->isArmed())
            submit();
    });

    m_status = place(new Element(QStringLiteral("login.status"), QSizeF(900, 34), layer), 190, 624);
    m_status->setPainter(art::text(QColor(0xff, 0xe0, 0x7a), 22, Qt::AlignCenter, true));

    m_hint = place(new Element(QStringLiteral("login.hint"), QSizeF(300, 130), layer), 968, 330);
    m_hint->setLabel(QStringLiteral("Use the user name and password your operator gave you. "
                                    "Tick \u201cRemember me\u201d to log in faster next time."));
    m_hint->setPainter(art::hint());

    m_update = place(new Element(QStringLiteral("login.update"), QSizeF(300, 60), layer), 968, 480);
    m_update->setLabel(QStringLiteral("UPDATE GAME"));
    m_update->setPainter(art::button(art::ButtonStyle::Green));
    QObject::connect(m_update, &Element::clicked, m_update, [this] { openUpdate(); });

    m_close = place(new Element(QStringLiteral("login.close"), QSizeF(64, 64), layer), 1196, 20);
    m_close->setPainter(art::closeButton());
    QObject::connect(m_close, &Element::clicked, m_close, [this] { m_context.exitApplication(); });

    place(new Element(QStringLiteral("login.notice"), QSizeF(DesignWidth, 36), layer), 0, 676)
        ->setPainter(art::amusementNotice());
}

void LoginScreen::fillRememberedLogin()
{
    m_loginStore = m_context.stores().open(LoginStoreName);
    if (m_loginStore->value(KeyRemember) != rememberedlogin::On) {
        m_remember->setVisualState(RememberOff);
        return;
    }
    m_remember->setVisualState(RememberOn);
    m_userName->setText(m_loginStore->value(KeyUserName));
    const QString legacy = m_loginStore->contains(KeyLegacyPassword) ? m_loginStore->value(KeyLegacyPassword) : Blank;
    const int entry = m_entry;
    m_context.credentials().read([this, entry, legacy](std::optional<QString> remembered) {
        if (!m_context.isShowing(ScreenId::LoginScreen) || entry != m_entry || !m_password)
            return;
        if (remembered && !remembered->isEmpty())
            m_password->setText(*remembered);
        else if (legacy != Blank)
            m_password->setText(legacy);
    });
}

void LoginScreen::loadStoreId()
{
    std::unique_ptr<LocalStore> store = m_context.stores().open(StoreIdStoreName);
    // The flag decides, not the id: without it a new id is drawn and kept together with the flag,
    // so later visits find the same one.
    if (store->value(KeyHasStoreId) == QStringLiteral("true")) {
        m_context.player().store_id = store->value(KeyStoreId);
        return;
    }
    const QString id = makeDeviceStoreId(m_context.random(), m_context.scheduler().epochMs());
    m_context.player().store_id = id;
    store->setValue(KeyHasStoreId, QStringLiteral("true"));
    store->setValue(KeyStoreId, id);
    store->save();
}

void LoginScreen::toggleRemember()
{
    // Changes the element alone; the choice reaches the stores when the login is submitted.
    m_remember->setVisualState(m_remember->visualState() == RememberOn ? RememberOff : RememberOn);
}

void LoginScreen::submit()
{
    m_hint->setVisible(false);
    m_status->setLabel({});
    const QString typedName = m_userName->text();
    const QString password = m_password->text();
    PlayerState &player = m_context.player();

    // The prefix goes to the server and into user_name, but the bare typed name is what gets
    // remembered. Otherwise the next login would add the prefix a second time.
    const LoginRequest request { UserPrefix + typedName, password, player.store_id, player.dev };
    m_context.api().post(
        endpoint::Login, loginFields(request), false, [this](const ApiOutcome &outcome) { onLoginOutcome(outcome); });

    // Does not wait for the reply, and uses the copies taken above because the password field is
    // emptied right after.
    rememberLogin(typedName, password);
    m_status->setLabel(Loading);
    player.user_name = UserPrefix + typedName;
    m_password->setText({});
    // Stays disarmed until a refusal or a network error arms it again.
    m_loginButton->setArmed(false);
}

void LoginScreen::rememberLogin(const QString &userName, const QString &password)
{
    CredentialStore &credentials = m_context.credentials();
    // Earlier clients kept the password here in clear; it is blanked on every login.
    m_loginStore->setValue(KeyLegacyPassword, Blank);
    if (m_remember->visualState() == RememberOn) {
        m_loginStore->setValue(KeyUserName, userName);
        m_loginStore->setValue(KeyRemember, rememberedlogin::On);
        credentials.write(password);
    } else {
        m_loginStore->setValue(KeyRemember, QStringLiteral("false"));
        m_loginStore->setValue(KeyUserName, Blank);
        credentials.remove();
    }
    m_loginStore->save();
}

void LoginScreen::onLoginOutcome(const ApiOutcome &outcome)
{
    // Only this screen sends a login, but the player may have left it meanwhile.
    if (!m_context.isShowing(ScreenId::LoginScreen))
        return;
    if (!outcome.isReply()) {
        showNetworkError();
        return;
    }
    PlayerState &player = m_context.player();
    const auto reply = readLoginReply(outcome.text, player.version_no);
    // A reply that cannot be read is treated like a failed transport, so the player can try again.
    if (!reply) {
        qCInfo(lcAccount) << "unreadable login reply";
        showNetworkError();
        return;
    }
    if (const auto *refused = std::get_if<LoginRefused>(&*reply)) {
        m_hint->setVisible(false);
        m_status->setLabel(refused->message);
        m_loginButton->setArmed(true);
    } else if (const auto *outdated = std::get_if<LoginOutdated>(&*reply)) {
        // Only the update or the close button lead on from here.
        player.updatedBuild = outdated->updatedBuild;
        m_update->setVisible(true);
    } else {
        // The player state is filled before the lobby is shown, because its enter() reads the
        // balance and the welcome text at once. user_name was already set by submit().
        const auto &accepted = std::get<LoginAccepted>(*reply);
        player.uid = accepted.userId;
        player.balancePoints = accepted.balance;
        player.api = accepted.apiToken;
        player.agent_id = accepted.agentId;
        player.stock_id = accepted.stockId;
        player.welcomeMsg = accepted.welcomeMessage;
        player.updatedBuild = accepted.updatedBuild;
        qCInfo(lcAccount) << "logged in as" << player.user_name;
        m_context.showScreen(ScreenId::LobbyScreen);
    }
}

void LoginScreen::showNetworkError()
{
    m_hint->setVisible(false);
    m_status->setLabel(NetworkError);
    m_loginButton->setArmed(true);
}

void LoginScreen::openUpdate()
{
    const QString build = m_context.player().updatedBuild;
    // Without a build name there is no package to open.
    if (build.isEmpty())
        return;
    // The package name comes from the server: encoded as one path segment, it cannot
    // point the browser anywhere but the package folder.
    QUrl url = m_context.settings().baseAddress;
    // Taken in encoded form and without its final slash: a base path of "/arcade/" and the build
    // "demo" give "/arcade/gamebuild/demo.apk".
    QString base = url.path(QUrl::FullyEncoded);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(build + QStringLiteral(".apk")));
    // Both parts are already percent-encoded, which StrictMode accepts as it stands. The default
    // mode would encode the percent signs again and turn "%2F" into "%252F".
    url.setPath(base + QStringLiteral("/gamebuild/") + segment, QUrl::StrictMode);
    // A null string removes any query that the base address carries.
    url.setQuery(QString());
    m_context.device().openInBrowser(url);
}
