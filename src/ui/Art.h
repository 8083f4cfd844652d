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
// One line of text, its type shrunk as far as needed to show the whole label in the box.
ElementPainter fittedText(QColor color, int pixelSize, Qt::Alignment alignment, bool bold = false);
ElementPainter fieldFrame(const QString &caption);
// Two visual states: 1 off, 2 on.
ElementPainter toggle();
ElementPainter panel();
ElementPainter hint();
ElementPainter loadingBar(int frames);

} // namespace art

// Loads the game's type into the application, so every machine draws the same letters.
void loadGameFonts();

namespace art {

// A lobby icon: a card between two colours with a glyph, a title and an optional corner badge.
struct GameIconLook {
    enum class Glyph { Mystery, NumberWheel, Roulette, Digits };

    QColor top {};
    QColor bottom {};
    QString title {};
    Glyph glyph = Glyph::Mystery;
    int pockets = 0; // of the wheel glyphs
    QString digits {}; // of the digits glyph
    QString badge {};
};
// Visual state 2 is the highlight.
ElementPainter gameIcon(const GameIconLook &look);
// The grey card with a question mark of a game not offered yet.
GameIconLook comingSoonIcon(const QString &title);
// A row of a list; visual state 2 is the highlight or the selection.
ElementPainter listRow();
// A pending credit: the label holds sender, amount and type separated by tabs.
ElementPainter creditRow();
// A text that scrolls through its box as a function of the frame number.
ElementPainter marquee(QColor color, int pixelSize);
ElementPainter infoBox();

} // namespace art
