/*
 * Checks the pure sizing functions for a screen factor: tool button and status bar sizes, rounded
 * half to even, and the icon set chosen for each factor.
 */
#include "app/MainFormMetrics.h"

#include <gtest/gtest.h>

namespace {

// Worked: 32 × 1.40556 = 44.98 rounds to 45, and 12 × 1.875 = 22.5 goes to 22.
TEST(MainFormMetrics, ButtonsAndStatusBarRoundHalvesToEven) {
    EXPECT_EQ(ToolButtonSize(1.0), 32);
    EXPECT_EQ(ToolButtonSize(1.40556), 45);
    EXPECT_EQ(ToolButtonSize(1.5), 48);
    EXPECT_EQ(StatusBarHeight(1.0), 12);
    EXPECT_EQ(StatusBarHeight(1.875), 22); // 22.5 to the even neighbour
}

TEST(MainFormMetrics, IconSetForTheFactor) {
    const struct {
        double Factor;
        int Size;
    } cases[] = {{1.0, 32},  {1.5, 32}, {1.51, 48}, {2.0, 48},
                 {2.81, 64}, {3.0, 64}, {4.0, 128}, {4.5, 32}};
    for (const auto &c : cases)
        EXPECT_EQ(ImageListSize(c.Factor), c.Size) << c.Factor;
}

} // namespace
