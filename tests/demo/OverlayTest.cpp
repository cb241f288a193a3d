/*
 * Checks where and how strongly the credits show at a given time, and how held keys change the
 * overlay strength. Both keep their state in the global overlay, so each test first sets the
 * fields it relies on.
 */
#include "core/Settings.h"
#include "demo/Overlay.h"

#include <gtest/gtest.h>

TEST(Credits, RowsAdvanceFadeAndDrift)
{
    settings.screenWidth = 1000.0f;
    settings.screenHeight = 500.0f;
    overlay.creditRow = 0;
    CreditPlacement p = PlaceCredits(0.0f);
    ASSERT_TRUE(p.visible);
    EXPECT_EQ(std::u16string(p.text), u"Tib");
    EXPECT_FLOAT_EQ(p.px, 100.0f);
    EXPECT_FLOAT_EQ(p.py, 400.0f);
    EXPECT_EQ(p.alpha, 0u);

    p = PlaceCredits(1.7647f);
    EXPECT_EQ(p.alpha, 255u);
    EXPECT_NEAR(p.px, 150.0f, 0.01);

    // A jump past several rows skips them.
    p = PlaceCredits(11.0f);
    // The row index moves from 0 to 3 in one call: the times used here fit rows of about 3.53
    // seconds, and 11 / 3.53 = 3.1.
    EXPECT_EQ(overlay.creditRow, 3u);
    EXPECT_EQ(std::u16string(p.text), u"ZORVEX");

    p = PlaceCredits(14.1176f);
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(overlay.creditRow, 4u);
    EXPECT_FALSE(PlaceCredits(2.0f).visible);  // the index never goes back
}

TEST(Overlay, KeysFadeAtThreePerSecondWithinZeroAndTwo)
{
    overlay.overlayStrength = 0.0f;
    for (int i = 0; i < 60; ++i)
        ApplyOverlayKeys(false, true, 1.0f / 60.0f);
    // Sixty steps of 3 / 60 = 0.05 would reach 3.0; the strength stops at 2.0.
    EXPECT_FLOAT_EQ(overlay.overlayStrength, 2.0f);
    for (int i = 0; i < 39; ++i)
        ApplyOverlayKeys(true, false, 1.0f / 60.0f);
    EXPECT_GT(overlay.overlayStrength, 0.0f);
    ApplyOverlayKeys(true, false, 1.0f / 60.0f);  // two thirds of a second in all
    EXPECT_NEAR(overlay.overlayStrength, 0.0f, 1e-5);
    ApplyOverlayKeys(true, false, 1.0f / 60.0f);
    EXPECT_EQ(overlay.overlayStrength, 0.0f);
    // Both held: Z first, then X.
    overlay.overlayStrength = 0.0f;
    // Z lowers and X raises: 0 stays clamped at 0, then gains 3 * 0.1 = 0.3. The other order would
    // end at 0.
    ApplyOverlayKeys(true, true, 0.1f);
    EXPECT_NEAR(overlay.overlayStrength, 0.3f, 1e-6);
    overlay.overlayStrength = 0.0f;
}
