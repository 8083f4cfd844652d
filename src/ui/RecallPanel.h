#pragma once

#include "ui/Element.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>

// The panel that recalls a game's latest rounds, the same on every game screen: a title, a
// header row, up to ten rounds or one note line, and its own close button. It only shows what
// it is given; it pauses, disables and grabs nothing outside its own area.
namespace recall {

inline constexpr int MaxRows = 10;
inline constexpr int Columns = 6;

inline const QString Title = QStringLiteral("ROUND RECALL");
inline const QString FailureText = QStringLiteral("Recall is not available right now.");
inline const QString NoRoundsText = QStringLiteral("No round was played yet.");
inline const QString LoadingText = QStringLiteral("Looking up your rounds...");
// What the result column shows for a round still under way.
inline const QString OpenText = QStringLiteral("open");

// The elements' names below the panel's, e.g. "wheel.recallPanel.row0.result".
inline constexpr std::array<const char *, Columns> ColumnKeys { "time", "round", "stake", "result", "win", "balance" };
inline constexpr std::array<const char *, Columns> ColumnTitles { "TIME", "ROUND", "STAKE", "RESULT", "WIN",
    "BALANCE" };
inline constexpr int TimeColumn = 0;
inline constexpr int ResultColumn = 3;
inline constexpr int WinColumn = 4;

// The recall button beside a close button: the close button's round look, a little smaller.
inline constexpr qreal ButtonSize = 56;
// The panel's height on most screens; its rows share whatever height a screen gives it.
inline constexpr qreal PanelHeight = 470;
// Above a table's popups and sliding chips, below its rules, history and alert panels.
inline constexpr qreal PanelZ = 80;
// The smallest type a cell shrinks to; the longest texts the reader keeps still fit above it.
inline constexpr int MinimumPixels = 9;
// Room a cell leaves at each side of its text.
inline constexpr qreal CellPadding = 4;

// One round as text in the column order: time, round, stake, result, win, balance.
struct Line {
    std::array<QString, Columns> cells;
    bool open = false; // still under way: the row is lit
    bool won = false; // the win column is lit
};

// Where the parts of a panel of the given size go, in the panel's own coordinates.
struct Layout {
    explicit Layout(const QSizeF &size);

    QRectF title, close, header, note;
    std::array<QRectF, Columns> cells; // within a row, and within the header
    qreal rowsTop = 0, rowPitch = 0, rowHeight = 0;

    QRectF row(int index) const;
};

// The type a cell of `column` writes `text` in within `width`: the column's own size, or
// smaller until the text fits on one line, never below MinimumPixels. The time column writes
// the date and the clock time on two lines; `text` is one of them.
QFont cellFont(int column, const QString &text, qreal width);
// The type of a column's title in the header, over a column of `width`.
QFont headerFont(const QString &title, qreal width);
// The time column's two lines: the date over the clock time, split at the first space.
QStringList timeLines(const QString &time);

// The round button of a screen's console that opens the panel.
ElementPainter buttonLook();

class Panel
{
public:
    // Builds the panel hidden under `layer` at `where`, its elements named after `name`.
    // `closePressed` runs when its close button is clicked; the owner decides to close.
    Panel(const QString &name, const QRectF &where, QGraphicsItem *layer, std::function<void()> closePressed);

    // Shows the panel with its header and a note that the rounds are on their way.
    void open();
    void close();
    bool isOpen() const;

    // The first MaxRows lines as rows; none shows the note alone that no round was played.
    void showLines(const QList<Line> &lines);
    // The failure text alone: no header, no rows.
    void showFailure();

private:
    void clearRows();
    void showNote(const QString &text);

    QPointer<Element> m_panel, m_header, m_note;
    std::array<QPointer<Element>, MaxRows> m_rows;
    std::array<std::array<QPointer<Element>, Columns>, MaxRows> m_cells;
};

} // namespace recall
