// Text: each line is rendered once into a texture (TextRaster) and drawn as a quad.
#include <string_view>
#include <unordered_map>

#include "platform/EffectPass.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsEffect.h"
#include "Common/TextCodePage.h"
#include "platform/TextRaster.h"

namespace gfx {

namespace {

// Lines rendered at most before the cache starts afresh; the demo draws a handful per frame.
constexpr size_t MaxCachedLines = 256;

// Lets cache_ be searched with a std::u16string_view, without building a string for each line
// drawn. That takes is_transparent here and std::equal_to<> in the map, and works because the
// standard library hashes a string and a view of the same characters alike.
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
    technique.states = {{RenderState::ZEnable, 0},
                        {RenderState::ZWriteEnable, 0},
                        {RenderState::CullMode, CullNone},
                        {RenderState::AlphaBlendEnable, 1},
                        {RenderState::BlendOp, BlendOpAdd},
                        {RenderState::SrcBlend, BlendSrcAlpha},
                        {RenderState::DestBlend, BlendInvSrcAlpha}};
    desc.techniques.push_back(technique);
    EffectSampler sampler;
    sampler.name = "g_Texture";
    sampler.addressU = sampler.addressV = SamplerAddress::Clamp;
    desc.samplers.push_back(sampler);
    return desc;
}

class GlFont final : public Font {
public:
    // lineHeight_ reads the member raster_, since the parameter is already moved from; raster_
    // must therefore stay declared before lineHeight_.
    GlFont(GlDevice& device, std::unique_ptr<TextRaster> raster, std::unique_ptr<Effect> effect)
        : device_(device), raster_(std::move(raster)), effect_(std::move(effect)), lineHeight_(raster_->LineHeight())
    {
    }

    ~GlFont() override { cache_.clear(); }

    int DrawText(const std::u16string& text, const Rect& rect, uint32_t format, uint32_t colour) override
    {
        if (text.empty())
            return 0;
        // Lines: the whole text when single-line, else split at line feeds (CR LF too).
        std::vector<std::u16string_view>& lines = lines_;  // kept between calls: no allocation per frame
        lines.clear();
        std::u16string_view rest = text;
        // "a\r\nb" gives "a" and "b". A trailing line feed adds an empty last line, which draws
        // nothing but still counts in the height.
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
        // With a rectangle from 100 to 200 and two lines of 20, y starts at 160 for bottom, 130
        // for centred and 100 otherwise, and the call returns 100, 70 and 40. Bottom wins when
        // both flags are set.
        int y = rect.top;
        if (format & DtBottom)
            y = rect.bottom - total;
        else if (format & DtVCenter)
            y = rect.top + (rect.bottom - rect.top - total) / 2;
        const int top = y;

        if (!(format & DtNoClip))
            device_.SetClipRect(&rect);
        const VertexFormat savedFormat = device_.GetFVF();
        // The colour is packed as 0xAARRGGBB: 0x80FF4000 becomes red 1, green 0.251, blue 0, alpha
        // 0.502.
        effect_->SetVector("g_Colour", {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                                        float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f});
        {  // the pass ends before the vertex format and the clip are restored
            const EffectPass pass(*effect_);
            device_.SetFVF(VertexFormat::XyzrhwTex1);
            for (size_t i = 0; i < count; ++i, y += lineHeight_) {
                // The reference holds only until the next Render call, which may clear the cache,
                // so the line is drawn before the loop goes on.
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
                // Each vertex is x, y, z, 1/w, u, v, in the order top left, top right, bottom
                // left, bottom right that a two-triangle strip needs.
                const float quad[4][6] = {
                    {x0, y0, 0, 1, 0, 0}, {x1, y0, 0, 1, 1, 0}, {x0, y1, 0, 1, 0, 1}, {x1, y1, 0, 1, 1, 1}};
                effect_->SetTexture("g_Texture", line.texture.get());
                effect_->CommitChanges();
                device_.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof quad[0]);
            }
        }
        device_.SetFVF(savedFormat);
        if (!(format & DtNoClip))
            device_.SetClipRect(nullptr);
        // The height of the text drawn, or for bottom/centred text the offset of its bottom from
        // the rectangle's top.
        return (format & (DtBottom | DtVCenter)) ? top - rect.top + total : total;
    }

private:
    struct Line {
        std::unique_ptr<GlTexture> texture;  // null for an empty line
        int width = 0;
        int height = 0;
    };

    // At the limit the whole cache is dropped, not single entries, so a frame with more than 256
    // different lines renders some of them again each time.
    const Line& Render(std::u16string_view text)
    {
        if (auto found = cache_.find(text); found != cache_.end())
            return found->second;
        if (cache_.size() >= MaxCachedLines)
            cache_.clear();
        // The entry goes in before rendering, so an empty line or one that fails to render is
        // remembered with a null texture and not tried again until the cache is cleared. The key
        // is a copy because text points into the caller's string.
        Line& line = cache_[std::u16string(text)];
        if (text.empty())
            return line;
        TextLinePixels pixels;
        if (!raster_->RenderLine(common::Utf16ToUtf8(text), pixels))
            return line;
        line.width = pixels.width;
        line.height = pixels.height;
        line.texture = GlTexture::Create(device_, uint32_t(pixels.width), uint32_t(pixels.height), 1, Pool::Managed,
                                         Format::A8R8G8B8);
        if (line.texture)
            line.texture->Upload(0, pixels.bgra.data());
        return line;
    }

    GlDevice& device_;
    std::unique_ptr<TextRaster> raster_;
    std::unique_ptr<Effect> effect_;
    int lineHeight_;
    std::unordered_map<std::u16string, Line, TextHash, std::equal_to<>> cache_;
    std::vector<std::u16string_view> lines_;
};

}  // namespace

// Null when either the raster or the effect cannot be made. The device must really be a GlDevice,
// as the cast is unchecked, and must outlive the font, which keeps a reference to it.
std::unique_ptr<Font> CreateFont(Device& device, int height, int weight, const std::string& face,
                                 const std::string& fallback)
{
    std::unique_ptr<TextRaster> raster = CreateTextRaster(height, weight, face, fallback);
    if (!raster)
        return nullptr;
    auto& glDevice = static_cast<GlDevice&>(device);
    auto effect = CreateEffect(glDevice, TextEffect(), "text effect", fallback);
    if (!effect)
        return nullptr;
    return std::make_unique<GlFont>(glDevice, std::move(raster), std::move(effect));
}

}  // namespace gfx
