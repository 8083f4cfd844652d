#include "games/roundrecall.h"

#include "common/clock.h"
#include "games/drawdesk.h"
#include "games/gamecatalog.h"

#include "rules/GameCatalog.h"
#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecall, "arcade.server.recall")

namespace arcade::server {

namespace {

const QString RecallPath = QStringLiteral("/game/recall");
// The three-wheel game's numbers are shown with all three wheels, "042".
constexpr int ThreeWheelDigits = 3;

// The result as the game's own screen shows it.
QString resultText(const QString &gameId, int result)
{
    if (gameId == rules::gameid::TimedTable33)
        return rules::roulette::numberText(result);
    if (gameId == rules::gameid::ThreeWheel)
        return QStringLiteral("%1").arg(result, ThreeWheelDigits, 10, QLatin1Char('0'));
    return QString::number(result);
}

QJsonObject roundJson(const QString &gameId, const PlayedRound &round)
{
    const bool open = !round.result.has_value();
    return QJsonObject {
        { QStringLiteral("time"), drawTimestamp(round.timeMs / 1000) },
        { QStringLiteral("round"), QString::number(round.round) },
        { QStringLiteral("stake"), toPoints(round.stake) },
        { QStringLiteral("result"), open ? QString() : resultText(gameId, *round.result) },
        { QStringLiteral("win"), open ? 0.0 : toPoints(round.win) },
        { QStringLiteral("balance"), toPoints(*round.balanceAfter) },
        { QStringLiteral("open"), open },
    };
}

} // namespace

RoundRecall::RoundRecall(GameService &games, SettingsStore &settings, RecallStore &rounds, const Clock &clock)
    : m_games(games), m_settings(settings), m_recall(rounds), m_clock(clock)
{
    for (const rules::GameEntry &game : rules::gameCatalog()) {
        games.addGameEndpoint(RecallPath, game.id,
            [this, id = game.id](const Account &account, const FormFields &) { return recall(id, account); });
    }
}

GameReply RoundRecall::recall(const QString &gameId, const Account &account)
{
    // The timed games draw a closed cycle when someone first asks; a recall asks too, or a round
    // whose draw is due would still show as open.
    if (const auto game = timedGame(gameId)) {
        if (!m_games.draws().settleClosed(*game, cyclePosition(m_clock.nowMs(), m_settings.cycleOffset(gameId))))
            qCWarning(lcRecall) << "could not store the closed draw of game" << gameId;
    }
    const auto rounds = gameId == rules::gameid::SpinRoulette ? m_recall.spinRounds(account.id, RoundsShown)
                                                              : m_recall.ticketRounds(account.id, gameId, RoundsShown);
    if (!rounds) {
        return { QJsonObject { { QStringLiteral("status"), false },
                     { QStringLiteral("msg"), QStringLiteral("Server busy, try again") } },
            std::nullopt };
    }
    QJsonArray list;
    for (const PlayedRound &round : *rounds.value) {
        // Every round books its stake, so this is a row the game port never wrote.
        if (!round.balanceAfter) {
            qCWarning(lcRecall) << "round" << round.round << "of game" << gameId << "has no ledger row; left out";
            continue;
        }
        list.append(roundJson(gameId, round));
    }
    return { QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("rounds"), list } }, std::nullopt };
}

} // namespace arcade::server
