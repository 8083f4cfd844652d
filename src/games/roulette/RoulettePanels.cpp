/*
 * Builds the pieces that stand around a roulette board, such as the alert, the rules, the
 * countdown and the bonus, and switches them on and off. Each piece adds its elements to the
 * context's layer once, in its constructor, and later calls only change their label, state or
 * visibility. Clicks and frame callbacks first ask the context whether the screen still shows;
 * direct calls from the owner do not ask and check only that the element exists. Animated pieces
 * keep a handle from the scheduler and cancel it when they are hidden or their screen is gone. The
 * rules text is derived from the same BoardSetup the board reads, so the two follow the same
 * values.
 */
#include "games/roulette/RoulettePanels.h"

#include "games/roulette/RouletteBoard.h"
#include "ui/Element.h"
#include "ui/Looks.h"
#include "ui/Stage.h"

#include <cmath>

namespace rr = arcade::rules::roulette;
namespace rart = roulette::art;

namespace {

// Modal panels stand above the board, the wheel and each other's screens' pieces.
constexpr qreal RulesZ = 90;
// Higher than RulesZ, so an alert raised while the rules are open lies on top of them.
constexpr qreal AlertZ = 100;

// Given in stage coordinates: the veil that holds the text starts at 0,0 and fills the design
// area, so the panel's own offset has to be included. The 48 taken off the width leaves 24 on each
// side.
const QRectF AlertTextArea { rart::AlertPanel.left() + 24, rart::AlertPanel.top() + 100, rart::AlertPanel.width() - 48,
    150 };
// The button is 52 wide and starts 66 before the panel's right edge, which leaves 14, the same as
// the gap at the top.
const QRectF AlertCloseArea { rart::AlertPanel.right() - 66, rart::AlertPanel.top() + 14, 52, 52 };
// Inside the rules panel, relative to it.
const QRectF RulesTextArea { 56, 86, rart::RulesPanel.width() - 112, rart::RulesPanel.height() - 130 };
// Starts 74 before the right edge and is 56 wide, so 18 remain beside it.
const QRectF RulesCloseArea { rart::RulesPanel.width() - 74, 14, 56, 56 };

// The dial's number sits on the dial's face, this share of its size.
constexpr qreal DialNumberShare = 0.5;

const QColor MessageColour(0xff, 0xe0, 0x7a);
constexpr int MessagePixels = 20;

// A kind of bet is identified by how many numbers it covers; that count is the key both for the
// payout and for finding such a spot in the layout.
struct BetKind {
    int covered;
    const char *name;
};
// The rules list the kinds in this order. A row may be left out for a given table, so a kind that
// only some layouts have can stand here for all of them.
constexpr BetKind BetKinds[] = {
    { 1, "Straight up - one number" },
    { 2, "Split - two numbers" },
    { 3, "Street or trio - three numbers" },
    { 4, "Corner - four numbers" },
    { 5, "Top line - 0, 00, 1, 2, 3" },
    { 6, "Six line - six numbers" },
    { 12, "Dozen or column - 12 numbers" },
    { 18, "Red, black, odd, even, 1-18, 19-36" },
};

// Looks for at least one spot covering exactly this many numbers and stops at the first. It keeps
// the five-number row, for example, out of the rules of a layout without such a spot.
bool layoutHas(rr::Layout layout, int covered)
{
    for (const rr::Spot &spot : rr::spots(layout))
        if (spot.numbers.size() == covered)
            return true;
    return false;
}

// A screen that gave no way to tell counts as gone: nothing acts on a stage it cannot see.
bool stillShowing(const std::function<bool()> &showing)
{
    // Calling an empty std::function throws, so it is tested before it is called.
    return showing && showing();
}

// A null element is ignored, which lets callers skip their own check.
void setShown(Element *element, bool shown)
{
    if (element)
        element->setVisible(shown);
}

} // namespace

// ---- the alert -------------------------------------------------------------------------------

RouletteAlert::RouletteAlert(const PanelContext &context, std::function<void()> onClose)
{
    // The text and the close button are children of the veil, so showing or hiding the veil takes
    // them along.
    m_veil = addElement(
        QStringLiteral("roulette.alert"), QRectF(0, 0, DesignWidth, DesignHeight), rart::alertVeil(), context.layer);
    m_veil->setZValue(AlertZ);
    m_text = addElement(QStringLiteral("roulette.alertText"), AlertTextArea, rart::alertText(), m_veil);
    m_text->setAcceptedMouseButtons(Qt::NoButton);
    m_close = addElement(QStringLiteral("roulette.alertClose"), AlertCloseArea, ::art::closeButton(), m_veil);
    m_close->setArmed(true);
    // The handlers hold what they need rather than the wrapper, which may go before its elements.
    QObject::connect(
        m_close, &Element::clicked, m_close, [veil = m_veil, showing = context.showing, onClose = std::move(onClose)] {
            if (!stillShowing(showing))
                return;
            // Hidden before onClose runs, so that a callback which raises the next alert does not
            // have it hidden again on return.
            setShown(veil, false);
            if (onClose)
                onClose();
        });
    m_veil->setVisible(false);
}

// A call while the alert is up replaces its text. The two parts become two lines of one label.
void RouletteAlert::showAlert(const QString &line1, const QString &line2)
{
    if (m_text)
        m_text->setLabel(line1 + QLatin1Char('\n') + line2);
    setShown(m_veil, true);
}

// Takes the alert away without running onClose; only a press on the close button does that.
void RouletteAlert::hideAlert()
{
    setShown(m_veil, false);
}

bool RouletteAlert::isShown() const
{
    // Qt reports an item as not visible when its parent is hidden, so this is also false while the
    // layer is hidden.
    return m_veil && m_veil->isVisible();
}

// ---- the rules -------------------------------------------------------------------------------

QStringList rulesLines(const BoardSetup &setup)
{
    QStringList lines;
    // A kind is listed only if the payout table gives it a factor above zero and the layout has a
    // spot of that size. The tab separates the name from its factor.
    for (const BetKind &kind : BetKinds) {
        const double factor = rr::payout(setup.rules.payouts, kind.covered);
        if (factor > 0 && layoutHas(setup.rules.layout, kind.covered))
            lines.append(QString::fromLatin1(kind.name) + QLatin1Char('\t') + rart::pointsText(factor)
                + QStringLiteral(" x stake"));
    }
    lines.append(QString());
    lines.append(QStringLiteral("A winning bet returns the points staked on it times its factor."));
    lines.append(setup.rules.layout == rr::Layout::DoubleZero ? QStringLiteral("Outside bets lose when 0 or 00 comes.")
                                                              : QStringLiteral("Outside bets lose when 0 comes."));
    lines.append(QStringLiteral("Each spot holds %1 to %2 points.")
                     .arg(rart::pointsText(RouletteBoard::Floor), rart::pointsText(RouletteBoard::Cap)));
    // Left out when the minimum does not exceed the floor, since the range in the line above
    // already says as much.
    if (setup.outsideSpotMinimum > RouletteBoard::Floor)
        lines.append(QStringLiteral("Bets other than straight up need at least %1 points.")
                         .arg(rart::pointsText(setup.outsideSpotMinimum)));
    if (setup.racetrack != RacetrackPlace::None)
        lines.append(QStringLiteral("A racetrack bet puts one chip on each number of its group."));
    // Set for the two timed tables only, so live and spin roulette do not get this line.
    if (setup.bonusMultiplier)
        lines.append(QStringLiteral("A bonus shown in the bonus box multiplies every win of its draw."));
    lines.append(QStringLiteral("For Amusement Only No Cash Value"));
    return lines;
}

// The button and the panel are siblings in the layer, so the button stays when the panel closes.
// The text and the close button belong to the panel and need no members, as nothing changes them
// later.
RouletteRulesPanel::RouletteRulesPanel(const PanelContext &context, const BoardSetup &setup, const QRectF &button)
{
    m_button = addElement(
        QStringLiteral("roulette.rulesButton"), button, rart::actionButton(::art::ButtonStyle::Dark), context.layer);
    m_button->setLabel(QStringLiteral("RULES"));
    m_button->setArmed(true);
    m_panel = addElement(QStringLiteral("roulette.rules"), rart::RulesPanel, rart::rulesPanel(), context.layer);
    m_panel->setZValue(RulesZ);
    m_panel->setOpaqueInside(rart::RulesPanelOpaqueInset);
    m_panel->setLabel(QStringLiteral("ROULETTE RULES"));
    Element *text = addElement(QStringLiteral("roulette.rulesText"), RulesTextArea, rart::rulesText(), m_panel);
    text->setLabel(rulesLines(setup).join(QLatin1Char('\n')));
    text->setAcceptedMouseButtons(Qt::NoButton);
    Element *closeButton
        = addElement(QStringLiteral("roulette.rulesClose"), RulesCloseArea, ::art::closeButton(), m_panel);
    closeButton->setArmed(true);
    // Makes the click handler for either direction: openOnPress(true) opens, openOnPress(false)
    // closes. The handlers copy the panel pointer and the showing test instead of capturing this,
    // so they do not depend on the wrapper.
    const auto openOnPress = [panel = m_panel, showing = context.showing](bool open) {
        return [panel, showing, open] {
            if (stillShowing(showing))
                setShown(panel, open);
        };
    };
    QObject::connect(m_button, &Element::clicked, m_button, openOnPress(true));
    QObject::connect(closeButton, &Element::clicked, closeButton, openOnPress(false));
    m_panel->setVisible(false);
}

void RouletteRulesPanel::open()
{
    setShown(m_panel, true);
}

void RouletteRulesPanel::close()
{
    setShown(m_panel, false);
}

bool RouletteRulesPanel::isOpen() const
{
    return m_panel && m_panel->isVisible();
}

// Affects only the button: a panel that is already open stays open, unlike with setEnabled(false).
void RouletteRulesPanel::setButtonEnabled(bool enabled)
{
    if (m_button)
        m_button->setArmed(enabled);
}

// Disabling also closes an open panel; enabling arms the button but does not open the panel again.
void RouletteRulesPanel::setEnabled(bool enabled)
{
    if (m_button)
        m_button->setArmed(enabled);
    if (!enabled)
        close();
}

// ---- the information box ---------------------------------------------------------------------

RouletteInfoBox::RouletteInfoBox(const PanelContext &context, const QRectF &where)
    : m_scheduler(context.scheduler), m_showing(context.showing)
{
    m_box = addElement(QStringLiteral("roulette.infoBox"), where, rart::infoBox(), context.layer);
    m_box->setAcceptedMouseButtons(Qt::NoButton);
    m_box->setVisible(false);
}

// Changes the text only. Whether the box is seen is up to showInfoBox, playInfoBox and
// hideInfoBox.
void RouletteInfoBox::setMessage(const QString &key)
{
    if (m_box)
        m_box->setLabel(key);
}

void RouletteInfoBox::showInfoBox()
{
    // A running playback would go on changing the state and hide the box at its end, so it is
    // stopped before the box is shown at rest.
    m_play.cancel();
    if (!m_box)
        return;
    m_box->setVisualState(rart::InfoBoxRest);
    m_box->setVisible(true);
}

void RouletteInfoBox::playInfoBox()
{
    if (!m_box)
        return;
    // Sets the first playback state at once, so the box does not show its rest state until the
    // first callback. Frame 0 in onFrame gives the same state.
    m_box->setVisualState(rart::InfoBoxRest + 1);
    m_box->setVisible(true);
    m_play = m_scheduler.everyFrame([this](int frame) { onFrame(frame); });
}

void RouletteInfoBox::onFrame(int frame)
{
    if (!stillShowing(m_showing) || !m_box) {
        m_play.cancel();
        return;
    }
    // The state is a function of the frame alone; past the last one the box leaves.
    const int state = rart::InfoBoxRest + 1 + frame;
    // Frame 0 shows InfoBoxRest + 1 and frame 1 InfoBoxRest + 2, up to InfoBoxLast; the next frame
    // hides the box. A skipped frame does not lengthen the playback.
    if (state <= rart::InfoBoxLast) {
        m_box->setVisualState(state);
        return;
    }
    hideInfoBox();
}

void RouletteInfoBox::hideInfoBox()
{
    m_play.cancel();
    if (!m_box)
        return;
    m_box->setVisible(false);
    // Back to rest while out of sight, so no playback state is left over for the next showing.
    m_box->setVisualState(rart::InfoBoxRest);
}

// ---- table 32's dial and banner --------------------------------------------------------------

RouletteCountdownDial::RouletteCountdownDial(const PanelContext &context, const QRectF &where)
{
    // The dial is not hidden here, unlike the box and the banner, so it shows until
    // setVisible(false).
    m_dial = addElement(QStringLiteral("roulette.dial"), where, rart::countdownDial(), context.layer);
    m_dial->setAcceptedMouseButtons(Qt::NoButton);
    const QSizeF numberSize = where.size() * DialNumberShare;
    // Centres the number in the dial's own coordinates, as it is the dial's child. A dial of 100 x
    // 80 gives a number area of 50 x 40 at 25, 20.
    const QPointF numberAt((where.width() - numberSize.width()) / 2, (where.height() - numberSize.height()) / 2);
    m_number
        = addElement(QStringLiteral("roulette.dialNumber"), QRectF(numberAt, numberSize), rart::dialNumber(), m_dial);
    m_number->setAcceptedMouseButtons(Qt::NoButton);
}

void RouletteCountdownDial::show(std::optional<int> state, const QString &number)
{
    if (m_dial) {
        // Without a state the dial keeps its last picture and only the number changes. A state out
        // of range is clamped, so 0 shows state 1.
        if (state)
            m_dial->setVisualState(qBound(1, *state, rart::DialStates));
        m_dial->setVisible(true);
    }
    if (m_number)
        m_number->setLabel(number);
}

void RouletteCountdownDial::setVisible(bool visible)
{
    setShown(m_dial, visible);
}

RouletteInfoBanner::RouletteInfoBanner(const PanelContext &context, const QRectF &where)
{
    m_banner = addElement(QStringLiteral("roulette.banner"), where, rart::infoBanner(), context.layer);
    m_banner->setAcceptedMouseButtons(Qt::NoButton);
    m_banner->setVisible(false);
}

void RouletteInfoBanner::show(rart::BannerState state)
{
    if (!m_banner)
        return;
    // The enum's value is used directly as the visual state, so BannerState and the states the
    // banner's look draws must stay in step.
    m_banner->setVisualState(int(state));
    m_banner->setLabel(rart::bannerWords(state));
    m_banner->setVisible(true);
}

void RouletteInfoBanner::hide()
{
    setShown(m_banner, false);
}

// ---- bonus box, blink, take button, message line ---------------------------------------------

QString bonusText(double factor)
{
    // Zero, negative, infinite and NaN factors all give an empty text, which showBonus takes as
    // the sign to show no box.
    if (!std::isfinite(factor) || !(factor > 0))
        return {};
    return QStringLiteral("BONUS x") + rart::pointsText(factor);
}

RouletteBonusBox::RouletteBonusBox(const PanelContext &context, const QRectF &where)
{
    m_box = addElement(QStringLiteral("roulette.bonus"), where, rart::bonusBox(), context.layer);
    m_box->setAcceptedMouseButtons(Qt::NoButton);
    m_box->setVisible(false);
}

// Each call replaces the last result, so an unusable factor also hides a box left from an earlier
// one.
void RouletteBonusBox::showBonus(double factor)
{
    if (!m_box)
        return;
    const QString text = bonusText(factor);
    m_box->setLabel(text);
    // A factor that is not one shows no box rather than a box with nothing in it.
    m_box->setVisible(!text.isEmpty());
}

void RouletteBonusBox::hide()
{
    setShown(m_box, false);
}

RouletteBlink::RouletteBlink(const PanelContext &context, const QRectF &where)
    : m_scheduler(context.scheduler), m_showing(context.showing)
{
    m_lamp = addElement(QStringLiteral("roulette.blink"), where, rart::blink(), context.layer);
    m_lamp->setAcceptedMouseButtons(Qt::NoButton);
    m_lamp->setVisible(false);
}

void RouletteBlink::show()
{
    if (!m_lamp)
        return;
    m_lamp->setVisible(true);
    // Showing a lamp that already blinks must not start a second run of callbacks or set the blink
    // back to its beginning.
    if (!m_frames.isActive())
        m_frames = m_scheduler.everyFrame([this](int frame) { onFrame(frame); });
}

void RouletteBlink::hide()
{
    m_frames.cancel();
    if (!m_lamp)
        return;
    m_lamp->setVisible(false);
    // The next show() then starts from the first frame, not from where the blink was stopped.
    m_lamp->setFrame(0);
}

void RouletteBlink::onFrame(int frame)
{
    if (!stillShowing(m_showing) || !m_lamp) {
        // Cancelling makes the handle inactive, so a later show() can start the blink again.
        m_frames.cancel();
        return;
    }
    m_lamp->setFrame(frame);
}

RouletteTakeButton::RouletteTakeButton(const PanelContext &context, const QRectF &where, std::function<void()> onTake)
    : m_scheduler(context.scheduler), m_showing(context.showing)
{
    m_button = addElement(
        QStringLiteral("roulette.take"), where, rart::actionButton(::art::ButtonStyle::Green), context.layer);
    m_button->setLabel(QStringLiteral("TAKE"));
    QObject::connect(m_button, &Element::clicked, m_button,
        [button = m_button, showing = context.showing, onTake = std::move(onTake)] {
            // The look::Active state doubles as the record that a take is on offer. The press
            // itself does not withdraw the offer; that is left to offerTake(false).
            if (stillShowing(showing) && button->visualState() == look::Active && onTake)
                onTake();
        });
}

// Sets state, arming and animation together so they agree. Repeating an offer leaves a running
// animation alone, but restarts one that onFrame stopped because the screen was gone.
void RouletteTakeButton::offerTake(bool offered)
{
    if (!m_button)
        return;
    m_button->setVisualState(offered ? look::Active : look::Rest);
    m_button->setArmed(offered);
    if (!offered) {
        m_frames.cancel();
        m_button->setFrame(0);
    } else if (!m_frames.isActive()) {
        m_frames = m_scheduler.everyFrame([this](int frame) { onFrame(frame); });
    }
}

bool RouletteTakeButton::isOffered() const
{
    return m_button && m_button->visualState() == look::Active;
}

void RouletteTakeButton::onFrame(int frame)
{
    if (!stillShowing(m_showing) || !m_button) {
        m_frames.cancel();
        return;
    }
    m_button->setFrame(frame);
}

// The line starts without a label, and the caller sets its text through the returned element. It
// takes no mouse buttons, so it does not catch presses meant for what lies beneath.
Element *addMessageLine(const PanelContext &context, const QString &name, const QRectF &where)
{
    Element *line = addElement(name, where, rart::lineText(MessageColour, MessagePixels), context.layer);
    line->setAcceptedMouseButtons(Qt::NoButton);
    return line;
}
