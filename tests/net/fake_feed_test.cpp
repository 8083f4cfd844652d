/*
 * Checks that the scripted feed behaves towards its owner as a socket would. The factory makes the
 * socket and gives access to its script; the test plays the server through accept(), push() and
 * end(), while a FeedOwner records what arrives. A script call returns whether the owner was
 * reached, and throws std::logic_error when the step is impossible at that point.
 */
#include "FakeFeed.h"
#include "FeedOwner.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

// The scripted feed stands in for the real socket in every behaviour test, so it keeps the
// real socket's promises: what a screen sees from it must be something a real feed can do.
namespace {

using Ending = FeedOwner::Ending;

TEST(FakeFeedTest, ScriptReachesTheOwnerInsideTheTestsCall)
{
    FakeFeedSocketFactory factory;
    FeedOwner owner;
    auto socket = factory.create();
    socket->open(QStringLiteral("games.example.test"), 2085, owner.handlers());
    ScriptedFeed &feed = factory.last();
    // The second open() is counted but changes neither host nor port, and its empty handlers do
    // not replace the owner's.
    socket->open(QStringLiteral("elsewhere.test"), 3002, {}); // ignored, as by the real socket
    EXPECT_EQ(feed.host, QStringLiteral("games.example.test"));
    EXPECT_EQ(feed.port, 2085);
    EXPECT_EQ(feed.opens, 2);
    // Sent before accept(), so it is dropped: feed.sent later holds one entry, not two.
    socket->send(R"({"hello":"too early"})");

    ASSERT_TRUE(feed.accept());
    EXPECT_EQ(owner.opened, 1);
    EXPECT_EQ(socket->state(), FeedState::Open);
    socket->send(R"({"hello":"initial_start","api_token":"t"})");
    EXPECT_EQ(feed.sent.size(), 1) << "only what was sent while open";
    EXPECT_EQ(feed.sentObject(0).value(QStringLiteral("hello")).toString(), QStringLiteral("initial_start"));

    ASSERT_TRUE(feed.push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("start_timer") } }));
    ASSERT_TRUE(feed.push(QByteArray("not json")));
    // Messages arrive unparsed and in order; text that is not JSON is passed on like the rest.
    EXPECT_EQ(owner.messages, (QByteArrayList { R"({"messsage":"start_timer"})", "not json" }));

    ASSERT_TRUE(feed.end(FeedState::Failed, FeedFailure::Security));
    EXPECT_EQ(owner.endings, (std::vector<Ending> { { FeedState::Failed, FeedFailure::Security } }));
    EXPECT_EQ(socket->state(), FeedState::Failed);
    socket->close();
    EXPECT_FALSE(feed.closedByUs()) << "closing an ended feed changes nothing";
}

TEST(FakeFeedTest, NothingReachesAnOwnerThatClosedOrDroppedItsSocket)
{
    // The owner lets go of its socket from inside the message callback, once by closing it and
    // once by destroying it.
    for (bool destroy : { false, true }) {
        FakeFeedSocketFactory factory;
        FeedOwner owner;
        auto socket = factory.create();
        socket->open(QStringLiteral("h"), 3002, owner.handlers());
        ScriptedFeed &feed = factory.last();
        feed.accept();
        owner.onMessage = [&](const QByteArray &) {
            if (destroy)
                socket.reset();
            else
                socket->close();
        };
        // The first push counts as delivered although the callback ended the connection; the
        // following calls return false instead of throwing.
        EXPECT_TRUE(feed.push(QByteArray("first")));
        EXPECT_FALSE(feed.push(QByteArray("second")));
        EXPECT_FALSE(feed.end(FeedState::ClosedByPeer));
        EXPECT_EQ(owner.calls(), 2) << "opened and the first message only";
        EXPECT_EQ(feed.closedByUs(), !destroy);
        // The script is still readable after its socket is gone, which is how the test can tell
        // destruction from closing.
        EXPECT_EQ(feed.destroyed(), destroy);
    }

    FakeFeedSocket closedEarly;
    FeedOwner owner;
    closedEarly.open(QStringLiteral("h"), 3002, owner.handlers());
    closedEarly.close();
    EXPECT_FALSE(closedEarly.script().accept()) << "closed before the connection opened";
    EXPECT_EQ(owner.calls(), 0);
}

TEST(FakeFeedTest, ScriptsNoRealFeedCouldPlayAreRefused)
{
    FakeFeedSocketFactory factory;
    // No socket has been created yet, so there is no last script to return.
    EXPECT_THROW(factory.last(), std::logic_error);
    FeedOwner owner;
    auto socket = factory.create();
    ScriptedFeed &feed = factory.last();
    EXPECT_THROW(feed.accept(), std::logic_error) << "before open()";
    socket->open(QStringLiteral("h"), 2085, owner.handlers());
    EXPECT_THROW(feed.push(QByteArray("m")), std::logic_error) << "before the connection opened";
    EXPECT_THROW(feed.end(FeedState::Failed), std::logic_error) << "a failure needs its reason";
    EXPECT_THROW(feed.end(FeedState::ClosedByUs), std::logic_error) << "the owner's to do";
    feed.accept();
    EXPECT_THROW(feed.accept(), std::logic_error) << "opened twice";
    EXPECT_THROW(feed.push(QByteArray()), std::logic_error) << "the framing skips empty messages";
    feed.end(FeedState::ClosedByPeer);
    EXPECT_THROW(feed.end(FeedState::ClosedByPeer), std::logic_error) << "a second ending";
    // One opening and one ending: none of the refused steps reached the owner.
    EXPECT_EQ(owner.calls(), 2);
}

} // namespace
