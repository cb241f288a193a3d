#pragma once
// DXT1/3/5 (S3TC) blocks decoded to A8R8G8B8, for a graphics device without S3TC textures
// (a browser without WEBGL_compressed_texture_s3tc): the texture is decoded once, at load.
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"

namespace gfx {

// One level of `width` x `height` texels (its blocks as a DDS file holds them) as B, G, R, A bytes,
// rows top first, no padding. Empty when `blocks` is too short for the size.
std::vector<uint8_t> DecodeDxt(Format format, uint32_t width, uint32_t height, const std::vector<uint8_t>& blocks);

}  // namespace gfx
