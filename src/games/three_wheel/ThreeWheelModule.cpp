/*
 * Ties the three-wheel game to the application: it lists the game for the lobby, names its sounds
 * and hands the controller and the screen what they share.
 */
#include "games/three_wheel/ThreeWheelModule.h"

#include "games/three_wheel/ThreeWheelSounds.h"
#include "net/GameEndpoints.h"
#include "session/ClientSettings.h"

// Members are built in the order the class declares them, which has to stay state, random source,
// game, screen: the later ones take references to the earlier.
ThreeWheelModule::ThreeWheelModule(GameContext &context)
    : GameModule(context), m_game(context, m_state, m_random), m_screen(context, m_game)
{
}

QList<QString> ThreeWheelModule::gameIds() const
{
    return { gameid::ThreeWheel };
}

QList<LobbyIcon> ThreeWheelModule::lobbyIcons() const
{
    return { {
        .slot = 5,
        .gameId = gameid::ThreeWheel,
        .look = { .top = QColor(0x8e, 0x3b, 0xd8),
            .bottom = QColor(0x33, 0x0b, 0x5e),
            .title = QStringLiteral("TRIPLE WHEEL"),
            .glyph = art::GameIconLook::Glyph::Digits,
            .digits = QStringLiteral("777") },
    } };
}

QList<LobbyRow> ThreeWheelModule::lobbyRows() const
{
    return { { .index = 4, .gameId = gameid::ThreeWheel, .title = QStringLiteral("Triple Wheel") } };
}

bool ThreeWheelModule::offeredBy(const ClientSettings &settings) const
{
    return settings.threeWheel;
}

SoundScene ThreeWheelModule::soundScene(ScreenId) const
{
    return threewheel::Sounds;
}
