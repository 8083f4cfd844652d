#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace arcade::server {

// What instances sharing one PostgreSQL database tell each other at once, through its
// LISTEN/NOTIFY: the leader made a draw, the moved clock of tests went on. Each instance then
// looks at the database and its clock straight away instead of at its next poll, so every feed
// sends the same message within milliseconds of the others. A notice carries no state: a missed
// one only means the instance learns the same at its next poll.
class DrawNotices final : public QObject
{
    Q_OBJECT
public:
    // The channels, and what a notice's payload is: the game id, or nothing.
    static inline const QString DrawChannel = QStringLiteral("arcade_draw");
    static inline const QString ClockChannel = QStringLiteral("arcade_clock");

    explicit DrawNotices(QObject *parent = nullptr);
    ~DrawNotices() override;

    // Listens on a connection of its own, so that the store's queries never swallow a notice.
    bool open(const QString &location, QString *error);

Q_SIGNALS:
    void drawMade(const QString &gameId);
    void clockMoved();

private:
    void onNotice(const QString &channel, const QVariant &payload);

    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace arcade::server
