/*
 * Puts an editable line on the graphics scene by wrapping a QLineEdit in a proxy item, and passes
 * text calls straight to that edit. Key presses of the edit go through an event filter first, so
 * Tab and back-tab can follow the links between fields before Qt moves the focus itself.
 */
#include "ui/TextField.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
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
    // The proxy takes over the parentless edit here and deletes it along with itself.
    m_proxy->setWidget(m_edit);
    m_edit->installEventFilter(this);
    setArmed(true);
}

void TextField::setTabTarget(TextField *next)
{
    m_next = next;
    if (next)
        next->m_previous = this;
}

void TextField::takeFocus()
{
    // The scene item must hold the focus for keys to reach the edit embedded in it.
    m_proxy->setFocus(Qt::TabFocusReason);
    m_edit->setFocus(Qt::TabFocusReason);
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        TextField *target = key == Qt::Key_Tab ? m_next.data() : key == Qt::Key_Backtab ? m_previous.data() : nullptr;
        // A missing or destroyed neighbour reads as null, and the key then takes its normal way.
        if (target) {
            target->takeFocus();
            return true;
        }
    }
    return Element::eventFilter(watched, event);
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
