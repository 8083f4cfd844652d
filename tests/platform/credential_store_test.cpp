/*
 * Exercises KeychainCredentialStore against a running secret service: write, replace, read,
 * remove, and destruction in the middle of a request. The store answers through callbacks, which
 * await() turns into plain return values by running the event loop. Without a D-Bus session the
 * tests are skipped, and both remove their secret at the end.
 */
#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Starts a request with a callback that fills the result, then handles events until it is filled
// or 20 seconds have passed.
template<typename T> T await(const std::function<void(std::function<void(T)>)> &start)
{
    std::optional<T> result;
    start([&](T value) { result = std::move(value); });
    QElapsedTimer timer;
    timer.start();
    while (!result && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(result) << "the secret store did not answer";
    // With T as an optional, "no answer" and "no password stored" both return nullopt. Only the
    // failed expectation above tells them apart.
    return result.value_or(T {});
}

std::optional<QString> readBack(KeychainCredentialStore &store)
{
    return await<std::optional<QString>>([&](auto done) { store.read(done); });
}

// Runs against the session's real Secret Service (see scripts/with-secret-service.sh).
TEST(KeychainCredentialStore, KeepsReplacesAndForgetsThePassword)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no D-Bus session: run through scripts/with-secret-service.sh";
    KeychainCredentialStore store(QStringLiteral("arcade-client-test"));

    EXPECT_TRUE(await<bool>([&](auto done) { store.write(QStringLiteral("first pässword"), done); }));
    // The umlaut checks that text outside ASCII survives the round trip.
    EXPECT_EQ(readBack(store), QStringLiteral("first pässword"));

    EXPECT_TRUE(await<bool>([&](auto done) { store.write(QStringLiteral("second"), done); }));
    EXPECT_EQ(readBack(store), QStringLiteral("second"));

    // The callback of remove() carries no value, so it is wrapped to hand await() a true that
    // means only "finished".
    await<bool>([&](auto done) { store.remove([done] { done(true); }); });
    EXPECT_EQ(readBack(store), std::nullopt);

    // A second client instance sees what the first one kept: the secret outlives the process.
    EXPECT_TRUE(await<bool>([&](auto done) { store.write(QStringLiteral("kept"), done); }));
    KeychainCredentialStore later(QStringLiteral("arcade-client-test"));
    EXPECT_EQ(readBack(later), QStringLiteral("kept"));
    // Leaves nothing behind for the next run.
    await<bool>([&](auto done) { later.remove([done] { done(true); }); });
}

} // namespace

namespace {

// A store that goes while the secret service still works on its request must not be called
// back afterwards.
TEST(KeychainCredentialStore, MayGoWhileARequestIsUnderWay)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no D-Bus session: run through scripts/with-secret-service.sh";
    bool called = false;
    {
        // The block ends without any event handling after write(), so the store goes before its
        // answer can be delivered. The flag lives outside the block, where a late call could still
        // set it.
        KeychainCredentialStore store(QStringLiteral("arcade-client-test"));
        store.write(QStringLiteral("pending"), [&](bool) { called = true; });
    }
    QElapsedTimer timer;
    timer.start();
    // Runs for the full 1.5 seconds, as a callback that must not come gives nothing to wait for.
    while (timer.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);

    KeychainCredentialStore later(QStringLiteral("arcade-client-test"));
    // The service may have stored the password although its store is gone.
    await<bool>([&](auto done) { later.remove([done] { done(true); }); });
}

} // namespace
