/*
 * Draws the speaker button and the volume bars, and turns clicks on them into requested
 * preferences. A click builds a new preference from the one last shown and passes it through press
 * to the callback; nothing is redrawn until show is called with the result. The painters read what
 * to draw from each element's visual state and label, which show sets, so show is the one place
 * where the preference reaches the picture. The control is built anew for each screen, at the spot
 * soundControlPlace gives.
 */
#include "app/SoundControl.h"

#include "ui/ArtKit.h"
#include "ui/Looks.h"
#include "ui/Stage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A speaker: a box and a cone opening to the right.
QPainterPath speakerPath(const QRectF &r)
{
    // The shape lies on a grid of ten units across, so it scales with the icon: at a width of 30 a
    // unit is 3 and the mouth of the cone is 24 high.
    const qreal u = r.width() / 10;
    QPainterPath path;
    path.moveTo(r.left() + 1.5 * u, r.center().y() - 1.5 * u);
    path.lineTo(r.left() + 3.5 * u, r.center().y() - 1.5 * u);
    path.lineTo(r.left() + 6 * u, r.center().y() - 4 * u);
    path.lineTo(r.left() + 6 * u, r.center().y() + 4 * u);
    path.lineTo(r.left() + 3.5 * u, r.center().y() + 1.5 * u);
    path.lineTo(r.left() + 1.5 * u, r.center().y() + 1.5 * u);
    path.closeSubpath();
    return path;
}

void paintSoundWaves(QPainter &p, const QRectF &icon)
{
    const qreal u = icon.width() / 10;
    const QPointF c(icon.left() + 5.5 * u, icon.center().y());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, u * 0.9, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
    // starting at -45 and spanning 90 degrees gives a wave that opens to the right.
    for (const qreal radius : { 2.2 * u, 3.6 * u })
        p.drawArc(QRectF(c - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), -45 * 16, 90 * 16);
}

void paintMutedCross(QPainter &p, const QRectF &icon)
{
    const qreal u = icon.width() / 10;
    const QPointF c(icon.left() + 8 * u, icon.center().y());
    p.setPen(QPen(QColor(0xff, 0x5a, 0x4a), u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-1.3 * u, -1.3 * u), c + QPointF(1.3 * u, 1.3 * u));
    p.drawLine(c + QPointF(-1.3 * u, 1.3 * u), c + QPointF(1.3 * u, -1.3 * u));
}

// The round gold-rimmed button of the header, as the recall button beside it.
ElementPainter muteLook()
{
    return [](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 leaves room for the outer half of the rim, 1.25 pixels wide; a pressed
        // button is drawn 1.5 pixels lower.
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(2, 2, -2, -2).translated(0, e.isDown() ? 1.5 : 0);
        const bool muted = e.visualState() == look::Active;
        const bool lit = e.isArmed() && e.isHovered();
        QRadialGradient fill(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width());
        fill.setColorAt(0, lit ? QColor(0xa0, 0x6a, 0xe8) : QColor(0x86, 0x4c, 0xd0));
        fill.setColorAt(1, QColor(0x26, 0x0c, 0x4a));
        p.setPen(QPen(kit::Gold, 2.5));
        p.setBrush(fill);
        p.drawEllipse(r);
        const QRectF icon = r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(muted ? QColor(0xc8, 0xc0, 0xd8) : QColor(Qt::white));
        p.drawPath(speakerPath(icon));
        if (muted)
            paintMutedCross(p, icon);
        else
            paintSoundWaves(p, icon);
    };
}

// One volume step: a bar rising with its step, gold up to the chosen one, dim beyond it and
// while muted.
ElementPainter stepLook(int step)
{
    return [step](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = e.size();
        // The lowest of five bars takes 0.3 + 0.14 = 0.44 of the height and the highest all of it.
        // The product is floating point before the division, so no step is lost to integer
        // rounding.
        const qreal height = size.height() * (0.3 + 0.7 * step / SoundBoard::VolumeSteps);
        // Measured from the bottom edge, so all bars stand on one line.
        const QRectF bar(1.5, size.height() - height, size.width() - 3, height);
        const bool on = e.visualState() == look::Active;
        // The visual state already says whether the step is within the chosen level, so the mute
        // travels in the label.
        const bool dim = e.label() == QStringLiteral("muted");
        QColor fill = on ? (e.isHovered() ? kit::GoldLight : kit::Gold) : QColor(0x4a, 0x3a, 0x5a);
        if (dim && on)
            fill = QColor(0x8a, 0x80, 0x70);
        p.setPen(QPen(kit::Ink, 1));
        p.setBrush(fill);
        p.drawRoundedRect(bar, 2, 2);
    };
}

} // namespace

void SoundControl::build(
    QPointF origin, QGraphicsItem *layer, const SoundPreference &shown, std::function<bool()> showing, Changed changed)
{
    m_showing = std::move(showing);
    m_changed = std::move(changed);
    m_mute
        = addElement(QStringLiteral("sound.mute"), QRectF(origin, QSizeF(ButtonSize, ButtonSize)), muteLook(), layer);
    m_mute->setArmed(true);
    QObject::connect(m_mute, &Element::clicked, m_mute, [this] {
        // Starts from the preference last shown, so muting and restoring keep the chosen volume
        // step.
        SoundPreference wanted = m_shown;
        wanted.muted = !wanted.muted;
        press(wanted);
    });
    for (int step = 1; step <= SoundBoard::VolumeSteps; ++step) {
        // The first bar starts 44 + 4 = 48 pixels right of the origin and the fifth at 84, ending
        // at 93, the width given by Size.
        const QRectF where(
            origin.x() + ButtonSize + Gap + (step - 1) * StepWidth, origin.y() + 4, StepWidth, ButtonSize - 8);
        Element *bar = addElement(QStringLiteral("sound.volume%1").arg(step), where, stepLook(step), layer);
        bar->setArmed(true);
        // Choosing a level also brings the sound back: the player wants to hear it.
        QObject::connect(bar, &Element::clicked, bar, [this, step] { press({ false, step }); });
        m_steps[step - 1] = bar;
    }
    // Runs last because it sets the state of the elements made above.
    show(shown);
}

void SoundControl::show(const SoundPreference &preference)
{
    m_shown = preference;
    const QString state = preference.muted ? QStringLiteral("muted") : QStringLiteral("on");
    if (m_mute) {
        m_mute->setVisualState(preference.muted ? look::Active : look::Rest);
        m_mute->setLabel(state);
    }
    for (int step = 1; step <= SoundBoard::VolumeSteps; ++step) {
        // A bar may be gone with its screen, or never built on a screen without the control; the
        // preference is still remembered in m_shown.
        if (Element *bar = m_steps[step - 1]) {
            bar->setVisualState(step <= preference.volumeStep ? look::Active : look::Rest);
            bar->setLabel(state);
        }
    }
}

void SoundControl::press(SoundPreference wanted)
{
    // A click that arrives once another screen is current is dropped here, before it can change
    // the preference.
    if (!m_showing || !m_showing() || !m_changed)
        return;
    m_changed(wanted);
}

std::optional<QPointF> soundControlPlace(ScreenId screen)
{
    // Each spot is free in its screen's header at every state of the screen.
    switch (screen) {
    case ScreenId::LobbyScreen:
        return QPointF(1086, 32);
    case ScreenId::NumberWheel:
        return QPointF(24, 20);
    case ScreenId::LiveRoulette:
        // The live header is full (win number, timer, clock): the corner of the table below it.
        return QPointF(500, 104);
    case ScreenId::TimedRoulette32:
    case ScreenId::TimedRoulette33:
        return QPointF(790, 22);
    case ScreenId::SpinRoulette:
        return QPointF(832, 22);
    case ScreenId::ThreeWheel:
        return QPointF(496, 18);
    // Any screen not listed gets no control, so a new screen needs a case here to have one.
    default:
        return std::nullopt;
    }
}
