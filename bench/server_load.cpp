// A load figure for the reference server, a command and not a test: N simulated players on
// loopback TLS, each logging in once and then playing the number wheel's cycle (startgame,
// updatetime, playbet, drawbet, claimallbet) for three draws on a clock moved through the control
// port. Prints the requests served, the errors, the latency of the game requests and, apart, of
// the logins (the password hash is slow on purpose and runs at the configured cost), the peak
// resident memory of the server and of this command, and the ledger check of every player.
//
//   arcade-server-load [--players N] [--spread SECONDS] [--threads N] [--server PATH] [--pbkdf2 ITERATIONS]
//                      [--game wheel|live] [--find-max] [--attack silent,slow,flood] [--attack-sockets N]
//                      [--postgres CLUSTER_URL [--instances N]]
//
// A run holds when every request was served right, every ledger is clean and the p99 meets its
// goal (100 ms for the number wheel's game requests, 50 ms from the live draw to "win_no"); the
// exit status is 0 only then. --find-max runs again with more players and reports the largest
// count that held. --attack keeps attack traffic from other loopback addresses going during the
// run and prints what the server held of it next to the players' p99.
//
// The players of a phase do not all start in the same millisecond: each starts at a random moment
// within --spread seconds (default 10; the wheel's betting window is 45), as players opening the
// game and betting at their own pace do. --spread 0 sends them all at once.
//
// Each player holds one kept-alive connection, so the server and this command each need N file
// descriptors and some: see README, "Limits".
//
// With --game live the players instead join one draw of the live roulette over its TLS feed:
// each logs in, asks prestart for its play id, greets the feed (the greetings spread like the
// other phases), sends its bets over it and waits for "win_no". Printed: the players served, the bets booked and
// settled, the ledger check, and the p50 and p99 time from the moment the server made the draw (read from the control
// port) to each player's "win_no"; the goal is a p99 of 50 ms.
//
// With --game login every player logs in at once on a server hashing on two workers, while one
// more player, already logged in, asks updatetime again and again until the last login is
// answered. Printed: the logins, the requests answered meanwhile and their p50, p99 and slowest
// latency; the goal is a median of 100 ms (hashing must not stall the event loop).
#include "protocol/FeedGreeting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Long enough for a login that waits behind every other player's password hash.
constexpr int RequestTimeoutMs = 120000;
constexpr int Draws = 3;
constexpr int WinningSpot = 4;
constexpr double Stake = 10;
constexpr double OpeningBalance = 1000;
// The live draw: every player stakes on this number's straight up, which the fractional table
// pays 35 to 1, and the draw is forced onto it.
constexpr int LiveNumber = 17;
constexpr int LiveSpots = 156;
constexpr double LiveWin = 35 * Stake;
constexpr qint64 LiveCycleMs = 72'000;
constexpr qint64 LiveDrawMs = 60'000;
// Where in a live cycle the manual clock starts: the draw open, 50 seconds to go.
constexpr qint64 LiveStartElapsedMs = 10'000;
constexpr double LiveGoalMs = 50;
// The login flood: the hash workers, the players' requests' goal, and the player who plays on.
constexpr int FloodHashThreads = 2;
constexpr double FloodGoalMs = 100;
const QString FloodWatcher = QStringLiteral("QXwatch");
constexpr double WheelGoalMs = 100;
// A "wait" answer is asked again this often, this many times at most.
constexpr int WaitPollMs = 100;
constexpr int MaxWaits = 50;

// Outcome of one post, failures included: status 0 means that no complete reply arrived. The time
// runs from the call of post, so it takes in connecting, the handshake and a resend. json() gives
// an empty object when the body is not a JSON object.
struct Reply {
    bool ok = false; // an HTTP 200 with a body arrived
    int status = 0;
    QByteArray body;
    double ms = 0;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One kept-alive HTTPS connection speaking just enough HTTP/1.1: one request at a time, replies
// with a Content-Length. Connects again when the server closed it meanwhile.
class Connection : public QObject
{
public:
    // Nothing connects here; the first post does. The object must be made on the thread that uses
    // it, because its socket and timer belong to that thread.
    Connection(quint16 port, const QSslConfiguration &tls) : m_port(port)
    {
        m_socket.setSslConfiguration(tls);
        // A new connection can carry the request only after the handshake, so send() leaves the
        // request in m_request and this handler writes it out.
        connect(&m_socket, &QSslSocket::encrypted, this, [this] { m_socket.write(m_request); });
        connect(&m_socket, &QSslSocket::readyRead, this, &Connection::read);
        connect(&m_socket, &QAbstractSocket::disconnected, this, [this] { finish(false); });
        // A close by the server is left to the disconnected handler, so that it is handled once.
        // Other errors, such as a refused connection or a failed handshake, may come without a
        // disconnect and are reported here.
        connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_socket.error() != QAbstractSocket::RemoteHostClosedError)
                finish(false);
        });
        // One deadline covers connecting, the handshake and the reply. It is started in post and
        // not in send, so a resend does not extend it.
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] {
            m_socket.abort();
            finish(false);
        });
    }

    // Closes the kept-alive connection; the next request opens a new one.
    void close() { m_socket.abort(); }

    // Takes one request at a time: the callback, the request and the buffer are overwritten, so
    // the next post has to wait for `done`. Failures reach `done` too, as a Reply whose ok is
    // false. Each line of `extraHeaders` must end with its own CRLF, since the blank line that
    // closes the head follows directly.
    void post(const QByteArray &pathAndQuery, const QByteArray &body, const QByteArray &extraHeaders,
        const QByteArray &contentType, std::function<void(const Reply &)> done)
    {
        m_done = std::move(done);
        m_buffer.clear();
        m_request = "POST " + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
        m_timer.start();
        m_timeout.start(RequestTimeoutMs);
        send();
    }

private:
    void send()
    {
        // Both flags describe this attempt alone. Together they let finish() tell a kept-alive
        // connection that had gone stale from a request that really failed.
        m_received = false;
        m_reused = m_socket.state() == QAbstractSocket::ConnectedState && m_socket.isEncrypted();
        if (m_reused) {
            m_socket.write(m_request);
        } else {
            // Drops whatever is left of an earlier connection, because a socket can start
            // connecting only from the unconnected state.
            m_socket.abort();
            m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        }
    }

    // A reply may arrive in several pieces, so each call appends to the buffer and looks at the
    // whole again. Nothing is reported until the head and the full body are there.
    void read()
    {
        m_received = true;
        m_buffer += m_socket.readAll();
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_buffer.left(end);
        // The header name is searched in a lower-case copy, as servers differ in its spelling. The
        // copy has the same length, so the position also holds in `head`; 15 is the length of the
        // name with its colon. Without the header the body counts as empty.
        const qsizetype at = head.toLower().indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
        if (m_buffer.size() < end + 4 + length)
            return;
        // In "HTTP/1.1 200 OK" the status code takes the three characters from index 9.
        m_status = head.mid(9, 3).toInt();
        m_body = m_buffer.mid(end + 4, length);
        finish(true);
    }

    // The single way out of a request. Several socket signals can report the same end, and the
    // server may close the connection between requests; with no callback pending such calls do
    // nothing.
    void finish(bool received)
    {
        if (!m_done)
            return;
        // The server closed a kept-alive connection as the request went out (its idle deadline):
        // nothing of it was read, so it goes again on a new connection, as HTTP clients do.
        if (!received && m_reused && !m_received) {
            // Cleared so that the request is repeated once at most: the second attempt runs on a
            // new connection, for which send() leaves the flag false.
            m_reused = false;
            // Queued because this runs inside the socket's own signal, and the socket must finish
            // closing before it is connected again.
            QMetaObject::invokeMethod(
                this, [this] { send(); }, Qt::QueuedConnection);
            return;
        }
        if (!received)
            m_status = 0;
        m_timeout.stop();
        Reply reply { received && m_status == 200, m_status, m_body, m_timer.nsecsElapsed() / 1e6 };
        // The callback usually posts the next request on this very connection, which sets m_done
        // again. It is therefore moved out and the member cleared before the call; clearing
        // afterwards would lose the new request's callback.
        auto done = std::move(m_done);
        m_done = nullptr;
        done(reply);
    }

    quint16 m_port;
    QSslSocket m_socket;
    // Kept whole until the next post, as both the encrypted handler and a resend write it again.
    QByteArray m_request;
    QByteArray m_buffer;
    QByteArray m_body;
    int m_status = 0;
    // True while the current attempt went out on a connection that was already open.
    bool m_reused = false;
    bool m_received = false;
    QElapsedTimer m_timer;
    QTimer m_timeout;
    std::function<void(const Reply &)> m_done;
};

class FeedPeer;

struct Player {
    QString name;
    QString token;
    QString playId;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<FeedPeer> feed;
    int waits = 0; // "wait" answers to the step running
};

// One player's live roulette feed: TLS, zero-ended messages, the moment "win_no" arrived.
class FeedPeer : public QObject
{
public:
    // Limit for one unfinished message, not for the traffic as a whole.
    static constexpr qsizetype MaxMessageBytes = 64 * 1024;

    // Connects after `delayMs`, as a player arriving then.
    FeedPeer(quint16 port, const QSslConfiguration &tls, const QString &token, int delayMs)
    {
        m_socket.setSslConfiguration(tls);
        // Small messages that must not wait for more to fill a segment.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(&m_socket, &QSslSocket::encrypted, this, [this, token] { send(feedGreeting(token)); });
        connect(&m_socket, &QSslSocket::readyRead, this, &FeedPeer::read);
        connect(&m_socket, &QAbstractSocket::disconnected, this, [this] { closed = true; });
        QTimer::singleShot(
            delayMs, this, [this, port] { m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port); });
    }

    void send(const QByteArray &message) { m_socket.write(message + '\0'); }

    // Set when the server answers the greeting; playLive counts these before it sends bets. Like
    // the other public fields it is written on the client thread and should be read through
    // forEachPlayer.
    bool started = false;
    bool closed = false;
    // Zero means that no "win_no" has arrived. The first one is kept, so a later message cannot
    // change the latency.
    qint64 winAtWallMs = 0;
    int winNumber = -1;

private:
    // One read may bring several messages or part of one. Each zero byte ends a message; what
    // follows the last one stays in the buffer for the next call.
    void read()
    {
        m_buffer += m_socket.readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\0')) >= 0) {
            const QJsonObject message = QJsonDocument::fromJson(m_buffer.left(end)).object();
            m_buffer.remove(0, end + 1);
            // The key really is spelt with three s in this protocol; with the usual spelling no
            // message would be recognised.
            const QString name = message.value(QStringLiteral("messsage")).toString();
            if (name == QLatin1String("initial_start")) {
                started = true;
            } else if (name == QLatin1String("win_no") && winAtWallMs == 0) {
                // Wall-clock time, because it is compared with the time the server stamps on the
                // draw, also in wall-clock milliseconds and on the same machine. A QElapsedTimer
                // could not be set against that.
                winAtWallMs = QDateTime::currentMSecsSinceEpoch();
                // A missing number becomes -1, which cannot equal LiveNumber.
                winNumber = message.value(QStringLiteral("numb")).toInt(-1);
            }
        }
        // Complete messages are already removed, so this size is that of a single message still
        // without its end.
        if (m_buffer.size() > MaxMessageBytes)
            m_socket.abort();
    }

    QSslSocket m_socket;
    QByteArray m_buffer;
};

// Counters of one client thread, filled without a lock because only that thread writes them, and
// added up once the steps are over. A reply with HTTP 200 whose content is wrong counts as served
// and as an error, so the two need not sum to the requests sent.
struct Figures {
    int served = 0;
    int errors = 0;
    std::vector<double> game;
    std::vector<double> logins;
    std::map<QByteArray, std::vector<double>> byPath;
    QStringList firstErrors;

    // Counts each error but keeps the text of the first five, so a run in which everything fails
    // stays readable.
    void error(const QString &what)
    {
        ++errors;
        if (firstErrors.size() < 5)
            firstErrors.append(what);
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Handles the main thread's events until `done` holds. The control connections live on this
// thread, so their replies arrive only while it runs. It has no limit of its own and relies on the
// timeout of each Connection to end a request.
void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// VmHWM is the kernel's high-water mark of resident memory, in KiB. The process must still exist;
// -1 means that its status could not be read or lacks the line.
long peakRssKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// User and system CPU seconds of a process so far.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces, so counting starts after its closing parenthesis. Indexes
    // 11 and 12 are then the user and system ticks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Lifts the soft limit on open files to the hard one, which needs no privilege. The server started
// later inherits it, so this serves both ends of each connection. If it fails the run goes on with
// the old limit.
void raiseFileLimit()
{
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Players side by side, each doing its steps one after the other. A share of the players lives on
// each client thread, so that the load command's own event loops keep up with the server's.
using Step = std::function<QByteArray(const Player &)>;
// One step of a phase. The body is built when the step is sent, so it can use what an earlier step
// stored in the player. The check runs on the player's thread and may store values, as the login
// does with its token.
struct Request {
    QByteArray path;
    Step body;
    std::function<QString(Player &, const QJsonObject &)> check; // empty when the reply is right
    // Sends the request without a token, as none exists yet, and files its time with the logins.
    bool login = false;
};

class ClientThread : public QObject
{
public:
    ClientThread(quint16 port, const QSslConfiguration &tls) : m_port(port), m_tls(tls)
    {
        m_thread.start();
        moveToThread(&m_thread);
    }
    // Sockets and timers have to be destroyed on their own thread while it still handles events.
    // The players therefore go first, in a blocking call, and only then is the thread told to
    // quit.
    ~ClientThread() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (Player &player : m_players)
                    player.feed.reset();
                m_players.clear();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Returns when the player is in place. Players must not be added while steps run: the steps
    // hold references to elements of the vector, and growing it would move them.
    void addPlayer(const QString &name)
    {
        QMetaObject::invokeMethod(
            this,
            [this, name] {
                Player player;
                player.name = name;
                player.connection = std::make_unique<Connection>(m_port, m_tls);
                m_players.push_back(std::move(player));
            },
            Qt::BlockingQueuedConnection);
    }

    // Starts the steps for every player of this thread, each player at a random moment within
    // 'spreadMs'; 'done' (on this thread) when the last player is through.
    void start(const QList<Request> &steps, int spreadMs, std::function<void()> done)
    {
        // Returns at once, so the steps and the callback are copied into the event.
        QMetaObject::invokeMethod(this, [this, steps, spreadMs, done] { run(steps, spreadMs, done); });
    }

    // Read these from outside only between phases, after `done` has been called; during a phase
    // the thread is writing them.
    Figures &figures() { return m_figures; }
    const std::vector<Player> &players() const { return m_players; }

    // Every player of this thread greets the live feed on `port`, each at a random moment within
    // 'spreadMs'.
    void openFeeds(quint16 port, int spreadMs)
    {
        QMetaObject::invokeMethod(
            this,
            [this, port, spreadMs] {
                for (Player &player : m_players) {
                    const int delay = spreadMs > 0 ? int(QRandomGenerator::global()->bounded(spreadMs)) : 0;
                    player.feed = std::make_unique<FeedPeer>(port, m_tls, player.token, delay);
                }
            },
            Qt::BlockingQueuedConnection);
    }
    // Every player of this thread closes its game connection, or its feed: one process holding
    // both for ten thousand players would need more descriptors than a usual hard limit allows.
    void closeConnections()
    {
        forEachPlayer([](Player &player) { player.connection->close(); });
    }
    void closeFeeds()
    {
        forEachPlayer([](Player &player) { player.feed.reset(); });
    }
    // Runs `fn` for every player on this thread and waits for it.
    void forEachPlayer(const std::function<void(Player &)> &fn)
    {
        QMetaObject::invokeMethod(
            this,
            [this, &fn] {
                for (Player &player : m_players)
                    fn(player);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    void run(const QList<Request> &steps, int spreadMs, const std::function<void()> &done)
    {
        m_steps = steps;
        m_done = done;
        // Players still on their way through the steps. Each one lowers it once, at its end, and
        // the last one calls `done`.
        m_busy = int(m_players.size());
        if (m_busy == 0) {
            m_done();
            return;
        }
        for (Player &player : m_players) {
            // With a spread of 10000 the delay is 0 to 9999 ms. A spread of 0 starts everybody on
            // the next turn of the event loop.
            const int delay = spreadMs > 0 ? int(QRandomGenerator::global()->bounded(spreadMs)) : 0;
            QTimer::singleShot(delay, this, [this, &player] { step(player, 0); });
        }
    }

    void step(Player &player, int index)
    {
        if (index >= m_steps.size()) {
            if (--m_busy == 0)
                m_done();
            return;
        }
        const Request &request = m_steps[index];
        const QByteArray path
            = "/game/" + request.path + (request.login ? QByteArray("?0.5") : "?api_token=" + player.token.toLatin1());
        player.connection->post(path, request.body(player), {}, "application/x-www-form-urlencoded",
            [this, &player, index](const Reply &reply) {
                const Request &sent = m_steps[index];
                (sent.login ? m_figures.logins : m_figures.game).push_back(reply.ms);
                m_figures.byPath[sent.path].push_back(reply.ms);
                if (!reply.ok) {
                    m_figures.error(QStringLiteral("%1 of %2: HTTP %3")
                                        .arg(QString::fromLatin1(sent.path), player.name)
                                        .arg(reply.status));
                } else {
                    ++m_figures.served;
                    // An instance that has not seen the leader's draw yet says "wait"; the client
                    // asks again, as the real one polls.
                    if (reply.json().value(QStringLiteral("status")) == QLatin1String("wait")
                        && player.waits++ < MaxWaits) {
                        QTimer::singleShot(WaitPollMs, this, [this, &player, index] { step(player, index); });
                        return;
                    }
                    player.waits = 0;
                    const QString wrong = sent.check(player, reply.json());
                    if (!wrong.isEmpty())
                        m_figures.error(QStringLiteral("%1 of %2: %3 (%4)")
                                            .arg(QString::fromLatin1(sent.path), player.name, wrong,
                                                QString::fromUtf8(reply.body.left(160))));
                }
                step(player, index + 1);
            });
    }

    quint16 m_port;
    QSslConfiguration m_tls;
    QThread m_thread;
    std::vector<Player> m_players;
    QList<Request> m_steps;
    std::function<void()> m_done;
    int m_busy = 0;
    Figures m_figures;
};

enum class LoadGame { Wheel, Live, LoginFlood };
// Attack traffic from other loopback addresses (127.0.0.2 and up), on a thread of its own, kept
// up for as long as it runs: whatever the server closes is opened again.
//   silent: TCP connections that never send a byte;
//   slow:   TLS connections sending an HTTP request header a byte a second;
//   flood:  greeted live roulette feed connections sending bets messages as fast as they can.
struct AttackPlan {
    bool silent = false;
    bool slow = false;
    bool flood = false;
    int silentSockets = 10000;
    int addresses = 100;
    int slowClients = 100;
    int floodConnections = 10;

    bool any() const { return silent || slow || flood; }
    QString describe() const
    {
        QStringList parts;
        if (silent)
            parts.append(QStringLiteral("%1 silent sockets").arg(silentSockets));
        if (slow)
            parts.append(QStringLiteral("%1 slow-header clients").arg(slowClients));
        if (flood)
            parts.append(QStringLiteral("%1 flooding feed connections").arg(floodConnections));
        return parts.join(QStringLiteral(" + ")) + QStringLiteral(" from %1 addresses").arg(addresses);
    }
};

class Attack : public QObject
{
public:
    Attack(const AttackPlan &plan, quint16 gamePort, quint16 feedPort, const QSslConfiguration &tls,
        const QStringList &floodTokens)
        : m_plan(plan), m_gamePort(gamePort), m_feedPort(feedPort), m_tls(tls), m_floodTokens(floodTokens)
    {
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(this, [this] { begin(); });
    }
    ~Attack() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_stopped = true;
                for (QObject *child : children())
                    delete child;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    std::atomic<int> silentOpen = 0;
    std::atomic<int> silentReopened = 0;
    std::atomic<int> slowOpen = 0;
    std::atomic<int> slowCut = 0;
    std::atomic<qint64> floodBytes = 0; // sent, encrypted
    std::atomic<int> floodClosed = 0;

private:
    QHostAddress address(int i) const { return QHostAddress(quint32(0x7f000002u + quint32(i % m_plan.addresses))); }

    void begin()
    {
        if (m_plan.silent)
            openSilentBatch(0);
        for (int i = 0; m_plan.slow && i < m_plan.slowClients; ++i)
            openSlow(i);
        for (int i = 0; m_plan.flood && i < m_plan.floodConnections && !m_floodTokens.isEmpty(); ++i)
            openFlood(i);
    }

    // A batch at a time, so that the server's backlog does not overflow.
    void openSilentBatch(int from)
    {
        constexpr int Batch = 250;
        for (int i = from; i < from + Batch && i < m_plan.silentSockets; ++i)
            openSilent(i);
        if (from + Batch < m_plan.silentSockets)
            QTimer::singleShot(20, this, [this, from] { openSilentBatch(from + Batch); });
    }

    void openSilent(int i)
    {
        auto *socket = new QTcpSocket(this);
        socket->bind(address(i));
        connect(socket, &QAbstractSocket::connected, this, [this] { ++silentOpen; });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket, i] {
            --silentOpen;
            renew(socket, [this, i] {
                ++silentReopened;
                openSilent(i);
            });
        });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket, i](QAbstractSocket::SocketError) {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                renew(socket, [this, i] { openSilent(i); });
        });
        socket->connectToHost(QHostAddress::LocalHost, m_gamePort);
    }

    void openSlow(int i)
    {
        auto *socket = new QSslSocket(this);
        socket->setSslConfiguration(m_tls);
        socket->bind(address(i));
        auto *drip = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        static const QByteArray header
            = "POST /game/updatetime?api_token=x HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(4096, 'a');
        connect(drip, &QTimer::timeout, socket, [socket, sent] {
            if (*sent < header.size())
                socket->write(header.mid((*sent)++, 1));
        });
        connect(socket, &QSslSocket::encrypted, this, [this, drip] {
            ++slowOpen;
            drip->start(1000);
        });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket, i] {
            --slowOpen;
            ++slowCut;
            renew(socket, [this, i] { openSlow(i); });
        });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket, i](QAbstractSocket::SocketError) {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                renew(socket, [this, i] { openSlow(i); });
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_gamePort);
    }

    void openFlood(int i)
    {
        auto *socket = new QSslSocket(this);
        socket->setSslConfiguration(m_tls);
        socket->bind(address(i));
        static const QByteArray burst = [] {
            QByteArray bytes;
            for (int n = 0; n < 1000; ++n)
                bytes += QByteArray("{\"hello\":\"values\",\"uniqid\":1}") + '\0';
            return bytes;
        }();
        // Bursts go out only after the greeting, kept topped up as the socket drains.
        auto greeted = std::make_shared<bool>(false);
        const auto top = [socket, greeted] {
            while (*greeted && socket->bytesToWrite() < 4 * burst.size())
                socket->write(burst);
        };
        const QString token = m_floodTokens[i % m_floodTokens.size()];
        connect(socket, &QSslSocket::encrypted, this, [socket, token, top, greeted] {
            socket->write(feedGreeting(token) + '\0');
            *greeted = true;
            top();
        });
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, top](qint64 bytes) {
            floodBytes += bytes;
            top();
        });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket, i] {
            ++floodClosed;
            renew(socket, [this, i] { openFlood(i); });
        });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket, i](QAbstractSocket::SocketError) {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                renew(socket, [this, i] { openFlood(i); });
        });
        connect(socket, &QSslSocket::readyRead, socket, [socket] { socket->readAll(); });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_feedPort);
    }

    // Once per socket: it goes, and a new one takes its place a little later.
    void renew(QAbstractSocket *socket, std::function<void()> again)
    {
        if (socket->property("renewing").toBool() || m_stopped)
            return;
        socket->setProperty("renewing", true);
        socket->disconnect(this);
        socket->deleteLater();
        QTimer::singleShot(100, this, [this, again] {
            if (!m_stopped)
                again();
        });
    }

    AttackPlan m_plan;
    quint16 m_gamePort;
    quint16 m_feedPort;
    QSslConfiguration m_tls;
    QStringList m_floodTokens;
    QThread m_thread;
    bool m_stopped = false;
};

// A PostgreSQL database of one run's own on a cluster, dropped when the run is done.
class RunDatabase
{
public:
    explicit RunDatabase(const QString &cluster) : m_cluster(cluster)
    {
        static int runs = 0;
        m_name = QStringLiteral("arcade_load_%1_%2").arg(QCoreApplication::applicationPid()).arg(++runs);
        m_valid = onCluster(QStringLiteral("CREATE DATABASE ") + m_name);
    }
    ~RunDatabase()
    {
        if (m_valid)
            onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    RunDatabase(const RunDatabase &) = delete;
    RunDatabase &operator=(const RunDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    QString location() const
    {
        QUrl url(m_cluster);
        url.setPath(QLatin1Char('/') + m_name);
        return url.toString();
    }

private:
    bool onCluster(const QString &statement) const
    {
        const QUrl url(m_cluster);
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("load-cluster"));
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
            if (db.open()) {
                QSqlQuery query(db);
                done = query.exec(statement);
                if (!done)
                    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
            } else {
                std::fprintf(stderr, "cannot reach %s: %s\n", qPrintable(m_cluster), qPrintable(db.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("load-cluster"));
        return done;
    }

    QString m_cluster;
    QString m_name;
    bool m_valid = false;
};

class Load
{
public:
    Load(int players, QString server, int pbkdf2, int threads, int spreadMs, LoadGame game, AttackPlan attack,
        QString database = {}, int instances = 1)
        : m_database(std::move(database)),
          m_game(game),
          m_attackPlan(attack),
          m_playerCount(players),
          m_server(std::move(server)),
          m_pbkdf2(pbkdf2),
          m_threadCount(qBound(1, threads, players)),
          m_spreadMs(spreadMs),
          m_instanceCount(qMax(1, instances))
    {
    }

    int run()
    {
        if (!startServer())
            return 1;
        std::printf("server up: %d players on %d client threads, each phase spread over %.1f s, pbkdf2 %s\n",
            m_playerCount, m_threadCount, m_spreadMs / 1000.0,
            m_pbkdf2 > 0 ? qPrintable(QString::number(m_pbkdf2)) : "at its default");
        std::fflush(stdout);

        QElapsedTimer total;
        total.start();
        if (!createAccounts())
            return finish(1);
        if (m_game == LoadGame::LoginFlood)
            return finish(floodLogins());
        logIn();
        printLimits();
        if (m_attackPlan.any() && !startAttack())
            return finish(1);
        if (m_game == LoadGame::Live)
            return finish(playLive());
        for (int draw = 0; draw < Draws; ++draw) {
            if (!playDraw(draw))
                return finish(1);
        }
        const int ledgerFaults = checkLedgers(OpeningBalance + Draws * (9 * Stake - Stake));
        for (auto &thread : m_threads) {
            const Figures &f = thread->figures();
            m_figures.served += f.served;
            m_figures.errors += f.errors;
            m_figures.game.insert(m_figures.game.end(), f.game.begin(), f.game.end());
            m_figures.logins.insert(m_figures.logins.end(), f.logins.begin(), f.logins.end());
            for (const auto &[path, values] : f.byPath)
                m_figures.byPath[path].insert(m_figures.byPath[path].end(), values.begin(), values.end());
            for (const QString &e : f.firstErrors) {
                if (m_figures.firstErrors.size() < 5)
                    m_figures.firstErrors.append(e);
            }
        }
        const long serverRss = peakRssKiB(m_process.processId());
        const double serverCpu = cpuSeconds(m_process.processId());
        const double ownCpu = cpuSeconds(QCoreApplication::applicationPid());
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);

        std::printf("players %d, draws %d, %.1f s\n", m_playerCount, Draws, total.elapsed() / 1000.0);
        std::printf("requests served %d, errors %d\n", m_figures.served, m_figures.errors);
        for (const QString &error : m_figures.firstErrors)
            std::printf("  error: %s\n", qPrintable(error));
        std::printf("game requests: %zu, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", m_figures.game.size(),
            percentile(m_figures.game, 0.5), percentile(m_figures.game, 0.99), percentile(m_figures.game, 1.0));
        for (const auto &[path, values] : m_figures.byPath)
            std::printf("  %-12s p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", path.constData(), percentile(values, 0.5),
                percentile(values, 0.99), percentile(values, 1.0));
        std::printf("logins: %zu, p50 %.1f ms, p99 %.1f ms, max %.1f ms (connection and handshake included)\n",
            m_figures.logins.size(), percentile(m_figures.logins, 0.5), percentile(m_figures.logins, 0.99),
            percentile(m_figures.logins, 1.0));
        std::printf("peak resident memory: server %.1f MiB, load command %.1f MiB\n", serverRss / 1024.0,
            usage.ru_maxrss / 1024.0);
        std::printf("cpu: server %.1f s, load command %.1f s\n", serverCpu, ownCpu);
        std::printf("ledger check: %s (%d of %d players off)\n", ledgerFaults == 0 ? "clean" : "FAILED", ledgerFaults,
            m_playerCount);
        const double p99 = percentile(m_figures.game, 0.99);
        printAttackFigures(p99);
        // Held only when every request was served right, every ledger is clean and p99 is
        // within the goal.
        const bool holds = m_figures.errors == 0 && ledgerFaults == 0 && p99 <= WheelGoalMs;
        std::printf("%s: p99 %.1f ms %s %.0f ms, %d errors, %d ledger faults\n", holds ? "held" : "did not hold", p99,
            p99 <= WheelGoalMs ? "<=" : ">", WheelGoalMs, m_figures.errors, ledgerFaults);
        return finish(holds ? 0 : 1);
    }

private:
    // The limits and cores each figure runs with: this command's players all come from
    // 127.0.0.1, so their address's caps are raised; everything else keeps the defaults.
    void printLimits()
    {
        const int ioThreads = int(controlReply("front-counters")
                                      .value(QStringLiteral("game"))
                                      .toObject()
                                      .value(QStringLiteral("io_threads"))
                                      .toArray()
                                      .size());
        // Without an attack the players' own address may run every handshake place at once: ten
        // thousand of them logging in together would otherwise wait past the deadline in turns
        // of eight. Under attack the port keeps its default, which the attack is against.
        std::printf("limits: players from 127.0.0.1 under max_connections_per_address=%d, "
                    "login_failures_per_address=1000000, password_hash_jobs=%d, listen_backlog=4096%s; "
                    "other limits at their defaults (max_handshakes 64%s, handshake_timeout_ms 5000, "
                    "request_timeout_ms 10000)\n",
            m_playerCount + 200, m_playerCount + 200, m_attackPlan.any() ? "" : ", max_handshakes_per_address=64",
            m_attackPlan.any() ? ", max_handshakes_per_address 8" : "");
        std::printf("cores: %d on this machine; %d server instance%s, each running its games and store on one "
                    "thread, the game port's TLS on one more, its connections on %d I/O threads and %d hash "
                    "workers; this command %d client threads%s\n",
            QThread::idealThreadCount(), m_instanceCount, m_instanceCount > 1 ? "s" : "", ioThreads,
            qMax(1, QThread::idealThreadCount() - 1), m_threadCount,
            m_attackPlan.any() ? " and one attack thread" : "");
        std::fflush(stdout);
    }

    bool startAttack()
    {
        QStringList tokens;
        if (m_attackPlan.flood) {
            QList<std::pair<QByteArray, QJsonObject>> calls;
            for (int i = 0; i < m_attackPlan.floodConnections; ++i)
                calls.append({ "create-account",
                    { { QStringLiteral("username"), QStringLiteral("QXflood%1").arg(i) },
                        { QStringLiteral("password"), QStringLiteral("flood-pw") },
                        { QStringLiteral("balance"), 0 } } });
            if (!control(calls))
                return false;
            Connection login(m_port, m_tls);
            for (int i = 0; i < m_attackPlan.floodConnections; ++i) {
                bool done = false;
                login.post("/game/gamelogin?0.5",
                    QStringLiteral("username=QXflood%1&password=flood-pw&store_id=a1&dev=2").arg(i).toUtf8(), {},
                    "application/x-www-form-urlencoded", [&](const Reply &reply) {
                        tokens.append(reply.json().value(QStringLiteral("api_token")).toString());
                        done = true;
                    });
                pump([&] { return done; });
            }
        }
        const quint16 feedPort = quint16(controlReply("feed-ports").value(QStringLiteral("live_roulette")).toInt());
        std::printf("attack: %s\n", qPrintable(m_attackPlan.describe()));
        m_attack = std::make_unique<Attack>(m_attackPlan, m_port, feedPort, m_tls, tokens);
        // Every attacking socket open before the players start.
        const int silent = m_attackPlan.silent ? m_attackPlan.silentSockets : 0;
        const int slow = m_attackPlan.slow ? m_attackPlan.slowClients : 0;
        waitUntil([&] { return m_attack->silentOpen >= silent && m_attack->slowOpen >= slow; }, 60'000);
        std::printf("attack under way: %d silent and %d slow sockets open\n", m_attack->silentOpen.load(),
            m_attack->slowOpen.load());
        std::fflush(stdout);
        return true;
    }

    // The attack as the server saw it, next to the players' p99.
    void printAttackFigures(double p99)
    {
        if (!m_attack)
            return;
        const QJsonObject counters = controlReply("front-counters");
        const QJsonObject game = counters.value(QStringLiteral("game")).toObject();
        const QJsonObject feed = counters.value(QStringLiteral("live_roulette")).toObject();
        std::printf("under attack (%s): players' game request p99 %.1f ms (goal %.0f ms)\n",
            qPrintable(m_attackPlan.describe()), p99, WheelGoalMs);
        std::printf("  game port now: %d connections, %d silent, %d handshaking, %d waiting for a handshake; "
                    "%d handshakes timed out, %d connections refused\n",
            game.value(QStringLiteral("connections")).toInt(), game.value(QStringLiteral("silent")).toInt(),
            game.value(QStringLiteral("handshaking")).toInt(), game.value(QStringLiteral("waiting")).toInt(),
            game.value(QStringLiteral("timed_out")).toInt(), game.value(QStringLiteral("refused")).toInt());
        std::printf("  attacker: %d silent open (%d renewed), %d slow open (%d cut off), %.1f MB of flood "
                    "messages sent, %d flood connections closed by the server\n",
            m_attack->silentOpen.load(), m_attack->silentReopened.load(), m_attack->slowOpen.load(),
            m_attack->slowCut.load(), m_attack->floodBytes.load() / 1e6, m_attack->floodClosed.load());
        if (m_attackPlan.flood)
            std::printf("  live roulette feed refusals: %s\n",
                QJsonDocument(feed.value(QStringLiteral("refusals")).toObject())
                    .toJson(QJsonDocument::Compact)
                    .constData());
        std::fflush(stdout);
    }

    int finish(int code)
    {
        m_attack.reset();
        m_threads.clear();
        m_control.clear();
        for (QProcess *process : processes()) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(2000);
        }
        if (qEnvironmentVariableIsSet("LOAD_SHOW_LOG")) {
            QFile log(QDir(m_data.path()).filePath(QStringLiteral("server.log")));
            if (log.open(QIODevice::ReadOnly))
                std::fprintf(stderr, "%s", log.readAll().constData());
        }
        return code;
    }

    bool startServer()
    {
        if (!launch(m_process, m_data.path(), m_port, m_controlPort))
            return false;
        QFile secret(QDir(m_data.path()).filePath(QStringLiteral("control.secret")));
        if (!secret.open(QIODevice::ReadOnly))
            return false;
        m_secret = secret.readAll().trimmed();
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.setCaCertificates(QSslCertificate::fromPath(QDir(m_data.path()).filePath(QStringLiteral("tls/ca.crt"))));
        for (int i = 0; i < 16; ++i)
            m_control.push_back(std::make_unique<Connection>(m_controlPort, m_tls));
        // More instances on the same database, once the first has made its tables: the players
        // are shared out among them, the control requests go to the first, which leads.
        for (int i = 1; i < m_instanceCount; ++i) {
            auto instance = std::make_unique<Instance>();
            quint16 controlPort = 0;
            if (!launch(instance->process, instance->data.path(), instance->port, controlPort))
                return false;
            auto authorities = m_tls.caCertificates();
            authorities
                += QSslCertificate::fromPath(QDir(instance->data.path()).filePath(QStringLiteral("tls/ca.crt")));
            m_tls.setCaCertificates(authorities);
            m_instances.push_back(std::move(instance));
        }
        return true;
    }

    // The game port of the instance that serves client thread `thread`.
    quint16 portForThread(int thread) const
    {
        const int instance = thread % m_instanceCount;
        return instance == 0 ? m_port : m_instances[size_t(instance - 1)]->port;
    }

    // Starts one server on a data folder of its own and reads its ports.
    bool launch(QProcess &process, const QString &dir, quint16 &port, quint16 &controlPort)
    {
        QProcess certs;
        certs.start(QStringLiteral("/bin/sh"), { QStringLiteral(ARCADE_MAKE_CERTS_SCRIPT), dir });
        if (!certs.waitForFinished(60000) || certs.exitCode() != 0) {
            std::fprintf(stderr, "cannot make certificates\n");
            return false;
        }
        QFile ini(QDir(dir).filePath(QStringLiteral("server.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        // The load comes from one address: its caps rise with the players; logins all arrive at
        // once, so as many may wait for a hash.
        QByteArray settings = "[General]\nmax_connections_per_address=" + QByteArray::number(m_playerCount + 200)
            + "\npassword_hash_jobs=" + QByteArray::number(m_playerCount + 200)
            + "\nlisten_backlog=4096\nlogin_failures_per_address=1000000\n";
        if (!m_attackPlan.any())
            settings += "max_handshakes_per_address=64\n";
        if (m_pbkdf2 > 0)
            settings += "pbkdf2_iterations=" + QByteArray::number(m_pbkdf2) + '\n';
        // Few workers, so the flood of hashes lasts long enough to be measured under.
        if (m_game == LoadGame::LoginFlood)
            settings += "password_hash_threads=" + QByteArray::number(FloodHashThreads) + '\n';
        ini.write(settings);
        ini.close();

        process.setProgram(m_server);
        QStringList arguments { QStringLiteral("--data-dir"), dir, QStringLiteral("--port"), QStringLiteral("0"),
            QStringLiteral("--live-roulette-port"), QStringLiteral("0"), QStringLiteral("--three-wheel-port"),
            QStringLiteral("0"), QStringLiteral("--three-wheel-bet-port"), QStringLiteral("0"),
            QStringLiteral("--control-port"), QStringLiteral("0"), QStringLiteral("--metrics-port"),
            QStringLiteral("0") };
        if (!m_database.isEmpty())
            arguments << QStringLiteral("--database") << m_database;
        if (m_game == LoadGame::Live) {
            // The live draw happens when this command moves the clock, not on the wall clock.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            arguments << QStringLiteral("--manual-clock")
                      << QString::number(now - now % LiveCycleMs + LiveStartElapsedMs);
        }
        process.setArguments(arguments);
        process.setStandardErrorFile(QDir(dir).filePath(QStringLiteral("server.log")));
        process.start();
        if (!process.waitForStarted(10000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(m_server));
            return false;
        }
        QByteArray ready;
        while (!ready.contains('\n') && process.waitForReadyRead(60000))
            ready += process.readAllStandardOutput();
        const QList<QByteArray> words = ready.trimmed().split(' ');
        if (words.size() != 3 || words[0] != "READY") {
            std::fprintf(stderr, "the server did not start: %s\n", ready.constData());
            return false;
        }
        port = words[1].mid(5).toUShort();
        controlPort = words[2].mid(8).toUShort();
        return true;
    }

    // Control requests, several at a time; false when one failed.
    bool control(const QList<std::pair<QByteArray, QJsonObject>> &calls)
    {
        // The connections share this index: each takes the next call as soon as its last one is
        // answered. The order in which calls finish is open, so calls that depend on each other
        // must go into separate lists.
        int next = 0;
        int running = 0;
        bool ok = true;
        std::function<void(Connection *)> feed = [&](Connection *connection) {
            if (next >= calls.size())
                return;
            const auto &[action, body] = calls[next++];
            ++running;
            connection->post("/control/" + action, QJsonDocument(body).toJson(QJsonDocument::Compact),
                "X-Control-Secret: " + m_secret + "\r\n", "application/json",
                [&, connection, action](const Reply &reply) {
                    --running;
                    // An HTTP 200 is not enough; the body must also say that the action worked.
                    // After a failure the remaining calls are still sent, and the result is false.
                    if (!reply.ok || !reply.json().value(QStringLiteral("ok")).toBool()) {
                        ok = false;
                        std::fprintf(stderr, "control %s failed: %d %s\n", action.constData(), reply.status,
                            reply.body.left(200).constData());
                    }
                    feed(connection);
                });
        };
        for (auto &connection : m_control)
            feed(connection.get());
        // The callbacks refer to locals of this function, so it may not return while a request is
        // running. An empty list is done at once.
        pump([&] { return running == 0 && next >= calls.size(); });
        return ok;
    }

    bool createAccounts()
    {
        QElapsedTimer timer;
        timer.start();
        QList<std::pair<QByteArray, QJsonObject>> calls;
        for (int i = 0; i < m_threadCount; ++i)
            m_threads.push_back(std::make_unique<ClientThread>(portForThread(i), m_tls));
        for (int i = 0; i < m_playerCount; ++i) {
            const QString name = QStringLiteral("QXload%1").arg(i);
            m_names.append(name);
            m_threads[i % m_threadCount]->addPlayer(name);
            calls.append({ "create-account",
                { { QStringLiteral("username"), name },
                    { QStringLiteral("password"), QStringLiteral("load-pw-%1").arg(i) },
                    { QStringLiteral("balance"), OpeningBalance } } });
        }
        const bool ok = control(calls);
        std::printf("accounts created in %.1f s\n", timer.elapsed() / 1000.0);
        return ok;
    }

    // Every player through the steps, each starting at a random moment within the spread.
    void runSteps(const QList<Request> &steps, int spreadMs = -1)
    {
        // Each thread releases the semaphore once. It lives on this stack, which holds because the
        // loop below does not leave before all have done so.
        QSemaphore finished;
        for (auto &thread : m_threads)
            thread->start(steps, spreadMs < 0 ? m_spreadMs : spreadMs, [&finished] { finished.release(); });
        // Takes all releases together or none, so a partial count stays in place for the next try.
        // Between tries the main thread handles its own events.
        while (!finished.tryAcquire(int(m_threads.size()), 20))
            QCoreApplication::processEvents();
    }

    // A missing or non-boolean status counts as false too.
    static QString statusTrue(const QJsonObject &reply)
    {
        return reply.value(QStringLiteral("status")).toBool() ? QString() : QStringLiteral("status not true");
    }

    void logIn(int spreadMs = -1)
    {
        QElapsedTimer timer;
        timer.start();
        runSteps({ { "gamelogin",
                     [](const Player &p) {
                         return QStringLiteral("username=%1&password=load-pw-%2&store_id=1&dev=2")
                             .arg(p.name, p.name.mid(6))
                             .toUtf8();
                     },
                     [](Player &p, const QJsonObject &reply) {
                         p.token = reply.value(QStringLiteral("api_token")).toString();
                         return p.token.isEmpty() ? QStringLiteral("no token") : QString();
                     },
                     true } },
            spreadMs);
        std::printf("logins done in %.1f s\n", timer.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    // Plays one full cycle for all players and returns false when a control request fails. Wrong
    // replies do not stop it; they are counted in the figures of the threads.
    bool playDraw(int draw)
    {
        const QJsonObject wheel { { QStringLiteral("game_id"), QStringLiteral("23") } };
        // Takes the object by value, so `wheel` itself stays as it is and serves for each call.
        auto with = [&](QJsonObject o, const char *key, const QJsonValue &value) {
            o.insert(QLatin1String(key), value);
            return o;
        };
        // Betting open: 55 seconds left in the cycle.
        if (!control({ { "set-cycle-offset", with(wheel, "seconds", 5) } }))
            return false;
        QElapsedTimer timer;
        timer.start();
        runSteps({
            { "startgame", [](const Player &) { return QByteArray("uid=1&game_id=23"); },
                [](Player &, const QJsonObject &r) { return statusTrue(r); } },
            { "updatetime", [](const Player &) { return QByteArray("game_id=23"); },
                [](Player &, const QJsonObject &r) {
                    return r.contains(QStringLiteral("seconds")) ? QString() : QStringLiteral("no seconds");
                } },
        });
        // The game opened on the draw that closed before (settling it), so the forced result and
        // bonus go into the draw of this cycle's tickets.
        if (!control({ { "force-next-result", with(wheel, "number", WinningSpot) },
                { "force-next-bonus", with(wheel, "bonus", 1) } }))
            return false;
        QJsonArray bets;
        for (int spot = 0; spot < 10; ++spot)
            bets.append(spot == WinningSpot ? Stake : 0);
        // The array is JSON inside a form body, so its brackets and commas are percent-encoded.
        const QByteArray betValues
            = QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(bets).toJson(QJsonDocument::Compact)));
        // For the third draw, with draw = 2, this is 1000 + 2 * 80 = 1160, and the ticket then
        // reports 1150 as the balance after its stake. It relies on the earlier draws having been
        // won and taken.
        const double balanceBefore = OpeningBalance + draw * (9 * Stake - Stake);
        runSteps({
            { "playbet",
                [betValues, balanceBefore](const Player &) {
                    return "uid=1&game_id=23&dev=2&print_stat=1&bet_values=" + betValues
                        + "&current_balance=" + QByteArray::number(balanceBefore - Stake)
                        + "&total_bet=" + QByteArray::number(Stake) + "&house=false";
                },
                [](Player &, const QJsonObject &r) { return statusTrue(r); } },
        });
        // Covers the opening of the game and the two forced settings as well as the bets.
        const double betSeconds = timer.elapsed() / 1000.0;

        // The cycle ends: the next one starts, and its first second holds the draw just closed.
        if (!control({ { "set-cycle-offset", with(wheel, "seconds", 1) } }))
            return false;
        timer.restart();
        runSteps({
            { "drawbet", [](const Player &) { return QByteArray("uid=1&game_id=23&dev=2"); },
                [](Player &, const QJsonObject &r) {
                    if (r.value(QStringLiteral("win_number")).toInt(-1) != WinningSpot)
                        return QStringLiteral("not the forced result");
                    // A stake of 10 on the forced spot with bonus 1 must give exactly 90.
                    return r.value(QStringLiteral("win_amount")).toDouble() == 9 * Stake ? QString()
                                                                                         : QStringLiteral("wrong win");
                } },
            { "claimallbet", [](const Player &) { return QByteArray("uid=1&game_id=23&dev=2"); },
                [](Player &, const QJsonObject &r) { return statusTrue(r); } },
        });
        std::printf(
            "draw %d: bets in %.1f s, draw and take in %.1f s\n", draw + 1, betSeconds, timer.elapsed() / 1000.0);
        std::fflush(stdout);
        return true;
    }

    // Sends one control request and waits for its answer. It uses the first control connection,
    // which is free because control() and checkLedgers() return only when none of their requests
    // is running.
    QJsonObject controlReply(const QByteArray &action, const QJsonObject &body = {})
    {
        Reply got;
        bool done = false;
        m_control.front()->post("/control/" + action, QJsonDocument(body).toJson(QJsonDocument::Compact),
            "X-Control-Secret: " + m_secret + "\r\n", "application/json", [&](const Reply &reply) {
                got = reply;
                done = true;
            });
        pump([&] { return done; });
        return got.json();
    }

    // Runs the test on each player's own thread, where the feed writes its fields, so they are
    // never read in the middle of a change. The threads are asked one after the other.
    int countPlayers(const std::function<bool(const Player &)> &test)
    {
        std::atomic<int> count = 0;
        for (auto &thread : m_threads)
            thread->forEachPlayer([&](Player &player) { count += test(player) ? 1 : 0; });
        return count;
    }

    // Waits on the wall clock for `done`, at most `ms`.
    static bool waitUntil(const std::function<bool()> &done, int ms)
    {
        // The condition is tested before the time, so it gets at least one try. Between tries the
        // thread sleeps 20 ms, which keeps the waiting itself from taking processor time from the
        // server.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return true;
    }

    // Serves twice in a live run: before the draw to fetch the play id, and after it, with an
    // expected credit, to see that the player is shown the balance with the win.
    QList<Request> prestartStep(std::optional<double> expectedCredit)
    {
        return { { "prestart", [](const Player &) { return QByteArray("game_id=9"); },
            [expectedCredit](Player &p, const QJsonObject &r) {
                if (!r.value(QStringLiteral("status")).toBool())
                    return QStringLiteral("status not true");
                // Format 'f' without decimals writes the number in full. The default format keeps
                // six digits and would turn 1234567 into 1.23457e+06.
                p.playId = QString::number(r.value(QStringLiteral("play_id")).toDouble(), 'f', 0);
                if (expectedCredit && r.value(QStringLiteral("credit")).toDouble() != *expectedCredit)
                    return QStringLiteral("credit is not the balance after the win");
                return QString();
            } } };
    }

    int requestErrors() const
    {
        int errors = 0;
        for (const auto &thread : m_threads)
            errors += thread->figures().errors;
        return errors;
    }

    // What the server's TLS fronts saw so far, so that a failed request can be told from a
    // connection the server dropped.
    void printFrontCounters(const char *phase)
    {
        const QJsonObject counters = controlReply("front-counters");
        for (const char *port : { "game", "live_roulette" }) {
            const QJsonObject front = counters.value(QLatin1String(port)).toObject();
            std::printf("  after %s, %s port: %d connections, %d handshakes done, %d timed out, %d refused\n", phase,
                port, front.value(QStringLiteral("connections")).toInt(),
                front.value(QStringLiteral("handshakes_done")).toInt(),
                front.value(QStringLiteral("timed_out")).toInt(), front.value(QStringLiteral("refused")).toInt());
        }
        std::printf("  request errors so far: %d\n", requestErrors());
        std::fflush(stdout);
    }

    int playLive()
    {
        QElapsedTimer timer;
        timer.start();
        runSteps(prestartStep(std::nullopt));
        std::printf("prestart done in %.1f s\n", timer.elapsed() / 1000.0);
        printFrontCounters("prestart");
        const quint16 feedPort = quint16(controlReply("feed-ports").value(QStringLiteral("live_roulette")).toInt());
        for (auto &thread : m_threads) {
            thread->closeConnections();
            thread->openFeeds(feedPort, m_spreadMs);
        }
        const bool joined = waitUntil(
            [&] { return countPlayers([](const Player &p) { return p.feed->started; }) == m_playerCount; }, 120'000);
        std::printf("feeds greeted in %.1f s%s\n", timer.elapsed() / 1000.0, joined ? "" : " (not all)");
        printFrontCounters("the greetings");

        timer.restart();
        QJsonArray stakes;
        for (int spot = 0; spot < LiveSpots; ++spot)
            stakes.append(spot == LiveNumber ? Stake : 0);
        for (auto &thread : m_threads)
            thread->forEachPlayer([&](Player &p) {
                p.feed->send(QJsonDocument(
                    QJsonObject { { QStringLiteral("hello"), QStringLiteral("values") }, { QStringLiteral("uid"), 1 },
                        { QStringLiteral("uniqid"), p.playId.toDouble() },
                        { QStringLiteral("dev"), QStringLiteral("2") }, { QStringLiteral("total_bet"), Stake },
                        { QStringLiteral("current_balance"), OpeningBalance - Stake },
                        { QStringLiteral("bet_values"), stakes }, { QStringLiteral("win_values"), QJsonArray {} },
                        { QStringLiteral("agent_id"), QStringLiteral("a") },
                        { QStringLiteral("stock_id"), QStringLiteral("s") } })
                                 .toJson(QJsonDocument::Compact));
            });
        int booked = 0;
        waitUntil(
            [&] {
                booked = controlReply("live-roulette").value(QStringLiteral("tickets_booked")).toInt();
                return booked >= m_playerCount;
            },
            60'000);
        std::printf("bets booked: %d of %d in %.1f s\n", booked, m_playerCount, timer.elapsed() / 1000.0);

        const QJsonObject live { { QStringLiteral("game_id"), QStringLiteral("9") } };
        QJsonObject forced = live;
        forced.insert(QStringLiteral("number"), LiveNumber);
        if (!control({ { "force-next-result", forced } }))
            return 1;
        // The draw is made inside this request, and broadcast at once.
        if (!control({ { "advance-clock", { { QStringLiteral("ms"), double(LiveDrawMs - LiveStartElapsedMs) } } } }))
            return 1;
        waitUntil(
            [&] { return countPlayers([](const Player &p) { return p.feed->winAtWallMs > 0; }) == m_playerCount; },
            30'000);
        QJsonObject state = controlReply("live-roulette");
        const qint64 madeAt = qint64(state.value(QStringLiteral("last_made_at_wall_ms")).toDouble());
        std::vector<double> latencies;
        int wrongNumber = 0;
        for (auto &thread : m_threads)
            thread->forEachPlayer([&](Player &p) {
                if (p.feed->winAtWallMs > 0)
                    latencies.push_back(double(p.feed->winAtWallMs - madeAt));
                wrongNumber += p.feed->winAtWallMs > 0 && p.feed->winNumber != LiveNumber;
            });
        waitUntil(
            [&] {
                state = controlReply("live-roulette");
                return state.value(QStringLiteral("last_booked_wins")).toInt() >= m_playerCount;
            },
            60'000);
        const int settled = state.value(QStringLiteral("last_booked_wins")).toInt();
        const double expected = OpeningBalance - Stake + LiveWin;
        for (auto &thread : m_threads)
            thread->closeFeeds();
        runSteps(prestartStep(expected));
        printFrontCounters("the last prestart");
        const int ledgerFaults = checkLedgers(expected);

        Figures all;
        for (auto &thread : m_threads) {
            all.errors += thread->figures().errors;
            for (const QString &e : thread->figures().firstErrors)
                if (all.firstErrors.size() < 5)
                    all.firstErrors.append(e);
        }
        const double p99 = percentile(latencies, 0.99);
        std::printf("players %d, served %zu (win_no received, %d with another number), request errors %d\n",
            m_playerCount, latencies.size(), wrongNumber, all.errors);
        for (const QString &error : all.firstErrors)
            std::printf("  error: %s\n", qPrintable(error));
        std::printf("bets booked %d, settled %d\n", booked, settled);
        std::printf("ledger check: %s (%d of %d players off)\n", ledgerFaults == 0 ? "clean" : "FAILED", ledgerFaults,
            m_playerCount);
        std::printf("draw to win_no: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", percentile(latencies, 0.5), p99,
            percentile(latencies, 1.0));
        const bool holds = int(latencies.size()) == m_playerCount && booked == m_playerCount && settled == m_playerCount
            && ledgerFaults == 0 && all.errors == 0 && p99 <= LiveGoalMs;
        std::printf("%s: p99 %.1f ms %s %.0f ms\n", holds ? "held" : "did not hold", p99,
            p99 <= LiveGoalMs ? "<=" : ">", LiveGoalMs);
        return holds ? 0 : 1;
    }

    // Every stake and every win booked once: each balance is what the won tickets make of the
    // opening balance, and the ledger sums to it.
    int checkLedgers(double expected)
    {
        int faults = 0;
        int next = 0;
        int running = 0;
        // Works as in control(): each connection asks for the next name when its answer is in. A
        // wrong balance is a finding and not a failed request, so the faults are counted here.
        std::function<void(Connection *)> feed = [&](Connection *connection) {
            if (next >= m_names.size())
                return;
            const QString name = m_names[next++];
            ++running;
            connection->post("/control/balance",
                QJsonDocument(QJsonObject { { QStringLiteral("username"), name } }).toJson(QJsonDocument::Compact),
                "X-Control-Secret: " + m_secret + "\r\n", "application/json",
                [&, connection, name](const Reply &reply) {
                    --running;
                    const QJsonObject answer = reply.json();
                    // The two fields have different defaults, -1 and -2, so a reply that lacks
                    // both cannot pass for a balance that equals its ledger.
                    const double balance = answer.value(QStringLiteral("balance")).toDouble(-1);
                    if (!reply.ok || balance != expected
                        || answer.value(QStringLiteral("ledger_sum")).toDouble(-2) != balance) {
                        ++faults;
                        // The first five are printed in full; the rest only add to the count.
                        if (faults <= 5)
                            std::printf("  ledger of %s: %s\n", qPrintable(name), reply.body.constData());
                    }
                    feed(connection);
                });
        };
        for (auto &connection : m_control)
            feed(connection.get());
        pump([&] { return running == 0 && next >= m_names.size(); });
        return faults;
    }

    // One request on `connection`, waited for.
    Reply postAndWait(Connection &connection, const QByteArray &path, const QByteArray &body)
    {
        Reply got;
        bool done = false;
        connection.post(path, body, {}, "application/x-www-form-urlencoded", [&](const Reply &reply) {
            got = reply;
            done = true;
        });
        pump([&] { return done; });
        return got;
    }

    // Every player logs in at once while the watcher, logged in before, plays on.
    int floodLogins()
    {
        if (!control({ { "create-account",
                { { QStringLiteral("username"), FloodWatcher },
                    { QStringLiteral("password"), QStringLiteral("watch-pw") },
                    { QStringLiteral("balance"), OpeningBalance } } } }))
            return 1;
        Connection watcher(m_port, m_tls);
        const Reply login = postAndWait(watcher, "/game/gamelogin?0.5",
            "username=" + FloodWatcher.toUtf8() + "&password=watch-pw&store_id=1&dev=2");
        const QByteArray token = login.json().value(QStringLiteral("api_token")).toString().toUtf8();
        if (!login.ok || token.isEmpty()) {
            std::fprintf(stderr, "the watcher could not log in: %s\n", login.body.left(200).constData());
            return 1;
        }

        bool flooding = true;
        bool asking = false;
        int watcherErrors = 0;
        std::vector<double> latencies;
        std::function<void()> ask = [&] {
            if (!flooding)
                return;
            asking = true;
            watcher.post("/game/updatetime?api_token=" + token, "game_id=23", {}, "application/x-www-form-urlencoded",
                [&](const Reply &reply) {
                    asking = false;
                    latencies.push_back(reply.ms);
                    watcherErrors += reply.ok ? 0 : 1;
                    ask();
                });
        };
        QElapsedTimer timer;
        timer.start();
        ask();
        logIn(0);
        flooding = false;
        pump([&] { return !asking; });
        const double floodSeconds = timer.elapsed() / 1000.0;

        int loginErrors = 0;
        for (auto &thread : m_threads)
            loginErrors += thread->figures().errors;
        const double median = percentile(latencies, 0.5);
        std::printf("logins %d in %.1f s on %d hash workers, %d failed\n", m_playerCount, floodSeconds,
            FloodHashThreads, loginErrors);
        std::printf("another player's requests meanwhile: %zu, %d failed, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
            latencies.size(), watcherErrors, median, percentile(latencies, 0.99), percentile(latencies, 1.0));
        const bool holds = !latencies.empty() && loginErrors == 0 && watcherErrors == 0 && median <= FloodGoalMs;
        std::printf("%s: p50 %.1f ms %s %.0f ms\n", holds ? "held" : "did not hold", median,
            median <= FloodGoalMs ? "<=" : ">", FloodGoalMs);
        return holds ? 0 : 2;
    }

    QString m_database; // a PostgreSQL database of this run, or empty for SQLite
    LoadGame m_game;
    AttackPlan m_attackPlan;
    std::unique_ptr<Attack> m_attack;
    int m_playerCount;
    QString m_server;
    int m_pbkdf2;
    QTemporaryDir m_data;
    QProcess m_process;
    // The instances after the first, on the same PostgreSQL database.
    struct Instance {
        QTemporaryDir data;
        QProcess process;
        quint16 port = 0;
    };
    std::vector<std::unique_ptr<Instance>> m_instances;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    QByteArray m_secret;
    QSslConfiguration m_tls;
    std::vector<std::unique_ptr<ClientThread>> m_threads;
    QStringList m_names;
    std::vector<std::unique_ptr<Connection>> m_control;
    Figures m_figures;
    int m_threadCount;
    int m_spreadMs;
    int m_instanceCount;

    std::vector<QProcess *> processes()
    {
        std::vector<QProcess *> all { &m_process };
        for (auto &instance : m_instances)
            all.push_back(&instance->process);
        return all;
    }
};

// Doubles the players from `first` while a run holds, then halves the gap between the largest
// count that held and the smallest that did not, down to a twentieth of it; prints every run's
// verdict and the largest count that held. Non-zero when not even `first` held.
int findLargestHolding(int first, const std::function<bool(int)> &holds)
{
    std::map<int, bool> verdicts;
    const auto judge = [&](int players) {
        std::printf("\n=== find-max: %d players ===\n", players);
        std::fflush(stdout);
        const bool held = holds(players);
        verdicts[players] = held;
        return held;
    };
    int held = 0;
    int failed = 0;
    for (int players = first; players <= 1'000'000; players *= 2) {
        if (!judge(players)) {
            failed = players;
            break;
        }
        held = players;
    }
    while (held > 0 && failed > 0 && failed - held > qMax(1, held / 20)) {
        const int middle = held + (failed - held) / 2;
        (judge(middle) ? held : failed) = middle;
    }
    std::printf("\nfind-max runs:");
    for (const auto &[players, ok] : verdicts)
        std::printf(" %d %s;", players, ok ? "held" : "did not hold");
    if (held == 0) {
        std::printf("\nlargest player count that held: none (%d did not hold)\n", first);
        return 1;
    }
    std::printf("\nlargest player count that held: %d\n", held);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    raiseFileLimit();
    // As the server: the glib loop's notifier bookkeeping grows with the sockets each thread holds.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load figure of the reference server"));
    parser.addHelpOption();
    const QCommandLineOption players(
        QStringLiteral("players"), QStringLiteral("Simulated players."), QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The server executable."),
        QStringLiteral("PATH"), QStringLiteral(ARCADE_SERVER_EXECUTABLE));
    const QCommandLineOption pbkdf2(QStringLiteral("pbkdf2"),
        QStringLiteral("Password hash iterations (default: the server's setting)."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Client threads of this command."),
        QStringLiteral("N"), QString::number(qMax(2, QThread::idealThreadCount() / 2)));
    const QCommandLineOption spread(QStringLiteral("spread"),
        QStringLiteral("Seconds over which the players' starts of each phase are spread (0: all at once)."),
        QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption game(QStringLiteral("game"),
        QStringLiteral("wheel: three number wheel draws over HTTP; live: one live roulette draw over its feed; "
                       "login: every player logs in at once while another one plays."),
        QStringLiteral("GAME"), QStringLiteral("wheel"));
    const QCommandLineOption findMax(QStringLiteral("find-max"),
        QStringLiteral("Runs with more and more players from --players on and reports the largest count that held."));
    const QCommandLineOption attack(QStringLiteral("attack"),
        QStringLiteral("Attack traffic during the run, from 100 other loopback addresses: silent, slow, flood or a "
                       "comma-separated mix."),
        QStringLiteral("MODES"));
    const QCommandLineOption attackSockets(QStringLiteral("attack-sockets"),
        QStringLiteral("Silent sockets of the silent attack."), QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
        QStringLiteral("Runs the server on PostgreSQL: a database of each run's own on this cluster "
                       "(postgresql://user@host:port/db of a user who may create databases), dropped after it."),
        QStringLiteral("URL"));
    const QCommandLineOption instances(QStringLiteral("instances"),
        QStringLiteral("Server instances on the one PostgreSQL database (with --postgres), the players shared out "
                       "among them."),
        QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions(
        { players, server, pbkdf2, threads, spread, game, findMax, attack, attackSockets, postgres, instances });
    parser.process(app);
    const int count = parser.value(players).toInt();
    if (count < 1) {
        std::fprintf(stderr, "--players must be at least 1\n");
        return 2;
    }
    const std::map<QString, LoadGame> games { { QStringLiteral("wheel"), LoadGame::Wheel },
        { QStringLiteral("live"), LoadGame::Live }, { QStringLiteral("login"), LoadGame::LoginFlood } };
    const auto chosen = games.find(parser.value(game));
    if (chosen == games.end()) {
        std::fprintf(stderr, "--game is wheel, live or login\n");
        return 2;
    }
    AttackPlan plan;
    for (const QString &mode : parser.value(attack).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (mode == QLatin1String("silent"))
            plan.silent = true;
        else if (mode == QLatin1String("slow"))
            plan.slow = true;
        else if (mode == QLatin1String("flood"))
            plan.flood = true;
        else {
            std::fprintf(stderr, "--attack takes silent, slow and flood\n");
            return 2;
        }
    }
    plan.silentSockets = qMax(1, parser.value(attackSockets).toInt());
    const QString cluster = parser.value(postgres);
    const int instanceCount = parser.value(instances).toInt();
    if (instanceCount < 1 || (instanceCount > 1 && cluster.isEmpty())) {
        std::fprintf(stderr, "--instances is 1 or more, and more than 1 only with --postgres\n");
        return 2;
    }
    const auto runWith = [&](int playerCount) {
        std::optional<RunDatabase> database;
        if (!cluster.isEmpty()) {
            database.emplace(cluster);
            if (!database->isValid())
                return false;
            std::printf("store: PostgreSQL, database %s\n", qPrintable(database->name()));
        }
        Load load(playerCount, parser.value(server), parser.value(pbkdf2).toInt(), parser.value(threads).toInt(),
            int(parser.value(spread).toDouble() * 1000), chosen->second, plan,
            database ? database->location() : QString(), instanceCount);
        return load.run() == 0;
    };
    if (!parser.isSet(findMax))
        return runWith(count) ? 0 : 1;
    return findLargestHolding(count, runWith);
}
