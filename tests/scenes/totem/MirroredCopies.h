#pragma once
// Which segments of a queue are mirrored copies. The builder follows a segment with its exact
// mirror image, so a segment that is MirrorSegment of the one before it is a copy.
#include "scenes/totem/TotemBuilder.h"

#include <cstring>
#include <deque>

inline bool IsMirroredCopy(const std::deque<Totem::TotemSegment>& queue, size_t i)
{
    if (i == 0 || i >= queue.size())
        return false;
    const Totem::TotemSegment mirror = Totem::MirrorSegment(queue[i - 1]);
    const Totem::TotemSegment& segment = queue[i];
    return segment.startRow == mirror.startRow && segment.endRow == mirror.endRow &&
           segment.sprites.size() == mirror.sprites.size() &&
           std::memcmp(segment.sprites.data(), mirror.sprites.data(),
                       mirror.sprites.size() * sizeof(Totem::TotemSprite)) == 0;
}
