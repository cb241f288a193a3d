#pragma once
// Single lines of text rasterised from a TrueType font at build time (stb_truetype).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace datagen {

// Coverage 0..255 per pixel, top row first.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;
    uint8_t At(int x, int y) const { return values[size_t(y) * width + x]; }
};

class FontRaster {
public:
    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    explicit FontRaster(const std::string& fontPath);
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    // Width in pixels of `text` set with capital letters `capHeight` pixels high.
    float LineWidth(const std::string& text, float capHeight) const;
    // The line's ink with capitals `capHeight` high; the box spans the capitals' height (plus
    // whatever descends or rises beyond), `baseline` receives the baseline's row.
    Coverage RenderLine(const std::string& text, float capHeight, int& baseline) const;

private:
    float ScaleForCapHeight(float capHeight) const;

    std::vector<unsigned char> fontData;
    struct Info;
    std::unique_ptr<Info> info;
};

}  // namespace datagen
