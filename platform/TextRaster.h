#pragma once
// One line of text turned into pixels: SDL_ttf with the font file of a face on the desktop,
// the browser's own canvas text in the browser. The font draws what this makes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

// White text whose alpha is the coverage; B, G, R, A bytes, rows top first, no padding.
struct TextLinePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

class TextRaster {
public:
    virtual ~TextRaster() = default;
    virtual int LineHeight() const = 0;
    // False when the line cannot be drawn.
    virtual bool RenderLine(const std::string& utf8, TextLinePixels& pixels) = 0;
};

// `height` > 0 is the cell height (ascent plus descent), < 0 the em size; `weight` an OpenType
// weight (400 normal, 700 bold). Null, with a warning ending in `fallback`, when no face can be had.
std::unique_ptr<TextRaster> CreateTextRaster(int height, int weight, const std::string& face,
                                             const std::string& fallback);

}  // namespace gfx
