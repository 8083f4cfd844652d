/*
 * Plays both ends of a feed connection in memory. The factory keeps one shared script for each
 * socket it makes. The socket records its owner's opens and sends there, and the test drives the
 * same script with accept, push and end, which run the handlers that open stored. The script's
 * single state field, Connecting at first, decides which of these calls take effect.
 */
#include "FakeFeed.h"

#include <QJsonDocument>

#include <stdexcept>
#include <string>

QJsonObject ScriptedFeed::sentObject(qsizetype index) const
{
    // An index past the end yields an empty byte array, which parses to an empty object.
    return QJsonDocument::fromJson(sent.value(index)).object();
}

bool ScriptedFeed::reachable(bool allowed, const char *what) const
{
    // Checked before the test's own mistakes, so a late server action returns false instead of
    // throwing.
    if (m_destroyed || m_state == FeedState::ClosedByUs)
        return false;
    // The state is Connecting even before open(), so the count is what keeps accept() from
    // reaching handlers that were not stored yet.
    if (!allowed || opens == 0)
        throw std::logic_error(std::string("a feed cannot ") + what + " now");
    return true;
}

bool ScriptedFeed::accept()
{
    if (!reachable(m_state == FeedState::Connecting, "open"))
        return false;
    // Set before the handler runs, so a send() made inside it is recorded and not dropped.
    m_state = FeedState::Open;
    const auto handlers = m_handlers; // the owner may destroy its socket inside
    if (handlers->opened)
        handlers->opened();
    return true;
}

bool ScriptedFeed::push(const QByteArray &message)
{
    if (!reachable(m_state == FeedState::Open, "deliver a message"))
        return false;
    if (message.isEmpty() || message.contains('\0'))
        throw std::logic_error("the framing delivers no empty message and none with a zero byte");
    const auto handlers = m_handlers;
    if (handlers->message)
        handlers->message(message);
    return true;
}

bool ScriptedFeed::push(const QJsonObject &message)
{
    // Passes the framing check for any object: an empty one becomes the two bytes {}, and a zero
    // character in a string is written as an escape.
    return push(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool ScriptedFeed::end(FeedState state, FeedFailure failure)
{
    const bool reported = (state == FeedState::ClosedByPeer && failure == FeedFailure::None)
        || (state == FeedState::Failed && failure != FeedFailure::None);
    if (!reported)
        throw std::logic_error("a feed ends closed by the peer, or failed for a reason");
    if (!reachable(m_state == FeedState::Connecting || m_state == FeedState::Open, "end"))
        return false;
    // The state is final before the handler runs, so a send() from inside it records nothing.
    m_state = state;
    const auto handlers = m_handlers;
    if (handlers->ended)
        handlers->ended(state, failure);
    return true;
}

FakeFeedSocket::FakeFeedSocket(std::shared_ptr<ScriptedFeed> script) : m_script(std::move(script))
{
}

FakeFeedSocket::~FakeFeedSocket()
{
    m_script->m_destroyed = true;
}

void FakeFeedSocket::open(const QString &host, quint16 port, Handlers handlers)
{
    ScriptedFeed &script = *m_script;
    // Like the real socket: a second open is ignored; the count shows it happened.
    if (script.opens++ > 0 || script.m_state != FeedState::Connecting)
        return;
    script.host = host;
    script.port = port;
    script.m_handlers = std::make_shared<const Handlers>(std::move(handlers));
}

void FakeFeedSocket::send(const QByteArray &message)
{
    // Anything sent before the connection opens or after it ends is dropped silently.
    if (m_script->m_state == FeedState::Open && !message.contains('\0'))
        m_script->sent.append(message);
}

void FakeFeedSocket::close()
{
    // An ending the server already reported stays as it was, so closing afterwards does not turn
    // Failed into ClosedByUs.
    if (m_script->m_state == FeedState::Connecting || m_script->m_state == FeedState::Open)
        m_script->m_state = FeedState::ClosedByUs;
}

std::unique_ptr<FeedSocket> FakeFeedSocketFactory::create()
{
    m_feeds.push_back(std::make_shared<ScriptedFeed>());
    return std::make_unique<FakeFeedSocket>(m_feeds.back());
}

ScriptedFeed &FakeFeedSocketFactory::last()
{
    if (m_feeds.empty())
        throw std::logic_error("no feed socket was made");
    return *m_feeds.back();
}
