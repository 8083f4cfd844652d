#include "account/PasswordPanel.h"

#include "account/AccountContext.h"
#include "account/AccountLog.h"
#include "account/RememberedLogin.h"
#include "net/AccountEndpoints.h"
#include "platform/CredentialStore.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <QPainter>

namespace {

const QString Error = QStringLiteral("Error!!!!");

constexpr QSizeF PanelSize(480, 400);
// Centred over the game icons, clear of the welcome box above and the lists on the right.
constexpr QPointF PanelPlace(187, 190);

// The lobby darkened behind the panel; it takes every press and hover meant for the lobby.
ElementPainter dimming()
{
    return [](QPainter &p, const Element &e) { p.fillRect(QRectF(QPointF(0, 0), e.size()), QColor(0, 0, 0, 150)); };
}

TextField *passwordField(const QString &name, const QString &caption, qreal y, QGraphicsItem *panel)
{
    // Frame and field are siblings at the same spot, and Qt stacks later siblings on top, so the
    // frame has to be created first or it would cover the typed text.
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

    m_dimming
        = addElement(QStringLiteral("password.dimming"), QRectF(0, 0, DesignWidth, DesignHeight), dimming(), layer);
    // Dimming at 10 and panel at 11 keep this order whatever else is added to the layer at the
    // default height of 0.
    m_dimming->setZValue(10);
    m_dimming->setArmed(true);

    m_panel = new Element(QStringLiteral("password.panel"), PanelSize, layer);
    m_panel->setPos(PanelPlace);
    m_panel->setZValue(11);
    m_panel->setLabel(QStringLiteral("CHANGE PASSWORD"));
    m_panel->setPainter(art::panel());
    m_panel->setArmed(true);

    // The fields are children of the panel, so their positions are relative to it and they hide
    // with it. Steps of 80 for a height of 50 leave gaps of 30; the last field ends at 270, just
    // above the message at 280.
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
    // The button overhangs the panel's corner by 12 on both sides: 440 + 52 is 492 against a width
    // of 480.
    closeButton->setPos(440, -12);
    closeButton->setPainter(art::closeButton());
    closeButton->setArmed(true);
    QObject::connect(closeButton, &Element::clicked, closeButton, [this] { close(); });

    setShown(false);
}

void PasswordPanel::setShown(bool shown)
{
    m_dimming->setVisible(shown);
    m_panel->setVisible(shown);
}

// Wipes the message of an earlier attempt but leaves the change button as it is, so reopening
// after a success does not allow another change.
void PasswordPanel::open()
{
    setShown(true);
    clearFields();
    m_message->setLabel({});
}

// Empties the fields so that typed passwords do not linger in the hidden panel. A request already
// sent is not cancelled, and its reply still updates the message.
void PasswordPanel::close()
{
    setShown(false);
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
        [this, visit, wanted](const ApiOutcome &outcome) { onChangeOutcome(visit, wanted, outcome); });
}

void PasswordPanel::onChangeOutcome(int visit, const QString &wanted, const ApiOutcome &outcome)
{
    const auto reply = outcome.isReply() ? readPasswordChangeReply(outcome.text) : std::nullopt;
    // The server holds the new password whatever shows now: a remembered login must not go on
    // filling in the old one.
    if (reply && std::holds_alternative<PasswordChanged>(*reply))
        rememberNewPassword(wanted);
    if (!m_context.isShowing(ScreenId::LobbyScreen) || visit != m_visit)
        return;
    if (!outcome.isReply()) {
        showMessage(Error);
        return;
    }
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

void PasswordPanel::rememberNewPassword(const QString &wanted)
{
    if (rememberedlogin::isOn(m_context.stores()))
        m_context.credentials().write(wanted);
}

// Ends a failed attempt by arming the button for a retry; the success path sets its label directly
// to avoid that.
void PasswordPanel::showMessage(const QString &text)
{
    m_message->setLabel(text);
    m_changeButton->setArmed(true);
}
