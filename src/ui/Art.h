#pragma once

#include "ui/Element.h"

#include <QColor>

// Procedural artwork of the stage. Each function returns a painter for one element;
// the painter only reads the element's state.
namespace art {

enum class ButtonStyle { Gold, Red, Green, Dark };

QFont gameFont(int pixelSize, bool bold = false);

ElementPainter background(QColor top, QColor bottom);
ElementPainter logo();
ElementPainter amusementNotice();
ElementPainter button(ButtonStyle style);
// Round close button with a cross.
ElementPainter closeButton();
ElementPainter text(QColor color, int pixelSize, Qt::Alignment alignment, bool bold = false);
ElementPainter fieldFrame(const QString &caption);
// Two visual states: 1 off, 2 on.
ElementPainter toggle();
ElementPainter panel();
ElementPainter hint();
ElementPainter loadingBar(int frames);

} // namespace art

// Loads the game's type into the application, so every machine draws the same letters.
void loadGameFonts();
