// The control port's JSON: any body for any action, through the router as the port runs it, on
// a store in memory. Whatever the body, the answer is a JSON object saying ok or not, and every
// account it names still reconciles with its ledger within the maximum amount.
// Input: the first byte picks the action, the rest is the body.
#include "ServerFuzz.h"

#include "common/clock.h"
#include "common/passwordhash.h"
#include "front/routes.h"
#include "games/gameservice.h"
#include "games/resultsource.h"
#include "operator/controlservice.h"
#include "operator/serversettings.h"
#include "store/store.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using namespace arcade::server;

class FixedClock final : public Clock
{
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

class FirstPocket final : public ResultSource
{
public:
    int nextResult(const QString &, int) override { return 0; }
};

const char *const Actions[] = { "create-account", "add-pending-credit", "balance", "set-version", "set-user-blocked",
    "set-game-blocked", "set-cycle-offset", "expire-token", "create-ticket", "set-fault", "force-next-result",
    "force-next-bonus", "drawbet-mode", "nope" };
const QByteArray Secret = QByteArrayLiteral("fuzz-control-secret");

// A fresh server without its ports; remade now and then so that the store stays small.
struct World {
    FixedClock clock;
    FirstPocket results;
    ServerSettings settings;
    PasswordHasher hasher { 1 };
    Store store;
    std::unique_ptr<GameService> games;
    std::unique_ptr<ControlService> control;
    std::unique_ptr<ControlRouter> router;

    World()
    {
        QString error;
        if (!store.open(QStringLiteral(":memory:"), &error))
            fuzz::server::fail("the store opens");
        games = std::make_unique<GameService>(store, clock, results, settings, hasher);
        control = std::make_unique<ControlService>(store, clock, settings, hasher);
        games->draws().addControlActions(*control);
        games->faults().addControlActions(*control);
        router = std::make_unique<ControlRouter>(*control, Secret);
        store.accounts().createAccount(
            QStringLiteral("QXfuzz"), hasher.hash(QStringLiteral("pw")), 100000, {}, {}, clock.nowMs());
    }
};

void expectReconciles(Store &store, const QString &name)
{
    const auto account = store.accounts().accountByName(name);
    if (!account)
        return;
    const auto check = store.ledger().ledgerCheck(account->id);
    fuzz::server::expect(bool(check), "the ledger reads");
    fuzz::server::expect(isStorableAmount(check.value->balance), "balances stay within the maximum");
    fuzz::server::expect(check.value->ledgerSum == check.value->balance, "the ledger sums to the balance");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Never destroyed at exit: Qt's database registry may be gone by then.
    static World *world = nullptr;
    static int runs = 0;
    if (!world || ++runs % 2000 == 0) {
        delete world;
        world = new World;
    }
    if (size == 0)
        return 0;

    HttpCall call;
    call.method = QHttpServerRequest::Method::Post;
    call.path = QStringLiteral("/control/") + QLatin1String(Actions[data[0] % std::size(Actions)]);
    call.headers = { { QByteArrayLiteral("X-Control-Secret"), Secret } };
    call.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    call.peer = QHostAddress::LocalHost;

    int answers = 0;
    world->router->route(call, [&](const HttpReply &reply) {
        ++answers;
        const QJsonDocument answer = QJsonDocument::fromJson(reply.body);
        fuzz::server::expect(answer.isObject(), "the answer is a JSON object");
        fuzz::server::expect(answer.object().value(QStringLiteral("ok")).isBool(), "the answer says ok or not");
        fuzz::server::expect(reply.status == 200 || !answer.object().value(QStringLiteral("ok")).toBool(),
            "an error status is never ok");
    });
    fuzz::server::expect(answers == 1, "exactly one answer");

    expectReconciles(world->store, QStringLiteral("QXfuzz"));
    const QJsonObject request = QJsonDocument::fromJson(call.body).object();
    expectReconciles(world->store, request.value(QStringLiteral("username")).toString());
    return 0;
}
