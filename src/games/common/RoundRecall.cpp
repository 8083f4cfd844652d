/*
 * Runs the recall button and its panel: a click opens the panel and posts a request, the reply
 * fills it with lines or a failure, and a timer asks again while it stays open. A counter raised
 * by build, ask and close marks the one request whose reply still counts. The functions at the end
 * turn a round into the text cells of a line.
 */
#include "games/common/RoundRecall.h"

#include "games/common/GameContext.h"
#include "games/common/GameLog.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"
#include "ui/Stage.h"

#include <cmath>

void RoundRecall::build(const Place &place, QGraphicsItem *layer)
{
    m_place = place;
    ++m_request;
    m_refresh.cancel();
    Element *button = addElement(place.buttonName, place.button, recall::buttonLook(), layer);
    button->setArmed(true);
    QObject::connect(button, &Element::clicked, button, [this] {
        if (showing())
            open();
    });
    m_panel.emplace(place.buttonName + QStringLiteral("Panel"), place.panel, layer, [this] {
        if (showing())
            close();
    });
}

bool RoundRecall::showing() const
{
    return m_context.isShowing(m_place.screen);
}

void RoundRecall::open()
{
    if (!m_panel)
        return;
    // Pressed again while open, the panel asks afresh.
    m_panel->open();
    ask();
}

void RoundRecall::ask()
{
    // A press while open can find a refresh pending; cancelling it keeps one chain of requests
    // instead of two.
    m_refresh.cancel();
    const int request = ++m_request;
    m_context.api().post(endpoint::Recall, recallFields(m_place.gameId), true,
        [this, request](const ApiOutcome &outcome) { onReply(request, outcome); });
}

void RoundRecall::close()
{
    ++m_request;
    m_refresh.cancel();
    if (m_panel)
        m_panel->close();
}

bool RoundRecall::isOpen() const
{
    return m_panel && m_panel->isOpen();
}

void RoundRecall::onReply(int request, const ApiOutcome &outcome)
{
    if (!showing() || request != m_request || !isOpen())
        return;
    // Scheduled before the outcome is read, so a failed request is repeated too.
    m_refresh = m_context.scheduler().singleShot(RefreshMs, [this] {
        if (showing() && isOpen())
            ask();
    });
    const auto rounds = outcome.isReply() ? readRecallReply(outcome.text) : std::nullopt;
    if (!rounds) {
        qCInfo(lcGame) << "no recall for game" << m_place.gameId;
        m_panel->showFailure();
        return;
    }
    QList<recall::Line> lines;
    for (const RecalledRound &round : *rounds)
        lines.append(recallLine(round));
    m_panel->showLines(lines);
}

namespace {

// At most two decimals, without trailing zeros.
QString twoDecimals(double value)
{
    QString text = QString::number(std::round(value * 100) / 100, 'f', 2);
    // Stops at the point, so 150.00 becomes 150 and keeps its own zero.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace

QString recallPoints(double points)
{
    // Millions and more as the chips write thousands, so every amount fits its column.
    const double magnitude = std::fabs(std::round(points * 100) / 100);
    // Judged on the rounded amount: 999999.996 counts as a million and reads 1M, not 1000000.
    if (magnitude >= 1e9)
        return twoDecimals(points / 1e9) + QLatin1Char('B');
    if (magnitude >= 1e6)
        return twoDecimals(points / 1e6) + QLatin1Char('M');
    return twoDecimals(points);
}

recall::Line recallLine(const RecalledRound &round)
{
    recall::Line line;
    // An open round reads as open even if it carries a result.
    const QString result = round.open ? recall::OpenText : round.result.isEmpty() ? QStringLiteral("-") : round.result;
    line.cells = { round.time, round.round, recallPoints(round.stake), result, recallPoints(round.win),
        recallPoints(round.balance) };
    line.open = round.open;
    line.won = round.win > 0;
    return line;
}
