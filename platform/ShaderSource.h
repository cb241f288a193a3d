#pragma once
// The GLSL a driver compiles for one stage of an effect technique: the preludes every stage
// starts with, then the file's Shared text, then the stage's own code. Either form can be made on
// any build, so the shaders of both can be checked anywhere.
#include <string>

namespace gfx {

// Desktop OpenGL takes GLSL 3.30 core; WebGL 2 takes GLSL ES 3.00.
enum class ShaderDialect { Glsl330, GlslEs300 };

// Source string 1 is `shared` and 2 the stage's own `code`, so compiler logs point into the
// file's texts.
std::string StageSource(ShaderDialect dialect, bool vertex, const std::string& shared, const std::string& code);

}  // namespace gfx
