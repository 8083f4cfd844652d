#pragma once

#include "feedpeer.h"
#include "games/liveroulette.h"
#include "serverharness.h"

#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <memory>
#include <utility>

namespace arcade::server::test {

// The real server with a logged-in player, and what every game sends it, built as that game's
// client builds it: the tickets of 23, 32 and 33, the spin report of 11, the bets message of 9 on
// its feed and the board of 8 on its bet port. Each builder takes the stake list as it is to go
// out, so a test can put any entry there.
class AllGamesFixture : public ::testing::Test
{
protected:
    using Fields = QList<std::pair<QString, QString>>;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
        const QJsonObject login
            = h.post(QStringLiteral("/game/gamelogin?0.25"), "username=QXdemo&password=demo1234&store_id=1&dev=2")
                  .json();
        token = login.value(QStringLiteral("api_token")).toString();
        uid = qint64(login.value(QStringLiteral("userid")).toDouble());
        ASSERT_FALSE(token.isEmpty());
        // Enough for a stake of every game, and for the stakes the tests put on.
        ASSERT_TRUE(h.control(QStringLiteral("add-pending-credit"),
                         { { QStringLiteral("username"), QStringLiteral("QXdemo") }, { QStringLiteral("amount"), 1000 },
                             { QStringLiteral("from"), QStringLiteral("test") },
                             { QStringLiteral("type"), QStringLiteral("test") } })
                        .json()
                        .value(QStringLiteral("ok"))
                        .toBool());
        ASSERT_EQ(call(QStringLiteral("/game/addpendingcredit"), { { QStringLiteral("all"), QStringLiteral("1") } })
                      .value(QStringLiteral("status")),
            QJsonValue(true));
        // Each game's draw open: 40 seconds left on the timed games, 52 on the live table, the
        // three-wheel countdown just begun.
        ASSERT_TRUE(liveCyclePosition(h.clock().nowMs(), h.server().liveRoulette().timing()).drawOpen());
    }

    static QString form(const Fields &fields)
    {
        QUrlQuery query;
        for (const auto &[key, value] : fields)
            query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
        return query.toString(QUrl::FullyEncoded);
    }
    QJsonObject call(const QString &path, const Fields &fields, const QString &withToken = {})
    {
        return h
            .post(QStringLiteral("%1?api_token=%2").arg(path, withToken.isEmpty() ? token : withToken),
                form(fields).toUtf8())
            .json();
    }

    static QJsonArray zeros(int count)
    {
        QJsonArray values;
        for (int i = 0; i < count; ++i)
            values.append(0);
        return values;
    }
    static QJsonArray oneStake(int count, double stake)
    {
        QJsonArray values = zeros(count);
        values[0] = stake;
        return values;
    }
    static QString text(const QJsonArray &array)
    {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    static int spotCount(const QString &game)
    {
        return game == QLatin1String("23") ? 10 : game == QLatin1String("33") ? 161 : 156;
    }

    // A timed game's ticket; bet_values as raw text, so that a test can send what JSON cannot.
    QJsonObject playBet(const QString &game, const QString &betValues, const QString &total, const QString &with = {})
    {
        return call(QStringLiteral("/game/playbet"),
            { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), game },
                { QStringLiteral("dev"), QStringLiteral("2") }, { QStringLiteral("print_stat"), QStringLiteral("1") },
                { QStringLiteral("bet_values"), betValues }, { QStringLiteral("current_balance"), QStringLiteral("0") },
                { QStringLiteral("total_bet"), total }, { QStringLiteral("house"), QStringLiteral("false") } },
            with);
    }
    QJsonObject ticket(const QString &game, const QString &with = {})
    {
        return playBet(game, text(oneStake(spotCount(game), 10)), QStringLiteral("10"), with);
    }
    QJsonObject prestart(const QString &game, const QString &with = {})
    {
        return call(QStringLiteral("/game/prestart"), { { QStringLiteral("game_id"), game } }, with);
    }
    // A spin report of 11 under the default setting: red 10 loses on 15.
    QJsonObject spin(const QString &playId, const QString &betValues, const QString &bet, const QString &won = "0",
        const QString &position = "15", const QString &with = {})
    {
        return call(QStringLiteral("/game/playbet"),
            { { QStringLiteral("game_id"), QStringLiteral("11") }, { QStringLiteral("uid"), QString::number(uid) },
                { QStringLiteral("dev"), QStringLiteral("2") }, { QStringLiteral("uniqid"), playId },
                { QStringLiteral("bet"), bet }, { QStringLiteral("bet_values"), betValues },
                { QStringLiteral("current_balance"), QStringLiteral("0") }, { QStringLiteral("won"), won },
                { QStringLiteral("win_position"), position }, { QStringLiteral("bonus"), QStringLiteral("1") } },
            with);
    }
    static QJsonArray redBoard(double stake)
    {
        QJsonArray values = zeros(156);
        values[redSpot()] = stake;
        return values;
    }
    static int redSpot()
    {
        const QList<rules::roulette::Spot> &spots = rules::roulette::spots(rules::roulette::Layout::SingleZero);
        for (qsizetype i = 0; i < spots.size(); ++i)
            if (spots[i].name == QLatin1String("objRed"))
                return int(i);
        return -1;
    }

    // The three-wheel board: 10 singles, 100 doubles and ten windows of 100 triples, in one list.
    QJsonObject wheelBoard(const QJsonArray &stakes, const QJsonValue &total, double playId, const QString &with = {})
    {
        QJsonObject board { { QStringLiteral("hello"), QStringLiteral("values") },
            { QStringLiteral("api_token"), with.isEmpty() ? token : with }, { QStringLiteral("uid"), double(uid) },
            { QStringLiteral("uniqid"), playId }, { QStringLiteral("total_bet"), total },
            { QStringLiteral("current_balance"), 0 } };
        const auto part = [&stakes](qsizetype from, qsizetype count) {
            QJsonArray values;
            for (qsizetype i = from; i < from + count && i < stakes.size(); ++i)
                values.append(stakes.at(i));
            return values;
        };
        // A list one entry short or long shows in the part where it falls: the last window.
        board.insert(QStringLiteral("single_betvalues"), part(0, 10));
        board.insert(QStringLiteral("double_betvalues"), part(10, 100));
        for (int n = 0; n < 10; ++n)
            board.insert(QStringLiteral("tripple_betvalues_%1").arg(n), part(110 + n * 100, n == 9 ? 101 : 100));
        return board;
    }
    QJsonObject wheelBet(const QJsonObject &board) { return wheelBetRaw(board); }
    QJsonObject wheelBetRaw(const QJsonObject &board, const QByteArray &rawTest1 = {})
    {
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/index").arg(h.server().threeWheelBetPort()));
        QUrlQuery query;
        const QByteArray json = rawTest1.isEmpty() ? QJsonDocument(board).toJson(QJsonDocument::Compact) : rawTest1;
        query.addQueryItem(
            QStringLiteral("test1"), QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(json))));
        return ServerHarness::wait(h.network().post(h.request(url, "application/x-www-form-urlencoded"),
                                       query.toString(QUrl::FullyEncoded).toUtf8()))
            .json();
    }

    std::unique_ptr<Peer> greeted(FeedListener *feed, const QString &with = {})
    {
        auto peer = std::make_unique<Peer>(h.clientTls());
        EXPECT_TRUE(peer->connectTo(feed->port()));
        peer->sendMessage(QJsonDocument(QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                                            { QStringLiteral("api_token"), with.isEmpty() ? token : with } })
                              .toJson(QJsonDocument::Compact));
        return peer;
    }
    // Greeted and told the running draw: admitted.
    std::unique_ptr<Peer> admitted(FeedListener *feed)
    {
        auto peer = greeted(feed);
        EXPECT_TRUE(pumpUntil([&] { return !peer->messages.isEmpty() || peer->closed(); }));
        EXPECT_FALSE(peer->closed());
        return peer;
    }
    static QByteArray liveBets(const QByteArray &betValues, const QByteArray &total, const QJsonValue &playId)
    {
        return "{\"hello\":\"values\",\"bet_values\":" + betValues + ",\"total_bet\":" + total
            + ",\"uniqid\":" + QJsonDocument(QJsonArray { playId }).toJson(QJsonDocument::Compact).mid(1).chopped(1)
            + ",\"win_values\":[]}";
    }
    // Sends a bets message and waits until the server read it or closed the connection.
    void sendLiveBets(Peer &peer, const QByteArray &message)
    {
        const int read = h.server().liveRoulette().betsRead();
        peer.sendMessage(message);
        ASSERT_TRUE(pumpUntil([&] { return h.server().liveRoulette().betsRead() > read || peer.closed(); }));
    }

    // Balance and ledger rows of the player, to show nothing was booked.
    struct Books {
        Cents balance = 0;
        qsizetype rows = 0;
        bool operator==(const Books &other) const { return balance == other.balance && rows == other.rows; }
    };
    Books books()
    {
        const auto account = h.server().store().accounts().accountById(uid);
        return { account ? account->balance : -1, h.server().store().ledger().ledgerRows(uid, 100000).size() };
    }
    bool audited()
    {
        const auto check = h.server().store().ledger().ledgerCheck(uid);
        return check && check.value->balance == check.value->ledgerSum;
    }

    ServerHarness h;
    QString token;
    qint64 uid = 0;
};

} // namespace arcade::server::test
