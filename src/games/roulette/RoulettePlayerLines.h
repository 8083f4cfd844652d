#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>

class Element;
class QGraphicsItem;

// The console's left end on every roulette screen: the player's name over the client's version,
// and the table's title beside them.
class RoulettePlayerLines
{
public:
    void build(QGraphicsItem *layer, const QString &title, qreal titleWidth);
    void show(const QString &userName, const QString &version);

private:
    QPointer<Element> m_userName, m_version;
};
