// Each game's sound scenes, as its module supplies them, and the sound board's gates over them.
#include "GameTestContext.h"

#include "app/GameRegistry.h"
#include "audio/SoundBackend.h"
#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameModule.h"
#include "rules/GameCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// One start request as the backend received it. The loop count is kept beside the id because
// OnlyTheDrumRollLoops checks what the board passes on, not only what the catalogue says.
struct Started {
    SoundId id;
    int loops;
};

// Plays nothing and writes down what the board asks for. Both lists grow in call order, so tests
// can index them to check sequence as well as number.
class RecordingBackend : public SoundBackend
{
public:
    // Appends even when the id is already listed. A board that made the same sound twice would
    // therefore show up as a count of 2 instead of being hidden.
    void create(SoundId id, const QString &fileName) override { created.push_back({ id, fileName }); }
    void start(SoundId id, int loops) override { started.push_back({ id, loops }); }
    // Only counts. The started list stays as it was, so it is a history of starts and not a
    // picture of what is still sounding.
    void stopAll() override { ++stopAllCalls; }
    void setVolume(double level) override { volume = level; }

    // Matches on the whole id, cue and index together, so a number callout has to be asked for
    // with its number.
    int createCount(SoundId id) const
    {
        return static_cast<int>(
            std::count_if(created.begin(), created.end(), [id](const auto &entry) { return entry.first == id; }));
    }

    std::vector<std::pair<SoundId, QString>> created;
    std::vector<Started> started;
    int stopAllCalls = 0;
    // Starts at the level of the highest volume step. The volume test therefore begins with step
    // 1, where a board that set nothing would be noticed.
    double volume = 1.0;
};

// The client's registered games, one screen of theirs showing. The state a game screen leaves
// after its set-up: nothing muted, every sound-on flag set.
class FakeContext : public SoundContext
{
public:
    FakeContext() { registerGames(modules, games); }

    // Works the scene out from the screen field on every call, so a test changes screens by
    // assigning that field. A screen without a game module, such as the lobby at 3, yields an
    // empty scene, and no cue may play there.
    SoundScene currentScene() const override
    {
        const GameModule *game = modules.forScreen(ScreenId(screen));
        return game ? game->soundScene(ScreenId(screen)) : SoundScene {};
    }
    bool muteSound() const override { return muted; }
    // The set holds the groups that are switched off, so an empty set means that every flag is on.
    bool soundOn(SoundGroup group) const override { return !off.contains(group); }

    // Has to stay above modules: members are destroyed in reverse order, so the modules go before
    // the context they were registered with.
    GameTestContext games;
    GameModules modules;
    // The number wheel is the default. Tests that set no screen play its cues, which are gated by
    // the mute flag alone and so pass while nothing is muted.
    int screen = 4;
    bool muted = false;
    std::set<SoundGroup> off;
};

// GoogleTest builds a new fixture for each TEST_F, so the lists, flags and created sounds of one
// test do not reach the next.
class SoundBoardTest : public ::testing::Test
{
protected:
    RecordingBackend backend;
    FakeContext context;
    // Declared last because it is built from the two members above; it is also destroyed first,
    // while both still exist.
    SoundBoard board { backend, context };
};

// One situation and its expected outcome. The mute flag and the sound-on flags are separate
// inputs, which lets a row set the flag a cue must ignore as well as the one it must obey.
struct GateCase {
    const char *label;
    SoundCue cue;
    int screen;
    bool muted;
    std::set<SoundGroup> off;
    bool plays;
};

using enum SoundGroup;

// Rows often come in pairs that tell two gates apart. BetChip on screen 6 is refused with its
// table flag off and nothing muted, yet plays when muted with the flag on, so only the table flag
// can be its gate there.
const GateCase gateCases[] = {
    // BetChip answers to the mute flag on the number wheel but to the tables' flag on 6 and 8.
    { "BetChip, wheel, unmuted", SoundCue::BetChip, 4, false, { TimedTables }, true },
    { "BetChip, wheel, muted", SoundCue::BetChip, 4, true, {}, false },
    { "BetChip, table 32, flag off", SoundCue::BetChip, 6, false, { TimedTables }, false },
    { "BetChip, table 32, muted", SoundCue::BetChip, 6, true, {}, true },
    { "BetChip, table 33, flag off", SoundCue::BetChip, 8, false, { TimedTables }, false },
    { "BetChip, table 33, flag on", SoundCue::BetChip, 8, true, { LiveRoulette, SpinRoulette }, true },
    { "BetChip, live roulette", SoundCue::BetChip, 5, false, {}, false },
    // TableWin is ungated on table 32 only.
    { "TableWin, table 32, flag off", SoundCue::TableWin, 6, true, { TimedTables }, true },
    { "TableWin, table 33, flag off", SoundCue::TableWin, 8, false, { TimedTables }, false },
    { "TableWin, table 33, flag on", SoundCue::TableWin, 8, false, {}, true },
    // TableClick: each roulette its own flag, ungated on the three-wheel screen.
    { "TableClick, three-wheel, all off", SoundCue::TableClick, 7, true, { LiveRoulette, TimedTables, SpinRoulette },
        true },
    { "TableClick, live, its flag off", SoundCue::TableClick, 5, false, { LiveRoulette }, false },
    { "TableClick, live, other flags off", SoundCue::TableClick, 5, false, { TimedTables, SpinRoulette }, true },
    { "TableClick, spin, its flag off", SoundCue::TableClick, 9, false, { SpinRoulette }, false },
    { "TableClick, table 33, its flag off", SoundCue::TableClick, 8, false, { TimedTables }, false },
    { "TableClick, number wheel", SoundCue::TableClick, 4, false, {}, false },
    { "ClearChips, table 32, flag off", SoundCue::ClearChips, 6, false, { TimedTables }, false },
    { "ClearChips, three-wheel, muted", SoundCue::ClearChips, 7, true, {}, true },
    { "ClearChips, table 33", SoundCue::ClearChips, 8, false, {}, false },
    // The take cue of the tables answers to mute, not to their sound-on flag.
    { "TableTaken, table 32, muted", SoundCue::TableTaken, 6, true, {}, false },
    { "TableTaken, table 33, flag off", SoundCue::TableTaken, 8, false, { TimedTables }, true },
    { "TimeCall, live, flag off", SoundCue::TimeCall, 5, true, { LiveRoulette }, true },
    { "NoMoreBets, live, flag off", SoundCue::NoMoreBets, 5, false, { LiveRoulette }, false },
    { "RouletteSpin, spin, live flag off", SoundCue::RouletteSpin, 9, false, { LiveRoulette }, true },
    { "RouletteSpin, live, spin flag off", SoundCue::RouletteSpin, 5, false, { SpinRoulette }, true },
    { "RouletteSpin, live, its flag off", SoundCue::RouletteSpin, 5, false, { LiveRoulette }, false },
    { "TableSpin, table 32, flag off", SoundCue::TableSpin, 6, false, { TimedTables }, false },
    { "TableStop, table 33, flag on", SoundCue::TableStop, 8, false, {}, true },
    { "SpinStop, spin, flag off", SoundCue::SpinStop, 9, true, { SpinRoulette }, true },
    { "RedCallout, spin, flag off", SoundCue::RedCallout, 9, false, { SpinRoulette }, false },
    { "BlackCallout, table 32", SoundCue::BlackCallout, 6, false, {}, false },
    { "RouletteWin, live, flag on", SoundCue::RouletteWin, 5, true, {}, true },
    { "CountdownTick, wheel, muted", SoundCue::CountdownTick, 4, true, {}, false },
    { "CoinSelect, wheel, unmuted", SoundCue::CoinSelect, 4, false, {}, true },
    { "GameExit, table 32", SoundCue::GameExit, 6, false, {}, false },
    { "DrumRoll, three-wheel, muted", SoundCue::DrumRoll, 7, true, {}, true },
    { "DrumRoll, spin roulette", SoundCue::DrumRoll, 9, false, {}, false },
    { "NoMoreChips, lobby", SoundCue::NoMoreChips, 3, false, {}, false },
};

// Checks the board's answer and its action together: mayPlay has to agree with the row, and play
// has to start exactly one sound or none.
TEST_F(SoundBoardTest, GatesDecideWhetherACueStarts)
{
    for (const GateCase &c : gateCases) {
        SCOPED_TRACE(c.label);
        // The board and backend live through the whole loop, so without this the exact counts
        // below would include the starts of earlier rows.
        backend.started.clear();
        // All three inputs are assigned for each row, so no flag or screen carries over from the
        // row before.
        context.screen = c.screen;
        context.muted = c.muted;
        context.off = c.off;

        board.play(c.cue);

        EXPECT_EQ(board.mayPlay(c.cue), c.plays);
        // A fatal check, because front() below must not be called on an empty list.
        ASSERT_EQ(backend.started.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            // The outer parentheses keep the comma inside the braces from splitting the macro's
            // arguments. A plain cue is expected to reach the backend as index 0.
            EXPECT_EQ(backend.started.front().id, (SoundId { c.cue, 0 }));
        }
    }
}

// The cue table of the games, written out by hand: when each cue's sound is made, and on
// which screens it plays under which gate. Screens: 4 number wheel, 5 live roulette, 6 table 32,
// 7 three-wheel, 8 table 33, 9 spin roulette.
struct ScreenGate {
    int screen;
    SoundGate gate;
};
// Screens left out of the list matter as much as those in it: the cue must be refused on each of
// them.
struct ExpectedCue {
    SoundCue cue;
    // AtLogin sounds are made by createCues; WhenPlayed sounds wait for the first play that passes
    // its gate.
    Creation creation;
    std::vector<ScreenGate> screens;
};

constexpr SoundGate mute = gate::mute;
// Means the cue plays on its screen whatever the flags say. This differs from a default SoundGate,
// which stands for a cue that does not belong to the screen at all.
constexpr SoundGate none = gate::none;
constexpr SoundGate live = gate::soundOn(LiveRoulette);
constexpr SoundGate tables = gate::soundOn(TimedTables);
constexpr SoundGate spin = gate::soundOn(SpinRoulette);
constexpr Creation login = Creation::AtLogin;
constexpr Creation played = Creation::WhenPlayed;

// Serves two tests: the gates on every screen, and the set of sounds that createCues has to make.
// A change to a row's creation or screens therefore shows in one or the other.
const ExpectedCue expectedCues[] = {
    { SoundCue::CoinSelect, played, { { 4, mute } } },
    { SoundCue::CountdownTick, login, { { 4, mute } } },
    { SoundCue::BetChip, login, { { 4, mute }, { 6, tables }, { 8, tables } } },
    { SoundCue::NumberWheelSpin, login, { { 4, mute } } },
    { SoundCue::NumberWheelStop, played, { { 4, mute } } },
    { SoundCue::NumberWheelWin, played, { { 4, mute } } },
    { SoundCue::NumberWheelLose, played, { { 4, mute } } },
    { SoundCue::NumberWheelTaken, login, { { 4, mute } } },
    { SoundCue::GameExit, played, { { 4, mute } } },
    { SoundCue::TableClick, login, { { 5, live }, { 6, tables }, { 7, none }, { 8, tables }, { 9, spin } } },
    { SoundCue::ChipRemoved, login, { { 6, tables }, { 8, tables } } },
    { SoundCue::ClearChips, login, { { 6, tables }, { 7, none } } },
    { SoundCue::NoMoreBets, login, { { 5, live } } },
    { SoundCue::TimeCall, login, { { 5, none } } },
    { SoundCue::RouletteSpin, login, { { 5, live }, { 9, spin } } },
    { SoundCue::TableSpin, login, { { 6, tables }, { 8, tables } } },
    { SoundCue::TableStop, played, { { 6, tables }, { 8, tables } } },
    { SoundCue::SpinStop, played, { { 9, none } } },
    { SoundCue::NumberCallout, login, { { 5, live }, { 9, spin } } },
    { SoundCue::RedCallout, login, { { 5, live }, { 9, spin } } },
    { SoundCue::BlackCallout, login, { { 5, live }, { 9, spin } } },
    { SoundCue::RouletteWin, login, { { 5, live }, { 9, spin } } },
    { SoundCue::TableWin, login, { { 6, none }, { 8, tables } } },
    { SoundCue::TableTaken, login, { { 6, mute }, { 8, mute } } },
    { SoundCue::TrayClick, login, { { 7, none } } },
    { SoundCue::WindowSelect, login, { { 7, none } } },
    { SoundCue::ChipDrop, login, { { 7, none } } },
    { SoundCue::ChipLift, login, { { 7, none } } },
    { SoundCue::DrumRoll, login, { { 7, none } } },
    { SoundCue::WheelCling, login, { { 7, none } } },
    { SoundCue::BigWin, login, { { 7, none } } },
    { SoundCue::SmallWin, login, { { 7, none } } },
    { SoundCue::PlaceYourBets, login, { { 7, none } } },
    { SoundCue::NoMoreChips, login, { { 7, none } } },
};

TEST_F(SoundBoardTest, EveryCueHasItsGateOnItsScreensAndPlaysOnNoOther)
{
    // A cue added to the catalogue without a row here stops the test before the loop, so it cannot
    // go unchecked.
    ASSERT_EQ(std::size(expectedCues), static_cast<std::size_t>(SoundCueCount));
    for (const ExpectedCue &expected : expectedCues) {
        // Covers 34 cues on 9 screens, 306 pairs in all. No row names screens 1 to 3, so every cue
        // must be refused there.
        for (int screen = 1; screen <= 9; ++screen) {
            SCOPED_TRACE(std::string(cueInfo(expected.cue).name) + " on screen " + std::to_string(screen));
            const auto row = std::find_if(expected.screens.begin(), expected.screens.end(),
                [screen](const ScreenGate &entry) { return entry.screen == screen; });
            const bool listed = row != expected.screens.end();
            context.screen = screen;
            // Compares the gate itself and not just the outcome. With all flags on and nothing
            // muted, a cue with the wrong gate would still play and pass the check below.
            EXPECT_EQ(gateIn(context.currentScene(), expected.cue), listed ? row->gate : SoundGate {});
            // Nothing muted and every sound-on flag set: a cue plays exactly where it is listed.
            context.screen = screen;
            // Asks about the cue without an index, so NumberCallout passes on 5 and 9 here,
            // although actually playing it without a number is refused in
            // IdsOutsideTheCatalogueAreRefused.
            EXPECT_EQ(board.mayPlay(expected.cue), listed);
        }
    }
}

// Four plays give three starts. 32 and double zero sound on screen 5, 7 is held back by the live
// flag, and 0 sounds on screen 9, which follows the spin flag instead.
TEST_F(SoundBoardTest, NumberCalloutsPlayTheirOwnRecordingUnderTheGameFlag)
{
    context.screen = 5;
    board.play(callout(32));
    board.play(callout(DoubleZero));
    // Stays off for the rest of the test, so the last play also shows that screen 9 does not look
    // at the live flag.
    context.off = { LiveRoulette };
    board.play(callout(7));
    context.screen = 9;
    board.play(callout(0));

    ASSERT_EQ(backend.started.size(), 3u);
    EXPECT_EQ(backend.started[0].id, callout(32));
    EXPECT_EQ(backend.started[1].id, callout(DoubleZero));
    EXPECT_EQ(backend.started[2].id, callout(0));
}

// Screen 5 lists both cues used here and all its flags are on, so the gates would let them
// through. What is refused is the id itself.
TEST_F(SoundBoardTest, IdsOutsideTheCatalogueAreRefused)
{
    context.screen = 5;
    board.play(callout(-1));
    // The count is the first index past the last recording, and -1 above is the one before the
    // first, so both ends of the range are tried.
    board.play(callout(CalloutCount));
    board.play(SoundCue::NumberCallout); // which number is missing
    // A cue with a single recording is known under index 0 only.
    board.play(SoundId { SoundCue::TableClick, 1 });

    EXPECT_TRUE(backend.started.empty());
    // The refusal has to come before the sound is made, so an invalid id leaves nothing behind in
    // the backend.
    EXPECT_TRUE(backend.created.empty());
}

TEST_F(SoundBoardTest, PlayingASoundingCueAgainStartsASecondInstance)
{
    // Making the login sounds first fixes the number created, so the last check can show that
    // neither play made another BetChip.
    board.createCues();
    const auto createdBefore = backend.created.size();

    board.play(SoundCue::BetChip);
    board.play(SoundCue::BetChip);

    ASSERT_EQ(backend.started.size(), 2u);
    EXPECT_EQ(backend.started[0].id, backend.started[1].id);
    EXPECT_EQ(backend.created.size(), createdBefore);
}

TEST_F(SoundBoardTest, OnlyTheDrumRollLoops)
{
    context.screen = 7;
    board.play(SoundCue::DrumRoll);
    board.play(SoundCue::ChipDrop);
    context.screen = 5;
    board.play(SoundCue::RouletteSpin);

    ASSERT_EQ(backend.started.size(), 3u);
    EXPECT_EQ(backend.started[0].loops, 5);
    EXPECT_EQ(backend.started[1].loops, 1);
    EXPECT_EQ(backend.started[2].loops, 1);
    // Extends the check to the cues that were not played above, by reading their loop counts from
    // the catalogue.
    for (const CueInfo &info : soundCatalogue())
        EXPECT_EQ(info.loops, info.cue == SoundCue::DrumRoll ? 5 : 1) << info.name;
}

// Stopping is a single event and leaves no silent state behind: two starts before it and one after
// make three. Silence that lasts is the job of setMuted.
TEST_F(SoundBoardTest, StopAllReachesTheBackendAndLaterPlaysStillStart)
{
    board.play(SoundCue::NumberWheelSpin);
    board.play(SoundCue::CountdownTick);
    board.stopAllSounds();
    board.play(SoundCue::NumberWheelSpin);

    EXPECT_EQ(backend.stopAllCalls, 1);
    EXPECT_EQ(backend.started.size(), 3u);
}

// The board's own mute lies above the gates. The context's mute flag holds back only cues with the
// mute gate, while setMuted holds back ungated and flag-gated ones too.
TEST_F(SoundBoardTest, MutingSilencesWhatPlaysAndStartsNoCueOfAnyGateUntilRestored)
{
    // One cue of each gate kind, on its own screen: ungated, mute-gated, sound-on-gated.
    struct Play {
        int screen;
        SoundCue cue;
    };
    // Four of the six are ungated. No flag can hold those back, so their silence can come only
    // from the board's mute.
    const Play plays[] = { { 7, SoundCue::DrumRoll }, { 5, SoundCue::TimeCall }, { 9, SoundCue::SpinStop },
        { 6, SoundCue::TableWin }, { 4, SoundCue::NumberWheelWin }, { 8, SoundCue::TableSpin } };
    // Moves to each cue's screen before playing it, since a cue played on a screen that does not
    // list it would be refused for that reason instead.
    const auto playAll = [&] {
        for (const Play &play : plays) {
            context.screen = play.screen;
            board.play(play.cue);
        }
    };

    board.setMuted(true);
    EXPECT_TRUE(board.isMuted());
    EXPECT_EQ(backend.stopAllCalls, 1);
    playAll();
    board.play(callout(17));
    EXPECT_TRUE(backend.started.empty());

    board.setMuted(false);
    EXPECT_EQ(backend.stopAllCalls, 1); // restoring starts nothing and stops nothing
    playAll();
    EXPECT_EQ(backend.started.size(), std::size(plays));
}

// The level is the step divided by five, so step 3 gives 0.6. Steps outside 1 to 5 are pulled to
// the nearer end: 0 is kept as 1 and 9 as 5.
TEST_F(SoundBoardTest, VolumeStepsSetTheBackendLevelWithinTheirRange)
{
    const struct {
        int step;
        int kept;
        double level;
    } cases[] = { { 1, 1, 0.2 }, { 3, 3, 0.6 }, { 5, 5, 1.0 }, { 0, 1, 0.2 }, { 9, 5, 1.0 } };
    for (const auto &c : cases) {
        board.setVolumeStep(c.step);
        EXPECT_EQ(board.volumeStep(), c.kept) << c.step;
        // Compares with a small tolerance, as levels like 0.2 and 0.6 have no exact binary form.
        EXPECT_DOUBLE_EQ(backend.volume, c.level) << c.step;
    }
}

// Turns an id into a string that can be sorted and that reads well in a failure message. The
// number is added for callouts only, because their recordings share one cue name.
std::string label(SoundId id)
{
    return std::string(cueInfo(id.cue).name) + (id.cue == SoundCue::NumberCallout ? std::to_string(id.index) : "");
}

TEST_F(SoundBoardTest, CreateCuesMakesEveryLoginSoundOnceAndNoneMadeWhenPlayed)
{
    // A multiset keeps duplicates, so a sound made twice would make the two collections differ; a
    // plain set would hide it.
    std::multiset<std::string> atLogin;
    for (const ExpectedCue &expected : expectedCues) {
        if (expected.creation != login)
            continue;
        // One row of the table stands for 38 recordings here, the numbers 0 to 37, and each of
        // them has to be made at login.
        if (expected.cue == SoundCue::NumberCallout) {
            for (int number = 0; number <= 37; ++number)
                atLogin.insert(label(callout(number)));
        } else {
            atLogin.insert(label({ expected.cue, 0 }));
        }
    }

    // Called twice on purpose: the second call must find every sound already made and add none.
    board.createCues();
    board.createCues();

    std::multiset<std::string> created;
    for (const auto &[id, file] : backend.created)
        created.insert(label(id));
    EXPECT_EQ(created, atLogin);
    EXPECT_TRUE(backend.started.empty());
}

TEST_F(SoundBoardTest, CuesMadeWhenPlayedAreCreatedOnTheirFirstPermittedPlayOnly)
{
    // A cue with the mute gate on the default screen, so the context's mute flag alone decides
    // whether its first play is permitted.
    const SoundId stop { SoundCue::NumberWheelStop, 0 };
    board.createCues();
    EXPECT_EQ(backend.createCount(stop), 0);

    context.muted = true;
    board.play(stop);
    EXPECT_EQ(backend.createCount(stop), 0); // a muted play makes nothing

    context.muted = false;
    board.play(stop);
    board.play(stop);
    // Runs after the sound exists, to show that it is not made again. The two permitted plays
    // still give two starts.
    board.createCues();
    EXPECT_EQ(backend.createCount(stop), 1);
    EXPECT_EQ(backend.started.size(), 2u);
}

// CountdownTick is a login sound, so createCues would normally make it. Playing it first makes it
// at once, and the later createCues has to skip it.
TEST_F(SoundBoardTest, ACuePlayedBeforeCreateCuesIsCreatedOnTheSpotOnce)
{
    board.play(SoundCue::CountdownTick);
    board.createCues();

    EXPECT_EQ(backend.createCount({ SoundCue::CountdownTick, 0 }), 1);
    ASSERT_EQ(backend.started.size(), 1u);
}

TEST(SoundCatalogue, FileNamesAreDistinctAndCalloutsNameTheirNumber)
{
    std::set<QString> names;
    // The second half of insert's result is false for a name already present, so a shared file
    // name is reported along with the name.
    for (const SoundId id : allSounds())
        EXPECT_TRUE(names.insert(assetFileName(id)).second) << assetFileName(id).toStdString();
    // NumberCallout has no file of its own. It is taken out of the cue count and replaced by one
    // file for each number.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(SoundCueCount - 1 + CalloutCount));
    EXPECT_EQ(assetFileName(callout(0)), QStringLiteral("callout-0.wav"));
    EXPECT_EQ(assetFileName(callout(36)), QStringLiteral("callout-36.wav"));
    // Double zero needs its own name, since the plain zero already uses callout-0.
    EXPECT_EQ(assetFileName(callout(DoubleZero)), QStringLiteral("callout-00.wav"));
}

// Every cue is some game's, and a game's screen lists each of its cues once.
TEST(GameSounds, EveryCuePlaysOnSomeGameScreenAndNoScreenListsACueTwice)
{
    GameTestContext games;
    GameModules modules;
    registerGames(modules, games);
    std::set<SoundCue> played;
    for (const arcade::rules::GameEntry &entry : arcade::rules::gameCatalog()) {
        const ScreenId screen = ScreenId(entry.screen);
        const GameModule *game = modules.forScreen(screen);
        // Fatal, because the module is dereferenced in the loop below.
        ASSERT_NE(game, nullptr) << entry.screen;
        // Starts empty for each screen, so a cue may appear on several screens but not twice on
        // one. The played set spans all screens.
        std::set<SoundCue> listed;
        for (const CueGate &cue : game->soundScene(screen)) {
            // A scene says that a cue is absent by leaving it out, so an entry with this kind of
            // gate would contradict itself.
            EXPECT_NE(cue.gate.kind, SoundGate::Kind::NotOnScreen) << cueInfo(cue.cue).name;
            EXPECT_TRUE(listed.insert(cue.cue).second) << cueInfo(cue.cue).name << " twice on " << entry.screen;
            played.insert(cue.cue);
        }
    }
    for (const CueInfo &info : soundCatalogue())
        EXPECT_TRUE(played.contains(info.cue)) << info.name << " plays nowhere";
}

} // namespace
