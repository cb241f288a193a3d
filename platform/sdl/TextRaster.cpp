// The desktop's text raster: SDL_ttf rendering the file that stands for a face.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/TextRaster.h"
#include "platform/sdl/FontMatch.h"
#include "platform/Warning.h"

namespace gfx {

namespace {

class TtfTextRaster final : public TextRaster {
public:
    explicit TtfTextRaster(TTF_Font* font) : font_(font) {}
    ~TtfTextRaster() override
    {
        TTF_CloseFont(font_);
        TTF_Quit();
    }

    int LineHeight() const override { return TTF_FontHeight(font_); }

    bool RenderLine(const std::string& utf8, TextLinePixels& pixels) override
    {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        if (!surface)
            return false;
        pixels.width = surface->w;
        pixels.height = surface->h;
        // ARGB8888 is B, G, R, A in memory, as our textures hold it; only the row pitch may differ.
        pixels.bgra.resize(size_t(surface->w) * surface->h * 4);
        for (int row = 0; row < surface->h; ++row)
            std::memcpy(&pixels.bgra[size_t(row) * surface->w * 4],
                        static_cast<const uint8_t*>(surface->pixels) + size_t(row) * surface->pitch,
                        size_t(surface->w) * 4);
        SDL_FreeSurface(surface);
        return true;
    }

private:
    TTF_Font* font_;
};

}  // namespace

std::unique_ptr<TextRaster> CreateTextRaster(int height, int weight, const std::string& face,
                                             const std::string& fallback)
{
    FontFile file;
    if (!MatchFace(face, weight, file)) {
        platform::Warning(face, "no installed font matches", fallback);
        return nullptr;
    }
    if (TTF_Init() != 0) {
        platform::Warning(file.path, std::string("cannot start the font renderer: ") + TTF_GetError(), fallback);
        return nullptr;
    }
    // A positive height is the cell height (ascent plus descent), a negative one the em size.
    const int em = height < 0 ? -height : (height > 0 ? height : 16);
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), em, file.index);
    if (!font) {
        platform::Warning(file.path, std::string("cannot open the font: ") + TTF_GetError(), fallback);
        TTF_Quit();
        return nullptr;
    }
    if (height > 0) {
        const int cell = TTF_FontHeight(font);
        if (cell > 0 && cell != height)
            TTF_SetFontSize(font, std::max(1, int(std::lround(double(em) * height / cell))));
    }
    if (file.needsBold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return std::make_unique<TtfTextRaster>(font);
}

}  // namespace gfx
