// Writes Flare.dds: the glow at the end of the fluid tunnel. A hot white core in a warm halo,
// with six faint rays, falling to black at the edges (the texture is sampled with wrapping).
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/GeneratorMain.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t Size = 256;

datagen::Image MakeFlare()
{
    datagen::Image image(Size, Size);
    for (uint32_t y = 0; y < Size; ++y)
        for (uint32_t x = 0; x < Size; ++x) {
            // Centre-relative position, -1 .. 1 across the texture.
            const float px = (float(x) + 0.5f) / Size * 2.0f - 1.0f;
            const float py = (float(y) + 0.5f) / Size * 2.0f - 1.0f;
            const float r = std::sqrt(px * px + py * py);
            const float edge = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);  // reaches 0 at the rim
            const float window = edge * edge * (3.0f - 2.0f * edge);
            const float core = std::exp(-r * r * 30.0f);
            const float halo = 0.6f * std::exp(-r * 2.5f);
            const float rays = std::pow(std::fabs(std::cos(3.0f * std::atan2(py, px))), 40.0f) * std::exp(-r * 3.0f) *
                               0.4f;
            const float glow = (core + halo + rays) * window;
            // White at the core, warming towards amber outwards.
            const float warm = std::clamp(r * 2.0f, 0.0f, 1.0f);
            const float red = glow * 1.0f;
            const float green = glow * (1.0f - 0.25f * warm);
            const float blue = glow * (1.0f - 0.6f * warm);
            image.At(x, y) = datagen::PackArgb(red, green, blue, std::min(glow, 1.0f));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenFlare", [](const std::string& dataDir) {
        datagen::WriteDds(dataDir + "/Flare.dds", MakeFlare());
    });
}
