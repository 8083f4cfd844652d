/*
 * Checks the spin as pure calculation, with no clock or screen. planSpin turns three digits into a
 * list of frames, each holding the angles of the wheels and perhaps an event, and the tests read
 * that list by index. The geometry tests then close the loop by asking which digit lies under the
 * marker at the planned angles, so plan and artwork have to agree for every result.
 */
#include "games/three_wheel/ThreeWheelGeometry.h"
#include "games/three_wheel/ThreeWheelSpin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace threewheel;

// Returns the first frame with the event, counted from 1, so index 76 is frame 77. 0 means that
// the plan has no such event.
int frameOf(const std::vector<SpinFrame> &plan, SpinEvent event)
{
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].event == event)
            return int(i) + 1;
    return 0;
}

// Folding the difference measures the short way round: 359 and 1 are 2 degrees apart, not 358.
double gap(double a, double b)
{
    return std::abs(foldAngle(a - b));
}

TEST(ThreeWheelSpinPlan, EveryResultLocksOnItsFramesAndLandsExactlyOnItsRestAngles)
{
    for (int number = 0; number < 1000; ++number) {
        SCOPED_TRACE(number);
        const Digits digits = digitsOf(number);
        const auto plan = planSpin(digits);
        ASSERT_EQ(plan.size(), 192u);
        EXPECT_EQ(frameOf(plan, SpinEvent::HundredsLocked), 77);
        EXPECT_EQ(frameOf(plan, SpinEvent::TensLocked), 147);
        EXPECT_EQ(frameOf(plan, SpinEvent::Stopped), 192);
        EXPECT_EQ(plan.back().angles, restAngles(digits));
        // Each wheel's slow-down brings it close before the lock sets it exactly: no jump.
        EXPECT_LT(gap(plan[75].angles[0], restAngle(Wheel::Hundreds, digits[0])), 3.5);
        // Index 145 is frame 146, the last one before the tens lock at 147; 75 and 190 stand just
        // before the other two locks.
        EXPECT_LT(gap(plan[145].angles[1], restAngle(Wheel::Tens, digits[1])), 3.5);
        EXPECT_LT(gap(plan[190].angles[2], restAngle(Wheel::Units, digits[2])), 3.5);
        // A locked wheel stays put.
        EXPECT_EQ(plan[100].angles[0], restAngle(Wheel::Hundreds, digits[0]));
        // Index 170 is frame 171, well after the tens lock and before the final stop.
        EXPECT_EQ(plan[170].angles[1], restAngle(Wheel::Tens, digits[1]));
    }
}

TEST(ThreeWheelSpinPlan, TheFastPhaseTurnsFifteenThenSeventeenDegreesAFrame)
{
    const auto plan = planSpin({ 3, 1, 4 });
    // The wheels start at 15, 15 and 25, and the tens wheel turns the other way, so its steps are
    // subtracted.
    EXPECT_DOUBLE_EQ(plan[0].angles[0], 15 + 15);
    EXPECT_DOUBLE_EQ(plan[0].angles[1], 15 - 15);
    EXPECT_DOUBLE_EQ(plan[0].angles[2], 25 + 15);
    EXPECT_DOUBLE_EQ(plan[34].angles[2], 25 + 35 * 15);
    // Index 35 is the first frame at 17: 25 + 525 + 17 = 567 for the units, 15 - 525 - 17 = -527
    // for the tens.
    EXPECT_DOUBLE_EQ(plan[35].angles[2], 25 + 35 * 15 + 17);
    EXPECT_DOUBLE_EQ(plan[35].angles[1], 15 - 35 * 15 - 17);
}

TEST(ThreeWheelSpinPlan, FoldsAsTheDisplayDoes)
{
    // The folded range excludes -180 and includes 180, so both ends give 180. 1332 loses four
    // turns: 1332 - 1440 = -108.
    const std::pair<double, double> cases[] = { { 1260, 180 }, { 1332, -108 }, { 1404, -36 }, { 1116, 36 }, { 1440, 0 },
        { -190, 170 }, { 180, 180 }, { -180, 180 }, { 181, -179 } };
    for (const auto &[angle, folded] : cases)
        EXPECT_DOUBLE_EQ(foldAngle(angle), folded) << angle;
}

TEST(ThreeWheelSpinPlan, TheWaitTurnsTensAgainstTheOthers)
{
    // Step 4 at 10 degrees a step adds 40 to the hundreds and units and takes 40 from the tens: 2
    // - 40 = -38.
    const WheelAngles pose = waitingPose({ 1, 2, 3 }, 4);
    EXPECT_EQ(pose, WheelAngles({ 41, -38, 43 }));
}

} // namespace

namespace {

using namespace threewheel;

// Every result, through the spin's own last frame and the art's own ring of digits.
TEST(ThreeWheelArtGeometry, TheDigitUnderEachMarkerAtTheStopIsTheDrawnDigit)
{
    for (int number = 0; number < 1000; ++number) {
        const Digits digits = digitsOf(number);
        const WheelAngles stop = planSpin(digits).back().angles;
        for (int w = 0; w < WheelCount; ++w)
            ASSERT_EQ(geometry::digitUnderMarker(Wheel(w), stop[std::size_t(w)]), digits[std::size_t(w)])
                << "number " << number << " wheel " << w;
    }
}

TEST(ThreeWheelArtGeometry, EachDigitSitsOnceOnEveryWheelAndTheMarkerReadsItsSector)
{
    for (int w = 0; w < WheelCount; ++w) {
        for (int digit = 0; digit < 10; ++digit) {
            // Ten digits share 360 degrees, 36 each, so 17 to either side stays one degree inside
            // the sector. The angle is negated because the wheel has to turn back by it to bring
            // the digit to the top.
            const double at = geometry::digitAngle(Wheel(w), digit);
            // Turned so the digit's centre, or either side within its sector, is at 12 o'clock.
            for (const double off : { 0.0, 17.0, -17.0 })
                EXPECT_EQ(geometry::digitUnderMarker(Wheel(w), -(at + off)), digit) << w << " " << digit << " " << off;
        }
    }
}

} // namespace
