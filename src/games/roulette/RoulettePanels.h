#pragma once

#include "games/roulette/RouletteBoardSetup.h"
#include "games/roulette/RoulettePanelsArt.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Element;
class QGraphicsItem;

// What every shared panel needs from its screen: the clock its animations run on, the layer
// its elements go under, and whether the screen still shows (every handler asks first).
struct PanelContext {
    Scheduler &scheduler;
    QGraphicsItem *layer;
    std::function<bool()> showing;
};

// A modal-looking message with two centred lines and a close button, e.g. "NETWORK ERROR!" over
// "Please contact your administrator.". Built hidden.
class RouletteAlert
{
public:
    // `onClose` runs after a press on the close button has hidden the alert.
    RouletteAlert(const PanelContext &context, std::function<void()> onClose);

    void showAlert(const QString &line1, const QString &line2);
    void hideAlert();
    bool isShown() const;

private:
    QPointer<Element> m_veil, m_text, m_close;
};

// The rules of the screen's board, behind a button; closed at first.
class RouletteRulesPanel
{
public:
    RouletteRulesPanel(const PanelContext &context, const BoardSetup &setup, const QRectF &button);

    void open();
    void close();
    bool isOpen() const;
    // A disabled button ignores presses; the panel's own close button always works.
    void setButtonEnabled(bool enabled);
    // A stopped button ignores the player and closes the panel.
    void setEnabled(bool enabled);

private:
    QPointer<Element> m_panel, m_button;
};

// The rules text of a board, one line per row: a bet kind and its return separated by a tab,
// then notes on limits and points.
QStringList rulesLines(const BoardSetup &setup);

// The information box: at rest it shows its message; played, it runs its animation once and
// leaves the stage until shown again. Built hidden.
class RouletteInfoBox
{
public:
    RouletteInfoBox(const PanelContext &context, const QRectF &where);

    // A message key the art knows, e.g. "wait".
    void setMessage(const QString &key);
    void showInfoBox();
    // States 2 to the last, one per display frame, then hidden.
    void playInfoBox();
    void hideInfoBox();
    bool isPlaying() const { return m_play.isActive(); }

private:
    // Its frame callback holds the wrapper itself.
    Q_DISABLE_COPY_MOVE(RouletteInfoBox)
    void onFrame(int frame);

    Scheduler &m_scheduler;
    std::function<bool()> m_showing;
    QPointer<Element> m_box;
    ScheduledTask m_play;
};

// ---- the timed tables' pieces: the controller decides what they show ----------------------

// Table 32's countdown dial and its number.
class RouletteCountdownDial
{
public:
    RouletteCountdownDial(const PanelContext &context, const QRectF &where);

    // A state outside 1 to 60 is held at the nearest end; none keeps the dial as it is.
    void show(std::optional<int> state, const QString &number);
    void setVisible(bool visible);

private:
    QPointer<Element> m_dial, m_number;
};

// Table 32's banner in one of its labelled states.
class RouletteInfoBanner
{
public:
    RouletteInfoBanner(const PanelContext &context, const QRectF &where);

    void show(roulette::art::BannerState state);
    void hide();

private:
    QPointer<Element> m_banner;
};

// "BONUS x2": the factor as few digits as it needs.
QString bonusText(double factor);

class RouletteBonusBox
{
public:
    RouletteBonusBox(const PanelContext &context, const QRectF &where);

    void showBonus(double factor);
    void hide();

private:
    QPointer<Element> m_box;
};

// Table 33's indicator: blinks by frame while shown. Built hidden.
class RouletteBlink
{
public:
    RouletteBlink(const PanelContext &context, const QRectF &where);

    void show();
    void hide();

private:
    // Its frame callback holds the wrapper itself.
    Q_DISABLE_COPY_MOVE(RouletteBlink)
    void onFrame(int frame);

    Scheduler &m_scheduler;
    std::function<bool()> m_showing;
    QPointer<Element> m_lamp;
    ScheduledTask m_frames;
};

// The Take button: active, glinting and pressable while a win awaits its take.
class RouletteTakeButton
{
public:
    RouletteTakeButton(const PanelContext &context, const QRectF &where, std::function<void()> onTake);

    void offerTake(bool offered);
    bool isOffered() const;

private:
    // Its frame callback holds the wrapper itself.
    Q_DISABLE_COPY_MOVE(RouletteTakeButton)
    void onFrame(int frame);

    Scheduler &m_scheduler;
    std::function<bool()> m_showing;
    QPointer<Element> m_button;
    ScheduledTask m_frames;
};

// One line of text that shrinks to fit: the message line, and table 33's info text.
Element *addMessageLine(const PanelContext &context, const QString &name, const QRectF &where);
