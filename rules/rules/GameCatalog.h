#pragma once

#include <QList>
#include <QString>

// The games of the arcade, as the client's lobby and the operator's server both know them.
namespace arcade::rules {

enum class GameKind { NumberWheel, TimedRoulette, LiveRoulette, SpinRoulette, ThreeWheel };

struct GameEntry {
    QString id; // the game id as it travels: decimal text
    int screen; // the screen that plays it
    GameKind kind;
    int pocketCount; // results a draw can name, 0 .. pocketCount - 1 ("00" is 37)
    int spotCount; // entries of the game's per-spot bet array, in its wire order
    int cycleSeconds; // length of the server's draw cycle; 0 where the device draws
    int port; // the socket port its screen opens (the spin roulette's is a launch value only)
    int betPort; // a separate bet endpoint's port, 0 when bets go over the HTTP API
    bool startedByLobby; // the lobby sends "startgame" before the game shows
};

// The catalogue's facts that code needs as constants. The table is made of them, so each is
// written here once.
// The cycle of the games the server draws on a minute: 23, 32, 33 and the live roulette.
inline constexpr int TimedCycleSeconds = 60;
// The three-wheel game's countdown to its draw.
inline constexpr int ThreeWheelCycleSeconds = 90;

// The socket ports on the server's host.
namespace port {
inline constexpr int LiveRoulette = 2085;
inline constexpr int SpinRoulette = 2081; // a launch value only: the spin roulette opens no socket
inline constexpr int ThreeWheelFeed = 3002;
inline constexpr int ThreeWheelBet = 3004;
} // namespace port

// The client's screen of each game.
namespace screen {
inline constexpr int NumberWheel = 4;
inline constexpr int LiveRoulette = 5;
inline constexpr int TimedTable32 = 6;
inline constexpr int ThreeWheel = 7;
inline constexpr int TimedTable33 = 8;
inline constexpr int SpinRoulette = 9;
} // namespace screen

// Every game, each id once.
const QList<GameEntry> &gameCatalog();
// The game with this id; nullptr when unknown.
const GameEntry *findGame(const QString &id);

// Game ids travel as decimal text, so they are kept as text.
namespace gameid {
inline const QString NumberWheel = QStringLiteral("23");
inline const QString TimedTable32 = QStringLiteral("32");
inline const QString TimedTable33 = QStringLiteral("33");
inline const QString LiveRoulette = QStringLiteral("9");
inline const QString SpinRoulette = QStringLiteral("11");
inline const QString ThreeWheel = QStringLiteral("8");
} // namespace gameid

} // namespace arcade::rules
