#include "games/resultsource.h"
#include "operator/admincommands.h"
#include "operator/drawreport.h"
#include "operator/drawstatistics.h"
#include "support.h"

#include <QRegularExpression>

#include <deque>
#include <vector>

namespace arcade::server::test {

namespace {

// Words handed out in order, counting how many were taken.
struct ScriptedWords {
    std::deque<quint32> words;
    int taken = 0;
    RandomWord source()
    {
        return [this] {
            ++taken;
            const quint32 word = words.front();
            words.pop_front();
            return word;
        };
    }
};

constexpr quint64 Words = quint64(1) << 32;
// The first word the mapping draws again for a pocket count: the top partial run starts here.
constexpr quint32 firstRejected(int pockets)
{
    return quint32(Words - Words % pockets);
}

TEST(UniformPocket, RedrawsExactlyTheWordsOfTheTopPartialRun)
{
    struct Case {
        int pockets;
        std::vector<quint32> words;
        int pocket;
        int taken;
    };
    const Case cases[] = {
        // The last word of the even part is kept; the first of the partial run is drawn again.
        { 3, { firstRejected(3) - 1 }, int((firstRejected(3) - 1) % 3), 1 },
        { 3, { firstRejected(3), 5 }, 2, 2 },
        { 10, { firstRejected(10), 0xFFFFFFFF, 19 }, 9, 3 },
        { 37, { firstRejected(37) - 1 }, 36, 1 },
        { 37, { firstRejected(37), firstRejected(37) + 1, 40 }, 3, 3 },
        { 1000, { firstRejected(1000), 999 }, 999, 2 },
        // Pocket counts that divide 2^32 evenly keep every word.
        { 8, { 0xFFFFFFFF }, 7, 1 },
        { 1, { 0xFFFFFFFF }, 0, 1 },
    };
    for (const Case &c : cases) {
        ScriptedWords words { { c.words.begin(), c.words.end() } };
        EXPECT_EQ(uniformPocket(words.source(), c.pockets), c.pocket) << c.pockets << " pockets";
        EXPECT_EQ(words.taken, c.taken) << c.pockets << " pockets";
    }
}

TEST(UniformPocket, GivesEveryPocketTheSameNumberOfWords)
{
    // Over a whole run of words the mapping accepts, each pocket is hit equally often: exactly
    // uniform, where a plain modulo of the same words would favour the low pockets.
    constexpr int Pockets = 37;
    const quint32 start = firstRejected(Pockets) - 37 * 1000;
    std::vector<int> hits(Pockets, 0);
    for (quint64 word = start; word < Words; ++word) {
        ScriptedWords words { { quint32(word), 0 } };
        ++hits[uniformPocket(words.source(), Pockets)];
    }
    // The words at and past the partial run were drawn again, each time giving the word 0.
    const int redrawn = int(Words - firstRejected(Pockets));
    hits[0] -= redrawn;
    for (int pocket = 0; pocket < Pockets; ++pocket)
        EXPECT_EQ(hits[pocket], 1000) << "pocket " << pocket;
}

TEST(DrawStatistics, TailsMatchReferenceValues)
{
    // Reference values computed to 12 digits elsewhere; both branches of the gamma function.
    struct Case {
        int degrees;
        double statistic;
        double p;
    };
    const Case cases[] = {
        { 9, 21.666, 0.0099999798835 },
        { 36, 58.619, 0.010000489228 },
        { 999, 1106.969, 0.00942865721283 },
        { 999, 1000.0, 0.485131489275 },
        { 9, 2.0, 0.991467606629 },
        { 36, 20.0, 0.985722386403 },
        { 999, 900.0, 0.988621187083 },
        { 1, 6.635, 0.00999941957404 },
        { 1, 0.5, 0.479500122187 },
        { 2, 1.0, 0.606530659713 },
        { 9, 0.0, 1.0 },
    };
    for (const Case &c : cases)
        EXPECT_NEAR(chiSquareUpperTail(c.statistic, c.degrees), c.p, c.p * 1e-8) << c.degrees << " " << c.statistic;

    EXPECT_NEAR(normalTwoSidedTail(0.0), 1.0, 1e-12);
    EXPECT_NEAR(normalTwoSidedTail(1.0), 0.317310507863, 1e-11);
    EXPECT_NEAR(normalTwoSidedTail(-2.5758293035489), 0.01, 1e-11);
    EXPECT_NEAR(normalTwoSidedTail(4.0), 6.33424836662e-5, 1e-14);
}

TEST(DrawStatistics, TallyCountsAndCorrelatesARun)
{
    DrawTally tally(3);
    for (int pocket : { 0, 0, 0, 1, 1, 2 })
        tally.add(pocket);
    EXPECT_EQ(tally.draws(), 6);
    EXPECT_EQ(tally.counts(), QList<qint64>({ 3, 2, 1 }));
    EXPECT_DOUBLE_EQ(tally.expectedPerPocket(), 2.0);
    EXPECT_DOUBLE_EQ(tally.chiSquareOf(0), 0.5);
    EXPECT_DOUBLE_EQ(tally.chiSquareOf(1), 0.0);
    EXPECT_DOUBLE_EQ(tally.chiSquare(), 1.0);
    // Around the run: pairs (0,0) (0,0) (0,1) (1,1) (1,2) (2,0): sum of products 3, sum 4,
    // sum of squares 6, so (6*3 - 16) / (6*6 - 16) = 0.1.
    EXPECT_NEAR(tally.serialCorrelation(), 0.1, 1e-12);

    DrawTally alternating(2);
    for (int i = 0; i < 1000; ++i)
        alternating.add(i % 2);
    EXPECT_NEAR(alternating.serialCorrelation(), -1.0, 1e-12);

    DrawTally constant(5);
    for (int i = 0; i < 100; ++i)
        constant.add(3);
    EXPECT_EQ(constant.serialCorrelation(), 1.0);
}

// Sources that a fair judgement must catch: each is wrong in one way.
class BiasedSource final : public ResultSource
{
public:
    enum class Fault { ByteModulo, ByteMultiplyShift, Cycling, Sticky };
    explicit BiasedSource(Fault fault) : m_fault(fault) { }

    int nextResult(const QString &, int pocketCount) override
    {
        const quint32 byte = m_bits.generate() & 0xFF;
        switch (m_fault) {
        case Fault::ByteModulo:
            return int(byte % quint32(pocketCount));
        case Fault::ByteMultiplyShift:
            return int((byte * quint32(pocketCount)) >> 8);
        case Fault::Cycling:
            m_last = (m_last + 1) % pocketCount;
            return m_last;
        case Fault::Sticky:
            // Every pocket equally likely, yet half the draws repeat the one before (which also
            // spreads the counts wider than independent draws do).
            if (m_bits.generate() % 2 == 0)
                m_last = uniformPocket([this] { return m_bits.generate(); }, pocketCount);
            return m_last;
        }
        return 0;
    }

private:
    Fault m_fault;
    QRandomGenerator m_bits { 7 };
    int m_last = 0;
};

FairnessVerdict judged(ResultSource &source, int pockets, int draws)
{
    DrawTally tally(pockets);
    for (int i = 0; i < draws; ++i)
        tally.add(source.nextResult(QStringLiteral("9"), pockets));
    return judgeFairness(tally, DrawReport::Level);
}

TEST(DrawStatistics, FailsBiasedAndDependentSources)
{
    using Fault = BiasedSource::Fault;
    struct Case {
        const char *name;
        Fault fault;
        bool chiSquareFails;
        bool serialFails;
    };
    const Case cases[] = {
        { "modulo of a byte", Fault::ByteModulo, true, false },
        { "multiply-shift of a byte", Fault::ByteMultiplyShift, true, false },
        { "cycling through the pockets", Fault::Cycling, false, true },
        { "repeating the draw before", Fault::Sticky, true, true },
    };
    for (const Case &c : cases) {
        BiasedSource source(c.fault);
        const FairnessVerdict verdict = judged(source, 37, 100'000);
        EXPECT_FALSE(verdict.passed) << c.name;
        EXPECT_EQ(verdict.chiSquareP < verdict.levelPerTest, c.chiSquareFails) << c.name << " p " << verdict.chiSquareP;
        EXPECT_EQ(verdict.serialP < verdict.levelPerTest, c.serialFails) << c.name << " p " << verdict.serialP;
    }
}

TEST(DrawStatistics, SplitsTheLevelOverBothTests)
{
    SeededRandomSource fair(3);
    const FairnessVerdict verdict = judged(fair, 37, 100'000);
    EXPECT_DOUBLE_EQ(verdict.levelPerTest, 0.005);
    EXPECT_TRUE(verdict.passed) << verdict.chiSquareP << " " << verdict.serialP;
}

// The command on a store of its own; the report itself touches no table.
class DrawReportCommand : public StoreFixture
{
protected:
    int report(const QStringList &args)
    {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        AdminCommands commands(m_store, m_hasher, m_clock, {}, out, err);
        return commands.run(QStringList { QStringLiteral("draw-report") } + args);
    }
    double pValue(const char *line) const
    {
        const auto match = QRegularExpression(
            QStringLiteral("^%1 .*p = (\\S+)$").arg(QLatin1String(line)), QRegularExpression::MultilineOption)
                               .match(m_out);
        EXPECT_TRUE(match.hasMatch()) << m_out.toStdString();
        return match.captured(1).toDouble();
    }

    QString m_out;
    QString m_err;
};

const struct {
    const char *game;
    int pockets;
} DrawnGames[] = { { "23", 10 }, { "32", 37 }, { "33", 38 }, { "9", 37 }, { "8", 1000 } };

TEST_F(DrawReportCommand, PassesEveryDrawnGameOnASeededSource)
{
    for (const auto &game : DrawnGames) {
        EXPECT_EQ(report({ QLatin1String(game.game), QStringLiteral("--draws"), QStringLiteral("1000000"),
                      QStringLiteral("--seed"), QStringLiteral("2027") }),
            0)
            << game.game << m_out.toStdString();
        EXPECT_TRUE(
            m_out.contains(QStringLiteral("game %1, %2 pockets, 1000000 draws").arg(game.game).arg(game.pockets)));
        // One row per pocket, the last one the highest pocket.
        EXPECT_TRUE(m_out.contains(QStringLiteral("\n%1\t").arg(game.pockets - 1))) << game.game;
        EXPECT_FALSE(m_out.contains(QStringLiteral("\n%1\t").arg(game.pockets))) << game.game;
        EXPECT_TRUE(m_out.endsWith(QStringLiteral("pass at the 1% level (each test at 0.5%)\n"))) << game.game;
    }
}

TEST_F(DrawReportCommand, TheServersOwnSourceHoldsAtAFarStricterLevel)
{
    // A fair source fails the report's own level once in a hundred runs: this run is judged at
    // one in a million instead, which a fair source practically never fails and a biased
    // mapping fails at once.
    constexpr double Strict = 1e-6;
    for (const auto &game : DrawnGames) {
        report({ QLatin1String(game.game), QStringLiteral("--draws"), QStringLiteral("1000000") });
        EXPECT_TRUE(m_out.contains(QStringLiteral("from the server's source"))) << game.game;
        EXPECT_GT(pValue("chi-square"), Strict) << game.game;
        EXPECT_GT(pValue("serial correlation"), Strict) << game.game;
    }
}

TEST_F(DrawReportCommand, RefusesWhatItCannotJudge)
{
    struct Case {
        QStringList args;
        const char *reason;
    };
    const Case cases[] = {
        { { QStringLiteral("11"), QStringLiteral("--draws"), QStringLiteral("100000") }, "not uniform by design" },
        { { QStringLiteral("4"), QStringLiteral("--draws"), QStringLiteral("100000") }, "no game with id \"4\"" },
        { { QStringLiteral("23") }, "--draws takes a whole number from 50" },
        { { QStringLiteral("8"), QStringLiteral("--draws"), QStringLiteral("4999") },
            "--draws takes a whole number from 5000 (5 a pocket)" },
        { { QStringLiteral("23"), QStringLiteral("--draws"), QStringLiteral("1000000001") }, "to 1000000000" },
        { { QStringLiteral("23"), QStringLiteral("--draws"), QStringLiteral("1e6") }, "--draws takes" },
        { { QStringLiteral("23"), QStringLiteral("--draws"), QStringLiteral("100"), QStringLiteral("--seed"),
              QStringLiteral("-1") },
            "--seed takes" },
        { { QStringLiteral("23"), QStringLiteral("--book"), QStringLiteral("1") }, "unexpected argument \"--book\"" },
        { {}, "usage: draw-report" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(report(c.args), 1) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(m_err.contains(QLatin1String(c.reason))) << m_err.toStdString();
        EXPECT_TRUE(m_out.isEmpty());
    }
}

TEST_F(DrawReportCommand, ExitsWithOneWhenTheDrawsFail)
{
    // Seed and draws picked so that the fair source lands below the level: the command says
    // so and its status tells a script.
    for (quint32 seed = 0;; ++seed) {
        SeededRandomSource source(seed);
        QString text;
        QTextStream out(&text);
        const auto game = drawnGame(QStringLiteral("23"));
        if (DrawReport::run(source, *game, 1000, QStringLiteral("a seed"), out))
            continue;
        EXPECT_EQ(report({ QStringLiteral("23"), QStringLiteral("--draws"), QStringLiteral("1000"),
                      QStringLiteral("--seed"), QString::number(seed) }),
            1);
        EXPECT_TRUE(m_out.endsWith(QStringLiteral("FAIL at the 1% level (each test at 0.5%)\n")));
        break;
    }
}

} // namespace

} // namespace arcade::server::test
