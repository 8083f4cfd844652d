#include "account/PasswordPanel.h"

#include "account/AccountContext.h"
#include "account/AccountLog.h"
#include "net/AccountEndpoints.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

namespace {

const QString Error = QStringLiteral("Error!!!!");

TextField *passwordField(const QString &name, const QString &caption, qreal y, QGraphicsItem *panel)
{
    auto *frame = new Element(name + QStringLiteral("Frame"), QSizeF(400, 50), panel);
    frame->setPos(40, y);
    frame->setPainter(art::fieldFrame(caption));
    auto *field = new TextField(name, QSizeF(400, 50), TextField::Echo::Password, panel);
    field->setPos(40, y);
    return field;
}

} // namespace

void PasswordPanel::build(QGraphicsItem *layer)
{
    ++m_visit;
    auto *opener = new Element(QStringLiteral("lobby.passwordOpen"), QSizeF(270, 52), layer);
    opener->setPos(24, 624);
    opener->setLabel(QStringLiteral("CHANGE PASSWORD"));
    opener->setPainter(art::button(art::ButtonStyle::Dark));
    opener->setArmed(true);
    QObject::connect(opener, &Element::clicked, opener, [this] { open(); });

    m_panel = new Element(QStringLiteral("password.panel"), QSizeF(480, 400), layer);
    m_panel->setPos((DesignWidth - 480) / 2.0, 170);
    m_panel->setZValue(10);
    m_panel->setLabel(QStringLiteral("CHANGE PASSWORD"));
    m_panel->setPainter(art::panel());
    // The panel swallows the pointer so nothing behind it reacts.
    m_panel->setArmed(true);

    m_current = passwordField(QStringLiteral("password.current"), QStringLiteral("CURRENT PASSWORD"), 60, m_panel);
    m_new = passwordField(QStringLiteral("password.new"), QStringLiteral("NEW PASSWORD"), 140, m_panel);
    m_confirm = passwordField(QStringLiteral("password.confirm"), QStringLiteral("CONFIRM NEW PASSWORD"), 220, m_panel);

    m_message = new Element(QStringLiteral("password.message"), QSizeF(440, 30), m_panel);
    m_message->setPos(20, 280);
    m_message->setPainter(art::text(QColor(0xff, 0xe0, 0x7a), 18, Qt::AlignCenter, true));

    m_changeButton = new Element(QStringLiteral("password.change"), QSizeF(200, 58), m_panel);
    m_changeButton->setPos(140, 322);
    m_changeButton->setLabel(QStringLiteral("CHANGE"));
    m_changeButton->setPainter(art::button(art::ButtonStyle::Gold));
    m_changeButton->setArmed(true);
    QObject::connect(m_changeButton, &Element::pressed, m_changeButton, [this] { change(); });

    auto *closeButton = new Element(QStringLiteral("password.close"), QSizeF(52, 52), m_panel);
    closeButton->setPos(440, -12);
    closeButton->setPainter(art::closeButton());
    closeButton->setArmed(true);
    QObject::connect(closeButton, &Element::clicked, closeButton, [this] { close(); });

    m_panel->setVisible(false);
}

void PasswordPanel::open()
{
    m_panel->setVisible(true);
    clearFields();
    m_message->setLabel({});
}

void PasswordPanel::close()
{
    m_panel->setVisible(false);
    clearFields();
}

void PasswordPanel::clearFields()
{
    for (TextField *field : { m_current.data(), m_new.data(), m_confirm.data() })
        field->setText({});
}

void PasswordPanel::change()
{
    const QString current = m_current->text(), wanted = m_new->text(), confirmation = m_confirm->text();
    if (current.isEmpty() || wanted.isEmpty() || confirmation.isEmpty()) {
        m_message->setLabel(QStringLiteral("All fields are required!"));
        return;
    }
    if (wanted != confirmation) {
        m_message->setLabel(QStringLiteral("Password Not Matching!"));
        clearFields();
        return;
    }
    m_changeButton->setArmed(false);
    const int visit = m_visit;
    m_context.api().post(endpoint::PasswordChange, passwordChangeFields(wanted, current), true,
        [this, visit](const ApiOutcome &outcome) { onChangeOutcome(visit, outcome); });
}

void PasswordPanel::onChangeOutcome(int visit, const ApiOutcome &outcome)
{
    if (!m_context.isShowing(ScreenId::LobbyScreen) || visit != m_visit)
        return;
    if (!outcome.isReply()) {
        showMessage(Error);
        return;
    }
    const auto reply = readPasswordChangeReply(outcome.text);
    if (!reply) {
        qCInfo(lcAccount) << "unreadable password change reply";
        showMessage(Error);
        return;
    }
    if (const auto *refused = std::get_if<PasswordRefused>(&*reply)) {
        showMessage(refused->msg);
        return;
    }
    // The change button stays disarmed until the lobby is entered again.
    m_message->setLabel(QStringLiteral("PassWord Changed Successfully"));
    clearFields();
}

void PasswordPanel::showMessage(const QString &text)
{
    m_message->setLabel(text);
    m_changeButton->setArmed(true);
}
