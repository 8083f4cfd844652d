/*
 * Handles a roulette whose device picks the pocket and the server checks it. Each round needs a
 * play id, recorded together with the win setting and margin that were sent out with it. preStart
 * issues the first id; playBet has refusalFor check the report against the recorded values and
 * fill a SpinBooking, then books it and returns the id for the following round, so a device can go
 * on without another preStart. nextSettings supplies the reply fields and the recorded values for
 * both. Operators change an account's setting through applyWinSetting, which affects ids issued
 * afterwards, not those already out.
 */
#include "games/spinrouletteservice.h"

#include "common/clock.h"
#include "games/ticketdesk.h"
#include "operator/controlservice.h"

#include "rules/GameCatalog.h"
#include "rules/OutcomeGenerator.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcSpin, "arcade.server.spin")

namespace arcade::server {

namespace roulette = arcade::rules::roulette;

namespace {

const QString PlayerSetting = QStringLiteral("player_setting");
const QString Percentage = QStringLiteral("percentage");

GameReply refused(const QString &why)
{
    return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("message"), why } }, std::nullopt };
}

// A play id as issued: decimal digits only, so nothing but a row id can ever match.
std::optional<qint64> playIdOf(const QString &text)
{
    // At most 18 digits, because the largest such number, 999999999999999999, still fits in a
    // qint64 and the conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, which lie above '9' in Unicode; the second
    // test leaves only 0 to 9. Signs and spaces fail too.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    return text.toLongLong();
}

std::optional<int> pocketOf(const QString &text)
{
    bool ok = false;
    const int pocket = text.toInt(&ok);
    if (!ok || pocket < 0 || pocket >= roulette::SpinPockets)
        return std::nullopt;
    return pocket;
}

// The spin's own rule, on a board the stake reader took: something is staked.
std::optional<QString> boardFault(const QList<double> &stakes)
{
    // One stake above zero is enough; a board of zeros falls through to the refusal.
    for (double stake : stakes)
        if (stake > 0)
            return std::nullopt;
    return QStringLiteral("No bet");
}

} // namespace

bool isSpinSettingName(const QString &name)
{
    static const QStringList names { QStringLiteral("return"), Percentage, QStringLiteral("very_low"),
        QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"), PlayerSetting };
    return names.contains(name);
}

SpinRouletteService::SpinRouletteService(GameService &games, Store &store, const Clock &clock)
    : m_store(store), m_clock(clock)
{
    const QString game = rules::gameid::SpinRoulette;
    games.addGameEndpoint(
        QStringLiteral("/game/prestart"), game, [this](const Account &a, const FormFields &) { return preStart(a); });
    games.addGameEndpoint(
        QStringLiteral("/game/playbet"), game, [this](const Account &a, const FormFields &f) { return playBet(a, f); });
}

SpinRouletteService::Issued SpinRouletteService::nextSettings(const Account &account)
{
    const SpinSetting setting = m_store.settings().spinSetting(account.id);
    Issued issued;
    // The device gets the setting as stored, with its target user, and resolves it itself; the
    // resolved name is kept separately in issued.setting for the server's check.
    issued.fields = {
        { QStringLiteral("setting"), setting.setting },
        { QStringLiteral("margin"), toPoints(setting.margin) },
        { QStringLiteral("user"), double(setting.targetUser) },
        { QStringLiteral("user_setting"), setting.userSetting },
        { QStringLiteral("auto_bonus"), 0 },
        { QStringLiteral("bonus"), 1 },
    };
    // What the device makes of these fields, so the check later uses exactly its setting.
    issued.setting = roulette::resolvedSetting(
        setting.setting, QString::number(setting.targetUser), setting.userSetting, QString::number(account.id));
    // The margin counts only for "percentage", so under another setting the play is recorded with
    // 0.
    issued.margin = setting.setting == Percentage ? setting.margin : 0;
    return issued;
}

GameReply SpinRouletteService::preStart(const Account &account)
{
    Issued issued = nextSettings(account);
    // The setting is stored with the id before the reply leaves, so a later change to the
    // account's setting does not alter how this round is checked.
    const auto playId = m_store.plays().issueSpinPlay(account.id, issued.setting, issued.margin, m_clock.nowMs());
    if (!playId)
        return refused(QStringLiteral("Please try again"));
    QJsonObject reply = issued.fields;
    reply.insert(QStringLiteral("status"), true);
    reply.insert(QStringLiteral("credit"), toPoints(account.balance));
    reply.insert(QStringLiteral("play_id"), double(*playId.value));
    return { reply, std::nullopt };
}

std::optional<QString> SpinRouletteService::refusalFor(
    const Account &account, const FormFields &fields, SpinBooking &spin)
{
    const auto playId = playIdOf(fields.value(QStringLiteral("uniqid")));
    // A malformed or unknown id, another account's id and a used one all get the same answer.
    const auto play = playId ? m_store.plays().spinPlay(*playId) : std::nullopt;
    if (!play || play->userId != account.id || play->used)
        return QStringLiteral("Invalid play id");

    const auto board = readStakeBoard(fields.value(QStringLiteral("bet_values")), fields.value(QStringLiteral("bet")),
        roulette::spotCount(roulette::SpinBoard.layout), boardFault);
    if (const auto *why = std::get_if<QString>(&board))
        return *why;
    const StakeBoard &stakes = std::get<StakeBoard>(board);
    // Staking the whole balance is allowed. This looks at the balance that came with the request;
    // bookSpin can still report too little when it books.
    if (stakes.total > account.balance)
        return QStringLiteral("Insufficient balance");

    const auto pocket = pocketOf(fields.value(QStringLiteral("win_position")));
    // The allowed pockets are worked out from the setting recorded with this play, not the
    // account's current one. No candidates at all is refused just like a pocket outside them.
    const auto allowed = roulette::candidates(stakes.stakes, { play->setting, toPoints(play->margin) });
    if (!pocket || !allowed || !allowed->pockets.contains(*pocket))
        return QStringLiteral("Invalid result");

    bool ok = false;
    const double won = fields.value(QStringLiteral("won")).toDouble(&ok);
    const Cents win = toCents(roulette::winFor(roulette::SpinBoard, stakes.stakes, *pocket));
    // The order of the tests matters: text such as "inf" or "nan" can parse as a double, so it
    // must be stopped before toCents. The comparison is in cents, so tiny fractions in the
    // device's figure do not count.
    if (!ok || !std::isfinite(won) || toCents(won) != win)
        return QStringLiteral("Invalid win");

    // Filled only once each check has passed, so a refused report leaves the booking untouched.
    spin.playId = play->id;
    spin.userId = account.id;
    spin.betValues = jsonArray(stakes.stakes);
    spin.totalBet = stakes.total;
    spin.result = *pocket;
    spin.win = win;
    return std::nullopt;
}

GameReply SpinRouletteService::playBet(const Account &account, const FormFields &fields)
{
    SpinBooking spin;
    if (const auto why = refusalFor(account, fields, spin)) {
        qCInfo(lcSpin) << "spin report of user" << account.id << "refused:" << *why;
        return refused(*why);
    }
    // Fetched before booking because bookSpin also creates the next play id, which has to be
    // recorded with the same setting and margin that the reply sends.
    const Issued issued = nextSettings(account);
    spin.nextSetting = issued.setting;
    spin.nextMargin = issued.margin;
    const auto booked = m_store.plays().bookSpin(spin, m_clock.nowMs());
    if (!booked) {
        qCWarning(lcSpin) << "spin of user" << account.id << "not booked:" << booked.error;
        // The store's error is matched by its exact text, so that wording must stay in step with
        // the store. Any other failure reaches the device as an invalid play id, and the log line
        // above keeps the real cause.
        return refused(booked.error == QStringLiteral("insufficient balance") ? QStringLiteral("Insufficient balance")
                                                                              : QStringLiteral("Invalid play id"));
    }
    QJsonObject reply = issued.fields;
    reply.insert(QStringLiteral("status"), true);
    reply.insert(QStringLiteral("credit"), toPoints(booked.value->balance));
    reply.insert(QStringLiteral("play_id"), double(booked.value->nextPlayId));
    return { reply, std::nullopt };
}

void SpinRouletteService::addControlActions(ControlService &control)
{
    control.addAction(QStringLiteral("set-win-setting"), [this](const QJsonObject &r) { return setWinSetting(r); });
}

QJsonObject SpinRouletteService::setWinSetting(const QJsonObject &request)
{
    return applyWinSetting(m_store.accounts(), m_store.settings(), request);
}

QJsonObject applyWinSetting(AccountStore &accounts, SettingsStore &settings, const QJsonObject &request)
{
    const auto account = accounts.accountByName(request.value(QStringLiteral("username")).toString());
    if (!account)
        return ControlService::error(QStringLiteral("no such account"));
    // Starts from a fresh SpinSetting, so a margin or target user that does not belong to the new
    // setting is not carried over from the old one. Nothing is stored until the checks below have
    // passed.
    SpinSetting setting;
    setting.setting = request.value(QStringLiteral("setting")).toString();
    if (!isSpinSettingName(setting.setting))
        return ControlService::error(QStringLiteral("unknown setting"));
    if (setting.setting == Percentage) {
        const QJsonValue margin = request.value(QStringLiteral("margin"));
        const Cents cents = toCents(margin.toDouble());
        if (!margin.isDouble() || !isStorableAmount(cents))
            return ControlService::error(QStringLiteral("margin must be an amount of 0 or more"));
        setting.margin = cents;
    }
    if (setting.setting == PlayerSetting) {
        const auto target = accounts.accountByName(request.value(QStringLiteral("user")).toString());
        setting.userSetting = request.value(QStringLiteral("user_setting")).toString();
        if (!target)
            return ControlService::error(QStringLiteral("no such user"));
        // The device reads a margin only beside "percentage" itself, and a user setting is
        // never resolved twice: either would leave the device and this check on different pockets.
        if (!isSpinSettingName(setting.userSetting) || setting.userSetting == Percentage
            || setting.userSetting == PlayerSetting)
            return ControlService::error(QStringLiteral("user_setting must be a setting other than percentage"));
        // The target is kept by account id, which nextSettings sends out as "user" and hands to
        // resolvedSetting beside the player's own id.
        setting.targetUser = target->id;
    }
    if (!settings.setSpinSetting(account->id, setting))
        return ControlService::error(QStringLiteral("database error"));
    return ControlService::ok();
}

} // namespace arcade::server
