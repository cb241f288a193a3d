#pragma once
// The Landscape atlas layout: where each sprite sits in "Data/Landscape/LandscapeAssets.dds"
// and what kind of thing it is. Header-only so the texture generator draws into exactly these
// rectangles.
#include <array>
#include <cstdint>

namespace Landscape {

struct AtlasEntry {
    int32_t left, top, right, bottom;                                // pixel edges in the atlas image
    int32_t kind;                                                    // a SpriteKind
    float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;  // from the loaded atlas's width
};
static_assert(sizeof(AtlasEntry) == 36);

// What an entry shows.
enum SpriteKind : int32_t {
    GroundStrip = 0,
    HangingStrip = 1,
    Tree = 2,
    RockOrHouse = 3,
    SmallPlant = 4,
    TallThing = 5,
    Floater = 6,
    SmallFloater = 7,
};

constexpr int AtlasEntryCount = 41;
constexpr int KindCount = 8;
constexpr int AtlasSize = 1024;

// The layout as the atlas is drawn; Load gives the layers' copy its texture coordinates.
inline constexpr std::array<AtlasEntry, AtlasEntryCount> atlasEntries = {{
    {1, 1, 300, 200, 3},      {302, 1, 502, 131, 7},   {302, 132, 382, 199, 7},  {503, 1, 807, 91, 0},
    {808, 1, 951, 91, 0},     {503, 92, 807, 182, 0},  {503, 183, 807, 273, 0},  {503, 274, 807, 368, 0},
    {808, 92, 885, 206, 6},   {810, 210, 909, 358, 3}, {1, 201, 91, 350, 4},     {91, 201, 181, 350, 4},
    {181, 201, 281, 350, 4},  {281, 248, 367, 346, 4}, {383, 207, 495, 343, 4},  {15, 365, 85, 488, 4},
    {85, 398, 161, 490, 4},   {165, 369, 266, 492, 4}, {267, 395, 349, 491, 4},  {362, 362, 447, 492, 4},
    {1, 502, 76, 676, 5},     {9, 682, 49, 803, 5},    {3, 815, 99, 953, 5},     {86, 502, 154, 672, 5},
    {204, 508, 283, 700, 5},  {108, 700, 236, 936, 5}, {305, 520, 401, 738, 5},  {273, 746, 363, 846, 5},
    {296, 852, 398, 1022, 5}, {471, 375, 541, 457, 6}, {460, 457, 548, 566, 6},  {404, 568, 546, 784, 2},
    {404, 803, 538, 1018, 2}, {562, 379, 698, 631, 5}, {700, 380, 823, 628, 3},  {828, 373, 972, 592, 2},
    {549, 646, 755, 907, 2},  {759, 646, 955, 919, 2}, {959, 597, 1017, 778, 5}, {541, 917, 727, 1019, 1},
    {730, 941, 894, 1022, 1},
}};

}  // namespace Landscape
