#include "games/three_wheel/ThreeWheelModule.h"

#include "audio/SoundBoard.h"
#include "net/GameEndpoints.h"

ThreeWheelModule::ThreeWheelModule(GameContext &context)
    : GameModule(context), m_screen(context, QStringLiteral("THREE WHEEL"), [this] { close(); })
{
}

QList<QString> ThreeWheelModule::gameIds() const
{
    return { gameid::ThreeWheel };
}

void ThreeWheelModule::close()
{
    m_context.sounds().stopAllSounds();
    m_context.showScreen(ScreenId::LobbyScreen);
}
