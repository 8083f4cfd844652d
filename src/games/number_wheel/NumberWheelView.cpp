/*
 * Writes the game's values to the screen's elements, and a call made after an element is destroyed
 * simply does nothing. The static helpers do the null check for one element, and the member
 * functions either go through them or make the same check themselves.
 */
#include "games/number_wheel/NumberWheelView.h"

#include "ui/Element.h"

void NumberWheelView::setLabel(Element *element, const QString &text)
{
    if (element)
        element->setLabel(text);
}

void NumberWheelView::setLook(Element *element, int look)
{
    if (element)
        element->setVisualState(look);
}

void NumberWheelView::setVisible(Element *element, bool visible)
{
    if (element)
        element->setVisible(visible);
}

void NumberWheelView::setArmed(Element *element, bool armed)
{
    if (element)
        element->setArmed(armed);
}

void NumberWheelView::setWheelAngle(double degrees)
{
    if (wheel)
        wheel->setRotation(degrees);
}

void NumberWheelView::setHistory(const QList<int> &numbers)
{
    for (int k = 0; k < numberwheel::Spots; ++k) {
        // Past the end of the list value() gives -1, so a short history blanks the slots left over
        // and entries beyond Spots are not shown. Zero is a real result and is printed.
        const int number = numbers.value(k, -1);
        setLabel(history[k], number >= 0 ? QString::number(number) : QString());
    }
}

void NumberWheelView::setCentre(int look, bool playing)
{
    if (!centre)
        return;
    centre->setVisible(true);
    centre->setVisualState(look);
    centre->setFrame(playing ? 1 : 0);
}

void NumberWheelView::showMarkers(int winner)
{
    for (int i = 0; i < numberwheel::Spots; ++i)
        setVisible(winMarkers[i], i == winner);
}

void NumberWheelView::showShine(bool spinning)
{
    setVisible(glow, !spinning);
    setVisible(stars, spinning);
}

void NumberWheelView::offerTake(bool offered)
{
    setLook(takeButton, offered ? look::Active : look::Rest);
    if (offered)
        setArmed(takeButton, true);
}
