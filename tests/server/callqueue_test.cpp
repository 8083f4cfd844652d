// Calls from the I/O threads reach the game thread in turns, their replies held for the commit.
#include "front/callqueue.h"

#include "serverharness.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <thread>
#include <vector>

namespace arcade::server::test {

namespace {

// A call with nothing but a path, which the handlers below use to tell the calls apart.
HttpCall callTo(const QString &path)
{
    HttpCall call;
    call.path = path;
    return call;
}

// A group that records when its work ended, and commits as told.
struct FakeGroup {
    // The result that the group reports for the commit at the end of a turn.
    bool commits = true;
    bool ended = false;
    int turns = 0;
    // Set only while a turn's work runs. A handler calls it to report a commit in the middle of
    // the turn, with true if that commit succeeded.
    std::function<void(bool)> committedSoFar;
    CallGroup group()
    {
        // The function holds a pointer to this object, so the FakeGroup must outlive the queue.
        // The tests declare it first for that reason.
        return [this](const std::function<void()> &work, const std::function<void(bool)> &soFar) {
            ++turns;
            ended = false;
            committedSoFar = soFar;
            work();
            committedSoFar = {};
            // Set after the work but before the result is returned, so a reply sent while this is
            // still false went out ahead of the commit.
            ended = true;
            return commits;
        };
    }
};

// The handler answers /a and /b within the turn but keeps the responder of /later. The first two
// must take on the outcome of the commit, while the third must not.
TEST(CallQueue, RepliesOfATurnWaitForItsCommitAndBecome503WhenItFails)
{
    for (const bool commits : { true, false }) {
        SCOPED_TRACE(commits ? "committed" : "not committed");
        FakeGroup store;
        store.commits = commits;
        Respond later;
        CallQueue queue(
            [&](const HttpCall &call, const Respond &respond) {
                if (call.path == QLatin1String("/later"))
                    later = respond;
                else
                    respond(HttpReply::json({ { QStringLiteral("path"), call.path } }));
            },
            store.group());

        std::vector<std::pair<QString, int>> sent; // path answered, status
        bool sentBeforeTheCommit = false;
        for (const char *path : { "/a", "/b", "/later" }) {
            queue.post(callTo(QString::fromLatin1(path)), [&, path](const HttpReply &reply) {
                // Stays true once a single reply came too early, whichever call it belonged to.
                sentBeforeTheCommit |= !store.ended;
                sent.emplace_back(QString::fromLatin1(path), reply.status);
            });
        }
        // Two and not three: /later has no reply yet, and its absence must not hold up the others.
        ASSERT_TRUE(pumpUntil([&] { return sent.size() == 2; }, 5000));
        EXPECT_FALSE(sentBeforeTheCommit);
        EXPECT_EQ(store.turns, 1) << "the calls waiting share one turn";
        const int expected = commits ? 200 : 503;
        EXPECT_EQ(sent[0], std::make_pair(QStringLiteral("/a"), expected));
        EXPECT_EQ(sent[1], std::make_pair(QStringLiteral("/b"), expected));

        // A reply given after its turn (a password hash done) goes out at once, as given.
        ASSERT_TRUE(later);
        // No events run between this call and the checks, so the reply has to be sent within the
        // call itself. It keeps its status of 400 even in the round where the commit failed.
        later(HttpReply::error(400));
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[2], std::make_pair(QStringLiteral("/later"), 400));
    }
}

// The handler of /b reports a commit before it replies, when only the reply to /a is held. That
// reply goes out with the outcome of this commit, 200 or 503; /b and /c wait for the end of the
// turn.
TEST(CallQueue, ACommitBeforeTheTurnsEndAnswersTheRepliesHeldUntilThen)
{
    for (const bool midwayCommits : { true, false }) {
        SCOPED_TRACE(midwayCommits ? "committed midway" : "midway commit failed");
        FakeGroup store;
        CallQueue queue(
            [&](const HttpCall &call, const Respond &respond) {
                // The store commits what the turn holds before this call's work.
                if (call.path == QLatin1String("/b"))
                    store.committedSoFar(midwayCommits);
                respond(HttpReply::json({}));
            },
            store.group());

        std::vector<std::pair<QString, int>> sent; // path answered, status
        std::vector<bool> sentBeforeTheEnd;
        for (const char *path : { "/a", "/b", "/c" }) {
            queue.post(callTo(QString::fromLatin1(path)), [&, path](const HttpReply &reply) {
                // Recorded for each reply in the order sent, so the entries match those of the
                // list below it.
                sentBeforeTheEnd.push_back(!store.ended);
                sent.emplace_back(QString::fromLatin1(path), reply.status);
            });
        }
        ASSERT_TRUE(pumpUntil([&] { return sent.size() == 3; }, 5000));
        EXPECT_EQ(store.turns, 1);
        EXPECT_EQ(sent[0], std::make_pair(QStringLiteral("/a"), midwayCommits ? 200 : 503));
        EXPECT_TRUE(sentBeforeTheEnd[0]) << "answered at the commit that holds it";
        // Still 200 when the midway commit failed: a reply depends only on the commit that follows
        // it, and the one at the end of the turn succeeds.
        EXPECT_EQ(sent[1], std::make_pair(QStringLiteral("/b"), 200));
        EXPECT_EQ(sent[2], std::make_pair(QStringLiteral("/c"), 200));
        EXPECT_FALSE(sentBeforeTheEnd[1]) << "a reply after the midway commit waits for the turn's";
        EXPECT_FALSE(sentBeforeTheEnd[2]);
    }
}

// With an empty group there is no commit to wait for, so the status passes through unchanged.
TEST(CallQueue, WithoutAGroupRepliesGoOutAsGiven)
{
    CallQueue queue([](const HttpCall &, const Respond &respond) { respond(HttpReply::error(404)); }, {});
    int status = 0;
    queue.post(callTo(QStringLiteral("/a")), [&](const HttpReply &reply) { status = reply.status; });
    ASSERT_TRUE(pumpUntil([&] { return status != 0; }, 5000));
    EXPECT_EQ(status, 404);
}

TEST(CallQueue, CallsFromManyThreadsAreEachHandledOnceOnTheQueuesThreadInBoundedTurns)
{
    FakeGroup store;
    int handled = 0;
    bool elsewhere = false;
    int answered = 0;
    CallQueue queue(
        [&](const HttpCall &, const Respond &respond) {
            // The handler has to run on the application's thread, where the queue was made, and
            // never on the thread that posted the call.
            elsewhere |= QThread::currentThread() != QCoreApplication::instance()->thread();
            ++handled;
            respond(HttpReply::error(204));
        },
        store.group());

    constexpr int Threads = 4;
    constexpr int CallsEach = 200;
    std::vector<std::thread> posters;
    // Atomic because it would be raised on a foreign thread, the very case it looks for. The plain
    // counters rely on the queue working on one thread.
    std::atomic<int> answeredElsewhere = 0;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < CallsEach; ++i) {
                queue.post(callTo(QStringLiteral("/x")), [&](const HttpReply &) {
                    if (QThread::currentThread() != QCoreApplication::instance()->thread())
                        ++answeredElsewhere;
                    ++answered;
                });
            }
        });
    }
    // The threads finish before any event is processed here, so all 800 calls are waiting when the
    // first turn starts.
    for (std::thread &poster : posters)
        poster.join();
    ASSERT_TRUE(pumpUntil([&] { return answered == Threads * CallsEach; }, 10000));
    // The condition is never met, so this just runs events for another 20 ms. A call handled or
    // answered twice would then show in the counts below.
    pumpUntil([] { return false; }, 20);

    EXPECT_EQ(handled, Threads * CallsEach);
    EXPECT_EQ(answered, Threads * CallsEach);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(answeredElsewhere.load(), 0);
    // All waiting before the first turn: no turn takes more than its bound of 256 (a turn the
    // machine stalled past its time bound may leave a few to one more).
    EXPECT_GE(store.turns, 4);
    EXPECT_LE(store.turns, 5);
}

// The first call outlasts the time allowed for a turn, so the turn ends after it although /a and
// /b are already waiting. These two share the second turn.
TEST(CallQueue, ATurnPastItsTimeCommitsWhatItDidAndTheRestFollowInOrder)
{
    FakeGroup store;
    std::vector<QString> handled;
    std::vector<std::pair<QString, int>> sent; // path answered, turns begun by then
    CallQueue queue(
        [&](const HttpCall &call, const Respond &respond) {
            handled.push_back(call.path);
            // Longer than a turn may take.
            if (call.path == QLatin1String("/slow"))
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            respond(HttpReply::json({}));
        },
        store.group());
    for (const char *path : { "/slow", "/a", "/b" }) {
        // Notes the number of turns begun when the reply arrives: 1 for /slow shows that it did
        // not have to wait for the second turn.
        queue.post(callTo(QString::fromLatin1(path)),
            [&, path](const HttpReply &) { sent.emplace_back(QString::fromLatin1(path), store.turns); });
    }
    ASSERT_TRUE(pumpUntil([&] { return sent.size() == 3; }, 5000));

    EXPECT_EQ(store.turns, 2);
    EXPECT_EQ(handled, (std::vector<QString> { "/slow", "/a", "/b" }));
    EXPECT_EQ(sent[0], std::make_pair(QStringLiteral("/slow"), 1)) << "answered at the first turn's commit";
    EXPECT_EQ(sent[1], std::make_pair(QStringLiteral("/a"), 2));
    EXPECT_EQ(sent[2], std::make_pair(QStringLiteral("/b"), 2));
}

} // namespace

} // namespace arcade::server::test
