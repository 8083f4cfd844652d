#pragma once

#include "front/feedlistener.h"
#include "games/gamegate.h"

#include <QObject>
#include <QString>

class QTimer;

namespace arcade::server {

class Clock;
class AccountStore;
class SettingsStore;

// Keeps one game's feed behind the gate. A greeting is admitted by the gate; every later message
// of a connection is admitted again before the game sees it, so nothing arriving after the
// session ended is booked; and a sweep of the store closes, every SweepMs, each greeted
// connection whose session ended (a newer login, expiry, the operator), whose player was blocked
// or whose game was. The sweep reads the store, so an end on any instance of a shared database
// closes the connections on every instance.
class FeedGate final : public QObject
{
    Q_OBJECT
public:
    static constexpr int SweepMs = 500;

    FeedGate(GameGate &gate, AccountStore &accounts, SettingsStore &settings, const Clock &clock, QString gameId,
        QObject *parent = nullptr);

    // What a FeedListener of this game checks a greeting's token with.
    FeedListener::TokenCheck tokenCheck();
    // Checks each message of the feed's greeted connections and sweeps them from now on.
    void watch(FeedListener *feed);
    // One sweep now; how many connections it closed.
    int sweep();
    // Stops the timed sweeps, or starts them again.
    void setSweeping(bool on);

private:
    GameGate &m_gate;
    AccountStore &m_accounts;
    SettingsStore &m_settings;
    const Clock &m_clock;
    QString m_gameId;
    FeedListener *m_feed = nullptr;
    QTimer *m_timer;
};

} // namespace arcade::server
