#pragma once

#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>

class Element;
class QGraphicsItem;

// The number wheel's rules behind a button: what a stake on the drawn number returns, the
// limits of a ticket and a spot, and the bonus, from the shared rules. Closed at first; the
// draw goes on beneath it.
class NumberWheelRulesPanel
{
public:
    NumberWheelRulesPanel(
        QGraphicsItem *layer, const QRectF &button, const QRectF &panel, std::function<bool()> showing);

    void open();
    void close();
    bool isOpen() const;

private:
    QPointer<Element> m_panel;
    std::function<bool()> m_showing;
};

// The rules text, one line per row: a bet kind and its return separated by a tab, then notes.
QStringList numberWheelRulesLines();
