/*
 * Measures and rasterises a line of text from a TrueType font held in memory. The constructor
 * loads and parses the font; after that each call derives a scale from the wanted capital height
 * and walks the string with the same advances and kerning, so LineWidth can size the bitmap that
 * RenderLine fills. Each byte of the text is taken as one codepoint.
 */
#include "tools/datagen/lib/FontRaster.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace datagen {

// stbtt_InitFont keeps a pointer into fontData rather than a copy, so that buffer must stay
// unchanged while this is in use.
struct FontRaster::Info {
    stbtt_fontinfo font;
};

FontRaster::FontRaster(const std::string& fontPath) : info(std::make_unique<Info>())
{
    std::ifstream file(fontPath, std::ios::binary);
    if (file)
        fontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that did not open also leaves the buffer empty. That test comes first because the
    // parser is given no length and would read past the end.
    if (fontData.empty() ||
        !stbtt_InitFont(&info->font, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0))) {
        throw std::runtime_error("cannot read the font \"" + fontPath + "\"");
    }
}

FontRaster::~FontRaster() = default;

float FontRaster::ScaleForCapHeight(float capHeight) const
{
    int x0, y0, x1, y1;
    // The top of the H gives the capital height in font units: a y1 of 1400 and a capHeight of 70
    // make a scale of 0.05. Without a usable H, capitals are taken as 0.73 of the
    // ascent-to-descent height.
    if (!stbtt_GetCodepointBox(&info->font, 'H', &x0, &y0, &x1, &y1) || y1 <= 0)
        return stbtt_ScaleForPixelHeight(&info->font, capHeight / 0.73f);
    return capHeight / static_cast<float>(y1);
}

float FontRaster::LineWidth(const std::string& text, float capHeight) const
{
    const float scale = ScaleForCapHeight(capHeight);
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info->font, static_cast<unsigned char>(text[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size())
            width += scale * stbtt_GetCodepointKernAdvance(&info->font, static_cast<unsigned char>(text[i]),
                                                           static_cast<unsigned char>(text[i + 1]));
    }
    return width;
}

Coverage FontRaster::RenderLine(const std::string& text, float capHeight, int& baseline) const
{
    const float scale = ScaleForCapHeight(capHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &gap);
    Coverage out;
    // The pen starts at column 1, so the two extra columns leave a margin on either side.
    out.width = static_cast<int>(std::ceil(LineWidth(text, capHeight))) + 2;
    baseline = static_cast<int>(std::ceil(ascent * scale));
    out.height = baseline + static_cast<int>(std::ceil(-descent * scale)) + 1;
    out.values.assign(size_t(out.width) * out.height, 0);

    float penX = 1.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info->font, c, &advance, &bearing);
        // The rasteriser gets the fraction and `left` the whole part: a pen at 12.4 draws from
        // column 12 with a shift of 0.4, so spacing is not rounded to pixels.
        const float shiftX = penX - std::floor(penX);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&info->font, c, scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<uint8_t> glyph(size_t(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(&info->font, glyph.data(), w, h, w, scale, scale, shiftX, 0.0f, c);
            const int left = static_cast<int>(std::floor(penX)) + x0;
            const int top = baseline + y0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int tx = left + x, ty = top + y;
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height)
                        continue;
                    uint8_t& v = out.values[size_t(ty) * out.width + tx];
                    // The maximum lets neighbouring glyphs overlap without erasing each other or
                    // wrapping past 255.
                    v = std::max(v, glyph[size_t(y) * w + x]);
                }
        }
        penX += advance * scale;
        if (i + 1 < text.size())
            penX += scale * stbtt_GetCodepointKernAdvance(&info->font, c, static_cast<unsigned char>(text[i + 1]));
    }
    return out;
}

}  // namespace datagen
