// The browser's text raster: the page's own canvas text, white on transparent, read back.
#include <emscripten.h>

#include <cmath>

#include "platform/TextRaster.h"
#include "platform/Warning.h"

namespace gfx {

namespace {

// Sets up Module.zorvexText: a canvas for drawing lines, the CSS font and its ascent. Verdana
// first (the face asked for), then any bold sans-serif face the browser has. Returns the line height.
// JavaScript: the formatter would take it for C++.
// clang-format off
EM_JS(int, OpenCanvasFont, (const char* face, int weight, int height), {
    const canvas = document.createElement('canvas');
    // Every line is read back: the browser keeps this canvas in memory rather than on the GPU.
    const context = canvas.getContext('2d', {willReadFrequently: true});
    if (!context)
        return 0;
    const family = '"' + UTF8ToString(face) + '", Verdana, "DejaVu Sans", Arial, Helvetica, sans-serif';
    const fontAt = function(size) { return weight + ' ' + size + 'px ' + family; };
    const cellOf = function(size) {
        context.font = fontAt(size);
        const m = context.measureText('Mg');
        return {ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent};
    };
    // A positive height is the cell (ascent plus descent), a negative one the em size.
    let size = Math.abs(height) || 16;
    if (height > 0) {
        const probe = cellOf(100);
        const cell = probe.ascent + probe.descent;
        if (cell > 0)
            size = Math.max(1, Math.round(100 * height / cell));
    }
    const metrics = cellOf(size);
    Module['zorvexText'] = {canvas: canvas, context: context, font: fontAt(size), ascent: Math.round(metrics.ascent),
                            height: Math.max(1, Math.round(metrics.ascent + metrics.descent))};
    return Module['zorvexText'].height;
});

EM_JS(int, MeasureCanvasLine, (const char* text), {
    const t = Module['zorvexText'];
    t.context.font = t.font;
    return Math.ceil(t.context.measureText(UTF8ToString(text)).width);
});

// Draws the line into a canvas of width x height and copies it to `bgra` as B, G, R, A bytes.
EM_JS(void, DrawCanvasLine, (const char* text, int width, int height, uint8_t* bgra), {
    const t = Module['zorvexText'];
    t.canvas.width = width;
    t.canvas.height = height;
    const c = t.context;
    c.clearRect(0, 0, width, height);
    c.font = t.font;
    c.fillStyle = '#ffffff';
    c.textBaseline = 'alphabetic';
    c.fillText(UTF8ToString(text), 0, t.ascent);
    const rgba = c.getImageData(0, 0, width, height).data;
    // White text: only the coverage (alpha) carries anything.
    for (let i = 0; i < rgba.length; i += 4) {
        HEAPU8[bgra + i] = 255;
        HEAPU8[bgra + i + 1] = 255;
        HEAPU8[bgra + i + 2] = 255;
        HEAPU8[bgra + i + 3] = rgba[i + 3];
    }
});
// clang-format on

class CanvasTextRaster final : public TextRaster {
public:
    explicit CanvasTextRaster(int lineHeight) : lineHeight_(lineHeight) {}
    ~CanvasTextRaster() override
    {
        EM_ASM({ delete Module['zorvexText']; });
    }

    int LineHeight() const override { return lineHeight_; }

    bool RenderLine(const std::string& utf8, TextLinePixels& pixels) override
    {
        const int width = MeasureCanvasLine(utf8.c_str());
        if (width <= 0)
            return false;
        pixels.width = width;
        pixels.height = lineHeight_;
        pixels.bgra.resize(size_t(width) * size_t(lineHeight_) * 4);
        DrawCanvasLine(utf8.c_str(), width, lineHeight_, pixels.bgra.data());
        return true;
    }

private:
    int lineHeight_;
};

}  // namespace

std::unique_ptr<TextRaster> CreateTextRaster(int height, int weight, const std::string& face,
                                             const std::string& fallback)
{
    const int lineHeight = OpenCanvasFont(face.c_str(), weight > 0 ? weight : 400, height);
    if (lineHeight <= 0) {
        platform::Warning(face, "the browser cannot draw text on a canvas", fallback);
        return nullptr;
    }
    return std::make_unique<CanvasTextRaster>(lineHeight);
}

}  // namespace gfx
