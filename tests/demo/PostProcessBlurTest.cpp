// The blurred final look on a real device: a small white disc on black comes out as one soft,
// round spot whose size follows the screen height, with no ring of ghost copies around it.
#include "core/DemoClock.h"
#include "tests/support/ChainStage.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

struct Spot {
    uint32_t width, height;
    std::vector<uint8_t> rgb;

    // Brightness (0..765) at a point given relative to the centre, in pixels, bilinearly.
    double At(double dx, double dy) const
    {
        const double x = width / 2.0 + dx - 0.5, y = height / 2.0 + dy - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        auto texel = [&](int px, int py) {
            const uint8_t* p = &rgb[(size_t(py) * width + size_t(px)) * 3];
            return double(p[0] + p[1] + p[2]);
        };
        return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
               (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
    }

    // Brightness around the circle of radius r: lowest and highest of 72 points.
    std::pair<double, double> AroundCircle(double r) const
    {
        double low = 1e9, high = 0.0;
        for (int i = 0; i < 72; ++i) {
            const double a = i * std::numbers::pi / 36.0;
            const double b = At(r * std::cos(a), r * std::sin(a));
            low = std::min(low, b);
            high = std::max(high, b);
        }
        return {low, high};
    }
};

// The disc's radius is a thirtieth of the height, so the picture is the same at every size.
Spot BlurredDisc(uint32_t width, uint32_t height)
{
    const ChainStage stage(width, height, ZORVEX_BIN_DIR);
    if (!stage.Ready())
        return {width, height, {}};
    const std::unique_ptr<gfx::Texture> disc = device->CreateTexture(width, height, 1, gfx::Pool::Managed,
                                                                     gfx::Format::A8R8G8B8);
    gfx::LockedRect locked;
    disc->LockRect(0, locked, 0);
    const double radius = height / 30.0;
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch);
        for (uint32_t x = 0; x < width; ++x)
            row[x] = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) <= radius ? 0xFFFFFFFFu : 0xFF000000u;
    }
    disc->UnlockRect(0);

    composition = CompositionParameters{};
    composition.glowMode = GlowMode::None;  // no glow: what shows beside the disc is the blur alone
    composition.blurModeFinal = true;
    demoClock = DemoClock{};
    demoClock.frequency = 1000000;
    stage.ComposeScene(*disc);
    RunPostProcess();
    Spot spot{width, height, {}};
    pictures::ReadBackBuffer(*device, spot.rgb);
    composition = CompositionParameters{};
    return spot;
}

// Where the light around the disc has fallen to a tenth of its level at the disc's rim.
double ReachOfTheBlur(const Spot& spot)
{
    const double rim = spot.height / 30.0;
    const double level = spot.At(rim, 0.0);
    double r = rim;
    while (r < spot.height / 2.0 - 2.0 && spot.At(r, 0.0) > level / 10.0)
        r += 0.25;
    return r;
}

}  // namespace

TEST(PostProcessBlur, ADiscBecomesOneSoftRoundSpotAtEverySize)
{
    for (const auto& [width, height] : {std::pair{640u, 360u}, std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Spot spot = BlurredDisc(width, height);
        if (spot.rgb.empty())
            GTEST_SKIP() << "no OpenGL context or chain data here";
        const double rim = height / 30.0;
        // Light spreads well beyond the disc's rim ...
        EXPECT_GT(spot.At(rim * 1.5, 0.0), 3 * 4.0);
        // ... falling steadily with distance, without the bright rings a few taps at fixed
        // distances leave ...
        double previous = spot.At(0.0, 0.0);
        for (double r = 0.5; r < rim * 5.0; r += 0.5) {
            const double b = spot.At(r, 0.0);
            EXPECT_LE(b, previous + 3.0) << "at " << r << " pixels from the centre";
            previous = b;
        }
        // ... and the same all the way round: no ghost copies at particular angles.
        for (const double r : {rim * 1.25, rim * 1.75, rim * 2.5}) {
            const auto [low, high] = spot.AroundCircle(r);
            EXPECT_LE(high - low, 0.15 * high + 15.0) << "around the circle of radius " << r;
        }
        // The blur's reach is a share of the screen height, as the disc's size is.
        const double reach = ReachOfTheBlur(spot) / height;
        EXPECT_GT(reach, 1.0 / 30.0 * 1.3);
        EXPECT_LT(reach, 0.25);
    }
}

TEST(PostProcessBlur, ReachFollowsTheScreenHeight)
{
    const Spot small = BlurredDisc(640, 360);
    const Spot large = BlurredDisc(1920, 1080);
    if (small.rgb.empty() || large.rgb.empty())
        GTEST_SKIP() << "no OpenGL context or chain data here";
    const double ratio = ReachOfTheBlur(large) / ReachOfTheBlur(small);
    EXPECT_NEAR(ratio, 3.0, 0.45);
}
