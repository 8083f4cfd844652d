// A game is its module and its registration line: the lobby, the screen moves and the login
// reset reach a registered game through its module alone.
#include "ClientHarness.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "net/GameEndpoints.h"

namespace {

// A game the client was not built with. It stands in the three-wheel game's catalogue entry,
// since the catalogue is the rules both sides know. It takes the last icon slot and the first
// and last rows; places outside the lobby's are left out.
class FakeGame final : public GameModule
{
public:
    explicit FakeGame(GameContext &context) : GameModule(context) { registered = this; }
    ~FakeGame() override { registered = nullptr; }

    QList<QString> gameIds() const override { return { gameid::ThreeWheel }; }
    QList<LobbyIcon> lobbyIcons() const override
    {
        QList<LobbyIcon> icons;
        for (int slot : { 0, 10, 11 })
            icons.append({ .slot = slot, .gameId = gameid::ThreeWheel, .look = { .title = QStringLiteral("FAKE") } });
        return icons;
    }
    QList<LobbyRow> lobbyRows() const override
    {
        QList<LobbyRow> rows;
        for (int index : { -1, 0, 16, 17 })
            rows.append(
                { .index = index, .gameId = gameid::ThreeWheel, .title = QStringLiteral("Fake %1").arg(index) });
        return rows;
    }
    SoundScene soundScene(ScreenId) const override { return Sounds; }
    void enter(ScreenId screen) override { entered.append(screen); }
    void resetAtLogin() override { ++resets; }
    void enterLobby() override { ++lobbyEntries; }
    void close() override { m_context.showScreen(ScreenId::LobbyScreen); }

    static constexpr std::array<CueGate, 1> Sounds { { { SoundCue::WheelCling, gate::none } } };
    static inline FakeGame *registered = nullptr;
    QList<ScreenId> entered;
    int resets = 0;
    int lobbyEntries = 0;
};

void registerWithFakeGame(GameModules &modules, GameContext &context)
{
    modules.add(std::make_unique<NumberWheelModule>(context));
    modules.add(std::make_unique<TimedRouletteModule>(context));
    modules.add(std::make_unique<LiveRouletteModule>(context));
    modules.add(std::make_unique<SpinRouletteModule>(context));
    modules.add(std::make_unique<FakeGame>(context));
}

TEST(GameRegistry, AFakeGameIsReachedThroughItsModuleAlone)
{
    ClientHarness h(ClientHarness::testSettings(), registerWithFakeGame);
    h.logInWith(replies::Login);
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    FakeGame &fake = *FakeGame::registered;
    EXPECT_EQ(fake.resets, 1);
    EXPECT_EQ(fake.lobbyEntries, 1);

    // The lobby's own titles fill the rows the games leave, in their order.
    const QStringList rows { "Fake 0", "Lucky Keno", "Fruit Party", "Diamond Dice", "Dragon Gold", "Number Wheel",
        "Pharaoh Treasure", "Ocean Pearls", "Jungle Jackpot", "Space Spins", "Wild West Gold", "Magic Lamp",
        "Super Bingo 90", "Crystal Cards", "Lucky Sevens", "Golden Fruits", "Fake 16" };
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(h.label(QStringLiteral("lobby.gameRow%1").arg(i)), rows[i]) << i;
    EXPECT_EQ(h.stage.find(QStringLiteral("lobby.gameRow17")), nullptr) << "the list keeps its 17 rows";

    h.element(QStringLiteral("lobby.icon5"))->press();
    EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QStringLiteral("Coming Soon..."))
        << "the three-wheel game's slot is free";
    h.element(QStringLiteral("lobby.icon10"))->press();
    ASSERT_EQ(h.screen(), ScreenId::ThreeWheel) << "the catalogue names the game's screen";
    EXPECT_EQ(fake.entered, QList<ScreenId> { ScreenId::ThreeWheel });
    EXPECT_EQ(h.player.gameID, gameid::ThreeWheel);
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0) << "the catalogue says it starts itself";
    h.app->sounds().play(SoundCue::WheelCling);
    h.app->sounds().play(SoundCue::DrumRoll);
    ASSERT_EQ(h.sound.started.size(), 1u) << "its own sound scene decides what plays on its screen";
    EXPECT_EQ(h.sound.started.front().id.cue, SoundCue::WheelCling);

    fake.close();
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_EQ(fake.lobbyEntries, 2);
    h.element(QStringLiteral("lobby.gameRow16"))->press();
    EXPECT_EQ(h.screen(), ScreenId::ThreeWheel) << "its row opens it too";
    fake.close();
    h.element(QStringLiteral("lobby.gameRow0"))->press();
    EXPECT_EQ(h.screen(), ScreenId::ThreeWheel);
    EXPECT_EQ(fake.entered.size(), 3);
}

} // namespace
