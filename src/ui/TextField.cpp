#include "ui/TextField.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>

TextField::TextField(const QString &name, const QSizeF &size, Echo echo, QGraphicsItem *parent)
    : Element(name, size, parent), m_proxy(new QGraphicsProxyWidget(this)), m_edit(new QLineEdit)
{
    m_edit->setEchoMode(echo == Echo::Password ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setMaxLength(64);
    m_edit->setFrame(false);
    m_edit->setFixedSize(size.toSize());
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #fdf6e3; padding: 0 14px;"
                                         " font-size: 22px; selection-background-color: #c9a227; }"));
    if (echo == Echo::Password)
        m_edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_proxy->setWidget(m_edit);
    setArmed(true);
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::setText(const QString &text)
{
    m_edit->setText(text);
}

void TextField::setPlaceholder(const QString &text)
{
    m_edit->setPlaceholderText(text);
}
