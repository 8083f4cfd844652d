#pragma once

#include <QString>

namespace numberwheel {

// The board's own buttons. The bet and previous-bet buttons share one place on the screen.
enum class BoardButton { Double, Clear, Bet, PreviousBet };

inline const QString MinimumBetMessage = QStringLiteral("YOUR MINIMUM BET IS=5");

// The board's amounts: the balance with two decimals, stakes and wins without.
inline QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}
inline QString withoutDecimals(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace numberwheel

// What the number wheel's board asks its screen to show. The board decides; a screen only
// draws. Every call may come after the screen's elements are gone (the screen was left).
class NumberWheelBoardView
{
public:
    virtual ~NumberWheelBoardView() = default;

    // The chip at `index` shows the selected look, every other chip its rest look.
    virtual void showSelectedChip(int index) = 0;
    // A spot holding a stake shows it in its staked look; a stake of 0 rests with no text.
    virtual void showStake(int spot, double stake) = 0;

    virtual void showBalance(const QString &text) = 0;
    virtual void showBet(const QString &text) = 0;
    virtual void showWin(const QString &text) = 0;
    virtual void showMessage(const QString &text) = 0;

    // A lit button plays its call to action; an unlit one rests.
    virtual void setButtonLit(numberwheel::BoardButton button, bool lit) = 0;
    virtual void setButtonShown(numberwheel::BoardButton button, bool shown) = 0;

    // The spots, the chips and the four board buttons take the player's presses, or all stop.
    virtual void setBettingEnabled(bool enabled) = 0;
    virtual void setTakeEnabled(bool enabled) = 0;
    virtual void hideWinMarkers() = 0;
};
