#include "scenes/circle/CirclePicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "core/HsvToRgb.h"

namespace Circle {

static uint32_t ColourByte(float c)
{
    return static_cast<uint32_t>(std::lrint(std::clamp(c, 0.0f, 1.0f) * 255.0f));  // ties to even
}

static uint32_t ComputeStyleColour(const ArcStyle& style, float t)
{
    float r, g, b;
    switch (style.kind) {
    case Grey: {
        // The low byte of the truncated product, two's complement for negative hues.
        const uint32_t level = static_cast<uint32_t>(static_cast<int64_t>(style.hue * 64.0f)) & 0xFFu;
        return level << 16 | level << 8 | level;
    }
    case Muted: HsvToRgb(style.hue, 0.3f - t, 0.3f + t, r, g, b); break;
    case Vivid: HsvToRgb(style.hue, 0.5f + t, 1.0f, r, g, b); break;
    default: return 0;
    }
    return ColourByte(r) << 16 | ColourByte(g) << 8 | ColourByte(b);
}

uint32_t StyleColour(const ArcStyle& style, float t, StyleMemo& memo)
{
    if (style.kind == memo.kind && style.hue == memo.hue && style.shadeGradient == memo.shadeGradient && t == memo.t)
        return memo.texel;
    memo = {style.kind, style.hue, style.shadeGradient, t, ComputeStyleColour(style, t)};
    return memo.texel;
}

void ColourRows::operator()(const tbb::blocked_range<unsigned>& rows) const
{
    StyleMemo memo;
    const ArcStyle& background = set->background;
    uint32_t line[PictureSize];
    for (unsigned y = rows.begin(); y != rows.end(); ++y) {
        // Each arc has one colour per row and covers one run of it: painting the runs in set
        // order leaves every texel with the latest arc that covers it.
        const float fy = static_cast<float>(y);
        std::fill_n(line, y + 1, StyleColour(background, background.shadeGradient * fy, memo));
        for (const Arc& arc : set->arcs) {
            const ColumnRun run = CoveredColumns(arc, y);
            if (run.first < run.end)
                std::fill(line + run.first, line + run.end,
                          StyleColour(arc.style, arc.style.shadeGradient * (fy - arc.apexY), memo));
        }
        // Each texel of the locked picture is written once.
        std::memcpy(static_cast<uint8_t*>(picture->bits) + static_cast<ptrdiff_t>(y) * picture->pitch, line,
                    (y + 1) * sizeof(uint32_t));
    }
}

void PaintArcPicture(const ArcSet& set, const gfx::LockedRect& picture)
{
    tbb::parallel_for(tbb::blocked_range<unsigned>(0u, PictureSize, 1), ColourRows{&set, &picture},
                      tbb::auto_partitioner());
}

void PaintArcTexture(const ArcSet& set, gfx::Texture& texture)
{
    gfx::LockedRect picture;
    if (!texture.LockRect(0, picture, gfx::LockDiscard))
        return;
    PaintArcPicture(set, picture);
    texture.UnlockRect(0);
}

}  // namespace Circle
