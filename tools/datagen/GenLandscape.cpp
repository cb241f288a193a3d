// Landscape textures: four horizontally tiling sky backgrounds and the sprite atlas.
// Sprites are bold black silhouettes (with a few warm lights and a rim of sky light along their
// upper edges), stored premultiplied so that
// filtering and mipmaps never bring fringes in from the transparent surroundings.
#include "scenes/landscape/LandscapeAtlas.h"
#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/GeneratorMain.h"
#include "tools/datagen/lib/Noise.h"
#include "tools/datagen/lib/Raster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace datagen;

namespace {

// Single precision is enough here: sin(Pi) comes out as a tiny nonzero number rather than 0, far
// below a pixel at the sizes drawn, so curves built on sin(Pi * t) still meet at their ends.
constexpr float Pi = 3.14159265f;
constexpr float Pad = 4.0f;  // empty border inside each atlas rectangle, against mip bleeding

// Opaque black, the colour of the silhouettes. RimLight recognises it by value: it lights a pixel
// whose alpha is at least 250 and whose channels are all at most 6, so a lighter silhouette colour
// would lose its rim.
const Colour Ink{0.0f, 0.0f, 0.0f, 1.0f};
const Colour Lamp{1.0f, 0.78f, 0.36f, 1.0f};
const Colour LampCore{1.0f, 0.95f, 0.75f, 1.0f};

// A linear congruential generator whose whole state is one 32-bit word, so a given seed replays
// the same sequence. Functions take it by reference because each draw advances it: adding or
// removing a draw changes every later shape painted from the same generator.
struct Rng {
    uint32_t state;
    float Next()
    {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in such a generator. The 24 bits left fit a
        // float exactly, so the largest result is 16777215 / 16777216 and 1 is never returned.
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
    // Takes exactly one draw, whatever the bounds.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Blends alpha along with the colour and does not clamp t. Between Lamp and Ink, both opaque, the
// result stays opaque and is simply a dimmer lamp: Mix(Lamp, Ink, 0.7) keeps 30% of Lamp, so its
// red is 0.3.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Coordinates are pixels with y growing downwards, as in all the drawing code here, so y0 is the
// upper edge.
void FillRect(Canvas& c, float x0, float y0, float x1, float y1, const Colour& colour)
{
    FillPolygon(c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

// A lamp: a soft halo, then a bright core.
void Light(Canvas& c, Point p, float r)
{
    // The halo reaches 3.4 times the core's radius, so a lamp of radius 5 needs 17 free pixels
    // around it to fade out fully. It has to come before the core, which would otherwise be tinted
    // by it.
    FillGlow(c, p, r * 3.4f, r * 3.4f, {Lamp.r, Lamp.g, Lamp.b, 0.6f});
    FillCircle(c, p, r, LampCore);
}

// A leaf or frond: pointed at both ends, bent by `bend` pixels sideways at its middle.
void Leaf(Canvas& c, Point a, Point b, float width, float bend, const Colour& colour)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Coincident ends give no direction, and the normal below would divide by zero.
    if (len <= 0.0f)
        return;
    // The unit normal, (dx, dy) turned by a quarter. Its y has the sign of dx, so a positive bend
    // pushes the middle down for a leaf drawn to the right and up for one drawn to the left.
    // Callers that want mirrored pairs flip the sign of the bend with the side.
    const float nx = -dy / len, ny = dx / len;
    std::vector<Point> side1, side2;
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Offset and half width both follow sin(Pi * t): zero at the ends, which makes the points,
        // and largest at t = 0.5, where the leaf is exactly `width` across and its centre line is
        // `bend` pixels off the straight line.
        const float off = bend * std::sin(Pi * t);
        const float half = width * 0.5f * std::sin(Pi * t);
        const Point m{a.x + dx * t + nx * off, a.y + dy * t + ny * off};
        side1.push_back({m.x + nx * half, m.y + ny * half});
        side2.push_back({m.x - nx * half, m.y - ny * half});
    }
    std::vector<Point> outline(side1);
    // The second side is appended backwards so that the outline runs from a to b and back again.
    // In forward order the polygon would cross itself.
    outline.insert(outline.end(), side2.rbegin(), side2.rend());
    FillPolygon(c, outline, colour);
}

// ---- kind 0: ground strips. Every strip meets its neighbours at the same height on both ends.

void Ground(Canvas& c, Rng& rng)
{
    // The skyline is a sum of four sine waves with random weights. Each completes a whole number
    // of half periods over the width, so all vanish at x = 0 and x = w and the height there is
    // `base` for any seed, which is what lets strips follow one another in any order.
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float base = h * 0.45f;
    float amp[4];
    for (float& a : amp)
        a = rng.Range(-1.0f, 1.0f);
    auto profile = [&](float x) {
        float y = 0.0f;
        for (int k = 0; k < 4; ++k)
            y += amp[k] * std::sin(Pi * static_cast<float>(k + 1) * x / w) / static_cast<float>(k + 1);
        // The sum is at most 1 + 1/2 + 1/3 + 1/4, about 2.08, and 2.08 * 0.18 is 0.375, so the
        // skyline stays between 0.075h and 0.825h. Larger factors could push it out of the strip.
        return base - y * h * 0.18f;
    };
    std::vector<Point> outline;
    for (float x = 0.0f; x < w; x += 2.0f)
        outline.push_back({x, profile(x)});
    // The loop stops short of w, so the end point is added explicitly to bring the strip right up
    // to its edge at the shared height. The two points after it close the shape along the bottom.
    outline.push_back({w, profile(w)});
    outline.push_back({w, h});
    outline.push_back({0.0f, h});
    FillPolygon(c, outline, Ink);
    // Grass and pebbles, kept off the ends so the joins stay clean.
    for (float x = 6.0f; x < w - 6.0f; x += rng.Range(2.0f, 5.0f)) {
        // Roots start 2 pixels under the skyline so that no gap opens between a blade and a slope.
        // The tip is held at Pad or lower, as the skyline itself can come close to the top.
        const float y = profile(x) + 2.0f;
        const float len = rng.Range(3.0f, 13.0f);
        const float lean = rng.Range(-4.0f, 4.0f);
        FillPolygon(c, {{x - 1.3f, y}, {x + 1.3f, y}, {x + lean, std::max(Pad, y - len)}}, Ink);
    }
    for (int i = 0; i < 5; ++i) {
        // Pebbles are at most 9 pixels in half width and centred at least 20 from the ends, so
        // they leave the last 11 pixels at each join untouched.
        const float x = rng.Range(20.0f, w - 20.0f);
        FillEllipse(c, {x, profile(x) + 1.0f}, rng.Range(4.0f, 9.0f), rng.Range(3.0f, 6.0f), Ink);
    }
}

// ---- kind 1: hanging strips, a band of foliage through the middle with vines both ways
// (the strip is flipped vertically at random; the half above the band's edge is on black).

void Canopy(Canvas& c, Rng& rng)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float mid = h * 0.5f;
    // Centres are at most 12 pixels apart while each ellipse is at least 9 in half width, so
    // neighbours overlap and the band has no holes.
    for (float x = Pad + 8.0f; x < w - Pad - 8.0f; x += rng.Range(7.0f, 12.0f))
        FillEllipse(c, {x, mid + rng.Range(-3.0f, 3.0f)}, rng.Range(9.0f, 14.0f), rng.Range(h * 0.1f, h * 0.16f), Ink);
    for (float x = Pad + 10.0f; x < w - Pad - 10.0f; x += rng.Range(8.0f, 16.0f)) {
        // About two vines in three hang down and the rest grow up, so the strip still looks right
        // when it is flipped.
        const float dir = rng.Next() < 0.65f ? 1.0f : -1.0f;
        // The longest vine ends Pad + 4 = 8 pixels from the canvas edge, which leaves room for the
        // leaves that reach up to 6 pixels further in the same direction.
        const float len = rng.Range(0.35f, 1.0f) * (mid - Pad - 4.0f);
        const Point a{x, mid}, b{x + rng.Range(-6.0f, 6.0f), mid + dir * len};
        StrokeLine(c, a, b, 1.6f, Ink);
        // Leaves start 30% along, clear of the foliage band. With steps of 0.12 to 0.22 a vine
        // gets between four and six of them.
        for (float t = 0.3f; t < 1.0f; t += rng.Range(0.12f, 0.22f)) {
            const Point p{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
            const float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
            Leaf(c, p, {p.x + side * rng.Range(5.0f, 9.0f), p.y + dir * rng.Range(2.0f, 6.0f)}, 4.0f, 1.0f, Ink);
        }
    }
}

// ---- kind 2: trees

void Pine(Canvas& c, Rng& rng, int tiers, float droop)
{
    // Stacks `tiers` overlapping skirts from the top down, each wider than the last apart from a
    // random trim of up to 10%. `tiers` must be positive, as it is a divisor.
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f, top = Pad;
    FillRect(c, cx - w * 0.04f, ground - h * 0.25f, cx + w * 0.04f, ground, Ink);
    const float crownBottom = ground - h * 0.12f;
    for (int i = 0; i < tiers; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(tiers);
        // Tops and bottoms move down at different rates so that the tiers overlap. With 5 tiers
        // and the crown's height as 1, the first spans 0 to 0.44, the second starts at 0.13, and
        // the last spans 0.52 to 1.
        const float yTop = Lerp(top, crownBottom - (crownBottom - top) * 0.35f, t);
        const float yBottom = Lerp(top + (crownBottom - top) * 0.3f, crownBottom, t + 1.0f / tiers);
        const float half = (w * 0.5f - Pad) * Lerp(0.35f, 1.0f, t + 1.0f / tiers) * rng.Range(0.9f, 1.0f);
        // The lower edge is pulled up by `droop` at 55% of the half width and hangs down by half
        // of it at the trunk, so the outer tips read as sagging branches.
        FillPolygon(c,
                    {{cx, yTop},
                     {cx + half, yBottom},
                     {cx + half * 0.55f, yBottom - droop},
                     {cx, yBottom + droop * 0.5f},
                     {cx - half * 0.55f, yBottom - droop},
                     {cx - half, yBottom}},
                    Ink);
    }
}

void Crown(Canvas& c, Rng& rng, Point centre, float rx, float ry, int blobs)
{
    // A solid core at 80% of the size guarantees a filled middle; the random blobs then only have
    // to roughen the outline.
    FillEllipse(c, centre, rx * 0.8f, ry * 0.8f, Ink);
    for (int i = 0; i < blobs; ++i) {
        // The square root spreads the blobs evenly over the area. A plain uniform distance would
        // crowd them around the centre, where the core already covers everything.
        const float a = rng.Range(0.0f, 2.0f * Pi), d = std::sqrt(rng.Next());
        const float r = rng.Range(0.25f, 0.4f) * std::min(rx, ry);
        // Taking r off both radii keeps every blob inside the box of half size rx by ry around the
        // centre, so a crown fitted to the canvas does not spill over.
        const float x = centre.x + std::cos(a) * d * (rx - r), y = centre.y + std::sin(a) * d * (ry - r);
        FillCircle(c, {x, y}, r, Ink);
    }
}

void Trunk(Canvas& c, float cx, float ground, float top, float baseHalf, float topHalf)
{
    // The foot flares to 1.6 times the base width over the last 6 pixels, so `top` has to lie
    // higher than ground - 6 for the outline to stay simple.
    FillPolygon(c,
                {{cx - baseHalf * 1.6f, ground},
                 {cx - baseHalf, ground - 6.0f},
                 {cx - topHalf, top},
                 {cx + topHalf, top},
                 {cx + baseHalf, ground - 6.0f},
                 {cx + baseHalf * 1.6f, ground}},
                Ink);
}

void RoundTree(Canvas& c, Rng& rng, float trunkShare)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f;
    // `trunkShare` is the part of the usable height left to the bare trunk. On a canvas 256 high
    // with 0.35, the 250 usable pixels give a crown 162.5 high, hence a radius of 81.25.
    const float crownRy = (h - 2.0f - Pad) * (1.0f - trunkShare) * 0.5f;
    const Point crown{cx, Pad + crownRy};
    // The trunk runs up to the crown's centre, not its lower edge, so that the ragged outline
    // cannot leave a gap between the two.
    Trunk(c, cx, ground, crown.y, w * 0.06f, w * 0.03f);
    StrokeLine(c, {cx, crown.y + crownRy * 0.9f}, {cx - w * 0.22f, crown.y + crownRy * 0.3f}, w * 0.03f, Ink);
    StrokeLine(c, {cx, crown.y + crownRy * 0.7f}, {cx + w * 0.2f, crown.y + crownRy * 0.1f}, w * 0.03f, Ink);
    Crown(c, rng, crown, w * 0.5f - Pad, crownRy, 40);
}

void Palm(Canvas& c, Rng& rng)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float ground = h - 2.0f;
    const Point head{w * 0.55f, Pad + h * 0.2f};
    Point prev{w * 0.4f, ground};
    for (int i = 1; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        // The sine term bows the trunk to the left by 0.12w at mid-height and vanishes at both
        // ends, so the trunk still starts at its foot and ends at `head`.
        const Point p{Lerp(w * 0.4f, head.x, t) - std::sin(Pi * t) * w * 0.12f, Lerp(ground, head.y, t)};
        StrokeLine(c, prev, p, Lerp(w * 0.09f, w * 0.05f, t), Ink);
        prev = p;
    }
    for (int i = 0; i < 9; ++i) {
        // Nine fronds fan from just below level on the left, over the top, to just below level on
        // the right: the angle goes from -0.05 Pi to 1.05 Pi, plus a small jitter.
        const float a = Pi * (-0.05f + 1.1f * static_cast<float>(i) / 8.0f) + rng.Range(-0.1f, 0.1f);
        const float len = rng.Range(0.38f, 0.48f) * w;
        // The added 0.45 * len makes the fan droop. The middle frond's tip ends only 0.1 * len
        // above the head, while the outermost ones end about 0.54 * len below it.
        const Point tip{head.x - std::cos(a) * len, head.y - std::sin(a) * len * 0.55f + len * 0.45f};
        // The bend takes the sign of the side, which cancels the sign of Leaf's normal, so fronds
        // on both sides sag downwards.
        Leaf(c, head, tip, w * 0.09f, (tip.x < head.x ? -1.0f : 1.0f) * w * 0.06f, Ink);
    }
    FillCircle(c, head, w * 0.05f, Ink);
}

// ---- kind 3: houses, rocks, towers

void House(Canvas& c, Rng& rng)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float ground = h - 2.0f;
    const float x0 = w * 0.12f, x1 = w * 0.72f, eaves = h * 0.45f;
    // Everything is painted back to front on one canvas: black masses first, then the lit
    // openings, then the black window bars over the glass.
    FillRect(c, x0, eaves, x1, ground, Ink);
    FillPolygon(c, {{x0 - 12.0f, eaves + 2.0f}, {(x0 + x1) * 0.5f, Pad + h * 0.08f}, {x1 + 12.0f, eaves + 2.0f}}, Ink);
    FillRect(c, x1 - 40.0f, Pad + h * 0.06f, x1 - 22.0f, eaves - 20.0f, Ink);  // chimney
    FillRect(c, x1 - 4.0f, h * 0.62f, w - Pad - 10.0f, ground, Ink);           // shed
    FillPolygon(c, {{x1 - 4.0f, h * 0.64f}, {w - Pad - 6.0f, h * 0.7f}, {w - Pad - 6.0f, h * 0.64f}}, Ink);
    FillRect(c, Pad, ground - 18.0f, w - Pad, ground - 15.0f, Ink);  // fence rail
    for (float x = Pad + 2.0f; x < w - Pad; x += 14.0f)
        FillRect(c, x, ground - 26.0f, x + 3.0f, ground, Ink);
    // Lit windows: a warm glass with a cross of muntins.
    const float winY = eaves + (ground - eaves) * 0.22f, winH = (ground - eaves) * 0.32f;
    for (int i = 0; i < 3; ++i) {
        // The middle slot is the door, dimmer than a window. It skips the rest of the body, so
        // only the two windows take a random draw.
        if (i == 1) {
            FillRect(c, (x0 + x1) * 0.5f - 12.0f, ground - (ground - eaves) * 0.6f, (x0 + x1) * 0.5f + 12.0f, ground,
                     Mix(Lamp, Ink, 0.55f));
            continue;
        }
        const float wx = Lerp(x0, x1, 0.15f + 0.35f * static_cast<float>(i));
        // Four windows in five are fully lit and the rest keep 30% of the lamp colour. Even those
        // are too bright for RimLight to treat as silhouette.
        FillRect(c, wx, winY, wx + 26.0f, winY + winH, rng.Next() < 0.8f ? Lamp : Mix(Lamp, Ink, 0.7f));
        FillRect(c, wx + 12.0f, winY, wx + 14.0f, winY + winH, Ink);
        FillRect(c, wx, winY + winH * 0.5f - 1.0f, wx + 26.0f, winY + winH * 0.5f + 1.0f, Ink);
    }
    FillRect(c, (x0 + x1) * 0.5f - 7.0f, Pad + h * 0.24f, (x0 + x1) * 0.5f + 7.0f, Pad + h * 0.33f, Lamp);  // attic
}

void RockSpire(Canvas& c, Rng& rng)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float ground = h - 2.0f;
    // One outline goes up the left side, over two summit points and down the right side. The
    // second loop counts backwards for that reason: the points must go on around the shape, or the
    // polygon would cross itself.
    std::vector<Point> outline{{Pad, ground}};
    const int steps = 14;
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Each level has its own random trim of up to 15%, which makes the ledges. The taper
        // differs on the right, 0.6 instead of 0.65, so the two sides are not mirror images.
        const float half = (w * 0.5f - Pad) * (1.0f - 0.65f * t) * rng.Range(0.85f, 1.0f);
        outline.push_back({w * 0.5f - half, Lerp(ground, Pad + 8.0f, t)});
    }
    outline.push_back({w * 0.45f, Pad});
    outline.push_back({w * 0.58f, Pad + 10.0f});
    for (int i = steps - 1; i >= 1; --i) {
        const float t = static_cast<float>(i) / steps;
        const float half = (w * 0.5f - Pad) * (1.0f - 0.6f * t) * rng.Range(0.85f, 1.0f);
        outline.push_back({w * 0.5f + half, Lerp(ground, Pad + 14.0f, t)});
    }
    outline.push_back({w - Pad, ground});
    FillPolygon(c, outline, Ink);
}

void Lighthouse(Canvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f;
    const float gallery = h * 0.3f;
    FillPolygon(
        c, {{cx - w * 0.3f, ground}, {cx - w * 0.17f, gallery}, {cx + w * 0.17f, gallery}, {cx + w * 0.3f, ground}},
        Ink);
    FillRect(c, cx - w * 0.28f, gallery - 6.0f, cx + w * 0.28f, gallery, Ink);
    // The lamp goes in before the posts and the roof, so these stand dark against its halo. Its
    // core is 0.09w in radius and the posts begin 0.11w from the centre, so they do not cover it.
    Light(c, {cx, gallery - 20.0f}, w * 0.09f);
    FillRect(c, cx - w * 0.14f, gallery - 34.0f, cx - w * 0.11f, gallery - 6.0f, Ink);
    FillRect(c, cx + w * 0.11f, gallery - 34.0f, cx + w * 0.14f, gallery - 6.0f, Ink);
    FillPolygon(c, {{cx - w * 0.2f, gallery - 32.0f}, {cx, Pad + 6.0f}, {cx + w * 0.2f, gallery - 32.0f}}, Ink);
    FillRect(c, cx - 1.5f, Pad, cx + 1.5f, Pad + 10.0f, Ink);
    for (int i = 0; i < 3; ++i) {
        // Divided by 2, i runs 0, 0.5, 1, which puts the first window 30 pixels under the gallery,
        // the last one starting 30 above the ground and the third midway.
        const float y = Lerp(gallery + 30.0f, ground - 30.0f, static_cast<float>(i) / 2.0f);
        FillRect(c, cx - 4.0f, y, cx + 4.0f, y + 10.0f, Mix(Lamp, Ink, 0.4f));
    }
}

// ---- kind 4: small plants

void SmallPlant(Canvas& c, Rng& rng, int variant)
{
    // Some variants share a case label and differ at most in a warm accent. They still come out
    // different, because MakeAtlas seeds the generator from the entry's index.
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f, top = Pad, half = w * 0.5f - Pad;
    switch (variant) {
    case 0:  // bush
    case 7:
        for (int i = 0; i < 24; ++i) {
            const float r = rng.Range(0.2f, 0.32f) * w;
            // The range shrinks by the blob's own radius, so large and small blobs alike stop at
            // the padding on both sides and at the ground line.
            FillCircle(c, {cx + rng.Range(-half + r, half - r), rng.Range(top + r + h * 0.2f, ground - r)}, r, Ink);
        }
        if (variant == 7)
            for (int i = 0; i < 12; ++i)
                FillCircle(c, {cx + rng.Range(-half * 0.8f, half * 0.8f), rng.Range(top + h * 0.35f, ground - 8.0f)},
                           2.2f, Mix(Lamp, Ink, 0.35f));
        break;
    case 1:  // grass tuft
    case 8:
        for (int i = 0; i < 26; ++i) {
            // Roots lie within the middle half of the width while tips may use all of it, so the
            // blades fan outwards.
            const float x = cx + rng.Range(-half * 0.5f, half * 0.5f);
            const Point tip{cx + rng.Range(-half, half), rng.Range(top, h * 0.6f)};
            Leaf(c, {x, ground}, tip, rng.Range(3.0f, 6.0f), rng.Range(-6.0f, 6.0f), Ink);
        }
        break;
    case 2:  // flowers
    case 9:
        for (int i = 0; i < 4; ++i) {
            const Point head{cx + rng.Range(-half * 0.7f, half * 0.7f), rng.Range(top + 10.0f, h * 0.55f)};
            StrokeLine(c, {cx + rng.Range(-6.0f, 6.0f), ground}, head, 2.5f, Ink);
            const float r = rng.Range(7.0f, 11.0f);
            for (int p = 0; p < 7; ++p) {
                const float a = 2.0f * Pi * static_cast<float>(p) / 7.0f;
                // Petal centres sit at 0.8r with a radius of 0.45r, so a flower reaches 1.25r from
                // its head: 13.75 pixels at most, against at least 14 from the head to the top of
                // the canvas.
                FillEllipse(c, {head.x + std::cos(a) * r * 0.8f, head.y + std::sin(a) * r * 0.8f}, r * 0.45f, r * 0.45f,
                            Ink);
            }
            FillCircle(c, head, r * 0.45f, variant == 9 ? Mix(Lamp, Ink, 0.3f) : Ink);
        }
        for (int i = 0; i < 6; ++i)
            Leaf(c, {cx, ground}, {cx + rng.Range(-half, half), rng.Range(h * 0.6f, h * 0.85f)}, 7.0f, 3.0f, Ink);
        break;
    case 3:  // mushrooms
        for (int i = 0; i < 3; ++i) {
            const float x = cx + (static_cast<float>(i) - 1.0f) * half * 0.6f;
            const float capY = Lerp(top + 14.0f, h * 0.55f, rng.Next());
            const float r = rng.Range(0.22f, 0.34f) * w;
            FillRect(c, x - 4.0f, capY, x + 4.0f, ground, Ink);
            // The cap is the upper half of an ellipse. The polygon closes itself with a straight
            // line from the last point to the first, which forms the flat underside 3 pixels below
            // the stem's top.
            std::vector<Point> cap;
            for (int k = 0; k <= 16; ++k) {
                const float a = Pi * static_cast<float>(k) / 16.0f;
                cap.push_back({x - std::cos(a) * r, capY + 3.0f - std::sin(a) * r * 0.8f});
            }
            FillPolygon(c, cap, Ink);
        }
        break;
    case 4:  // fern
        for (int i = 0; i < 7; ++i) {
            const float a = Pi * (0.1f + 0.8f * static_cast<float>(i) / 6.0f);
            // The tips lie on a half ellipse as wide and as high as the usable canvas, so the
            // fronds fill the sprite whatever its proportions.
            const Point tip{cx - std::cos(a) * half, ground - std::sin(a) * (ground - top)};
            StrokeLine(c, {cx, ground}, tip, 2.0f, Ink);
            for (float t = 0.2f; t < 1.0f; t += 0.1f) {
                const Point p{Lerp(cx, tip.x, t), Lerp(ground, tip.y, t)};
                // Leaflets shorten towards the tip, from 14.2 pixels at t = 0.2 to 4.4 at t = 0.9,
                // which gives each frond its tapered shape.
                const float len = (1.0f - t) * 14.0f + 3.0f;
                Leaf(c, p, {p.x - len * 0.7f, p.y - len * 0.4f}, 4.0f, 0.0f, Ink);
                Leaf(c, p, {p.x + len * 0.7f, p.y - len * 0.4f}, 4.0f, 0.0f, Ink);
            }
        }
        break;
    case 5:  // tulips
        for (int i = 0; i < 5; ++i) {
            const Point head{cx + rng.Range(-half * 0.75f, half * 0.75f), rng.Range(top + 10.0f, h * 0.5f)};
            StrokeLine(c, {cx + rng.Range(-4.0f, 4.0f), ground}, head, 2.5f, Ink);
            FillPolygon(c,
                        {{head.x - 6.0f, head.y - 8.0f},
                         {head.x - 2.0f, head.y - 4.0f},
                         {head.x, head.y - 10.0f},
                         {head.x + 2.0f, head.y - 4.0f},
                         {head.x + 6.0f, head.y - 8.0f},
                         {head.x + 5.0f, head.y + 3.0f},
                         {head.x - 5.0f, head.y + 3.0f}},
                        Ink);
        }
        for (int i = 0; i < 4; ++i)
            Leaf(c, {cx, ground}, {cx + rng.Range(-half, half), rng.Range(h * 0.45f, h * 0.7f)}, 9.0f, 4.0f, Ink);
        break;
    default:  // cactus
        FillRect(c, cx - 9.0f, top + 10.0f, cx + 9.0f, ground, Ink);
        FillCircle(c, {cx, top + 10.0f}, 9.0f, Ink);
        StrokeLine(c, {cx, h * 0.65f}, {cx - half + 6.0f, h * 0.62f}, 10.0f, Ink);
        StrokeLine(c, {cx - half + 6.0f, h * 0.62f}, {cx - half + 6.0f, h * 0.38f}, 10.0f, Ink);
        StrokeLine(c, {cx, h * 0.55f}, {cx + half - 6.0f, h * 0.5f}, 9.0f, Ink);
        StrokeLine(c, {cx + half - 6.0f, h * 0.5f}, {cx + half - 6.0f, h * 0.3f}, 9.0f, Ink);
        break;
    }
}

// ---- kind 5: tall thin things

void LampPost(Canvas& c, bool twin)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f, lampY = Pad + w * 0.3f;
    FillRect(c, cx - 2.5f, lampY, cx + 2.5f, ground, Ink);
    FillRect(c, cx - 6.0f, ground - 14.0f, cx + 6.0f, ground, Ink);
    if (twin) {
        StrokeLine(c, {cx, lampY + 8.0f}, {cx - w * 0.28f, lampY + 2.0f}, 3.0f, Ink);
        StrokeLine(c, {cx, lampY + 8.0f}, {cx + w * 0.28f, lampY + 2.0f}, 3.0f, Ink);
        // Each lamp is centred 6 pixels below the end of its arm, so it appears to hang from it.
        Light(c, {cx - w * 0.28f, lampY + 8.0f}, 4.0f);
        Light(c, {cx + w * 0.28f, lampY + 8.0f}, 4.0f);
    } else {
        Light(c, {cx, lampY}, 5.0f);
        // Drawn after the light, so the cap hides the upper part of the halo and the lamp shines
        // downwards and sideways.
        FillPolygon(c, {{cx - 8.0f, lampY - 4.0f}, {cx, lampY - 12.0f}, {cx + 8.0f, lampY - 4.0f}}, Ink);
    }
}

void Windmill(Canvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f;
    const Point hub{cx, h * 0.38f};
    FillPolygon(c,
                {{cx - w * 0.16f, ground}, {cx - w * 0.08f, hub.y}, {cx + w * 0.08f, hub.y}, {cx + w * 0.16f, ground}},
                Ink);
    FillPolygon(c, {{cx - w * 0.1f, hub.y + 2.0f}, {cx, hub.y - 16.0f}, {cx + w * 0.1f, hub.y + 2.0f}}, Ink);
    FillRect(c, cx - 5.0f, ground - 18.0f, cx + 5.0f, ground - 6.0f, Mix(Lamp, Ink, 0.3f));
    // The blades take the smaller of the room beside and above the hub, less one pixel, so that
    // their tips stay inside the padding at any angle. On a canvas 128 by 256 that is min(60,
    // 93.28) - 1 = 59.
    const float arm = std::min(w * 0.5f - Pad, hub.y - Pad) - 1.0f;
    for (int i = 0; i < 4; ++i) {
        const float a = Pi * 0.15f + Pi * 0.5f * static_cast<float>(i);
        const Point tip{hub.x + std::cos(a) * arm, hub.y + std::sin(a) * arm};
        StrokeLine(c, hub, tip, 2.5f, Ink);
        // A vector of 9 pixels at right angles to the blade. It turns with the angle, so all four
        // sails lie on the same side of their arms, as on a pinwheel.
        const float nx = -std::sin(a) * 9.0f, ny = std::cos(a) * 9.0f;
        const Point m{Lerp(hub.x, tip.x, 0.3f), Lerp(hub.y, tip.y, 0.3f)};
        FillPolygon(c, {m, tip, {tip.x + nx, tip.y + ny}, {m.x + nx, m.y + ny}}, Ink);
    }
    FillCircle(c, hub, 4.0f, Ink);
}

void TallThing(Canvas& c, Rng& rng, int entry)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, ground = h - 2.0f, top = Pad, half = w * 0.5f - Pad;
    // These labels are atlas indices, unlike SmallPlant's variants, which count from 10. An index
    // without a label is drawn as a thin pine.
    switch (entry) {
    case 20:  // cypress
        FillRect(c, cx - 3.0f, ground - 20.0f, cx + 3.0f, ground, Ink);
        FillPolygon(c,
                    {{cx, top},
                     {cx + half * 0.7f, h * 0.4f},
                     {cx + half, h * 0.75f},
                     {cx, ground - 12.0f},
                     {cx - half, h * 0.75f},
                     {cx - half * 0.7f, h * 0.4f}},
                    Ink);
        for (int i = 0; i < 14; ++i)
            FillCircle(c, {cx + rng.Range(-half * 0.6f, half * 0.6f), rng.Range(h * 0.3f, h * 0.8f)}, half * 0.35f,
                       Ink);
        break;
    case 21:  // cattails
        for (int i = 0; i < 3; ++i) {
            const float x = cx + (static_cast<float>(i) - 1.0f) * half * 0.6f;
            // i % 2 lowers the middle head by 18 pixels so that the three do not line up.
            const float headY = top + 6.0f + static_cast<float>(i % 2) * 18.0f;
            StrokeLine(c, {x, ground}, {x + 2.0f, headY - 6.0f}, 1.8f, Ink);
            FillEllipse(c, {x + 1.5f, headY + 10.0f}, 4.0f, 11.0f, Ink);
        }
        for (int i = 0; i < 5; ++i)
            Leaf(c, {cx, ground}, {cx + rng.Range(-half, half), rng.Range(h * 0.3f, h * 0.6f)}, 4.0f, 2.0f, Ink);
        break;
    case 22:  // signpost
        FillRect(c, cx - 3.0f, top + 6.0f, cx + 3.0f, ground, Ink);
        FillPolygon(c,
                    {{Pad, top + 16.0f},
                     {w - Pad - 12.0f, top + 16.0f},
                     {w - Pad, top + 26.0f},
                     {w - Pad - 12.0f, top + 36.0f},
                     {Pad, top + 36.0f}},
                    Ink);
        FillPolygon(c,
                    {{Pad + 12.0f, top + 44.0f},
                     {w - Pad, top + 44.0f},
                     {w - Pad, top + 62.0f},
                     {Pad + 12.0f, top + 62.0f},
                     {Pad, top + 53.0f}},
                    Ink);
        break;
    case 23:  // lamp post
        LampPost(c, false);
        break;
    case 38: LampPost(c, true); break;
    // The braces are required: without them, jumping to a later label would enter the scope of
    // `head` past its initialisation, which C++ rejects.
    case 24: {  // sunflower
        const Point head{cx + 4.0f, top + half * 0.9f};
        StrokeLine(c, {cx, ground}, head, 3.5f, Ink);
        for (int p = 0; p < 14; ++p) {
            const float a = 2.0f * Pi * static_cast<float>(p) / 14.0f;
            Leaf(c, head, {head.x + std::cos(a) * half * 0.9f, head.y + std::sin(a) * half * 0.9f}, 7.0f, 0.0f, Ink);
        }
        FillCircle(c, head, half * 0.42f, Ink);
        Leaf(c, {cx, h * 0.65f}, {cx - half, h * 0.55f}, 12.0f, -4.0f, Ink);
        Leaf(c, {cx, h * 0.5f}, {cx + half, h * 0.42f}, 12.0f, 4.0f, Ink);
        break;
    }
    case 25:  // saguaro
        StrokeLine(c, {cx, ground}, {cx, top + 14.0f}, 26.0f, Ink);
        StrokeLine(c, {cx, h * 0.6f}, {cx - half + 10.0f, h * 0.56f}, 16.0f, Ink);
        StrokeLine(c, {cx - half + 10.0f, h * 0.56f}, {cx - half + 10.0f, h * 0.3f}, 16.0f, Ink);
        StrokeLine(c, {cx, h * 0.48f}, {cx + half - 10.0f, h * 0.44f}, 16.0f, Ink);
        StrokeLine(c, {cx + half - 10.0f, h * 0.44f}, {cx + half - 10.0f, h * 0.2f}, 16.0f, Ink);
        break;
    case 26:  // birch, sparse
        Trunk(c, cx, ground, top + 20.0f, 5.0f, 2.5f);
        for (int i = 0; i < 6; ++i) {
            const float y = Lerp(top + 30.0f, h * 0.6f, static_cast<float>(i) / 5.0f);
            // Branches alternate sides from the top down, and their foliage is scattered over the
            // outer 60% of the span, leaving the trunk visible.
            const float side = (i % 2) ? 1.0f : -1.0f;
            const Point tip{cx + side * half * rng.Range(0.6f, 0.95f), y - rng.Range(10.0f, 25.0f)};
            StrokeLine(c, {cx, y}, tip, 2.0f, Ink);
            for (int k = 0; k < 5; ++k)
                FillCircle(c, {Lerp(cx, tip.x, rng.Range(0.4f, 1.0f)), tip.y + rng.Range(-4.0f, 8.0f)},
                           rng.Range(5.0f, 9.0f), Ink);
        }
        FillEllipse(c, {cx, top + 22.0f}, half * 0.4f, 18.0f, Ink);
        break;
    case 27:  // fence section
        for (int i = 0; i < 4; ++i) {
            const float x = Lerp(Pad + 4.0f, w - Pad - 10.0f, static_cast<float>(i) / 3.0f);
            FillPolygon(
                c, {{x, ground}, {x, top + 10.0f}, {x + 3.0f, top + 4.0f}, {x + 6.0f, top + 10.0f}, {x + 6.0f, ground}},
                Ink);
        }
        FillRect(c, Pad, h * 0.35f, w - Pad, h * 0.42f, Ink);
        FillRect(c, Pad, h * 0.7f, w - Pad, h * 0.77f, Ink);
        break;
    case 33: Windmill(c); break;
    default:  // a thin pine
        Pine(c, rng, 6, 4.0f);
        break;
    }
}

// ---- kind 6: floaters

void Balloon(Canvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, r = w * 0.5f - Pad;
    const Point centre{cx, Pad + r};
    FillCircle(c, centre, r, Ink);
    // The taper starts 0.3r below the centre, where the circle's half width is sqrt(1 - 0.09) =
    // 0.954 of r. Matching that with 0.95r hides the seam between the circle and the lower part.
    FillPolygon(c,
                {{cx - r * 0.95f, centre.y + r * 0.3f},
                 {cx + r * 0.95f, centre.y + r * 0.3f},
                 {cx + r * 0.3f, centre.y + r * 1.35f},
                 {cx - r * 0.3f, centre.y + r * 1.35f}},
                Ink);
    const float basketTop = h - Pad - 12.0f;
    // The ropes begin at 1.3r, slightly above the mouth at 1.35r, so that no gap shows where they
    // meet the envelope.
    StrokeLine(c, {cx - r * 0.3f, centre.y + r * 1.3f}, {cx - 6.0f, basketTop}, 1.5f, Ink);
    StrokeLine(c, {cx + r * 0.3f, centre.y + r * 1.3f}, {cx + 6.0f, basketTop}, 1.5f, Ink);
    Light(c, {cx, centre.y + r * 1.4f}, 2.5f);
    FillRect(c, cx - 8.0f, basketTop, cx + 8.0f, h - Pad, Ink);
}

void SkyLantern(Canvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f;
    const float top = Pad + h * 0.2f, bottom = h - Pad - h * 0.17f;
    const float topHalf = (w * 0.5f - Pad) * 0.5f, bottomHalf = (w * 0.5f - Pad) * 0.36f;
    // A warm glow that fades out well inside the sprite's border, around a paper body that is
    // brightest near its flame.
    FillGlow(c, {cx, (top + bottom) * 0.5f + h * 0.04f}, w * 0.5f - 3.0f, h * 0.5f - 3.0f,
             {Lamp.r, Lamp.g * 0.8f, Lamp.b * 0.6f, 0.9f});
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        // Each of the eight bands runs half a pixel into the next, so anti-aliased edges leave no
        // seams between them. The next band then paints over the overlap.
        const float y0 = Lerp(top, bottom, t), y1 = Lerp(top, bottom, t + 1.0f / 8.0f) + 0.5f;
        const float h0 = Lerp(topHalf, bottomHalf, t), h1 = Lerp(topHalf, bottomHalf, t + 1.0f / 8.0f);
        const Colour body = Mix({0.85f, 0.35f, 0.1f, 1.0f}, Lamp, t);
        FillPolygon(c, {{cx - h0, y0}, {cx + h0, y0}, {cx + h1, y1}, {cx - h1, y1}}, body);
    }
    FillEllipse(c, {cx, top}, topHalf, 3.0f, Mix(Lamp, Ink, 0.5f));
    FillRect(c, cx - bottomHalf, bottom - 2.0f, cx + bottomHalf, bottom + 1.0f, Ink);
    Light(c, {cx, bottom - 6.0f}, 3.0f);
}

// ---- kind 7: small high floaters

// A cumulus: round puffs heaped over a ragged base of smaller ones, with a soft, noisy edge, a
// bright top and a greyer underside, faded out well before the sprite's border.
void Cloud(Canvas& c, Rng& rng)
{
    // Builds a density field as a sum of soft puffs and noise, then turns it into alpha with a
    // threshold, so overlapping puffs merge into one mass instead of showing as separate circles.
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    struct Puff {
        float x, y, r;
    };
    std::vector<Puff> puffs;
    for (int i = 0; i < 7; ++i) {  // the heap, tallest near the middle
        const float t = static_cast<float>(i) / 6.0f;
        const float r = (0.17f + 0.13f * std::sin(Pi * t)) * h * rng.Range(0.85f, 1.15f);
        // Subtracting part of the radius lifts large puffs higher. With no jitter in size, a
        // middle one of 0.3h is centred at 0.455h and an end one of 0.17h at about 0.5h.
        puffs.push_back({Lerp(w * 0.24f, w * 0.76f, t) + rng.Range(-4.0f, 4.0f), h * 0.56f - r * 0.35f, r});
    }
    for (int i = 0; i < 6; ++i)  // the base: small puffs at uneven heights
        puffs.push_back({Lerp(w * 0.18f, w * 0.82f, (static_cast<float>(i) + rng.Range(0.2f, 0.8f)) / 6.0f),
                         h * rng.Range(0.6f, 0.72f), h * rng.Range(0.08f, 0.14f)});
    const Colour top{1.0f, 1.0f, 1.0f, 0.8f}, under{0.66f, 0.7f, 0.84f, 0.8f};
    // Drawn after the puffs, so the edge noise also depends on the entry's seed. The second, finer
    // noise layer uses seed + 1 to stay unrelated to the first.
    const int seed = static_cast<int>(rng.Next() * 1000.0f);
    for (uint32_t y = 0; y < c.Height(); ++y)
        for (uint32_t x = 0; x < c.Width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float density = 0.0f;
            for (const Puff& p : puffs) {
                const float d2 = ((px - p.x) * (px - p.x) + (py - p.y) * (py - p.y)) / (p.r * p.r);
                // A puff adds 1 at its centre and about 0.22 at its radius. Taken alone it drops
                // below the visible threshold of 0.35 at roughly 0.84 of its radius, so `r` is
                // larger than the disc that shows.
                density += std::exp(-1.5f * d2);
            }
            density += 0.35f *
                       (ValueNoise(px / w, py / w, 12, seed) + 0.5f * ValueNoise(px / w, py / w, 24, seed + 1) - 0.75f);
            // No puff reaches the border: the density fades to nothing 8 pixels inside it.
            const float margin = std::min(std::min(px, w - px), std::min(py, h - py));
            // The factor is 0 up to 4 pixels from the border and reaches 1 at 12. It scales the
            // density before the threshold, so a cloud narrows there with its usual soft edge
            // rather than being cut.
            density *= Smooth(Pad, Pad + 8.0f, margin);
            const float alpha = Smooth(0.35f, 0.9f, density);
            if (alpha > 0.0f)
                c.Blend(x, y, Mix(top, under, Smooth(h * 0.35f, h * 0.75f, py)), alpha);
        }
}

void Bird(Canvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cx = w * 0.5f, cy = h * 0.55f;
    // The two bends have opposite signs because the wings point opposite ways; together they make
    // both wings sag downwards.
    Leaf(c, {cx - 4.0f, cy}, {Pad, Pad + 6.0f}, 12.0f, -6.0f, Ink);
    Leaf(c, {cx + 4.0f, cy}, {w - Pad, Pad + 10.0f}, 12.0f, 6.0f, Ink);
    FillEllipse(c, {cx, cy + 2.0f}, 14.0f, 6.0f, Ink);
    FillCircle(c, {cx + 14.0f, cy - 1.0f}, 4.5f, Ink);
    FillPolygon(c, {{cx + 17.0f, cy - 3.0f}, {cx + 25.0f, cy - 1.0f}, {cx + 17.0f, cy + 1.0f}}, Ink);
    FillPolygon(c, {{cx - 12.0f, cy}, {cx - 24.0f, cy - 4.0f}, {cx - 22.0f, cy + 6.0f}}, Ink);
}

void DrawEntry(Canvas& c, Rng& rng, int index)
{
    // The table entry gives the kind, and the literal indices below choose the shape within it.
    // They depend on the order of Landscape::atlasEntries: moving an entry there without changing
    // the numbers here would draw another shape into its rectangle.
    const Landscape::AtlasEntry& e = Landscape::atlasEntries[index];
    switch (e.kind) {
    case 0: Ground(c, rng); break;
    case 1: Canopy(c, rng); break;
    case 2:
        switch (index) {
        case 31: Pine(c, rng, 5, 6.0f); break;
        case 32: RoundTree(c, rng, 0.35f); break;
        case 35: Palm(c, rng); break;
        case 36: RoundTree(c, rng, 0.3f); break;
        default: Pine(c, rng, 7, 8.0f); break;
        }
        break;
    case 3:
        if (index == 0)
            House(c, rng);
        else if (index == 9)
            RockSpire(c, rng);
        else
            Lighthouse(c);
        break;
    // Entries 10 to 19 become variants 0 to 9.
    case 4: SmallPlant(c, rng, index - 10); break;
    case 5: TallThing(c, rng, index); break;
    case 6:
        if (index == 8)
            Balloon(c);
        else
            SkyLantern(c);
        break;
    default:
        if (index == 1)
            Cloud(c, rng);
        else
            Bird(c);
        break;
    }
}

// Shapes that run over the pad (stems' round ends, wide crowns) are cut back, so a clear
// border always separates neighbouring sprites. Ground strips join their neighbours and the
// band's floor, so only their top is cleared.
void ClearBorder(Canvas& c, bool sidesAndBottom)
{
    // Half of Pad, so artwork that respects the padding is not touched and only overshoot is
    // trimmed.
    constexpr uint32_t Border = 2;
    for (uint32_t y = 0; y < c.Height(); ++y)
        for (uint32_t x = 0; x < c.Width(); ++x) {
            const bool top = y < Border;
            // Adding to x and y, rather than subtracting from the unsigned sizes, avoids wrapping
            // around on a canvas smaller than the border. At a width of 128 this selects columns
            // 0, 1, 126 and 127.
            const bool other = x < Border || x + Border >= c.Width() || y + Border >= c.Height();
            if (top || (sidesAndBottom && other))
                c.Clear(x, y);
        }
}

// Rim light: the sky behind lights the upper edges of a silhouette, so that a large one in
// front reads as a shape rather than a flat black hole in the band. Only solid, dark pixels
// within a few pixels below an open one take it (lamps and anti-aliased outlines stay as drawn),
// brightest at the edge.
void RimLight(Canvas& c)
{
    constexpr int Reach = 5;
    const Colour rim{0.62f, 0.66f, 0.74f, 1.0f};
    const int w = static_cast<int>(c.Width()), h = static_cast<int>(c.Height());
    // Beside the sprite is its neighbour (ground strips join), not sky.
    const auto open = [&](int x, int y) {
        // Only x is checked here; callers must make sure that y is inside the canvas. Open means
        // less than half opaque.
        return x >= 0 && x < w && (c.Texel(uint32_t(x), uint32_t(y), true) >> 24) < 128;
    };
    // Strengths are gathered for the whole canvas before anything is blended, so every test reads
    // the sprite as it was drawn.
    std::vector<float> light(size_t(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t t = c.Texel(uint32_t(x), uint32_t(y), true);
            if ((t >> 24) < 250 || std::max({(t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF}) > 6)
                continue;
            // One more than Reach stands for "nothing open found". The search is a wedge that
            // widens by a pixel on each side per row upwards. Under a level edge light goes 5
            // pixels deep. An upright edge is lit through the diagonals, where distances grow by a
            // factor of 1.41, so it gets 3.
            float nearest = Reach + 1.0f;  // to an open pixel in the upper half-disc
            for (int dy = 1; dy <= Reach; ++dy)
                for (int dx = -dy; dx <= dy; ++dx)
                    if (y - dy >= 0 && open(x + dx, y - dy))
                        nearest = std::min(nearest, std::hypot(float(dx), float(dy)));
            // The strength falls from 0.4 next to the edge through about 0.19 at distance 3 to
            // about 0.04 at distance 5.
            if (nearest <= Reach)
                light[size_t(y) * w + x] = 0.4f * std::pow(1.0f - (nearest - 1.0f) / Reach, 1.5f);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (light[size_t(y) * w + x] > 0.0f)
                c.Blend(uint32_t(x), uint32_t(y), rim, light[size_t(y) * w + x]);
}

Image MakeAtlas()
{
    // Starts out fully transparent, so the space between the entries' rectangles stays empty.
    Image atlas(Landscape::AtlasSize, Landscape::AtlasSize, 0);
    for (int i = 0; i < Landscape::AtlasEntryCount; ++i) {
        const Landscape::AtlasEntry& e = Landscape::atlasEntries[i];
        Canvas canvas(static_cast<uint32_t>(e.right - e.left), static_cast<uint32_t>(e.bottom - e.top));
        // Every entry has its own seed, so changing how many random numbers one sprite uses leaves
        // all the others as they were.
        Rng rng{0x1A2B3C4Du + static_cast<uint32_t>(i) * 7919u};
        DrawEntry(canvas, rng, i);
        if (e.kind != 1 && e.kind <= 5)  // what stands on the ground; not what hangs or floats
            RimLight(canvas);
        // Has to follow RimLight. Clearing first would make the trimmed rows count as open sky and
        // put a bright line along the cut.
        ClearBorder(canvas, e.kind != 0);
        Blit(canvas, atlas, static_cast<uint32_t>(e.left), static_cast<uint32_t>(e.top), true);
    }
    return atlas;
}

// ---- backgrounds: a starry sky over two distant ranges. The scene repeats the tile three
// times per unit of width and so shows it about three times narrower than tall: every shape
// is drawn that much wider than it should look. The ranges come from noise on lattices that
// wrap at the tile's width with many cells per tile, so the repeats read as one long, uneven
// range rather than a row of the same hill; stars and haze wrap around the tile as well.

struct Palette {
    // Becomes part of the background's file name, so renaming a palette renames the texture
    // written.
    const char* name;
    Colour top, horizon, farRidge, nearRidge;
};

constexpr uint32_t BackgroundSize = 512;
constexpr float Squeeze = 3.0f;  // how much narrower than tall the scene shows the tile

// A range's height at u (0 .. 1 across the tile), in -1 .. 1: three octaves of wrapping noise
// from `cells` per tile up; `ridged` folds each octave into sharp peaks.
float RangeHeight(float u, int cells, int seed, bool ridged)
{
    // The octaves use 1, 2 and 4 times `cells`, whole numbers, so each still wraps at the tile's
    // edge. Dividing by the summed weights, 1 + 0.45 + 0.2025, brings the result back to the range
    // of a single octave whatever the amplitudes. The octaves take seeds `seed` to `seed + 2`.
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    for (int octave = 0; octave < 3; ++octave, cells *= 2, amplitude *= 0.45f) {
        float n = ValueNoise(u, 0.5f, cells, seed + octave);
        if (ridged)
            n = 1.0f - std::fabs(2.0f * n - 1.0f);
        sum += amplitude * n;
        weight += amplitude;
    }
    return 2.0f * sum / weight - 1.0f;
}

// Thin level streaks of haze that wander up and down and thicken and thin along the tile.
float Haze(float u, float v, int seed)
{
    float haze = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The streaks lie around 0.36, 0.43 and 0.5 of the height and wander by at most 0.015
        // either way. Each uses three noise seeds, so the function takes seed to seed + 8.
        const float centre = 0.36f + 0.07f * static_cast<float>(i) +
                             0.03f * (ValueNoise(u, 0.5f, 3, seed + 3 * i) - 0.5f);
        const float thickness = 0.008f + 0.012f * ValueNoise(u, 0.5f, 5, seed + 3 * i + 1);
        const float strength = Smooth(0.25f, 0.75f, ValueNoise(u, 0.5f, 4, seed + 3 * i + 2));
        const float d = (v - centre) / thickness;
        haze += strength * std::exp(-d * d);
    }
    // Streaks can overlap where they are thick, and the sum is used as a blend factor, so it is
    // capped at 1.
    return std::min(1.0f, haze);
}

Image MakeBackground(const Palette& p, uint32_t seed)
{
    Rng rng{seed};
    // Haze and the two ranges add 10, 20 and 30 to this. They use at most nine consecutive seeds
    // each, so their patterns stay independent within one background.
    const int noiseSeed = static_cast<int>(seed);
    struct Star {
        float x, y, radius, brightness;  // texels
    };
    std::vector<Star> stars;
    for (int i = 0; i < 90; ++i) {
        // The product of two uniform numbers favours small values: about 60% of the stars fall
        // into the top quarter of a span that ends at 0.55 * 512 = 281.6 texels.
        const float y = BackgroundSize * 0.55f * rng.Next() * rng.Next();  // denser towards the top
        stars.push_back({rng.Range(0.0f, BackgroundSize), y, rng.Range(0.7f, 1.3f), rng.Range(0.25f, 1.0f)});
    }
    const float n = static_cast<float>(BackgroundSize), pixel = 1.0f / n;
    Image image(BackgroundSize, BackgroundSize);
    for (uint32_t y = 0; y < BackgroundSize; ++y)
        for (uint32_t x = 0; x < BackgroundSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
            // Layers are painted from back to front: sky, stars, haze, far range, near range,
            // floor. The power holds the top colour longer: halfway, at v = 0.39, the mix is
            // 0.5^1.6, about a third.
            Colour c = Mix(p.top, p.horizon, std::pow(Smooth(0.0f, 0.78f, v), 1.6f));
            // Stars, round once squeezed, fading into the glow above the horizon.
            float starLight = 0.0f;
            for (const Star& s : stars) {
                const float dy = (static_cast<float>(y) + 0.5f - s.y) / s.radius;
                // Beyond three radii a star adds at most exp(-9), about 0.0001, so the row is
                // skipped before the costlier part.
                if (std::fabs(dy) > 3.0f)
                    continue;
                float dx = std::fabs(static_cast<float>(x) + 0.5f - s.x);
                // Takes the shorter way around the tile: for a star at x = 2 a pixel centre at
                // 510.5 is 3.5 texels away, not 508.5, so a star on the edge continues on the
                // other side. Dividing by Squeeze makes it three times as wide as it is high in
                // the texture.
                dx = std::min(dx, n - dx) / (s.radius * Squeeze);
                starLight += s.brightness * std::exp(-(dx * dx + dy * dy));
            }
            c = Mix(c, {1.0f, 1.0f, 0.95f, 1.0f}, std::min(1.0f, starLight) * (1.0f - Smooth(0.2f, 0.6f, v)));
            c = Mix(c, p.horizon, 0.35f * Haze(u, v, noiseSeed + 10));
            // A far range of sharp peaks, hazy at its foot, and a near, darker wooded one.
            const float farTop = 0.6f - 0.06f * RangeHeight(u, 4, noiseSeed + 20, true);
            const float nearTop = 0.75f - 0.03f * RangeHeight(u, 8, noiseSeed + 30, false);
            const Colour far = Mix(p.farRidge, p.horizon, 0.35f * Smooth(farTop + 0.02f, farTop + 0.16f, v));
            // The ramp from one texel above the crest to one below it anti-aliases the ridge line.
            c = Mix(c, far, Smooth(farTop - pixel, farTop + pixel, v));
            // The near range lightens towards the far one's colour going down, by up to half,
            // which looks like mist in the valley.
            const Colour nearColour = Mix(p.nearRidge, p.farRidge, Smooth(nearTop, 1.0f, v) * 0.5f);
            c = Mix(c, nearColour, Smooth(nearTop - pixel, nearTop + pixel, v));
            // The band's floor, always under the ground strips, is black: where a strip's last
            // row thins out in its smaller mip levels, the floor shows through as more ground.
            c = Mix(c, Ink, Smooth(0.95f, 0.98f, v));
            image.At(x, y) = PackArgb(c.r, c.g, c.b, 1.0f);
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenLandscape", [](const std::string& dataDir) {
        // The colours follow the order of Palette's fields: top, horizon, far ridge, near ridge.
        const Palette palettes[4] = {
            {"Blue",
             {0.02f, 0.04f, 0.16f, 1},
             {0.45f, 0.72f, 0.98f, 1},
             {0.22f, 0.38f, 0.68f, 1},
             {0.1f, 0.17f, 0.38f, 1}},
            {"Green",
             {0.01f, 0.1f, 0.07f, 1},
             {0.62f, 0.92f, 0.55f, 1},
             {0.28f, 0.56f, 0.32f, 1},
             {0.1f, 0.3f, 0.16f, 1}},
            {"Orange",
             {0.22f, 0.04f, 0.1f, 1},
             {1.0f, 0.72f, 0.28f, 1},
             {0.78f, 0.36f, 0.2f, 1},
             {0.46f, 0.15f, 0.12f, 1}},
            {"Purple",
             {0.05f, 0.02f, 0.14f, 1},
             {0.88f, 0.5f, 0.88f, 1},
             {0.46f, 0.26f, 0.6f, 1},
             {0.25f, 0.12f, 0.38f, 1}},
        };
        // The seeds are 1234, 2211, 3188 and 4165, so the four skies differ in stars, haze and
        // ranges and not just in colour.
        for (int i = 0; i < 4; ++i)
            WriteDds(dataDir + "/Landscape/Bkg_" + palettes[i].name + ".dds",
                     MakeBackground(palettes[i], 1234u + i * 977u));
        WriteDds(dataDir + "/Landscape/LandscapeAssets.dds", MakeAtlas());
    });
}
