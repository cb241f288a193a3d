// Generates Data/TotemAssets.dds: the Totem's 1024 x 1024 tile atlas. Each tile is painted inside
// its catalog rectangle. The atlas carries no colours: red picks one of the sprite's two colours,
// green shades it (0 = black outline), alpha cuts the shape out.
#include "scenes/totem/TotemBuilder.h"
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/FontRaster.h"
#include "tools/datagen/lib/GeneratorMain.h"
#include "tools/datagen/lib/ShapeSdf.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace datagen;

namespace {

// Paints every tile by point sampling. A motif is a function that is handed a Canvas holding one
// point and layers signed distance shapes over it, so the last shape covering the point decides
// its ink. PaintTile runs the motif for 16 points per texel and averages the results, which is
// where smooth edges come from. Banners skip the motifs: PaintBanner builds a plate the same way
// and blends rasterised text into it. Both painters consult the map from SharedTexels, so main has
// to build it before painting, and the finished atlas is written last.
constexpr float Pi = 3.14159265f;

// What one point of a tile shows.
struct Ink {
    float sel = 0.0f;    // 0: first colour, 1: second
    // A motif may go above 1 for a highlight; PaintTile caps the averaged value at 1.
    float shade = 0.0f;  // brightness; 0 is the outline
    float alpha = 0.0f;
};

// Shapes are painted back to front at one point; each gets a black rim inside its edge.
struct Canvas {
    // Measured from the top left corner of the painted box, with y growing downwards, so "up" in a
    // motif is a smaller y.
    Vec2 p;
    float w, h;     // the tile's painted box in pixels
    float outline;  // rim width in pixels
    Ink ink;

    // d is the signed distance to the shape's edge in pixels, negative inside. With an outline of
    // 3, d = -2 gives black rim and d = -5 gives the shade. A hit replaces the whole ink instead
    // of blending, so the call order is the stacking order.
    void Fill(float d, float sel, float shade = 1.0f)
    {
        if (d < 0.0f)
            ink = {sel, d > -outline ? 0.0f : shade, 1.0f};
    }
    // Only the sign of d matters here, so callers may pass values that are not true pixel
    // distances.
    void FillFlat(float d, float sel, float shade)  // no rim: details inside a shape
    {
        if (d < 0.0f)
            ink = {sel, shade, 1.0f};
    }
};

using Motif = std::function<void(Canvas&)>;

// Point within one of `count` equal bands stacked along y: repeated tiles meet seamlessly.
Vec2 InBand(const Canvas& c, int count, int& index)
{
    // With h = 120 and count = 3 a band is 40 high, so y = 95 lands in band 2 at local y = 15. The
    // cap on the index keeps a point on the bottom edge in the last band instead of opening a new
    // one.
    const float period = c.h / count;
    index = std::min(count - 1, static_cast<int>(c.p.y / period));
    return {c.p.x, c.p.y - index * period};
}

// A column running off the top and bottom edges, so stacked copies join.
float Column(const Canvas& c, float inset)
{
    // The half height is a full h, twice what the tile needs. The top and bottom edges therefore
    // lie h / 2 outside the tile, and the black rim shows at the sides only, with no line across
    // the joint.
    return SdBox(c.p, {c.w / 2, c.h / 2}, {c.w / 2 - inset, c.h});
}

// As y points down, a positive angle turns clockwise on screen: (1, 0) about the origin by a
// quarter turn becomes (0, 1), which is below.
Vec2 Rotate(Vec2 p, Vec2 centre, float angle)
{
    const Vec2 d = p - centre;
    const float cs = std::cos(angle), sn = std::sin(angle);
    return {centre.x + d.x * cs - d.y * sn, centre.y + d.x * sn + d.y * cs};
}

// Layers from the white outwards in: white, iris, pupil, glint. The iris is a circle sized from ry
// alone, so rx should be at least 0.8 ry or it sticks out at the sides. The glint sits up and
// left, across the pupil's edge.
void Eye(Canvas& c, Vec2 centre, float rx, float ry)
{
    c.Fill(SdEllipse(c.p, centre, {rx, ry}), 0.0f, 1.0f);
    c.Fill(SdCircle(c.p, centre, ry * 0.8f), 1.0f, 0.9f);
    c.FillFlat(SdCircle(c.p, centre, ry * 0.38f), 0.0f, 0.08f);
    c.FillFlat(SdCircle(c.p, centre + Vec2{-ry * 0.3f, -ry * 0.3f}, ry * 0.14f), 0.0f, 1.0f);
}

// --- tiles that repeat: the pattern is periodic along the repeated axis

void Diamonds(Canvas& c)  // repeats both ways
{
    // A constant negative distance covers every point, so this tile has no transparent part inside
    // its box.
    c.FillFlat(-1.0f, 0.0f, 0.7f);
    // m is 0 at the centre, 1 at the middle of each side and 2 in the corners, so its level lines
    // are diamonds.
    const float m = std::fabs(c.p.x - c.w / 2) / (c.w / 2) + std::fabs(c.p.y - c.h / 2) / (c.h / 2);
    // The diamond stops at 85 % of the way to the sides, leaving plain ground where copies meet.
    // Scaling by half the width turns m into roughly pixels, which Fill needs for an even rim.
    const float d = (m - 0.85f) * c.w / 2;
    c.Fill(d, 1.0f, 1.0f);
    c.FillFlat(SdCircle(c.p, {c.w / 2, c.h / 2}, c.w * 0.12f), 0.0f, 1.0f);
}

void Chevrons(Canvas& c, int count)
{
    c.Fill(Column(c, 1.0f), 0.0f, 0.75f);
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    // The further from the centre line, the larger v, by 0.7 of a period at the sides, which bends
    // the level stripes into a V pointing down.
    const float v = q.y + std::fabs(q.x - c.w / 2) * 0.7f * period / c.w * 2 - period * 0.2f;
    // v can be as low as -0.2 periods and fmod keeps the sign, so a period is added first. The
    // stripe covers 0.22 of a period on either side of the middle, 44 % in all, and wraps from one
    // band into the next without a break.
    const float stripe = std::fabs(std::fmod(v + period, period) - period * 0.5f) - period * 0.22f;
    // The inset of 1 and the outline match the column painted above, so the stripes never cover
    // its black rim.
    if (std::fabs(q.x - c.w / 2) < c.w / 2 - 1.0f - c.outline)
        c.FillFlat(stripe, 1.0f, 1.0f);
}

void ZigzagPole(Canvas& c, int count)
{
    c.Fill(Column(c, 2.0f), 1.0f, 0.8f);
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    const float t = q.y / period;  // one zig and one zag per band
    // The line swings 0.4 * (w - 8) to either side: at t = 0 and t = 1 it is at the right, at t =
    // 0.5 at the left. Starting and ending in the same place is what joins the bands and the
    // stacked copies.
    const float lineX = c.w / 2 + (std::fabs(t - 0.5f) * 2 - 0.5f) * (c.w - 8) * 0.8f;
    const float d = std::fabs(q.x - lineX) - c.w * 0.16f;
    if (std::fabs(q.x - c.w / 2) < c.w / 2 - 2.0f - c.outline) {
        c.FillFlat(d, 0.0f, 1.0f);
        // A thin black core along the middle of the wide line; painted first, it would be covered.
        c.FillFlat(std::fabs(q.x - lineX) - c.w * 0.05f, 0.0f, 0.0f);
    }
}

void Beads(Canvas& c, int count)
{
    c.Fill(SdBox(c.p, {c.w / 2, c.h / 2}, {c.w * 0.12f, c.h}), 0.0f, 0.5f);  // the string
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    // Colours alternate from band to band, so an even count is needed for the alternation to carry
    // on across stacked copies.
    const float sel = static_cast<float>(i & 1);
    c.p = q;
    // A bead takes 84 % of its band's height, leaving a gap in which the string shows.
    c.Fill(SdEllipse(q, {c.w / 2, period / 2}, {c.w / 2 - 0.5f, period * 0.42f}), sel, 1.0f);
    c.FillFlat(SdEllipse(q, {c.w * 0.4f, period * 0.38f}, {c.w * 0.12f, period * 0.1f}), sel, 1.3f);
}

void Teeth(Canvas& c, int count)
{
    c.Fill(Column(c, 1.0f), 0.0f, 0.6f);
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    // The band gets its own canvas, seeded with the column's ink so that points beside the tooth
    // keep the ground.
    Canvas inner{q, c.w, period, c.outline, c.ink};
    inner.Fill(SdTriangle(q, {2.5f, 1.0f}, {c.w - 2.5f, 1.0f}, {c.w / 2, period * 0.9f}), 1.0f, 1.0f);
    inner.FillFlat(SdCircle(q, {c.w / 2, period * 0.3f}, c.w * 0.12f), 0.0f, 1.0f);
    if (std::fabs(c.p.x - c.w / 2) < c.w / 2 - 1.0f)
        c.ink = inner.ink;
}

void FeatherStack(Canvas& c, int count)
{
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    const float sel = static_cast<float>(i & 1);
    // Each feather overlaps into the next band's top so the stack reads as one plume.
    const Vec2 centre{c.w / 2, period * 0.5f};
    // Starts with empty ink, unlike the bands of Teeth, so the alpha test below can tell whether
    // this feather covers the point.
    Canvas band{q, c.w, period, c.outline, {}};
    band.Fill(SdEllipse(q, centre, {c.w / 2 - 0.5f, period / 2}), sel, 1.0f);
    // Slanted stripes, mirrored about the centre line: for a period of 40 they come every 10
    // pixels and are 4 wide.
    const float barbs = std::fabs(std::fmod(q.y + std::fabs(q.x - c.w / 2) * 0.6f, period / 4) - period / 8) -
                        period / 20;
    // A shade of 0 marks the rim, which the barbs must leave black.
    if (band.ink.alpha > 0 && band.ink.shade > 0)
        band.FillFlat(barbs, sel, 0.75f);
    // The shaft is filled even where there is no feather; the ellipse test below discards those
    // points.
    band.FillFlat(std::fabs(q.x - c.w / 2) - c.w * 0.05f, 0.0f, 0.0f);
    if (SdEllipse(q, centre, {c.w / 2 - 0.5f, period / 2}) < 0)
        c.ink = band.ink;
}

void EyeColumn(Canvas& c, int count)
{
    c.Fill(Column(c, 1.0f), 0.0f, 0.65f);
    int i;
    const Vec2 q = InBand(c, count, i);
    const float period = c.h / count;
    Canvas band{q, c.w, period, c.outline, c.ink};
    band.Fill(SdBox(q, {c.w / 2, period / 2}, {c.w / 2 - 1.0f - c.outline, period * 0.42f}), 1.0f, 0.85f);
    // The height is limited by both the band and the width: w = 60 with a period of 30 gives
    // min(9, 13.2) = 9, which stays inside the panel behind it.
    Eye(band, {c.w / 2, period / 2}, c.w * 0.34f, std::min(period * 0.3f, c.w * 0.22f));
    if (std::fabs(c.p.x - c.w / 2) < c.w / 2 - 1.0f - c.outline)
        c.ink = band.ink;
}

// --- single tiles

void SingleEye(Canvas& c)
{
    // The cap at 0.32 w keeps the eye almond-shaped in a tall tile.
    Eye(c, {c.w / 2, c.h / 2}, c.w / 2 - 0.5f, std::min(c.h / 2 - 0.5f, c.w * 0.32f));
}

void EyePair(Canvas& c)
{
    // A quarter of the width is the most each eye can take without meeting the other. A 100 x 40
    // box gives min(25, 20) - 0.5 = 19.5.
    const float r = std::min(c.w / 4, c.h / 2) - 0.5f;
    Eye(c, {c.w * 0.25f, c.h / 2}, r, r * 0.7f);
    Eye(c, {c.w * 0.75f, c.h / 2}, r, r * 0.7f);
}

void ZigzagBand(Canvas& c, int teeth)
{
    const float tooth = c.w / teeth;
    c.Fill(SdBox(c.p, {c.w / 2, c.h / 2}, {c.w / 2 - 0.5f, c.h / 2 - 0.5f}), 0.0f, 0.7f);
    const float t = std::fmod(c.p.x, tooth) / tooth;
    // The edge lies at 0.85 h where a tooth begins and ends and at 0.15 h in its middle. With
    // whole teeth across the width, both ends of the band meet it at the same height.
    const float edge = c.h * (0.15f + 0.7f * std::fabs(t - 0.5f) * 2);
    if (SdBox(c.p, {c.w / 2, c.h / 2}, {c.w / 2 - 0.5f - c.outline, c.h / 2 - 0.5f - c.outline}) < 0)
        c.FillFlat(c.p.y - edge, 1.0f, 1.0f);
}

void Rings(Canvas& c, int count)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    const float r = std::min(c.w, c.h) / 2 - 0.5f;
    // Largest disc first, as each smaller one overwrites the middle. Four rings have radii r, 0.75
    // r, 0.5 r and 0.25 r.
    for (int i = 0; i < count; ++i)
        c.Fill(SdCircle(c.p, centre, r * (count - i) / count), static_cast<float>(i & 1), 1.0f - 0.08f * i);
}

void Sun(Canvas& c, int rays)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    const float r = std::min(c.w, c.h) / 2 - 0.5f;
    for (int i = 0; i < rays; ++i) {
        const float a = 2 * Pi * i / rays;
        const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y, dir.x};
        const Vec2 tip = centre + dir * r;
        // The base corners are about 0.5 r from the centre, under the disc of 0.55 r painted
        // later, so the rays' inner rims stay hidden.
        const Vec2 b0 = centre + dir * (r * 0.45f) + side * (r * 0.22f);
        const Vec2 b1 = centre + dir * (r * 0.45f) - side * (r * 0.22f);
        c.Fill(SdTriangle(c.p, tip, b0, b1), 1.0f, (i & 1) ? 1.0f : 0.75f);
    }
    c.Fill(SdCircle(c.p, centre, r * 0.55f), 0.0f, 1.0f);
    Eye(c, centre, r * 0.38f, r * 0.24f);
}

void Quartered(Canvas& c)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    const float r = std::min(c.w, c.h) / 2 - 0.5f;
    // Opposite quarters share a colour: top left and bottom right get 0, the other two 1.
    const float sel = ((c.p.x < centre.x) != (c.p.y < centre.y)) ? 1.0f : 0.0f;
    c.Fill(SdCircle(c.p, centre, r), sel, 1.0f);
    if (SdCircle(c.p, centre, r) < 0)
        c.FillFlat(std::min(std::fabs(c.p.x - centre.x), std::fabs(c.p.y - centre.y)) - c.outline * 0.5f, 0.0f, 0.0f);
    // The hub swaps the two colours and, painted last, covers the crossing of the black lines.
    c.Fill(SdCircle(c.p, centre, r * 0.3f), 1.0f - sel, 1.0f);
}

void Feather(Canvas& c)
{
    const Vec2 centre{c.w / 2, c.h * 0.45f};
    const Vec2 radii{c.w / 2 - 0.5f, c.h * 0.45f - 0.5f};
    c.Fill(SdEllipse(c.p, centre, radii), 0.0f, 1.0f);
    // Starts only beyond the outline, so barbs and tip leave the feather's rim black.
    if (SdEllipse(c.p, centre, radii) < -c.outline) {
        const float barbs = std::fabs(std::fmod(c.p.y + std::fabs(c.p.x - c.w / 2) * 0.8f, c.h / 7) - c.h / 14) -
                            c.h / 40;
        c.FillFlat(barbs, 1.0f, 0.8f);
        c.FillFlat(c.p.y - c.h * 0.22f, 1.0f, 1.0f);  // a coloured tip
    }
    // The vane ends at about 0.9 h and the spine runs on to h - 2, which makes the bare quill. The
    // minimum radius keeps it visible on narrow tiles.
    c.Fill(SdCapsule(c.p, {c.w / 2, c.h * 0.1f}, {c.w / 2, c.h - 2.0f}, std::max(1.5f, c.w * 0.06f)), 0.0f, 0.4f);
}

void Wings(Canvas& c, int feathers, bool body)
{
    const Vec2 root{c.w / 2, c.h * 0.85f};
    // Each side is a mirror image. Within a side the steepest feather is painted first, so the
    // lower ones overlap it.
    for (int side = -1; side <= 1; side += 2)
        for (int i = feathers - 1; i >= 0; --i) {
            // Angles fan from 0.08 to 0.42 of a half turn, about 14 to 76 degrees above the
            // horizontal. The max avoids dividing by zero for a single feather.
            const float a = Pi * (0.08f + 0.34f * i / std::max(1, feathers - 1));
            const Vec2 dir{side * std::cos(a), -std::sin(a)};
            // The distance from the root to the side or top of the box, whichever comes first. For
            // w = 200, h = 100 and the lowest feather it is min(103, 341) * 0.92, about 95.
            const float len = std::min(c.w / 2 / std::max(0.2f, std::fabs(dir.x)),
                                       (c.h * 0.85f) / std::max(0.2f, -dir.y)) *
                              0.92f;
            const float thick = std::min(c.w, c.h) * 0.07f;
            // The capsule ends a radius short of len, so that its round cap reaches just that far.
            c.Fill(SdCapsule(c.p, root + dir * (len * 0.2f), root + dir * (len - thick), thick),
                   static_cast<float>(i & 1), 1.0f - 0.05f * i);
        }
    if (body) {
        c.Fill(SdEllipse(c.p, {c.w / 2, c.h * 0.6f}, {c.w * 0.1f, c.h * 0.38f}), 1.0f, 0.9f);
        c.Fill(SdCircle(c.p, {c.w / 2, c.h * 0.24f}, std::min(c.w * 0.1f, c.h * 0.2f)), 0.0f, 1.0f);
        Eye(c, {c.w / 2, c.h * 0.24f}, c.w * 0.05f, c.w * 0.035f);
        c.Fill(SdTriangle(c.p, {c.w * 0.47f, c.h * 0.3f}, {c.w * 0.53f, c.h * 0.3f}, {c.w / 2, c.h * 0.42f}), 1.0f,
               0.7f);
    }
}

void BeakHead(Canvas& c)
{
    const float r = std::min(c.w * 0.36f, c.h * 0.36f);
    const Vec2 head{c.w * 0.4f, c.h * 0.45f};
    // The beak goes under the head, whose circle then covers its base. Its tip is tied to the
    // right edge of the tile, whatever the head's size.
    c.Fill(SdTriangle(c.p, {head.x + r * 0.5f, head.y - r * 0.4f}, {c.w - 1.0f, head.y + r * 0.6f},
                      {head.x + r * 0.3f, head.y + r * 0.8f}),
           1.0f, 1.0f);
    c.Fill(SdCircle(c.p, head, r), 0.0f, 1.0f);
    c.FillFlat(SdCapsule(c.p, {head.x - r * 0.8f, head.y + r * 0.9f}, {head.x + r * 0.2f, c.h - 3.0f}, r * 0.35f), 0.0f,
               0.8f);
    c.Fill(SdCapsule(c.p, {head.x - r * 0.7f, head.y + r * 0.8f}, {head.x + r * 0.1f, c.h - r * 0.4f - 1}, r * 0.38f),
           1.0f, 0.7f);
    Eye(c, {head.x + r * 0.1f, head.y - r * 0.15f}, r * 0.45f, r * 0.3f);
}

void Mask(Canvas& c)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    // Subtracting 0.05 w from the distance rounds the corners by that radius. The half width is
    // reduced by the same amount, so the sides still end half a pixel inside the box.
    c.Fill(SdBox(c.p, centre, {c.w / 2 - 0.5f - c.w * 0.05f, c.h / 2 - 0.5f}) - c.w * 0.05f, 0.0f, 1.0f);
    const float ex = c.w * 0.22f, ey = c.h * 0.33f;
    c.Fill(SdBox(c.p, {c.w / 2, ey - c.h * 0.12f}, {c.w * 0.38f, c.h * 0.035f}), 1.0f, 0.6f);  // brow
    Eye(c, {c.w / 2 - ex, ey}, c.w * 0.17f, c.h * 0.08f);
    Eye(c, {c.w / 2 + ex, ey}, c.w * 0.17f, c.h * 0.08f);
    // Painted after the eyes, so the bridge of the nose lies over them where they meet.
    c.Fill(SdTriangle(c.p, {c.w / 2, ey}, {c.w * 0.4f, c.h * 0.6f}, {c.w * 0.6f, c.h * 0.6f}), 1.0f, 0.85f);
    c.Fill(SdBox(c.p, {c.w / 2, c.h * 0.78f}, {c.w * 0.3f, c.h * 0.07f}), 1.0f, 1.0f);
    // One dark line in the middle of every tenth of the width: for w = 100 at x = 25, 35 and so on
    // up to 75 within the mouth. The box test keeps them off the mouth's rim.
    const float teeth = std::fabs(std::fmod(c.p.x, c.w * 0.1f) - c.w * 0.05f) - c.w * 0.012f;
    if (SdBox(c.p, {c.w / 2, c.h * 0.78f}, {c.w * 0.3f - c.outline, c.h * 0.07f - c.outline}) < 0)
        c.FillFlat(teeth, 0.0f, 0.0f);
}

void Owl(Canvas& c)
{
    c.Fill(SdEllipse(c.p, {c.w / 2, c.h * 0.55f}, {c.w / 2 - 0.5f, c.h * 0.45f - 0.5f}), 0.0f, 0.85f);
    // Rows are 0.08 h apart but 0.1 h tall, so each overlaps the one above, and they narrow
    // downwards.
    for (int i = 0; i < 4; ++i)  // breast feathers
        c.Fill(SdEllipse(c.p, {c.w / 2, c.h * (0.62f + 0.08f * i)}, {c.w * (0.26f - 0.04f * i), c.h * 0.05f}), 1.0f,
               1.0f - 0.1f * i);
    c.Fill(SdTriangle(c.p, {c.w * 0.1f, c.h * 0.02f}, {c.w * 0.3f, c.h * 0.2f}, {c.w * 0.12f, c.h * 0.25f}), 1.0f,
           1.0f);
    c.Fill(SdTriangle(c.p, {c.w * 0.9f, c.h * 0.02f}, {c.w * 0.7f, c.h * 0.2f}, {c.w * 0.88f, c.h * 0.25f}), 1.0f,
           1.0f);
    // The two discs reach exactly to the middle (0.3 + 0.2 = 0.5 of the width); the beak, painted
    // last, covers the lower part of the place where they touch.
    c.Fill(SdCircle(c.p, {c.w * 0.3f, c.h * 0.32f}, c.w * 0.2f), 1.0f, 0.7f);
    c.Fill(SdCircle(c.p, {c.w * 0.7f, c.h * 0.32f}, c.w * 0.2f), 1.0f, 0.7f);
    Eye(c, {c.w * 0.3f, c.h * 0.32f}, c.w * 0.15f, c.w * 0.13f);
    Eye(c, {c.w * 0.7f, c.h * 0.32f}, c.w * 0.15f, c.w * 0.13f);
    c.Fill(SdTriangle(c.p, {c.w * 0.44f, c.h * 0.42f}, {c.w * 0.56f, c.h * 0.42f}, {c.w / 2, c.h * 0.52f}), 0.0f, 1.0f);
}

void Fish(Canvas& c)
{
    // The tail's point lies at 0.72 w, inside the body, which ends at 0.78 w and hides the joint.
    c.Fill(SdTriangle(c.p, {c.w * 0.72f, c.h / 2}, {c.w - 1.0f, 1.0f}, {c.w - 1.0f, c.h - 1.0f}), 1.0f, 1.0f);
    c.Fill(SdEllipse(c.p, {c.w * 0.4f, c.h / 2}, {c.w * 0.38f, c.h / 2 - 0.5f}), 0.0f, 1.0f);
    const float scales = std::fabs(std::fmod(c.p.x + std::fabs(c.p.y - c.h / 2) * 0.5f, c.h * 0.35f) - c.h * 0.175f) -
                         c.h * 0.03f;
    // Keeps the scales off the rim and off the front of the fish, where the eye goes.
    if (c.p.x > c.w * 0.3f && SdEllipse(c.p, {c.w * 0.4f, c.h / 2}, {c.w * 0.38f, c.h / 2 - 0.5f}) < -c.outline)
        c.FillFlat(scales, 1.0f, 0.8f);
    Eye(c, {c.w * 0.17f, c.h * 0.42f}, c.h * 0.2f, c.h * 0.16f);
}

void Rosette(Canvas& c, int petals)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    const float r = std::min(c.w, c.h) / 2 - 0.5f;
    for (int i = 0; i < petals; ++i) {
        const float a = 2 * Pi * i / petals;
        // Turning the point back by a equals turning the petal forward by a, so one ellipse along
        // the x axis serves for all petals. It reaches from 0.1 r to r, and the discs below cover
        // the inner ends.
        const Vec2 q = Rotate(c.p, centre, -a);
        c.Fill(SdEllipse(q, {centre.x + r * 0.55f, centre.y}, {r * 0.45f, r * 0.2f}), static_cast<float>(i & 1), 1.0f);
    }
    const float inner = r * 0.4f;
    for (int i = 0; i < 3; ++i)
        c.Fill(SdCircle(c.p, centre, inner * (3 - i) / 3), static_cast<float>(i & 1), 1.0f - 0.1f * i);
}

void Spiral(Canvas& c)
{
    const Vec2 centre{c.w / 2, c.h / 2};
    const float r = std::min(c.w, c.h) / 2 - 0.5f;
    c.Fill(SdCircle(c.p, centre, r), 0.0f, 0.8f);
    const Vec2 d = c.p - centre;
    // The angle in turns plus 2.5 turns from centre to rim. Where atan2 jumps from half a turn to
    // minus half, the value changes by exactly one, which the fraction below removes, so no seam
    // shows.
    const float turn = std::atan2(d.y, d.x) / (2 * Pi) + Length(d) / r * 2.5f;
    // Measured in turns, not pixels, so it suits FillFlat but not a rim. Straight right at 0.2 r,
    // turn is 0.5 and the arm is hit; at 0.4 r it is 1.0 and the ground shows.
    const float arm = std::fabs(turn - std::floor(turn) - 0.5f) - 0.2f;
    if (SdCircle(c.p, centre, r) < -c.outline)
        c.FillFlat(arm, 1.0f, 1.0f);
    c.FillFlat(SdCircle(c.p, centre, r * 0.1f), 0.0f, 0.0f);
}

void ArrowBand(Canvas& c)
{
    c.Fill(SdBox(c.p, {c.w / 2, c.h / 2}, {c.w / 2 - 0.5f, c.h * 0.3f}), 0.0f, 0.75f);
    const int count = 4;
    for (int i = 0; i < count; ++i) {
        // Each arrow is 0.2 w long with a gap of 0.04 w, so the fourth ends at 0.96 w.
        const float x0 = c.w * (0.04f + 0.24f * i);
        c.Fill(SdTriangle(c.p, {x0, 1.0f}, {x0 + c.w * 0.2f, c.h / 2}, {x0, c.h - 1.0f}), static_cast<float>(i & 1),
               1.0f);
    }
}

void Wing(Canvas& c)
{
    // From the lowest, shortest feather up to the longest at the top, which therefore lies over
    // the others. Thickness and shoulder scale with the height, only the length with the width.
    for (int i = 5; i >= 0; --i) {
        const float y = c.h * (0.2f + 0.12f * i);
        const float len = c.w * (0.95f - 0.1f * i);
        c.Fill(SdCapsule(c.p, {c.h * 0.2f, y}, {len - c.h * 0.1f, y - c.h * 0.08f}, c.h * 0.1f),
               static_cast<float>(i & 1), 1.0f - 0.04f * i);
    }
    c.Fill(SdCircle(c.p, {c.h * 0.3f, c.h * 0.5f}, c.h * 0.28f), 1.0f, 0.8f);
    Eye(c, {c.h * 0.3f, c.h * 0.5f}, c.h * 0.2f, c.h * 0.14f);
}

// The motif of each ordinary tile, with the number of bands for the repeating ones.
std::vector<Motif> OrdinaryMotifs()
{
    // The position in this list is the tile's catalog index. main looks up every index below
    // FirstBannerTile without a check, so the list needs at least that many entries, in catalog
    // order.
    return {
        Diamonds,                               // 0
        [](Canvas& c) { Chevrons(c, 2); },      // 1
        [](Canvas& c) { ZigzagPole(c, 1); },    // 2
        [](Canvas& c) { Beads(c, 8); },         // 3
        [](Canvas& c) { Beads(c, 6); },         // 4
        [](Canvas& c) { Teeth(c, 4); },         // 5
        [](Canvas& c) { FeatherStack(c, 3); },  // 6
        [](Canvas& c) { EyeColumn(c, 3); },     // 7
        SingleEye,                              // 8
        [](Canvas& c) { ZigzagBand(c, 4); },    // 9
        [](Canvas& c) { Rings(c, 4); },         // 10
        [](Canvas& c) { Sun(c, 12); },          // 11
        Quartered,                              // 12
        Feather,                                // 13
        [](Canvas& c) { Wings(c, 6, true); },   // 14
        [](Canvas& c) { EyeColumn(c, 4); },     // 15
        BeakHead,                               // 16
        Mask,                                   // 17
        EyePair,                                // 18
        Feather,                                // 19
        Owl,                                    // 20
        Mask,                                   // 21
        [](Canvas& c) { Wings(c, 7, true); },   // 22
        BeakHead,                               // 23
        Fish,                                   // 24
        [](Canvas& c) { ZigzagBand(c, 6); },    // 25
        SingleEye,                              // 26
        Wing,                                   // 27
        [](Canvas& c) { Sun(c, 16); },          // 28
        [](Canvas& c) { Rosette(c, 8); },       // 29
        Spiral,                                 // 30
        ArrowBand,                              // 31
    };
}

// The banners of the finale, in the order they appear.
const char* const bannerWords[Totem::BannerCount] = {
    "ZORVEX", "GREETS", "ALL", "DEMOSCENERS", "MUSICIANS", "&", "PIXEL ARTISTS", "SEE YOU", "NEXT PARTY",
};

constexpr int Pad = 2;  // transparent rim inside each rectangle against mip bleeding

// True where a texel belongs to more than one catalog rectangle: such texels stay empty.
std::vector<uint8_t> SharedTexels()
{
    std::vector<uint8_t> owners(Totem::AtlasSize * Totem::AtlasSize, 0);
    for (const Totem::TotemTile& t : Totem::tileCatalog)
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                ++owners[size_t(y) * Totem::AtlasSize + x];
    // Turns the counts into flags: 0 and 1 become 0, anything higher becomes 1. Texels outside all
    // rectangles thus read as not shared.
    for (uint8_t& o : owners)
        o = o > 1;
    return owners;
}

void StoreTexel(Image& atlas, int x, int y, float sel, float shade, float alpha)
{
    if (alpha <= 0.0f) {
        // Clears the colour along with the alpha.
        atlas.At(x, y) = 0;
        return;
    }
    atlas.At(x, y) = PackArgb(sel, shade, shade, alpha);
}

// Paints tile `index` with 4 x 4 samples per texel.
void PaintTile(Image& atlas, const std::vector<uint8_t>& shared, uint32_t index, const Motif& motif)
{
    const Totem::TotemTile& t = Totem::tileCatalog[index];
    // Repeated axes run to the edge so copies join; others keep a transparent rim.
    const int padX = (t.flags & 1) ? 0 : Pad;
    // Bit 1 of the flags marks a tile repeating along x, bit 2 one repeating along y.
    const int padY = (t.flags & 2) ? 0 : Pad;
    const float w = static_cast<float>(t.right - t.left - 2 * padX);
    const float h = static_cast<float>(t.bottom - t.top - 2 * padY);
    // 6 % of the shorter side: a 60 x 100 box gets a rim of 3.6 pixels. The minimum keeps it
    // visible on small tiles.
    const float outline = std::max(1.2f, std::min(w, h) * 0.06f);
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x) {
            if (shared[size_t(y) * Totem::AtlasSize + x])
                continue;
            float sel = 0, shade = 0, alpha = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Vec2 p{x - t.left - padX + (sx + 0.5f) / 4, y - t.top - padY + (sy + 0.5f) / 4};
                    // Samples in the transparent rim fall outside the box; skipping them lowers
                    // the texel's coverage to nothing.
                    if (p.x < 0 || p.y < 0 || p.x > w || p.y > h)
                        continue;
                    // A new canvas for every sample, so a motif may change the point and ink
                    // without affecting the next one.
                    Canvas c{p, w, h, outline, {}};
                    motif(c);
                    // Weighting by alpha and dividing by its sum averages over the covered samples
                    // only. If 4 of 16 samples hit a shade of 1, the texel keeps shade 1 with
                    // alpha 0.25; a plain average would darken the edges.
                    sel += c.ink.sel * c.ink.alpha;
                    shade += c.ink.shade * c.ink.alpha;
                    alpha += c.ink.alpha;
                }
            if (alpha > 0)
                StoreTexel(atlas, x, y, sel / alpha, std::min(1.0f, shade / alpha), alpha / 16);
        }
}

// A dark plate with a white rim carrying one word in white.
void PaintBanner(Image& atlas, const std::vector<uint8_t>& shared, uint32_t index, const FontRaster& font,
                 const std::string& word)
{
    const Totem::TotemTile& t = Totem::tileCatalog[index];
    // Rows shared with a neighbouring rectangle would clip the plate's rim: keep the plate off them.
    const auto rowShared = [&](int y) {
        for (int x = t.left; x < t.right; ++x)
            if (shared[size_t(y) * Totem::AtlasSize + x])
                return true;
        return false;
    };
    int top = t.top, bottom = t.bottom;
    // Relies on the rectangle having at least one row free of shared texels, as nothing else stops
    // these two loops.
    while (rowShared(top))
        ++top;
    while (rowShared(bottom - 1))
        --bottom;
    const int x0 = t.left + Pad, y0 = top + Pad, x1 = t.right - Pad, y1 = bottom - Pad;
    const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
    const float rim = std::max(1.5f, h * 0.08f);

    float capHeight = h * 0.5f;
    // Leaves out both rims and 0.2 h at each end, the radius of the plate's corners.
    const float widthLimit = w - 2 * rim - h * 0.4f;
    const float width = font.LineWidth(word, capHeight);
    // Shrinks long words only, taking width as proportional to cap height. With w = 300 and h = 60
    // the limit is 266.4, so a word 333 wide at height 30 is set at 24.
    if (width > widthLimit)
        capHeight *= widthLimit / width;
    int baseline = 0;
    const Coverage text = font.RenderLine(word, capHeight, baseline);
    const int textLeft = x0 + static_cast<int>(std::lround((w - text.width) / 2));
    // Centres the capitals rather than the text image: for h = 60 and a cap height of 24 the
    // baseline lies 42 below the plate's top, with 18 pixels free above and below the letters.
    const int textTop = y0 + static_cast<int>(std::lround((h + capHeight) / 2)) - baseline;

    const Vec2 centre{w / 2, h / 2};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (shared[size_t(y) * Totem::AtlasSize + x])
                continue;
            float shade = 0, alpha = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Vec2 p{x - x0 + (sx + 0.5f) / 4, y - y0 + (sy + 0.5f) / 4};
                    const float d = SdBox(p, centre, {w / 2 - h * 0.2f, h / 2 - h * 0.2f}) - h * 0.2f;
                    if (d < 0) {
                        // The plate is 0.12 rather than 0, so it stays distinct from the black
                        // used for outlines.
                        shade += d > -rim ? 1.0f : 0.12f;
                        alpha += 1;
                    }
                }
            if (alpha <= 0)
                continue;
            // The mean over covered samples only, as in PaintTile, so the white rim does not
            // darken at the plate's edge.
            shade /= alpha;
            const int tx = x - textLeft, ty = y - textTop;
            if (tx >= 0 && ty >= 0 && tx < text.width && ty < text.height) {
                const float ink = text.At(tx, ty) / 255.0f;
                // Moves the plate's shade towards white by the text's coverage: 0.12 at half
                // coverage becomes 0.56. Alpha is left alone, so text cannot show outside the
                // plate.
                shade += (1.0f - shade) * ink;
            }
            StoreTexel(atlas, x, y, 0.0f, shade, alpha / 16);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenTotem", [](const std::string& dataDir) {
        // The font is read from a fixed system path, so the machine running the generator needs it
        // installed there.
        const FontRaster font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        Image atlas(Totem::AtlasSize, Totem::AtlasSize, 0);
        const std::vector<uint8_t> shared = SharedTexels();
        const std::vector<Motif> motifs = OrdinaryMotifs();
        for (uint32_t i = 0; i < Totem::FirstBannerTile; ++i)
            PaintTile(atlas, shared, i, motifs[i]);
        // Banner tiles follow the ordinary ones in the catalog, and the order of the words decides
        // which tile each gets.
        for (uint32_t i = 0; i < Totem::BannerCount; ++i)
            PaintBanner(atlas, shared, Totem::FirstBannerTile + i, font, bannerWords[i]);
        WriteDds(dataDir + "/TotemAssets.dds", atlas);
    });
}
