#include "platform/ShaderSource.h"

#include <regex>

namespace gfx {

namespace {

// What every stage starts with: the target size the device keeps current, so pre-transformed
// (Direct3D pixel) coordinates can be mapped to clip space. Effects are written in GLSL 3.30 core;
// WebGL 2 takes the same code as GLSL ES 3.00 once precisions are declared.
const char* const DesktopPrelude =
    "#version 330 core\n"
    "layout(std140) uniform GfxTarget { vec4 gfxTargetSize; };\n";
const char* const WebPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "layout(std140) uniform GfxTarget { vec4 gfxTargetSize; };\n";

const char* const VertexPrelude =
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec4 inTexCoord;\n"
    "// Direct3D pixel coordinates (pixel centres on integers, y down) with z and 1/w.\n"
    "vec4 PretransformedToClip(vec4 xyzrhw)\n"
    "{\n"
    "    float w = xyzrhw.w > 0.0 ? 1.0 / xyzrhw.w : 1.0;\n"
    "    vec2 ndc = vec2((xyzrhw.x + 0.5) * 2.0 / gfxTargetSize.x - 1.0,\n"
    "                    1.0 - (xyzrhw.y + 0.5) * 2.0 / gfxTargetSize.y);\n"
    "    return vec4(ndc * w, xyzrhw.z * w, w);\n"
    "}\n";

// WebGL has no clip control: the effect's vertex code runs as a function of its own, and the
// real main turns its Direct3D-style position into OpenGL's: y flipped, so the first row in
// memory is the top of the picture, and depth 0..1 mapped onto -1..1.
const char* const WebVertexEpilogue =
    "void main()\n"
    "{\n"
    "    gfxEffectMain();\n"
    "    gl_Position.y = -gl_Position.y;\n"
    "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "}\n";

std::string RenameMain(const std::string& code)
{
    return std::regex_replace(code, std::regex("\\bmain(\\s*\\()"), "gfxEffectMain$1");
}

}  // namespace

std::string StageSource(ShaderDialect dialect, bool vertex, const std::string& shared, const std::string& code)
{
    const bool web = dialect == ShaderDialect::GlslEs300;
    std::string source = web ? WebPrelude : DesktopPrelude;
    if (vertex)
        source += VertexPrelude;
    if (web && vertex) {
        source += "#line 1 1\n" + RenameMain(shared) + "\n#line 1 2\n" + RenameMain(code) + "\n";
        return source + "#line 1 3\n" + WebVertexEpilogue;
    }
    source += "#line 1 1\n" + shared + "\n#line 1 2\n" + code + "\n";
    return source;
}

}  // namespace gfx
