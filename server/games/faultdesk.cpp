/*
 * Keeps the faults that tests ask for on game paths and hands them out one request at a time. The
 * set-fault control action checks path, mode and count and stores a rule; take then looks up the
 * rule for a request, uses up one of its count and drops it when none are left. One table of mode
 * names serves both the parsing of control requests and the log line, so a new mode needs a row
 * there.
 */
#include "games/faultdesk.h"

#include "operator/controlservice.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcFault, "arcade.server.fault")

namespace arcade::server {

namespace {

const QString GamePrefix = QStringLiteral("/game/");
// Far more requests than any test makes; keeps a typo from meaning "forever".
constexpr int MaxCount = 1000;

constexpr std::pair<const char *, FaultMode> FaultModeNames[] = {
    { "none", FaultMode::None },
    { "garbage", FaultMode::Garbage },
    { "empty", FaultMode::Empty },
    { "huge", FaultMode::Huge },
    { "html", FaultMode::Html },
    { "status500", FaultMode::Status500 },
    { "silent", FaultMode::Silent },
    { "lost", FaultMode::Lost },
};

} // namespace

std::optional<FaultMode> faultModeNamed(const QString &name)
{
    for (const auto &[text, mode] : FaultModeNames) {
        if (name == QLatin1String(text))
            return mode;
    }
    return std::nullopt;
}

const char *faultModeName(FaultMode mode)
{
    for (const auto &[text, named] : FaultModeNames) {
        if (named == mode)
            return text;
    }
    return "?";
}

bool endpointRunsUnder(FaultMode mode)
{
    return mode == FaultMode::None || mode == FaultMode::Html || mode == FaultMode::Lost;
}

void FaultDesk::set(const QString &path, FaultMode mode, int count)
{
    if (mode == FaultMode::None) {
        if (path == QLatin1String(AnyPath))
            m_rules.clear();
        else
            m_rules.remove(path);
        return;
    }
    // Replaces an earlier rule on the path, so asking again starts the count afresh.
    m_rules.insert(path, Rule { mode, count });
}

FaultMode FaultDesk::take(const QString &path)
{
    // A request served by its exact path leaves the count of the "*" rule untouched.
    auto rule = m_rules.find(path);
    if (rule == m_rules.end())
        rule = m_rules.find(QString::fromLatin1(AnyPath));
    if (rule == m_rules.end())
        return FaultMode::None;
    // Copied first, because erase below ends the rule's life. A rule with 1 remaining drops to 0
    // and goes; one stored with 0 fails the first test and stays.
    const FaultMode mode = rule->mode;
    if (rule->remaining > 0 && --rule->remaining == 0)
        m_rules.erase(rule);
    qCInfo(lcFault) << "fault" << faultModeName(mode) << "on" << path;
    return mode;
}

void FaultDesk::addControlActions(ControlService &control)
{
    control.addAction(QStringLiteral("set-fault"), [this](const QJsonObject &request) {
        const QString path = request.value(QStringLiteral("path")).toString();
        // The size test refuses a bare "/game/", which names no endpoint.
        if (path != QLatin1String(AnyPath) && (!path.startsWith(GamePrefix) || path.size() == GamePrefix.size()))
            return ControlService::error(QStringLiteral("path must be a game path (/game/...) or \"*\""));
        const auto mode = faultModeNamed(request.value(QStringLiteral("mode")).toString());
        if (!mode)
            return ControlService::error(
                QStringLiteral("mode must be none, garbage, empty, huge, html, status500, silent or lost"));
        const QJsonValue count = request.value(QStringLiteral("count"));
        // Checked before toInt, which turns a fraction such as 2.5 into 0, and 0 means no limit. A
        // missing count also becomes 0.
        if (!count.isUndefined()
            && (!count.isDouble() || count.toDouble() != std::trunc(count.toDouble()) || count.toDouble() < 0
                || count.toDouble() > MaxCount))
            return ControlService::error(QStringLiteral("count must be a whole number from 0 to %1").arg(MaxCount));
        set(path, *mode, count.toInt());
        return ControlService::ok();
    });
}

} // namespace arcade::server
