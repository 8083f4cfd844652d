/*
 * Checks the text of the number wheel's rules and the panel that shows it. The payout line is
 * built from the shared factor, so it follows a change there, while the limits are written out as
 * plain text. The panel learns whether its screen shows through a function passed in, which lets a
 * flag in the test stand for the screen.
 */
#include "games/number_wheel/NumberWheelRulesPanel.h"
#include "rules/NumberWheelRules.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberWheelRules, QuoteTheSharedPayoutAndLimits)
{
    namespace nw = arcade::rules::numberwheel;
    const QStringList lines = numberWheelRulesLines();
    const auto has = [&lines](const QString &line) { return lines.contains(line); };
    EXPECT_TRUE(has(QStringLiteral("The drawn number\t%1 x stake").arg(nw::PayoutFactor)));
    EXPECT_TRUE(has(QStringLiteral("Each number holds up to 5000 points.")));
    EXPECT_TRUE(has(QStringLiteral("A ticket needs at least 5 points in all.")));
    EXPECT_TRUE(has(QStringLiteral("A bonus in the wheel's centre multiplies the win.")));
    EXPECT_TRUE(has(QStringLiteral("For Amusement Only No Cash Value")));
}

TEST(NumberWheelRules, ThePanelOpensAndClosesOnlyWhileItsScreenShows)
{
    Stage stage;
    bool showing = true;
    NumberWheelRulesPanel panel(
        stage.layer(), QRectF(130, 22, 110, 44), QRectF(20, 96, 620, 470), [&showing] { return showing; });
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(stage.find(QStringLiteral("wheel.rulesText"))->label(), numberWheelRulesLines().join(QLatin1Char('\n')));

    stage.find(QStringLiteral("wheel.rulesButton"))->click();
    EXPECT_TRUE(panel.isOpen());
    stage.find(QStringLiteral("wheel.rulesClose"))->click();
    EXPECT_FALSE(panel.isOpen());

    // The lambda holds the flag by reference, so the panel sees the change at its next press.
    showing = false;
    stage.find(QStringLiteral("wheel.rulesButton"))->click();
    EXPECT_FALSE(panel.isOpen()) << "a press after the screen left changes nothing";
}

} // namespace
