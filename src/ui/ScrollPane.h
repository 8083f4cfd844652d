#pragma once

#include "ui/Element.h"

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

// A scroll pane on the stage: Qt's own scroll area (a nested graphics view) showing a
// container of rows. The rows are ordinary elements; attach() fits the scroll range to
// whatever the container holds at that moment.
class ScrollPane : public Element
{
    Q_OBJECT
public:
    ScrollPane(const QString &name, const QSizeF &size, QGraphicsItem *parent = nullptr);
    ~ScrollPane() override;

    // The container the rows go into (not shown until attached).
    QGraphicsItem *container() const { return m_container; }
    // Removes every row.
    void clearRows();
    // Shows the container and recomputes the scroll range from its rows.
    void attach();
    QList<Element *> rows() const;
    QGraphicsView *view() const { return m_view; }

private:
    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    QGraphicsProxyWidget *m_proxy;
    QGraphicsRectItem *m_container;
};
