#pragma once

#include "games/roulette/RoulettePanels.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class Element;

// The win moment of a table: the amount won shown large for a few seconds when the result
// shows, over the wheel, then gone. Built hidden.
class RouletteWinFigure
{
public:
    static constexpr int ShowMs = 4000;

    RouletteWinFigure(const PanelContext &context, const QRectF &where);

    void show(const QString &amount);
    void hide();
    bool isShown() const;

private:
    Scheduler &m_scheduler;
    std::function<bool()> m_showing;
    QPointer<Element> m_figure;
    ScheduledTask m_hide;
};
