/*
 * Finds a game whose results the server draws itself and tests those results for fairness.
 * reportedGame turns an id into the game, or into a reason for refusing it; run counts the draws
 * in a DrawTally, has judgeFairness weigh the tally, and prints the table, both tests and the
 * verdict.
 */
#include "operator/drawreport.h"

#include "games/gamecatalog.h"
#include "games/resultsource.h"
#include "operator/drawstatistics.h"

namespace arcade::server {

// Writes to 'refusal' only when it returns nullopt, and then without a null check, so the caller
// must pass a real string.
std::optional<TimedGame> DrawReport::reportedGame(const QString &gameId, QString *refusal)
{
    if (const auto game = drawnGame(gameId))
        return game;
    const rules::GameEntry *entry = rules::findGame(gameId);
    if (entry && entry->kind == rules::GameKind::SpinRoulette)
        *refusal = QStringLiteral("game %1 draws nothing on the server: the device picks its result among the "
                                  "pockets the outcome generator leaves for the stakes and the win setting, which "
                                  "is not uniform by design")
                       .arg(gameId);
    else
        *refusal = QStringLiteral("no game with id \"%1\" is drawn by the server").arg(gameId);
    return std::nullopt;
}

bool DrawReport::run(
    ResultSource &source, const TimedGame &game, qint64 draws, const QString &sourceName, QTextStream &out)
{
    // The tally indexes its counts by result, so the source has to answer 0 to pocketCount - 1.
    // The number of draws is taken as given; 37 pockets need at least 185 by minDraws.
    DrawTally tally(game.pocketCount);
    for (qint64 i = 0; i < draws; ++i)
        tally.add(source.nextResult(game.id, game.pocketCount));
    const FairnessVerdict verdict = judgeFairness(tally, Level);

    out << "draw report: game " << game.id << ", " << game.pocketCount << " pockets, " << draws << " draws from "
        << sourceName << ", nothing booked\n";
    out << "pocket\tcount\texpected\tchi-square\n";
    for (int pocket = 0; pocket < game.pocketCount; ++pocket)
        out << pocket << "\t" << tally.counts()[pocket] << "\t" << QString::number(tally.expectedPerPocket(), 'f', 1)
            << "\t" << QString::number(tally.chiSquareOf(pocket), 'f', 4) << "\n";
    // The counts add up to the draws, so the last one follows from the others: 37 pockets leave 36
    // degrees of freedom.
    out << "chi-square " << QString::number(tally.chiSquare(), 'f', 4) << " with " << game.pocketCount - 1
        << " degrees of freedom, p = " << QString::number(verdict.chiSquareP, 'g', 4) << "\n";
    out << "serial correlation " << QString::number(tally.serialCorrelation(), 'g', 4)
        << " (z = " << QString::number(tally.serialCorrelationZ(), 'f', 3)
        << "), p = " << QString::number(verdict.serialP, 'g', 4) << "\n";
    out << (verdict.passed ? "pass" : "FAIL") << " at the " << Level * 100 << "% level (each test at "
        << verdict.levelPerTest * 100 << "%)\n";
    out.flush();
    return verdict.passed;
}

} // namespace arcade::server
