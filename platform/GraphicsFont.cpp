// Text through SDL_ttf: each line is rendered once into a texture and drawn as a quad.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsEffect.h"
#include "Common/TextCodePage.h"
#include "platform/Warning.h"

namespace gfx {

namespace {

// Lines rendered at most before the cache starts afresh; the demo draws a handful per frame.
constexpr size_t MaxCachedLines = 256;

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

EffectDesc TextEffect()
{
    EffectDesc desc;
    desc.shared = "uniform vec4 g_Colour; uniform sampler2D g_Texture;";
    EffectTechnique technique;
    technique.name = "Text";
    technique.vertexShader =
        "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    technique.pixelShader =
        "in vec2 uv; out vec4 outColor;"
        "void main() { outColor = vec4(g_Colour.rgb, g_Colour.a * texture(g_Texture, uv).a); }";
    technique.states = {{RenderState::ZEnable, 0},          {RenderState::ZWriteEnable, 0},
                        {RenderState::CullMode, CullNone},  {RenderState::AlphaBlendEnable, 1},
                        {RenderState::BlendOp, BlendOpAdd}, {RenderState::SrcBlend, BlendSrcAlpha},
                        {RenderState::DestBlend, BlendInvSrcAlpha}};
    desc.techniques.push_back(technique);
    EffectSampler sampler;
    sampler.name = "g_Texture";
    sampler.addressU = sampler.addressV = SamplerAddress::Clamp;
    desc.samplers.push_back(sampler);
    return desc;
}

struct FontFile {
    std::string path;
    int index = 0;
    bool needsBold = false;  // the closest face is lighter than asked: embolden it
};

bool MatchFaceInConfig(const std::string& face, int weight, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Windows weights (400 normal, 700 bold) are OpenType weights.
    const int wanted = FcWeightFromOpenType(weight > 0 ? weight : 400);
    FcPatternAddInteger(pattern, FC_WEIGHT, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int matched = FC_WEIGHT_REGULAR;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
        file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matched);
    file.needsBold = wanted >= FC_WEIGHT_DEMIBOLD && matched < FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
    return found;
}

// Fontconfig is needed only to find the file: it is started for the match and finalised right
// after, so none of its configuration outlives the lookup.
bool MatchFace(const std::string& face, int weight, FontFile& file)
{
    if (!FcInit())
        return false;
    const bool found = MatchFaceInConfig(face, weight, file);
    FcFini();
    return found;
}

class GlFont final : public Font {
public:
    GlFont(GlDevice& device, TTF_Font* font, std::unique_ptr<Effect> effect)
        : device_(device), font_(font), effect_(std::move(effect)), lineHeight_(TTF_FontHeight(font))
    {
    }

    ~GlFont() override
    {
        cache_.clear();
        TTF_CloseFont(font_);
        TTF_Quit();
    }

    int DrawText(const std::u16string& text, const Rect& rect, uint32_t format, uint32_t colour) override
    {
        if (text.empty())
            return 0;
        // Lines: the whole text when single-line, else split at line feeds (CR LF too).
        std::vector<std::u16string_view>& lines = lines_;  // kept between calls: no allocation per frame
        lines.clear();
        std::u16string_view rest = text;
        for (;;) {
            const size_t end = (format & DtSingleLine) ? std::u16string_view::npos : rest.find(u'\n');
            std::u16string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == u'\r')
                line.remove_suffix(1);
            lines.push_back(line);
            if (end == std::u16string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }

        const size_t count = lines.size();
        const int total = int(count) * lineHeight_;
        int y = rect.top;
        if (format & DtBottom)
            y = rect.bottom - total;
        else if (format & DtVCenter)
            y = rect.top + (rect.bottom - rect.top - total) / 2;
        const int top = y;

        if (!(format & DtNoClip))
            device_.SetClipRect(&rect);
        const VertexFormat savedFormat = device_.GetFVF();
        effect_->SetVector("g_Colour", {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                                        float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f});
        effect_->Begin(nullptr, 0);
        effect_->BeginPass(0);
        device_.SetFVF(VertexFormat::XyzrhwTex1);
        for (size_t i = 0; i < count; ++i, y += lineHeight_) {
            const Line& line = Render(lines[i]);
            if (!line.texture)
                continue;
            int x = rect.left;
            if (format & DtRight)
                x = rect.right - line.width;
            else if (format & DtCenter)
                x = rect.left + (rect.right - rect.left - line.width) / 2;
            // Texels land exactly on pixels: edges half a pixel before the centres.
            const float x0 = float(x) - 0.5f, y0 = float(y) - 0.5f;
            const float x1 = x0 + float(line.width), y1 = y0 + float(line.height);
            const float quad[4][6] = {
                {x0, y0, 0, 1, 0, 0}, {x1, y0, 0, 1, 1, 0}, {x0, y1, 0, 1, 0, 1}, {x1, y1, 0, 1, 1, 1}};
            effect_->SetTexture("g_Texture", line.texture.get());
            effect_->CommitChanges();
            device_.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof quad[0]);
        }
        effect_->EndPass();
        effect_->End();
        device_.SetFVF(savedFormat);
        if (!(format & DtNoClip))
            device_.SetClipRect(nullptr);
        // Like Direct3D's font: the height, or for bottom/centred text the offset to its bottom.
        return (format & (DtBottom | DtVCenter)) ? top - rect.top + total : total;
    }

private:
    struct Line {
        std::unique_ptr<GlTexture> texture;  // null for an empty line
        int width = 0;
        int height = 0;
    };

    const Line& Render(std::u16string_view text)
    {
        if (auto found = cache_.find(text); found != cache_.end())
            return found->second;
        if (cache_.size() >= MaxCachedLines)
            cache_.clear();
        Line& line = cache_[std::u16string(text)];
        if (text.empty())
            return line;
        const std::string utf8 = common::Utf16ToUtf8(text);
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        if (!surface)
            return line;
        line.width = surface->w;
        line.height = surface->h;
        line.texture = GlTexture::Create(device_, uint32_t(surface->w), uint32_t(surface->h), 1, Pool::Managed,
                                         Format::A8R8G8B8);
        if (line.texture) {
            // ARGB8888 is B, G, R, A in memory, as our textures hold it; only the row pitch may differ.
            std::vector<uint8_t> packed(size_t(surface->w) * surface->h * 4);
            for (int row = 0; row < surface->h; ++row)
                std::memcpy(&packed[size_t(row) * surface->w * 4],
                            static_cast<const uint8_t*>(surface->pixels) + size_t(row) * surface->pitch,
                            size_t(surface->w) * 4);
            line.texture->Upload(0, packed.data());
        }
        SDL_FreeSurface(surface);
        return line;
    }

    GlDevice& device_;
    TTF_Font* font_;
    std::unique_ptr<Effect> effect_;
    int lineHeight_;
    std::unordered_map<std::u16string, Line, TextHash, std::equal_to<>> cache_;
    std::vector<std::u16string_view> lines_;
};

}  // namespace

std::unique_ptr<Font> CreateFont(Device& device, int height, int weight, const std::string& face)
{
    FontFile file;
    if (!MatchFace(face, weight, file)) {
        platform::Warning(face, "no installed font matches");
        return nullptr;
    }
    if (TTF_Init() != 0) {
        platform::Warning(file.path, std::string("cannot start the font renderer: ") + TTF_GetError());
        return nullptr;
    }
    // A positive height is the cell height (ascent plus descent), a negative one the em size.
    const int em = height < 0 ? -height : (height > 0 ? height : 16);
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), em, file.index);
    if (!font) {
        platform::Warning(file.path, std::string("cannot open the font: ") + TTF_GetError());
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
    auto& glDevice = static_cast<GlDevice&>(device);
    auto effect = CreateEffect(glDevice, TextEffect(), "text effect");
    if (!effect) {
        TTF_CloseFont(font);
        TTF_Quit();
        return nullptr;
    }
    return std::make_unique<GlFont>(glDevice, font, std::move(effect));
}

}  // namespace gfx
