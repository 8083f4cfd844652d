#pragma once

#include "app/SoundPreference.h"
#include "session/ScreenId.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <functional>
#include <optional>

class Element;
class QGraphicsItem;

// The header's sound switch: a speaker button that mutes and restores every cue, and a row
// of volume steps beside it. It only shows the preference and reports presses; the
// application applies and keeps what the player chose.
//
// Names for tests: "sound.mute" (visual state Rest and label "on" while sound plays, Active
// and label "muted" while muted) and "sound.volume1" up to "sound.volume5" (Active up to the
// chosen step).
class SoundControl final
{
public:
    using Changed = std::function<void(const SoundPreference &)>;

    static constexpr qreal ButtonSize = 44;
    static constexpr qreal StepWidth = 9;
    static constexpr qreal Gap = 4;
    // The whole control, from its top-left corner.
    static constexpr QSizeF Size { ButtonSize + Gap + StepWidth * SoundBoard::VolumeSteps, ButtonSize };

    // Builds the control on the screen now shown; presses count only while `showing` holds.
    void build(QPointF origin, QGraphicsItem *layer, const SoundPreference &shown, std::function<bool()> showing,
        Changed changed);
    // Shows another preference on the control now built.
    void show(const SoundPreference &preference);

private:
    void press(SoundPreference wanted);

    QPointer<Element> m_mute;
    std::array<QPointer<Element>, SoundBoard::VolumeSteps> m_steps;
    SoundPreference m_shown;
    std::function<bool()> m_showing;
    Changed m_changed;
};

// Where the control sits in each screen's header, in design pixels; none for the screens
// without one (splash and login).
std::optional<QPointF> soundControlPlace(ScreenId screen);
