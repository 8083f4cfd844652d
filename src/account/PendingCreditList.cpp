#include "account/PendingCreditList.h"

#include "account/AccountContext.h"
#include "account/AccountLog.h"
#include "net/FormFields.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Looks.h"
#include "ui/ScrollPane.h"
#include "ui/Stage.h"

namespace {

constexpr int Normal = look::Rest;
constexpr int Highlighted = look::Active;

Element *button(const QString &name, const QString &label, QRectF where, art::ButtonStyle style, QGraphicsItem *layer)
{
    Element *element = addElement(name, where, art::button(style), layer);
    element->setLabel(label);
    element->setArmed(true);
    return element;
}

} // namespace

PendingCreditList::PendingCreditList(
    AccountContext &app, std::function<void(const QString &)> showStatus, std::function<void()> showBalance)
    : m_context(app), m_showStatus(std::move(showStatus)), m_showBalance(std::move(showBalance))
{
}

void PendingCreditList::build(QGraphicsItem *layer)
{
    auto *box = new Element(QStringLiteral("credits.box"), QSizeF(400, 250), layer);
    box->setPos(856, 376);
    box->setLabel(QStringLiteral("PENDING POINTS            AMOUNT     TYPE"));
    box->setPainter(art::infoBox());

    m_pane = new ScrollPane(QStringLiteral("credits.list"), QSizeF(380, 150), layer);
    m_pane->setPos(866, 404);

    m_empty = new Element(QStringLiteral("credits.empty"), QSizeF(380, 40), layer);
    m_empty->setPos(866, 450);
    m_empty->setLabel(EmptyText);
    m_empty->setPainter(art::text(QColor(0xd8, 0xd0, 0xe8), 18, Qt::AlignCenter));
    m_empty->setAcceptedMouseButtons(Qt::NoButton);
    m_empty->setVisible(false);

    m_selectAll = new Element(QStringLiteral("credits.selectAll"), QSizeF(140, 40), layer);
    m_selectAll->setPos(870, 570);
    m_selectAll->setLabel(QStringLiteral("Select all"));
    m_selectAll->setPainter(art::toggle());
    m_selectAll->setArmed(true);
    QObject::connect(m_selectAll, &Element::pressed, m_selectAll, [this] { toggleSelectAll(); });

    auto *receiveButton = button(QStringLiteral("credits.receive"), QStringLiteral("RECEIVE"),
        QRectF(1016, 566, 120, 46), art::ButtonStyle::Green, layer);
    QObject::connect(receiveButton, &Element::pressed, receiveButton, [this] { receive(); });
    auto *refreshButton = button(QStringLiteral("credits.refresh"), QStringLiteral("REFRESH"),
        QRectF(1140, 566, 110, 46), art::ButtonStyle::Dark, layer);
    QObject::connect(refreshButton, &Element::pressed, refreshButton, [this] { refresh(); });
    m_selected.reset();
}

void PendingCreditList::load()
{
    m_showStatus({});
    m_selectAll->setVisualState(Normal);
    m_pane->clearRows();
    m_credits.clear();
    m_selected.reset();
    m_pane->attach();
    m_empty->setVisible(false);
    const int load = ++m_load;
    m_context.api().post(endpoint::CreditPending, creditPendingFields(m_context.player().uid), true,
        [this, load](const ApiOutcome &outcome) { onListOutcome(load, outcome); });
}

void PendingCreditList::onListOutcome(int load, const ApiOutcome &outcome)
{
    if (!m_context.isShowing(ScreenId::LobbyScreen) || load != m_load)
        return;
    const auto credits = outcome.isReply() ? readCreditPendingReply(outcome.text) : std::nullopt;
    if (!credits) {
        qCInfo(lcAccount) << "pending credits could not be listed";
        return;
    }
    m_credits = *credits;
    for (int i = 0; i < m_credits.size(); ++i) {
        const PendingCredit &credit = m_credits.at(i);
        auto *row = new Element(QStringLiteral("credits.row%1").arg(i), QSizeF(364, 28), m_pane->container());
        row->setPos(0, i * RowSpacing);
        row->setLabel(
            credit.from + QLatin1Char('\t') + shortestNumber(credit.amount) + QLatin1Char('\t') + credit.type);
        row->setPainter(art::creditRow());
        row->setArmed(true);
        QObject::connect(row, &Element::pressed, row, [this, i] { select(i); });
    }
    m_pane->attach();
    m_empty->setVisible(m_credits.isEmpty());
}

// Works like a radio group: every row returns to normal before the pressed one is highlighted, so
// at most one stays lit.
void PendingCreditList::select(int index)
{
    const QList<Element *> rows = m_pane->rows();
    for (Element *row : rows)
        row->setVisualState(Normal);
    if (index < rows.size())
        rows.at(index)->setVisualState(Highlighted);
    m_selected = index;
}

// The toggle's visual state is its only record, and the receive step reads it from there. A
// selected row is left alone and counts again once the toggle is off.
void PendingCreditList::toggleSelectAll()
{
    m_selectAll->setVisualState(m_selectAll->visualState() == Highlighted ? Normal : Highlighted);
}

// Select all wins over a selected row. Without either, or with an index past the end of the
// credits, nothing is sent.
void PendingCreditList::receive()
{
    FormFields fields;
    if (m_selectAll->visualState() == Highlighted)
        fields = receiveAllCreditsFields();
    else if (m_selected && *m_selected < m_credits.size())
        fields = receiveCreditFields(m_credits.at(*m_selected).slid);
    else
        return;
    m_context.api().post(
        endpoint::AddPendingCredit, fields, true, [this](const ApiOutcome &outcome) { onReceiveOutcome(outcome); });
}

void PendingCreditList::onReceiveOutcome(const ApiOutcome &outcome)
{
    if (!m_context.isShowing(ScreenId::LobbyScreen))
        return;
    const auto balance = outcome.isReply() ? readReceiveCreditReply(outcome.text) : std::nullopt;
    if (!balance) {
        qCInfo(lcAccount) << "pending credits were not received";
        return;
    }
    // The balance callback takes no value, so the new balance has to be stored before it is
    // called.
    m_context.player().balancePoints = *balance;
    m_showBalance();
    m_selected.reset();
    load();
    // This must follow the load, which blanks the status line as its first step.
    m_showStatus(QStringLiteral("balance updated successfully"));
}

void PendingCreditList::refresh()
{
    m_showStatus({});
    load();
}
