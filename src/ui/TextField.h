#pragma once

#include "ui/Element.h"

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

private:
    QGraphicsProxyWidget *m_proxy;
    QLineEdit *m_edit;
};
