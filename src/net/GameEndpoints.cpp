/*
 * Translates between the games and the server's play requests: the ticket builders check a ticket
 * completely before writing a field, and the readers turn a reply text into one typed outcome, or
 * nothing when it cannot be read. The game id steers most of this, since the rule table supplies
 * the spot and pocket counts that bound the lists and results, and the number wheel uses other
 * reply keys than the remaining timed games. Readers of accepted replies collect their fields as
 * optionals and test them before building the result, so no half-filled result leaves here.
 * Nothing is stored between calls.
 */
#include "net/GameEndpoints.h"

#include "net/ReplyReader.h"

#include <QJsonArray>

#include <cmath>
#include <initializer_list>

namespace gameid {

// An id the rule table does not know counts as not timed, so the builders and readers that ask
// here first turn it away.
bool isTimedGame(const QString &gameId)
{
    const arcade::rules::GameEntry *game = arcade::rules::findGame(gameId);
    return game && game->startedByLobby;
}

// Gives 0 for an unknown id, which an empty ticket would match; timedPlayBetFields therefore asks
// isTimedGame before it compares sizes.
int ticketSpotCount(const QString &gameId)
{
    const arcade::rules::GameEntry *game = arcade::rules::findGame(gameId);
    return game ? game->spotCount : 0;
}

// Pockets are numbered from 0, so the highest valid result is this count minus 1. An unknown id
// gives 0, which leaves no valid pocket.
int pocketCount(const QString &gameId)
{
    const arcade::rules::GameEntry *game = arcade::rules::findGame(gameId);
    return game ? game->pocketCount : 0;
}

} // namespace gameid

namespace {

// Lies just below pocket 0, so a history or win position can admit it by widening the range check
// by one instead of needing a separate test.
constexpr int NoResult = -1;
bool isTable(const QString &gameId)
{
    const arcade::rules::GameEntry *game = arcade::rules::findGame(gameId);
    return game && game->kind == arcade::rules::GameKind::TimedRoulette;
}

// Every id other than the number wheel gets the table key, so callers must already have ruled out
// games that are not timed.
QString historyKey(const QString &gameId, const QString &wheelKey, const QString &tableKey)
{
    return gameId == gameid::NumberWheel ? wheelKey : tableKey;
}

// Zero is allowed because a ticket lists every spot of the game, including those without a stake.
// The finite test keeps NaN and infinity out of the number text sent to the server.
bool isBet(double value)
{
    return std::isfinite(value) && value >= 0;
}

// reply::number lets a JSON infinity through; no game can use one.
std::optional<double> finiteNumber(const QJsonValue &value)
{
    const auto number = reply::number(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<double> finiteNumber(const QJsonObject &object, const QString &key)
{
    return finiteNumber(object.value(key));
}

// A whole number within [lowest, highest], sent as a number or as a string holding one.
std::optional<int> integerIn(const QJsonValue &value, int lowest, int highest)
{
    // The finite check runs first, so the whole-number test never has to deal with NaN or
    // infinity.
    const auto number = finiteNumber(value);
    return number ? reply::wholeIn(*number, lowest, highest) : std::nullopt;
}

bool isAbsent(const QJsonObject &object, const QString &key)
{
    // A JSON null is treated like a missing key, so it leads to the fallback and does not make the
    // reply unreadable.
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

// A key that may be missing: the fallback then, nothing when present but malformed.
std::optional<double> optionalNumber(const QJsonObject &object, const QString &key, double fallback)
{
    return isAbsent(object, key) ? fallback : finiteNumber(object, key);
}

std::optional<int> optionalInteger(const QJsonObject &object, const QString &key, int lowest, int highest, int fallback)
{
    // The fallback is returned without a range check, so the caller has to pick one that suits its
    // own range.
    return isAbsent(object, key) ? fallback : integerIn(object.value(key), lowest, highest);
}

// The number wheel's centre state, 1 when the reply leaves it out.
std::optional<int> wheelBonusVariable(const QJsonObject &object, const QString &key)
{
    // A sent 0 stays 0 and is not confused with a missing key, which reads as 1. A value such as
    // 1001 is out of range and makes the whole reply unreadable.
    return optionalInteger(object, key, 0, 1000, 1);
}

// The object of a reply to a request only a timed game makes; nothing for another game.
std::optional<QJsonObject> timedGameObject(const QString &text, const QString &gameId)
{
    if (!gameid::isTimedGame(gameId))
        return std::nullopt;
    return reply::parseObject(text);
}

// Results newest first, each a number the game can show (or -1). An empty list means the
// same as [-1], and reading it so spares every user a test for an empty history.
std::optional<QList<int>> resultHistory(const QJsonObject &object, const QString &key, int highest)
{
    const auto entries = reply::array(object, key);
    if (!entries)
        return std::nullopt;
    QList<int> history;
    history.reserve(entries->size());
    for (const QJsonValue &entry : *entries) {
        // One bad entry rejects the list, since skipping it would move the older results up a
        // place. With a highest of 36, [12, -1, 0] is taken as it stands and [12, 37] gives
        // nothing.
        const auto number = integerIn(entry, NoResult, highest);
        if (!number)
            return std::nullopt;
        history.append(*number);
    }
    if (history.isEmpty())
        history.append(NoResult);
    return history;
}

std::optional<QList<double>> spotAmounts(const QJsonObject &object, const QString &key, int count)
{
    const auto entries = reply::array(object, key);
    // The length must match exactly because each amount belongs to the spot at the same index; a
    // shorter or longer list could not be assigned to spots.
    if (!entries || entries->size() != count)
        return std::nullopt;
    QList<double> amounts;
    amounts.reserve(count);
    for (const QJsonValue &entry : *entries) {
        const auto amount = finiteNumber(entry);
        if (!amount || *amount < 0)
            return std::nullopt;
        amounts.append(*amount);
    }
    return amounts;
}

// Copies the values unchecked and in whatever JSON type they came, so whoever reads them later
// must validate them. A key missing from the reply stays missing here and is not stored as null.
QJsonObject storedKeys(const QJsonObject &object, std::initializer_list<QString> keys)
{
    QJsonObject stored;
    for (const QString &key : keys)
        if (object.contains(key))
            stored.insert(key, object.value(key));
    return stored;
}

// An empty list adds up to 0. The ticket builders pass the same list they write as bet_values, so
// the total and the single stakes agree.
double sum(const QList<double> &values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

std::optional<SpinSettings> readSpinSettings(const QJsonObject &object)
{
    SpinSettings settings;
    const auto setting = reply::text(object, QStringLiteral("setting"));
    const auto autoBonus = optionalNumber(object, QStringLiteral("auto_bonus"), 0);
    const auto bonus = optionalNumber(object, QStringLiteral("bonus"), 1);
    if (!setting || !autoBonus || !bonus)
        return std::nullopt;
    settings.setting = *setting;
    settings.autoBonus = *autoBonus;
    settings.bonus = *bonus;
    // The margin is looked at only under this setting; with another one, a missing or malformed
    // margin does not spoil the reply and the field keeps its default.
    if (settings.setting == SpinSettings::Percentage) {
        // The outcome generator cannot work without the margin.
        const auto margin = finiteNumber(object, QStringLiteral("margin"));
        if (!margin)
            return std::nullopt;
        settings.margin = *margin;
    }
    if (settings.setting == SpinSettings::PlayerSetting) {
        // Without a readable target the setting simply aims at nobody.
        settings.user = finiteNumber(object, QStringLiteral("user"));
        // The empty text used when the key is missing is what makes effectiveSetting fall back to
        // the general setting.
        settings.userSetting = reply::text(object, QStringLiteral("user_setting")).value_or(QString());
    }
    return settings;
}

// A play id as the screen shows it and later tickets send it back.
std::optional<QString> playId(const QJsonObject &object)
{
    // Text and number forms lead to the same id, so 150 and "150" both give "150". An empty string
    // counts as no id, in line with spinPlayBetFields, which refuses a ticket without one.
    const QJsonValue value = object.value(QStringLiteral("play_id"));
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return shortestNumber(value.toDouble());
    return std::nullopt;
}

// A text field of a recalled round: a string, or a number in its shortest form; only
// printable characters, at most `length` of them.
std::optional<QString> recallText(const QJsonValue &value, int length)
{
    QString raw;
    if (value.isString())
        raw = value.toString();
    else if (value.isDouble() && std::isfinite(value.toDouble()))
        raw = shortestNumber(value.toDouble());
    else
        return std::nullopt;
    // The limit counts kept characters, not those read: with a length of 3, "a", a line break and
    // "bcd" give "abc". The loop sees single UTF-16 units, and halves of a surrogate pair are not
    // printable, so characters such as emoji drop out. A text with nothing printable becomes an
    // empty string, which still counts as read.
    QString kept;
    for (const QChar ch : raw) {
        if (kept.size() == length)
            break;
        if (ch.isPrint())
            kept.append(ch);
    }
    return kept;
}

std::optional<double> recallAmount(const QJsonObject &object, const QString &key, double lowest)
{
    // Both bounds are inclusive. The caller chooses the lower one, while the upper one is the same
    // for every amount.
    const auto amount = finiteNumber(object, key);
    if (!amount || *amount < lowest || *amount > RecallAmountLimit)
        return std::nullopt;
    return amount;
}

std::optional<RecalledRound> readRecalledRound(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto time = recallText(object.value(QStringLiteral("time")), RecallTimeLength);
    const auto round = recallText(object.value(QStringLiteral("round")), RecallRoundLength);
    const auto result = recallText(object.value(QStringLiteral("result")), RecallResultLength);
    const auto stake = recallAmount(object, QStringLiteral("stake"), 0);
    const auto win = recallAmount(object, QStringLiteral("win"), 0);
    // A balance may be negative down to the limit, unlike the stake and the win, which start at 0.
    const auto balance = recallAmount(object, QStringLiteral("balance"), -RecallAmountLimit);
    const QJsonValue open = object.value(QStringLiteral("open"));
    // The open flag must be a real JSON boolean; 1 or "true" makes the round unreadable, as does
    // any other field that failed above.
    if (!time || !round || !result || !stake || !win || !balance || !open.isBool())
        return std::nullopt;
    // An open round has its result blanked, whatever the server sent. The result key must still
    // have been readable, because the test above does not exempt open rounds.
    return RecalledRound { *time, *round, *stake, open.toBool() ? QString() : *result, *win, *balance, open.toBool() };
}

} // namespace

// Writes a JSON array without spaces, for example "[10,0,2.5]", and "[]" for an empty list. NaN
// and infinity have no JSON form, so callers must exclude them first, as both ticket builders do.
QString numberArrayText(const QList<double> &values)
{
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += shortestNumber(values[i]);
    }
    return text + QLatin1Char(']');
}

bool isFullHouse(const QList<double> &betValues)
{
    // Without this test an empty list would pass the loop and count as a full house.
    if (betValues.isEmpty())
        return false;
    for (double value : betValues)
        if (!(value > 0))
            return false;
    return true;
}

QString nextDrawHoursMinutes(const QString &timestamp)
{
    // The time occupies positions 11 to 15, as in "YYYY-MM-DD 13:45:00", so 16 characters are the
    // least that hold it. The character at position 10 is not checked, so a space or a "T" both
    // work.
    if (timestamp.size() < 16)
        return {};
    const QString hoursMinutes = timestamp.mid(11, 5);
    // Compares with the plain characters 0 to 9, so digits of other scripts are rejected. It
    // indexes without a bounds check, relying on the length test above.
    const auto digit
        = [&](int i) { return hoursMinutes[i] >= QLatin1Char('0') && hoursMinutes[i] <= QLatin1Char('9'); };
    if (!digit(0) || !digit(1) || hoursMinutes[2] != QLatin1Char(':') || !digit(3) || !digit(4))
        return {};
    return hoursMinutes;
}

QList<double> betValues(const QList<TicketSpot> &spots)
{
    QList<double> values;
    values.reserve(spots.size());
    for (const TicketSpot &spot : spots)
        values.append(spot.bet);
    return values;
}

// Gives for each pocket the total paid if it wins. A stake of 10 at payout 36 on pocket 5, plus 20
// at payout 2 on pockets 1, 3 and 5, gives 360 + 40 = 400 for pocket 5, 40 for pockets 1 and 3,
// and 0 elsewhere. A negative pocket count gives an empty list.
QList<double> winValues(const QList<TicketSpot> &spots, int pocketCount)
{
    QList<double> wins(qMax(pocketCount, 0), 0.0);
    // The outer loop visits only real pockets, so a covered number outside the range adds nothing,
    // and a pocket listed twice in one spot is paid once.
    for (int pocket = 0; pocket < wins.size(); ++pocket)
        for (const TicketSpot &spot : spots)
            if (spot.covered.contains(pocket))
                wins[pocket] += spot.bet * spot.payout;
    return wins;
}

FormFields startGameFields(double uid, const QString &gameId)
{
    FormFields fields;
    fields.add(QStringLiteral("uid"), uid).add(QStringLiteral("game_id"), gameId);
    return fields;
}

FormFields preStartFields(const QString &gameId)
{
    FormFields fields;
    fields.add(QStringLiteral("game_id"), gameId);
    return fields;
}

FormFields drawBetFields(double uid, const QString &gameId, const QString &dev)
{
    FormFields fields;
    fields.add(QStringLiteral("uid"), uid).add(QStringLiteral("game_id"), gameId).add(QStringLiteral("dev"), dev);
    return fields;
}

FormFields claimAllBetFields(double uid, const QString &gameId, const QString &dev)
{
    // Shares its fields with the draw request, so a field added to drawBetFields is sent with
    // claims as well.
    return drawBetFields(uid, gameId, dev);
}

FormFields updateTimeFields(const QString &gameId)
{
    // The time and recall requests both reuse the prestart fields, so a change to preStartFields
    // reaches all three.
    return preStartFields(gameId);
}

FormFields recallFields(const QString &gameId)
{
    return preStartFields(gameId);
}

std::optional<FormFields> timedPlayBetFields(const TimedTicket &ticket)
{
    // The game is checked before the size because an unknown id has a spot count of 0 and would
    // let an empty ticket pass.
    if (!gameid::isTimedGame(ticket.gameId) || ticket.spots.size() != gameid::ticketSpotCount(ticket.gameId))
        return std::nullopt;
    const int pockets = gameid::pocketCount(ticket.gameId);
    for (const TicketSpot &spot : ticket.spots) {
        if (!isBet(spot.bet) || !std::isfinite(spot.payout))
            return std::nullopt;
        // winValues would silently leave out a pocket beyond the wheel and understate the possible
        // win, so such a ticket is refused as a whole.
        for (int pocket : spot.covered)
            if (pocket < 0 || pocket >= pockets)
                return std::nullopt;
    }
    // Taken once and used for bet_values, total_bet and house, so the three always describe the
    // same stakes.
    const QList<double> bets = betValues(ticket.spots);
    FormFields fields;
    fields.add(QStringLiteral("uid"), ticket.uid)
        .add(QStringLiteral("game_id"), ticket.gameId)
        .add(QStringLiteral("dev"), ticket.dev)
        .add(QStringLiteral("print_stat"), 1)
        .add(QStringLiteral("bet_values"), numberArrayText(bets));
    // Only timed roulette sends the wins per pocket; for other timed games the covered pockets are
    // checked above but not sent.
    if (isTable(ticket.gameId))
        fields.add(QStringLiteral("win_values"), numberArrayText(winValues(ticket.spots, pockets)));
    fields.add(QStringLiteral("current_balance"), ticket.currentBalance)
        .add(QStringLiteral("total_bet"), sum(bets))
        .add(QStringLiteral("house"), isFullHouse(bets));
    return fields;
}

std::optional<FormFields> spinPlayBetFields(const SpinTicket &ticket)
{
    // Every check comes before the first field, so a refused ticket yields nothing at all. isBet
    // serves for the win too, since it must likewise be finite and not negative, and 0 stands for
    // a lost spin.
    if (ticket.betValues.size() != gameid::ticketSpotCount(gameid::SpinRoulette) || ticket.playId.isEmpty()
        || !isBet(ticket.won) || ticket.winPosition < 0
        || ticket.winPosition >= gameid::pocketCount(gameid::SpinRoulette))
        return std::nullopt;
    for (double bet : ticket.betValues)
        if (!isBet(bet))
            return std::nullopt;
    FormFields fields;
    // Unlike a timed ticket, this one reports the outcome along with the stakes, and its total
    // goes under "bet" instead of "total_bet".
    fields.add(QStringLiteral("uid"), ticket.uid)
        .add(QStringLiteral("game_id"), gameid::SpinRoulette)
        .add(QStringLiteral("dev"), ticket.dev)
        .add(QStringLiteral("bet_values"), numberArrayText(ticket.betValues))
        .add(QStringLiteral("current_balance"), ticket.currentBalance)
        .add(QStringLiteral("bet"), sum(ticket.betValues))
        .add(QStringLiteral("uniqid"), ticket.playId)
        .add(QStringLiteral("won"), ticket.won)
        .add(QStringLiteral("win_position"), ticket.winPosition)
        .add(QStringLiteral("bonus"), 1);
    return fields;
}

std::optional<StartGameReply> readStartGameReply(const QString &text, const QString &gameId)
{
    const auto object = timedGameObject(text, gameId);
    if (!object)
        return std::nullopt;
    // A refusal is read before any game field, so it need not carry them.
    if (!reply::isSuccess(*object))
        return reply::refusal<StartGameRefused>(*object);

    const int highest = gameid::pocketCount(gameId) - 1;
    const bool wheel = gameId == gameid::NumberWheel;
    const auto credit = finiteNumber(*object, QStringLiteral("usercredit"));
    const auto gameTime = integerIn(object->value(QStringLiteral("gametime")), 0, DrawCycleSeconds);
    // The win position may be -1 here, whereas readDrawBetReply insists on a real pocket.
    const auto winPosition = integerIn(object->value(QStringLiteral("winposition")), NoResult, highest);
    const auto totalBet = finiteNumber(*object, QStringLiteral("totalbet"));
    const auto winAmount = finiteNumber(*object, QStringLiteral("winamount"));
    const auto flag = finiteNumber(*object, QStringLiteral("flag"));
    // One amount per spot in ticket order is required, so a list made for a different layout
    // cannot be mistaken for this game's stakes.
    const auto playDetails = spotAmounts(*object, QStringLiteral("playdetails"), gameid::ticketSpotCount(gameId));
    const auto history = resultHistory(
        *object, historyKey(gameId, QStringLiteral("dravelhistory"), QStringLiteral("roulhistory")), highest);
    const auto nextDraw
        = reply::text(*object, historyKey(gameId, QStringLiteral("dravelnextdraw"), QStringLiteral("roulnextdraw")));
    // Each kind of game reads only its own bonus key, and the other value is fixed at 1. The plain
    // 1 becomes a filled optional, so the joint test below works for both kinds and a stray key of
    // the other kind is never looked at.
    const auto bonusVariable = wheel ? wheelBonusVariable(*object, QStringLiteral("dravelbonus_variable")) : 1;
    const auto bonus = wheel ? 1.0 : optionalNumber(*object, QStringLiteral("bonus"), 1);
    if (!credit || !gameTime || !winPosition || !totalBet || !winAmount || !flag || !playDetails || !history
        || !nextDraw || !bonusVariable || !bonus)
        return std::nullopt;
    const QJsonObject stored = wheel
        ? storedKeys(*object,
            { QStringLiteral("dravelwinposition"), QStringLiteral("gameplay"), QStringLiteral("dravelbonus_history"),
                QStringLiteral("draveltime_history") })
        : storedKeys(*object,
            { QStringLiteral("dravelwinposition"), QStringLiteral("gameplay"), QStringLiteral("roulbonus_history") });
    return StartGameAccepted { *credit, *gameTime, *winPosition, *totalBet, *winAmount, *flag, *playDetails, *history,
        *nextDraw, *bonusVariable, *bonus, stored };
}

QString SpinSettings::effectiveSetting(double uid) const
{
    // The personal setting applies only when all four conditions hold. With user 7 and a personal
    // setting, uid 7 gets that setting and uid 8 gets the general one, as does everyone when the
    // personal text is empty.
    if (setting == PlayerSetting && user && *user == uid && !userSetting.isEmpty())
        return userSetting;
    return setting;
}

std::optional<PreStartReply> readPreStartReply(const QString &text, const QString &gameId)
{
    // Only these three games are accepted; the number wheel is turned away before its text is even
    // parsed.
    if (gameId != gameid::LiveRoulette && gameId != gameid::SpinRoulette && gameId != gameid::ThreeWheel)
        return std::nullopt;
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    if (!reply::isSuccess(*object))
        return reply::refusal<PreStartRefused>(*object);
    const auto credit = finiteNumber(*object, QStringLiteral("credit"));
    const auto play = playId(*object);
    if (!credit || !play)
        return std::nullopt;
    // The empty game id and the absent spin settings stay as they are for games that do not use
    // them. Below, the three-wheel game must supply the first and spin roulette the second, or the
    // whole reply is unreadable.
    PreStartAccepted accepted { *credit, *play, {}, std::nullopt };
    if (gameId == gameid::ThreeWheel) {
        const auto tripleGameId = reply::text(*object, QStringLiteral("triple_game_id"));
        if (!tripleGameId)
            return std::nullopt;
        accepted.tripleGameId = *tripleGameId;
    }
    if (gameId == gameid::SpinRoulette) {
        accepted.spin = readSpinSettings(*object);
        if (!accepted.spin)
            return std::nullopt;
    }
    return accepted;
}

std::optional<TimedPlayBetReply> readTimedPlayBetReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    const QJsonValue status = object->value(QStringLiteral("status"));
    // A readable object whose status is missing or not a boolean is reported as an outcome of its
    // own, so the caller can tell an answer of unclear meaning from text that could not be parsed.
    if (!status.isBool())
        return TicketStatusUnknown {};
    if (status.toBool())
        return TicketAccepted {};
    const auto msg = reply::text(*object, QStringLiteral("msg"));
    if (!msg)
        return std::nullopt;
    // Tested before the credit is read, because an expired ticket needs no balance, while any
    // other refusal without a credit is unreadable. The match is exact, including the capital
    // letter.
    if (*msg == QStringLiteral("Expired"))
        return TicketExpired {};
    const auto credit = finiteNumber(*object, QStringLiteral("credit"));
    if (!credit)
        return std::nullopt;
    return TicketRefused { *msg, *credit };
}

// Reads the play id and settings with the same helpers as the prestart reply, so both replies obey
// the same rules and a change to either helper affects both.
std::optional<SpinPlayBetReply> readSpinPlayBetReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    if (!reply::isSuccess(*object))
        return reply::refusal<SpinBetRefused>(*object);
    const auto credit = finiteNumber(*object, QStringLiteral("credit"));
    const auto play = playId(*object);
    const auto settings = readSpinSettings(*object);
    if (!credit || !play || !settings)
        return std::nullopt;
    return SpinBetAccepted { *credit, *play, *settings };
}

std::optional<DrawBetReply> readDrawBetReply(const QString &text, const QString &gameId)
{
    const auto object = timedGameObject(text, gameId);
    if (!object)
        return std::nullopt;
    const QJsonValue status = object->value(QStringLiteral("status"));
    // Must come before the success test: the status is a text here, and the branch below would
    // report a draw still pending as DrawIgnored.
    if (status == QJsonValue(QStringLiteral("wait")))
        return DrawWait {};
    if (!reply::isSuccess(*object)) {
        const QJsonValue msg = object->value(QStringLiteral("msg"));
        // Only these two spellings count as a failed draw. Any other message, or none, gives
        // DrawIgnored, so an unfamiliar refusal is still a readable outcome.
        if (msg == QJsonValue(QStringLiteral("fail")) || msg == QJsonValue(QStringLiteral("Fail")))
            return DrawFailed {};
        return DrawIgnored {};
    }

    const int highest = gameid::pocketCount(gameId) - 1;
    const bool wheel = gameId == gameid::NumberWheel;
    const auto credit = finiteNumber(*object, QStringLiteral("usercredit"));
    // The range starts at 0, not at -1, because a successful draw must name a pocket; without one
    // the reply is unreadable.
    const auto winNumber = integerIn(object->value(QStringLiteral("win_number")), 0, highest);
    const auto winAmount = finiteNumber(*object, QStringLiteral("win_amount"));
    // Required here, whereas the bonus in the start reply may be missing and then counts as 1.
    const auto gameBonus = finiteNumber(*object, QStringLiteral("gamebonus"));
    const auto nextDraw = reply::text(*object, QStringLiteral("next_draw"));
    const auto history = resultHistory(
        *object, historyKey(gameId, QStringLiteral("dravelhistory"), QStringLiteral("amruolhistory")), highest);
    const auto bonusVariable = wheel ? wheelBonusVariable(*object, QStringLiteral("bonus_variable")) : 1;
    if (!credit || !winNumber || !winAmount || !gameBonus || !nextDraw || !history || !bonusVariable)
        return std::nullopt;
    const QJsonObject stored = wheel
        ? storedKeys(*object,
            { QStringLiteral("gameplay"), QStringLiteral("fortune_finalposition"),
                QStringLiteral("dravelhistory_bonus") })
        : storedKeys(*object, { QStringLiteral("gameplay"), QStringLiteral("amruolhistory_bonus") });
    return DrawResult { *credit, *winNumber, *winAmount, *gameBonus, *nextDraw, *bonusVariable, *history, stored };
}

std::optional<ClaimAllBetReply> readClaimAllBetReply(const QString &text, const QString &gameId)
{
    const auto object = timedGameObject(text, gameId);
    if (!object)
        return std::nullopt;
    // The server's message is dropped, so a caller sees only that the win was not booked; text
    // that cannot be parsed has already given nothing above.
    if (!reply::isSuccess(*object))
        return WinNotBooked {};
    const int highest = gameid::pocketCount(gameId) - 1;
    const auto credit = finiteNumber(*object, QStringLiteral("credit"));
    const auto history = resultHistory(
        *object, historyKey(gameId, QStringLiteral("dravelhistory"), QStringLiteral("amruolhistory")), highest);
    // Games other than timed roulette get 1 without a look at the key, so a malformed bonus cannot
    // make their claim unreadable.
    const auto bonus = isTable(gameId) ? optionalNumber(*object, QStringLiteral("bonus"), 1) : 1.0;
    if (!credit || !history || !bonus)
        return std::nullopt;
    return WinBooked { *credit, *history, *bonus };
}

std::optional<int> readUpdateTimeReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    // The status is not consulted: a valid number of seconds is enough, and one below 0 or beyond
    // the draw cycle gives nothing.
    return integerIn(object->value(QStringLiteral("seconds")), 0, DrawCycleSeconds);
}

std::optional<QList<RecalledRound>> readRecallReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object || !reply::isSuccess(*object))
        return std::nullopt;
    const auto entries = reply::array(*object, QStringLiteral("rounds"));
    if (!entries)
        return std::nullopt;
    QList<RecalledRound> rounds;
    for (const QJsonValue &entry : *entries) {
        // The limit is tested before an entry is read, so malformed rounds beyond it do no harm,
        // while one within it rejects the whole reply. An empty array gives an empty list, which
        // differs from nothing.
        if (rounds.size() == RecallRoundLimit)
            break;
        const auto round = readRecalledRound(entry);
        if (!round)
            return std::nullopt;
        rounds.append(*round);
    }
    return rounds;
}
