#pragma once

#include "ui/Element.h"

#include <QPointer>

class QGraphicsProxyWidget;
class QLineEdit;

// A real text field on the stage; password fields never echo their text.
class TextField : public Element
{
    Q_OBJECT
public:
    enum class Echo { Normal, Password };
    TextField(const QString &name, const QSizeF &size, Echo echo, QGraphicsItem *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }

    // Tab moves the keyboard on to `next`, and back-tab from `next` returns here.
    void setTabTarget(TextField *next);
    void takeFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TextField> m_next;
    QPointer<TextField> m_previous;
    QGraphicsProxyWidget *m_proxy;
    QLineEdit *m_edit;
};
