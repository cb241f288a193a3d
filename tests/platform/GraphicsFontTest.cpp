/*
 * Draws short texts with a small bold font and judges them by where the lit pixels lie, not by the
 * exact glyphs, so the tests hold for different font renderings. The font is made once per suite,
 * after the device, and deleted before it. LitBox reduces the back buffer to the bounds of its
 * green pixels, and the tests compare those bounds with the rectangle and alignment given to
 * DrawText.
 */
#include "tests/platform/GraphicsFixture.h"

namespace testgfx {
namespace {

class FontTest : public GraphicsTest {
protected:
    // Hides the base version, so it has to call it, and must do so first because the font needs
    // the device. Without a device the font stays null and the tests are skipped.
    static void SetUpTestSuite()
    {
        GraphicsTest::SetUpTestSuite();
        if (device)
            font = gfx::CreateFont(*device, 14, 700, "Verdana", "testing without it").release();
    }
    static void TearDownTestSuite()
    {
        delete font;
        font = nullptr;
        GraphicsTest::TearDownTestSuite();
    }

    // Starts inside out, left at 64 and right at -1, so the first lit pixel sets all four sides.
    // The sides are inclusive: a single lit pixel has left equal to right.
    struct Box {
        int left = Width, top = Height, right = -1, bottom = -1;  // of the lit pixels
        bool empty() const { return right < 0; }
    };

    // Looks at green alone, so text to be measured must be drawn in a colour with strong green.
    // The threshold of 40 leaves out the faintest pixels of smoothed edges.
    static Box LitBox()
    {
        const auto rgb = ReadBack();
        Box box;
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x)
                if (Pixel(rgb, x, y).g > 40) {
                    box.left = std::min(box.left, int(x));
                    box.right = std::max(box.right, int(x));
                    box.top = std::min(box.top, int(y));
                    box.bottom = std::max(box.bottom, int(y));
                }
        return box;
    }

    static inline gfx::Font* font = nullptr;
};

TEST_F(FontTest, DrawsInsideItsRectWithTheAlignmentAsked)
{
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* name;
        uint32_t format;
        gfx::Rect rect;
    };
    const Case cases[] = {
        {"top left", gfx::DtLeft | gfx::DtTop | gfx::DtSingleLine, {4, 4, 60, 44}},
        {"centred", gfx::DtCenter | gfx::DtVCenter | gfx::DtSingleLine, {4, 4, 60, 44}},
        {"bottom right", gfx::DtRight | gfx::DtBottom | gfx::DtSingleLine, {4, 4, 60, 44}},
    };
    Box boxes[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        // The cases share one rectangle and one back buffer, so the earlier text must go or its
        // pixels would widen the next box.
        device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
        const int height = font->DrawText(u"Ab", cases[i].rect, cases[i].format, 0xFF00FF00);
        EXPECT_GT(height, 0);
        boxes[i] = LitBox();
        ASSERT_FALSE(boxes[i].empty());
        EXPECT_GE(boxes[i].left, cases[i].rect.left);
        EXPECT_GE(boxes[i].top, cases[i].rect.top);
        // The right and bottom of a rectangle lie just outside it, hence less than here but
        // greater or equal for left and top.
        EXPECT_LT(boxes[i].right, cases[i].rect.right);
        EXPECT_LT(boxes[i].bottom, cases[i].rect.bottom);
    }
    EXPECT_LT(boxes[0].left, boxes[1].left);
    EXPECT_LT(boxes[1].left, boxes[2].left);
    EXPECT_LT(boxes[0].top, boxes[1].top);
    EXPECT_LT(boxes[1].top, boxes[2].top);
    // Centred text sits in the middle of its rect, give or take the glyphs' own margins.
    EXPECT_NEAR((boxes[1].left + boxes[1].right) / 2.0, 32.0, 3.0);
}

TEST_F(FontTest, ClipsToTheRectUnlessAskedNotTo)
{
    ASSERT_NE(font, nullptr);
    // Only 6 pixels wide, far too narrow for four capital Ws. With clipping nothing is lit from x
    // = 16 on; without it the text has to reach beyond x = 26.
    const gfx::Rect narrow{10, 10, 16, 40};
    font->DrawText(u"WWWW", narrow, gfx::DtLeft | gfx::DtSingleLine, 0xFF00FF00);
    Box box = LitBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, narrow.left);
    EXPECT_LT(box.right, narrow.right);

    device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    font->DrawText(u"WWWW", narrow, gfx::DtLeft | gfx::DtSingleLine | gfx::DtNoClip, 0xFF00FF00);
    box = LitBox();
    EXPECT_GT(box.right, narrow.right + 10);
}

TEST_F(FontTest, LinesStackAndColourAndAlphaApply)
{
    ASSERT_NE(font, nullptr);
    const gfx::Rect rect{0, 0, Width, Height};
    // DrawText returns the height of the text, here of one line, which serves as the unit for the
    // two-line text.
    const int one = font->DrawText(u"I", rect, gfx::DtLeft, 0xFF00FF00);
    device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    // DtSingleLine is left out so that the break takes effect. "\r\n" has to count as one break:
    // counted as two it would give three lines and fail the comparison.
    const int two = font->DrawText(u"I\r\nI", rect, gfx::DtLeft, 0xFF00FF00);
    EXPECT_EQ(two, 2 * one);
    const Box box = LitBox();
    EXPECT_GT(box.bottom - box.top, one);

    // Half-transparent red over black: red at about half strength, no green.
    device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
    // Full block characters cover their cells, so the middle pixel lies in solid colour and not in
    // a gap of a letter. Alpha 0x80 is 128 of 255, which over black leaves 128 of the red.
    font->DrawText(u"\u2588\u2588", rect, gfx::DtCenter | gfx::DtVCenter | gfx::DtSingleLine, 0x80FF0000);
    const Rgb middle = Pixel(ReadBack(), Width / 2, Height / 2);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_EQ(middle.g, 0);
    EXPECT_EQ(font->DrawText(u"", rect, gfx::DtLeft, 0xFFFFFFFF), 0);
}

TEST_F(FontTest, TextLeavesTheDeviceStatesAsTheyWere)
{
    ASSERT_NE(font, nullptr);
    font->DrawText(u"x", {0, 0, Width, Height}, gfx::DtLeft, 0xFFFFFFFF);
    // Blending and clipping are off again: a solid quad replaces whatever is there.
    SetColour(0, 0, 1);
    // The quad spans the whole back buffer, -0.5 to 63.5 across and -0.5 to 47.5 down, so the two
    // corners checked below are its outermost pixels.
    WithPass("Solid", [&] { Quad(-0.5f, -0.5f, Width - 0.5f, Height - 0.5f); });
    const auto rgb = ReadBack();
    EXPECT_EQ(Pixel(rgb, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(Pixel(rgb, Width - 1, Height - 1), (Rgb{0, 0, 255}));
}

}  // namespace
}  // namespace testgfx
