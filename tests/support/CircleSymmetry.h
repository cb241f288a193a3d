#pragma once
// Mirror checks for pictures of the Circle scene's disc, centred in the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace CircleTest {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first

    float At(int x, int y, int c) const
    {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
    }

    // Bilinear, pixel centres at i + 0.5.
    float Sample(float x, float y, int c) const
    {
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float ax = fx - x0, ay = fy - y0;
        return (At(x0, y0, c) * (1 - ax) + At(x0 + 1, y0, c) * ax) * (1 - ay) +
               (At(x0, y0 + 1, c) * (1 - ax) + At(x0 + 1, y0 + 1, c) * ax) * ay;
    }
};

// Mean difference (largest over the channels) between each pixel and its mirror image about the
// line through the centre at `angle`, over the pixels whose mirror image lies in the frame.
// Resampling blurs the edges between colours, so a mirrored disc scores a little above 0.
inline double MirrorMismatch(const RgbImage& image, double angle)
{
    const float cx = image.width / 2.0f, cy = image.height / 2.0f;
    const float nx = static_cast<float>(std::cos(angle)), ny = static_cast<float>(std::sin(angle));
    int total = 0;
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            if (px * px + py * py < 9.0f)  // the fan's centre
                continue;
            const float dot = px * nx + py * ny;
            const float qx = 2 * dot * nx - px + cx, qy = 2 * dot * ny - py + cy;
            if (qx < 1.0f || qy < 1.0f || qx > image.width - 1.0f || qy > image.height - 1.0f)
                continue;
            float difference = 0.0f;
            for (int c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(image.At(x, y, c) - image.Sample(qx, qy, c)));
            sum += difference;
            ++total;
        }
    return total ? sum / total : 255.0;
}

// The worst mismatch over the sector boundaries of a disc of 2 x sectorCount sectors (every
// boundary line passes through the centre, so sectorCount lines cover all 2 x sectorCount).
inline double BoundaryMismatch(const RgbImage& image, unsigned sectorCount)
{
    double worst = 0.0;
    for (unsigned k = 0; k < sectorCount; ++k)
        worst = std::max(worst, MirrorMismatch(image, k * M_PI / sectorCount));
    return worst;
}

// The same over the lines through the sectors' middles, which a kaleidoscope does not mirror.
inline double MiddleMismatch(const RgbImage& image, unsigned sectorCount)
{
    double best = 255.0;
    for (unsigned k = 0; k < sectorCount; ++k)
        best = std::min(best, MirrorMismatch(image, (k + 0.5) * M_PI / sectorCount));
    return best;
}

}  // namespace CircleTest
