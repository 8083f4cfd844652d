/*
 * Gives the shared module interface this game's fixed descriptions: its table of sounds, one lobby
 * icon and one list row, the last two tied together by the same game id. Nothing here depends on
 * the screen asked about or on the game's state.
 */
#include "games/number_wheel/NumberWheelModule.h"

#include "games/number_wheel/NumberWheelConstants.h"
#include "games/number_wheel/NumberWheelSounds.h"

SoundScene NumberWheelModule::soundScene(ScreenId) const
{
    return numberwheel::Sounds;
}

QList<LobbyIcon> NumberWheelModule::lobbyIcons() const
{
    return { {
        .slot = 1,
        .gameId = gameid::NumberWheel,
        .look = { .top = QColor(0x2b, 0x7b, 0xd8),
            .bottom = QColor(0x0b, 0x2a, 0x6b),
            .title = QStringLiteral("NUMBER WHEEL"),
            .glyph = art::GameIconLook::Glyph::NumberWheel,
            .pockets = numberwheel::Spots },
        // The icon only lights: the number wheel starts from its row of the list.
        .opensGame = false,
    } };
}

QList<LobbyRow> NumberWheelModule::lobbyRows() const
{
    return { { .index = 5, .gameId = gameid::NumberWheel, .title = QStringLiteral("Number Wheel") } };
}
