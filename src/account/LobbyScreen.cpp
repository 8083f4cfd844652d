/*
 * Builds the lobby and turns presses on its icons and list rows into started games. enter() asks
 * the registered games where they belong, fills the free places with coming-soon titles and
 * creates the elements. Icons and rows both lead to launch(), which either shows the game's screen
 * at once or posts a start request whose reply ends in onStartGameOutcome(). Replies and frame
 * callbacks can arrive after the player has moved on, so they check which screen shows before they
 * move anywhere.
 */
#include "account/LobbyScreen.h"

#include "account/AccountContext.h"
#include "account/AccountLog.h"
#include "account/GameLaunch.h"
#include "games/common/GameModule.h"
#include "net/FormFields.h"
#include "net/GameEndpoints.h"
#include "rules/GameCatalog.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Looks.h"
#include "ui/ScrollPane.h"
#include "ui/Stage.h"

#include <QPainter>

namespace {

constexpr int Normal = look::Rest;
constexpr int Highlighted = look::Active;

const QString ComingSoon = QStringLiteral("Coming Soon...");

// Games not offered yet: the lobby's own cards and titles. They fill, in this order, the icon
// slots and list rows the registered games leave free.
const char *const ComingSoonIcons[] = { "LUCKY KENO", "FRUIT PARTY", "DIAMOND DICE", "DRAGON GOLD" };
const char *const ComingSoonTitles[] = { "Lucky Keno", "Fruit Party", "Diamond Dice", "Dragon Gold", "Pharaoh Treasure",
    "Ocean Pearls", "Jungle Jackpot", "Space Spins", "Wild West Gold", "Magic Lamp", "Super Bingo 90", "Crystal Cards",
    "Lucky Sevens", "Golden Fruits", "Star Bingo 75" };

// The next of the lobby's titles, empty once they run out.
template<std::size_t N> QString nextFiller(const char *const (&titles)[N], std::size_t &next)
{
    // 'next' moves on only when a title is handed out and stops at N, so calls after the last
    // title keep returning an empty string.
    return next < N ? QString::fromUtf8(titles[next++]) : QString();
}

// A row whose press does nothing: a muted title marked as coming soon, and the same look
// under the pointer, so nothing invites a press.
ElementPainter comingSoonRow()
{
    // The painter never looks at the element's visual state, so the Highlighted state that
    // buildGameList() sets on hover changes nothing for these rows.
    return [](QPainter &p, const Element &e) {
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(14, 1, -10, -1);
        p.setFont(art::gameFont(15));
        p.setPen(QColor(0xfd, 0xf6, 0xe3, 120));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, e.label());
        p.setFont(art::gameFont(10, true));
        p.setPen(QColor(0xf5, 0xc8, 0x42, 140));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("COMING SOON"));
    };
}

} // namespace

// Both callbacks write to elements that buildHeader() creates, so m_credits must not report
// anything before enter() has built the header.
LobbyScreen::LobbyScreen(AccountContext &app)
    : m_context(app),
      m_password(app),
      m_credits(
          app, [this](const QString &text) { setStatus(text); }, [this] { showBalance(); })
{
}

// The order matters: placeGames() fills the places that buildGameList() and buildIcons() read, and
// buildHeader() creates the elements that startWelcome() and showBalance() write to. Loading the
// credits comes last, when the elements its callbacks use exist.
void LobbyScreen::enter()
{
    // Each game hears of the lobby before placeGames() asks it for its icons and rows.
    for (const auto &game : m_context.games().all())
        game->enterLobby();
    QGraphicsItem *layer = m_context.stage().layer();
    addBackdrop(
        QStringLiteral("lobby.background"), art::background(QColor(0x12, 0x3a, 0x6b), QColor(0x05, 0x0b, 0x1f)), layer);
    placeGames();
    buildHeader(layer);
    buildGameList(layer);
    startWelcome();
    showBalance();
    buildIcons(layer);
    m_password.build(layer);
    m_credits.build(layer);
    m_credits.load();
}

void LobbyScreen::buildHeader(QGraphicsItem *layer)
{
    const PlayerState &player = m_context.player();
    addElement(QStringLiteral("lobby.logo"), QRectF(14, 4, 300, 100), art::logo(), layer);

    addElement(QStringLiteral("lobby.playerBox"), QRectF(420, 14, 440, 84), art::infoBox(), layer)
        ->setLabel(QStringLiteral("PLAYER"));
    addElement(QStringLiteral("lobby.userName"), QRectF(436, 34, 200, 50),
        art::text(Qt::white, 22, Qt::AlignVCenter | Qt::AlignLeft, true), layer)
        ->setLabel(player.user_name);
    m_balance = addElement(QStringLiteral("lobby.balance"), QRectF(640, 30, 206, 44),
        art::fittedText(QColor(0xff, 0xe0, 0x7a), 30, Qt::AlignVCenter | Qt::AlignRight, true), layer);
    addElement(QStringLiteral("lobby.balanceCaption"), QRectF(640, 70, 206, 20),
        art::text(QColor(0xfd, 0xf6, 0xe3), 12, Qt::AlignVCenter | Qt::AlignRight, true), layer)
        ->setLabel(QStringLiteral("POINTS"));

    addElement(QStringLiteral("lobby.welcomeBox"), QRectF(24, 112, 1232, 40), art::infoBox(), layer);
    m_welcome = addElement(
        QStringLiteral("lobby.welcome"), QRectF(40, 112, 1200, 40), art::marquee(QColor(0xfd, 0xf6, 0xe3), 20), layer);

    m_status = addElement(QStringLiteral("lobby.status"), QRectF(270, 632, 560, 36),
        art::text(QColor(0xff, 0xe0, 0x7a), 20, Qt::AlignCenter, true), layer);

    auto *closeButton = addElement(QStringLiteral("lobby.close"), QRectF(1196, 20, 64, 64), art::closeButton(), layer);
    closeButton->setArmed(true);
    // The button is also the connection's context object, so the connection ends with the button.
    // The icons and rows below are connected the same way.
    QObject::connect(closeButton, &Element::clicked, closeButton, [this] { close(); });

    addElement(QStringLiteral("lobby.notice"), QRectF(0, 684, DesignWidth, 32), art::amusementNotice(), layer);
}

// Restarts the marquee at frame 0 and lets the scheduler move it on. The animation has no end of
// its own and stops itself on the first frame after the lobby is left or the label is gone.
void LobbyScreen::startWelcome()
{
    m_welcome->setLabel(m_context.player().welcomeMsg);
    m_welcome->setFrame(0);
    // The callback holds a guarded pointer, which turns null when the element is destroyed, so a
    // late frame cannot write to a deleted label.
    QPointer<Element> welcome = m_welcome;
    m_welcomeAnimation = m_context.scheduler().everyFrame([this, welcome](int frame) {
        if (!m_context.isShowing(ScreenId::LobbyScreen) || !welcome) {
            m_welcomeAnimation.cancel();
            return;
        }
        welcome->setFrame(frame);
    });
}

// Starts from empty places on each call, then lets the games claim theirs. When two claim the same
// one, the later in all() wins. Places outside the range are ignored.
void LobbyScreen::placeGames()
{
    m_iconPlaces = {};
    m_rowPlaces = {};
    for (const auto &game : m_context.games().all()) {
        for (const LobbyIcon &icon : game->lobbyIcons()) {
            // Icon slots count from 1 and the array from 0, so slot 1 is stored at index 0. List
            // rows already count from 0.
            if (icon.slot >= 1 && icon.slot <= IconCount)
                m_iconPlaces[icon.slot - 1] = icon;
        }
        for (const LobbyRow &row : game->lobbyRows()) {
            if (row.index >= 0 && row.index < GameListRows)
                m_rowPlaces[row.index] = row;
        }
    }
    // Icons and rows draw on separate lists, each with its own position, so a title used on an
    // icon can appear in the list as well.
    std::size_t nextIcon = 0, nextTitle = 0;
    for (LobbyIcon &icon : m_iconPlaces) {
        if (icon.gameId.isEmpty())
            icon.look = art::comingSoonIcon(nextFiller(ComingSoonIcons, nextIcon));
    }
    // Free rows take the titles from the top down. Once the titles have run out, a free row gets
    // an empty one.
    for (LobbyRow &row : m_rowPlaces) {
        if (row.gameId.isEmpty())
            row.title = nextFiller(ComingSoonTitles, nextTitle);
    }
}

// An empty id marks a free place and is never looked up. A registered game can still be turned
// down here by the installation's settings.
bool LobbyScreen::offered(const QString &gameId) const
{
    const GameModule *module = gameId.isEmpty() ? nullptr : m_context.games().forGame(gameId);
    return module && module->offeredBy(m_context.settings());
}

void LobbyScreen::buildIcons(QGraphicsItem *layer)
{
    // Without this, entering the lobby again would append to the icons of the earlier visit, and
    // highlightIcon() would count from the wrong element.
    m_icons.clear();
    for (int icon = 1; icon <= IconCount; ++icon) {
        // Five icons to a row: icon 7 gets column 1 and row 1, so it sits at x = 24 + 162 = 186
        // and y = 168 + 226 = 394.
        const int column = (icon - 1) % 5, row = (icon - 1) / 5;
        auto *element = addElement(QStringLiteral("lobby.icon%1").arg(icon),
            QRectF(24 + column * 162, 168 + row * 226, 158, 218), art::gameIcon(m_iconPlaces[icon - 1].look), layer);
        element->setVisualState(Normal);
        element->setArmed(true);
        QObject::connect(element, &Element::hoverEntered, element, [this, icon] { highlightIcon(icon); });
        // Icons are numbered from 1, so 0 matches none and puts them all back to normal.
        QObject::connect(element, &Element::hoverLeft, element, [this] { highlightIcon(0); });
        QObject::connect(element, &Element::pressed, element, [this, icon] { pressIcon(icon); });
        m_icons.append(element);
    }
}

void LobbyScreen::buildGameList(QGraphicsItem *layer)
{
    addElement(QStringLiteral("lobby.gameListBox"), QRectF(856, 168, 400, 196), art::infoBox(), layer)
        ->setLabel(QStringLiteral("ALL GAMES"));
    m_gameList = new ScrollPane(QStringLiteral("lobby.gameList"), QSizeF(380, 160), layer);
    m_gameList->setPos(866, 196);
    m_gameList->clearRows();
    for (int i = 0; i < GameListRows; ++i) {
        const LobbyRow &place = m_rowPlaces[i];
        // The position is relative to the pane's container. The look is chosen once, while
        // building, whereas pressRow() asks offered() again at the press.
        auto *row = addElement(QStringLiteral("lobby.gameRow%1").arg(i), QRectF(0, i * GameRowSpacing, 364, 24),
            offered(place.gameId) ? art::listRow() : comingSoonRow(), m_gameList->container());
        row->setLabel(place.title);
        row->setVisualState(Normal);
        row->setArmed(true);
        QObject::connect(row, &Element::hoverEntered, row, [row] { row->setVisualState(Highlighted); });
        QObject::connect(row, &Element::hoverLeft, row, [row] { row->setVisualState(Normal); });
        QObject::connect(row, &Element::pressed, row, [this, i] { pressRow(i); });
    }
    m_gameList->attach();
}

void LobbyScreen::highlightIcon(int icon)
{
    for (int i = 0; i < m_icons.size(); ++i)
        m_icons.at(i)->setVisualState(i + 1 == icon ? Highlighted : Normal);
}

// Takes the icon's number from 1. A free place has an empty id, passes the first test and ends at
// the coming-soon message.
void LobbyScreen::pressIcon(int icon)
{
    const LobbyIcon &place = m_iconPlaces[icon - 1];
    // This card belongs to a game but is not meant to open it, so a press is ignored without any
    // message.
    if (!place.gameId.isEmpty() && !place.opensGame)
        return;
    if (offered(place.gameId))
        launch(place.gameId);
    else
        setStatus(ComingSoon);
}

void LobbyScreen::pressRow(int row)
{
    // A row of a game not offered does nothing: it shows as coming soon.
    if (offered(m_rowPlaces[row].gameId))
        launch(m_rowPlaces[row].gameId);
}

// Needs the game both in the rules' catalogue and among the registered modules; if either lacks
// it, the player sees the coming-soon message.
void LobbyScreen::launch(const QString &gameId)
{
    const auto *game = arcade::rules::findGame(gameId);
    GameModule *module = m_context.games().forGame(gameId);
    if (!game || !module) {
        setStatus(ComingSoon);
        return;
    }
    // The launch values are applied before the screen changes, so the module has them when its
    // screen comes up.
    if (!game->startedByLobby) {
        // This game asks the server itself once its screen shows.
        module->applyLaunchValues(gameId);
        m_context.showScreen(GameModule::screenOf(gameId));
        return;
    }
    if (gameId == gameid::NumberWheel)
        setStatus({});
    // The lobby stays usable meanwhile: every press sends its own request.
    m_context.api().post(endpoint::StartGame, startGameFields(m_context.player().uid, gameId), true,
        [this, gameId](const ApiOutcome &outcome) { onStartGameOutcome(gameId, outcome); });
}

// Runs once for each press that sent a request, possibly long after it. A transport failure
// changes nothing on screen, and the player can simply press again.
void LobbyScreen::onStartGameOutcome(const QString &gameId, const ApiOutcome &outcome)
{
    if (!outcome.isReply()) {
        qCInfo(lcAccount) << "start of game" << gameId << "failed in transport";
        return;
    }
    const auto reply = readStartGameReply(outcome.text, gameId);
    const bool inLobby = m_context.isShowing(ScreenId::LobbyScreen);
    if (!reply) {
        qCInfo(lcAccount) << "unreadable start reply for game" << gameId;
        // A reply that cannot be read sends the player back to the login, but only from the lobby;
        // a game opened meanwhile is not interrupted.
        if (inLobby)
            m_context.showScreen(ScreenId::LoginScreen);
        return;
    }
    if (const auto *refused = std::get_if<StartGameRefused>(&*reply)) {
        if (!inLobby)
            return;
        // The server's texts are compared exactly. The two known ones get their own handling, and
        // any other is shown as it came.
        if (refused->message == QStringLiteral("User blocked"))
            m_context.showScreen(ScreenId::LoginScreen);
        else if (refused->message == QStringLiteral("Game blocked"))
            setStatus(QStringLiteral("Could Not Connect To Server"));
        else
            setStatus(refused->message);
        return;
    }
    // A second start of a game already on its screen would reset the running round under
    // the player's chips: that game is started already.
    if (m_context.isShowing(GameModule::screenOf(gameId))) {
        qCInfo(lcAccount) << "game" << gameId << "already shows: start reply ignored";
        return;
    }
    // The game's state is loaded whatever shows; only the move needs the lobby.
    const ScreenId target = preloadGame(m_context, gameId, std::get<StartGameAccepted>(*reply));
    // Asked again instead of using inLobby, because preloadGame() has run in between. Off the
    // lobby, the loaded state stays but the screen does not change.
    if (!m_context.isShowing(ScreenId::LobbyScreen))
        return;
    if (gameId == gameid::NumberWheel)
        setStatus(QStringLiteral("please wait game is loading..."));
    m_context.showScreen(target);
}

void LobbyScreen::setStatus(const QString &text)
{
    if (m_status)
        m_status->setLabel(text);
}

// Called on entering and again by m_credits through its callback, so the label follows the
// player's current points.
void LobbyScreen::showBalance()
{
    m_balance->setLabel(shortestNumber(m_context.player().balancePoints));
}

// Leads back to the login screen and does not end the application. The check keeps a late click
// from pulling the player out of another screen.
void LobbyScreen::close()
{
    if (m_context.isShowing(ScreenId::LobbyScreen))
        m_context.showScreen(ScreenId::LoginScreen);
}
