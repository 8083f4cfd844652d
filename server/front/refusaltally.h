#pragma once

#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

namespace arcade::server {

// Refusals and closed connections counted by reason and logged as one line per interval, so
// that a peer sending a million bad messages costs the log one line, not a million.
class RefusalTally : public QObject
{
public:
    RefusalTally(const QString &name, const QLoggingCategory &category, int intervalMs, QObject *parent = nullptr);
    ~RefusalTally() override;

    void count(const QString &reason);
    // Counted since the start, by reason; for tests and the control port.
    int total(const QString &reason) const { return m_totals.value(reason); }
    const QMap<QString, int> &totals() const { return m_totals; }
    // Logs what was counted since the last line, if anything.
    void flush();

private:
    QString m_name;
    const QLoggingCategory &m_category;
    QMap<QString, int> m_pending;
    QMap<QString, int> m_totals;
    QTimer m_timer;
};

} // namespace arcade::server
