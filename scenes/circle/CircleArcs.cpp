/*
 * Makes, animates and rasterises bands that spread from apex points. GenerateArcSet builds a set
 * out of groups, AnimateArcSet then alters it on each beat and moves its arcs by the frame time,
 * and CoveredColumns turns one arc into a column run for the painter. The set has to be sorted
 * before painting, because later arcs paint over earlier ones; SpawnArcGroup only appends, so the
 * sort falls to the functions above it. Choices come from the DemoRandom sequence, so adding or
 * reordering a draw changes what follows.
 */
#include "scenes/circle/CircleArcs.h"

#include <tuple>

#include "core/DemoRandom.h"
#include "core/DemoClock.h"

namespace Circle {

using DemoRandom::NextBelow;
using DemoRandom::NextBool;
using DemoRandom::NextFloat;

void RandomStyle(ArcStyle& style)
{
    const uint32_t k = NextBelow(4);
    style.kind = k == 3 ? Vivid : static_cast<int32_t>(k);  // Vivid twice as likely
    style.hue = NextFloat();
    // At most 0.005 either way: 100 texels of depth shift the colour parameter by no more than
    // 0.5.
    style.shadeGradient = NextFloat() * 0.01f - 0.005f;
    style.hueSpeed = NextFloat() * 0.6f - 0.3f;
}

std::pair<float, float> RandomEdgePair()
{
    // Taking the reciprocal turns a draw of 0.25 into 4, which mixes far-reaching edges with near
    // ones. Both branches use one draw.
    const float upper = NextBool() ? NextFloat() : 1.0f / NextFloat();
    const float lower = NextBool() ? -NextFloat() : -1.0f / NextFloat();
    return {lower, upper};
}

static std::pair<float, float> RandomBendPair()
{
    const float d = NextFloat() * 0.02f - 0.01f;
    const float e = NextFloat() * 0.02f;
    // Centre d and half-width e: 0.004 and 0.01 give (-0.006, 0.014).
    return {d - e, e + d};
}

void RandomArc(Arc& arc)
{
    RandomStyle(arc.style);
    const float r = NextFloat();
    // A draw of 0.5 lands on row 140.8, well short of the middle row 256.
    arc.apexY = r * r * 460.8f + 25.6f;  // denser near the centre
    arc.apexX = NextFloat() * arc.apexY;
    arc.apexXSpeed = NextFloat() * 51.2f - 25.6f;
    arc.apexYSpeed = NextFloat() * 51.2f - 25.6f;
    std::tie(arc.lowerEdge, arc.upperEdge) = RandomEdgePair();
    std::tie(arc.lowerBend, arc.upperBend) = RandomBendPair();
    // BandAtRow negates lowerEdge, so equal speeds move the two bounds apart or together, and
    // opposite speeds shift both the same way.
    arc.lowerEdgeSpeed = NextFloat() * 0.8f - 0.4f;
    // The band either widens and narrows, or swings.
    arc.upperEdgeSpeed = NextBool() ? arc.lowerEdgeSpeed : -arc.lowerEdgeSpeed;
}

static ChannelMode RandomMode()
{
    return static_cast<ChannelMode>(NextBelow(4));
}

// Appends n arcs derived from one random arc, unsorted; zero appends nothing and takes no draws.
void SpawnArcGroup(ArcSet& set, uint32_t n)
{
    if (n == 0)
        return;
    Arc a;
    RandomArc(a);
    set.arcs.push_back(a);
    const ArcStyle firstStyle = a.style;
    if (n == 1)
        return;

    // Steps scale with the first apex row: row 120 and n = 4 give 30, 10 and 5, so yStep is 5 to
    // 15 and xStep 10 to 30 in size. Three upward steps of 15 still leave row 75.
    const float inv = 1.0f / static_cast<float>(n);
    const float stepA = a.apexY * inv;
    const float stepB = stepA / 3.0f;
    const float stepC = stepB / 2.0f;
    float yStep = stepC + NextFloat() * (stepA / 2.0f - stepC);
    if (NextBool())
        yStep = -yStep;
    float xStep = stepB + NextFloat() * (stepA - stepB);
    if (NextBool())
        xStep = -xStep;
    const bool zigzag = NextBool() != 0;
    const ChannelMode edgeMode = RandomMode();
    const ChannelMode bendMode = RandomMode();
    const ChannelMode shadeMode = RandomMode();
    const ChannelMode styleMode = RandomMode();
    // The drift steps are drawn whether or not a mode uses them, so this setup takes the same
    // number of draws for every mode.
    const auto [pl, pu] = RandomEdgePair();
    const float lowerEdgeStep = pl * inv;
    const float upperEdgeStep = pu * inv;
    const auto [bl, bu] = RandomBendPair();
    const float lowerBendStep = bl * inv;
    const float upperBendStep = bu * inv;
    const float shadeStep = (NextFloat() * 0.01f - 0.005f) * inv;
    const float hueStep = (NextFloat() * 2.0f - 1.0f) * inv;

    // Each pass changes the arc that the next pass appends; the last pass's changes are
    // discarded but its draws are still made.
    for (uint32_t i = 1; i < n; ++i) {
        // Moving and appending come before the switches, so the second arc differs from the first
        // in its apex alone.
        a.apexX += xStep;
        a.apexY += yStep;
        set.arcs.push_back(a);
        // Apex columns 50, 60, 50, 60 for a start of 50 and a step of 10.
        if (zigzag)
            xStep = -xStep;

        switch (edgeMode) {
        case ChannelMode::Fresh: std::tie(a.lowerEdge, a.upperEdge) = RandomEdgePair(); break;
        case ChannelMode::Hold: break;
        case ChannelMode::Drift:
            a.lowerEdge += lowerEdgeStep;
            a.upperEdge += upperEdgeStep;
            break;
        case ChannelMode::Alternate:
            a.lowerEdge = -a.lowerEdge;
            a.upperEdge = -a.upperEdge;
            break;
        }
        switch (bendMode) {
        case ChannelMode::Fresh: std::tie(a.lowerBend, a.upperBend) = RandomBendPair(); break;
        case ChannelMode::Hold: break;
        case ChannelMode::Drift:
            a.lowerBend += lowerBendStep;
            a.upperBend += upperBendStep;
            break;
        case ChannelMode::Alternate:
            a.lowerBend = -a.lowerBend;
            a.upperBend = -a.upperBend;
            break;
        }
        switch (shadeMode) {
        case ChannelMode::Fresh: a.style.shadeGradient = NextFloat() * 0.01f - 0.005f; break;
        case ChannelMode::Hold: break;
        case ChannelMode::Drift: a.style.shadeGradient += shadeStep; break;
        case ChannelMode::Alternate: a.style.shadeGradient = -a.style.shadeGradient; break;
        }
        // This has to follow the shade switch: Fresh and Alternate replace the whole style,
        // including the gradient just changed.
        switch (styleMode) {
        case ChannelMode::Fresh: RandomStyle(a.style); break;
        case ChannelMode::Hold: break;
        case ChannelMode::Drift: a.style.hue += hueStep; break;
        // Five arcs get the first style, the first again, background, first, background.
        case ChannelMode::Alternate: a.style = (i % 2 == 1) ? set.background : firstStyle; break;
        }
    }
}

void GenerateArcSet(ArcSet& set)
{
    // The background comes before the groups because an alternating group copies it.
    RandomStyle(set.background);
    if (set.background.kind == Vivid)
        set.background.kind = Muted;
    set.arcs.clear();
    const uint32_t groups = DemoRandom::NextInRange(5, 2);
    for (uint32_t g = 0; g < groups; ++g)
        SpawnArcGroup(set, NextBelow(5) + 1);
    SortArcs(set.arcs);
    set.nextBeatTick = demoClock.now + demoClock.ticksPerBeat;
}

void MutateArcSet(ArcSet& set)
{
    const uint32_t m = static_cast<uint32_t>(set.arcs.size());
    // The threshold is 1 to 16 and must exceed the arc count to spawn. With 4 arcs, 12 of the 16
    // values spawn; an empty set can only spawn, so the erase always has an arc to remove, and
    // from 16 arcs on the set can only shrink.
    const uint32_t threshold = NextBelow(16) + 1;
    if (threshold > m)
        SpawnArcGroup(set, DemoRandom::NextInRange(6, 1));  // the caller sorts
    else
        set.arcs.erase(set.arcs.begin() + NextBelow(m));
}

void AnimateArcSet(ArcSet& set)
{
    // A long frame applies one change for each beat it passed, and adding to the old tick keeps
    // the beat grid. The loop needs a positive ticksPerBeat to end.
    while (demoClock.now > set.nextBeatTick) {
        MutateArcSet(set);
        set.nextBeatTick += demoClock.ticksPerBeat;
    }
    const float dt = static_cast<float>(static_cast<double>(demoClock.frameDelta) /
                                        static_cast<double>(demoClock.frequency));
    for (Arc& arc : set.arcs) {
        arc.style.hue += arc.style.hueSpeed * dt;
        arc.lowerEdge += arc.lowerEdgeSpeed * dt;
        arc.upperEdge += arc.upperEdgeSpeed * dt;
        arc.apexX += arc.apexXSpeed * dt;
        arc.apexY += arc.apexYSpeed * dt;
    }
    // Needed on every call, since spawning appends at the end and the speeds move the apexes.
    SortArcs(set.arcs);
}

void SortArcs(std::vector<Arc>& arcs)
{
    // Insertion sort: the set is small and nearly sorted from the previous frame.
    for (size_t i = 1; i < arcs.size(); ++i) {
        const Arc moving = arcs[i];
        size_t j = i;
        for (; j > 0; --j) {
            const Arc& before = arcs[j - 1];
            const bool earlier = moving.apexY < before.apexY ||
                                 (moving.apexY == before.apexY && moving.apexX < before.apexX);
            // Stopping at equal keys keeps such arcs in their existing order, so their overlap
            // does not flicker between frames.
            if (!earlier)
                break;
            arcs[j] = before;
        }
        arcs[j] = moving;
    }
}

// The row-constant terms of the coverage rule for one arc and one row.
struct ArcBand {
    float apexX, depth, halfDepth, lower, upper;

    // How far column x lies beside the line that leaves the apex with slope 1/2, per texel of
    // depth. Non-decreasing in x, which makes the covered columns of a row one run.
    float Offset(float x) const { return ((x - apexX) - halfDepth) / depth; }
};

// False on and above the apex row, where the band has no width (the offset would be infinite
// or undefined).
static bool BandAtRow(const Arc& arc, float y, ArcBand& band)
{
    // The negated test also refuses a NaN depth.
    const float d = y - arc.apexY;
    if (!(d > 0.0f))
        return false;
    // With no bend, lowerEdge -0.25 and upperEdge 1 give the range 0.25 to 1; bounds that meet or
    // cross cover nothing.
    band = {arc.apexX, d, 0.5f * d, -(arc.lowerEdge + arc.lowerBend * d), arc.upperEdge + arc.upperBend * d};
    return true;
}

bool Covers(const Arc& arc, float x, float y)
{
    ArcBand band;
    if (!BandAtRow(arc, y, band))
        return false;
    const float v = band.Offset(x);
    return band.lower <= v && v < band.upper;
}

// For apex (10, 20), row 30 and bounds 0.25 and 1, the offset is (x - 15) / 10, so the result is
// {18, 25}: columns 18 to 24.
ColumnRun CoveredColumns(const Arc& arc, uint32_t y)
{
    ArcBand band;
    if (!BandAtRow(arc, static_cast<float>(y), band))
        return {0, 0};
    // Binary searches on the exact per-texel test: the first column inside the lower edge, then
    // the first one at or beyond the upper edge.
    uint32_t lo = 0, hi = y + 1;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (band.lower <= band.Offset(static_cast<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    const uint32_t first = lo;
    // The search resumes at first, so end is never below it and crossed bounds give an empty run.
    // The limit y + 1 keeps the run inside the row's painted part.
    hi = y + 1;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (band.Offset(static_cast<float>(mid)) < band.upper)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {first, lo};
}

}  // namespace Circle
