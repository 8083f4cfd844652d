/*
 * Supplies a feed with its admission checks and closes connections whose sessions have ended. The
 * greeting's token becomes an account id and a token hash, and both the per-message check and the
 * sweep compare against that pair. A feed takes tokenCheck() at construction, so watch() follows,
 * installing the message check and starting the timer. Both callbacks capture this object, which
 * must outlive their use.
 */
#include "front/feedgate.h"

#include "common/clock.h"
#include "store/accountstore.h"
#include "store/settingsstore.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFeedGate, "arcade.server.feed")

namespace arcade::server {

FeedGate::FeedGate(GameGate &gate, AccountStore &accounts, SettingsStore &settings, const Clock &clock, QString gameId,
    QObject *parent)
    : QObject(parent),
      m_gate(gate),
      m_accounts(accounts),
      m_settings(settings),
      m_clock(clock),
      m_gameId(std::move(gameId)),
      m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &FeedGate::sweep);
}

FeedListener::TokenCheck FeedGate::tokenCheck()
{
    return [this](const QString &token) -> std::optional<FeedSession> {
        const Admission admission = m_gate.admit(token, m_gameId);
        if (const auto *account = std::get_if<Account>(&admission))
            return FeedSession { account->id, GameGate::tokenHash(token) };
        return std::nullopt;
    };
}

void FeedGate::watch(FeedListener *feed)
{
    m_feed = feed;
    if (!feed)
        return;
    // Only the hash is kept after the greeting, so later messages are admitted by hash, and the
    // account found must still be the one greeted.
    feed->setSessionCheck([this](const FeedSession &session) {
        const Admission admission = m_gate.admitSession(session.tokenHash, m_gameId);
        const auto *account = std::get_if<Account>(&admission);
        return account && account->id == session.account;
    });
    m_timer->start(SweepMs);
}

void FeedGate::setSweeping(bool on)
{
    // Without a watched feed, switching on leaves the timer stopped; watch() starts it.
    if (on && m_feed)
        m_timer->start(SweepMs);
    else
        m_timer->stop();
}

int FeedGate::sweep()
{
    if (!m_feed || m_feed->greetedCount() == 0)
        return 0;
    // One read for every connection: the live, unblocked sessions and the game's block.
    const auto live = m_accounts.liveSessions(m_clock.nowMs());
    if (!live) {
        // A store that cannot answer ends nobody's game; each message is still checked.
        qCWarning(lcFeedGate) << "the feed's sessions could not be read";
        return 0;
    }
    const bool gameBlocked = m_settings.isGameBlocked(m_gameId);
    const int closed = m_feed->closeUnless([&](const FeedSession &session) {
        // A hash missing from the live sessions yields -1: account 7 stays while its hash maps to
        // 7, and is closed once the lookup gives -1.
        return !gameBlocked && live->value(session.tokenHash, -1) == session.account;
    });
    if (closed > 0)
        qCInfo(lcFeedGate) << "closed" << closed << "feed connections of game" << m_gameId << "whose session ended";
    return closed;
}

} // namespace arcade::server
