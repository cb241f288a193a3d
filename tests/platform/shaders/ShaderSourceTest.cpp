// Every technique of every shipped effect, in the desktop's and the browser's form, compiled and
// linked by glslangValidator: a shader that only one of the two drivers would refuse fails here,
// not on a machine that happens to have that driver.
#include "platform/EffectFile.h"
#include "platform/ShaderSource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using gfx::ShaderDialect;

struct Dialect {
    ShaderDialect dialect;
    const char* name;
    const char* folder;
};
const Dialect Dialects[] = {{ShaderDialect::Glsl330, "GLSL 3.30 core", "glsl330"},
                            {ShaderDialect::GlslEs300, "GLSL ES 3.00", "essl300"}};

struct Verdict {
    bool ok = false;
    std::string log;       // glslang's output: each file's name, then what it found in it
    bool remarks = false;  // the log says more than the files' names
};

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the technique's two stages as `base`.vert and `base`.frag (glslang picks the stage by
// the extension and the language by each file's #version) and compiles and links them.
Verdict Validate(const std::string& base, ShaderDialect dialect, const std::string& shared,
                 const std::string& vertexShader, const std::string& pixelShader)
{
    const std::string vert = base + ".vert", frag = base + ".frag";
    WriteFile(vert, gfx::StageSource(dialect, true, shared, vertexShader));
    WriteFile(frag, gfx::StageSource(dialect, false, shared, pixelShader));
    const std::string command = "'" GLSLANG_VALIDATOR "' -l '" + vert + "' '" + frag + "' 2>&1";
    Verdict verdict;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        verdict.log = "cannot run " GLSLANG_VALIDATOR;
        return verdict;
    }
    std::string output;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    verdict.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        verdict.remarks |= !line.empty() && line != vert && line != frag;
    verdict.log = output;
    return verdict;
}

std::string Where(const std::string& effect, const std::string& technique, const Dialect& dialect)
{
    return effect + ", technique " + technique + ", " + dialect.name;
}

TEST(ShippedShaders, EveryTechniqueCompilesAndLinksInBothDialects)
{
    // The stages stay in the build tree after the run, for a look at what a driver is given.
    const std::filesystem::path stages = SHADER_STAGES_DIR;
    std::filesystem::remove_all(stages);
    for (const Dialect& d : Dialects)
        std::filesystem::create_directories(stages / d.folder);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZORVEX_BIN_DIR "/Data"))
        if (entry.path().extension() == ".fo")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no effect file in " ZORVEX_BIN_DIR "/Data";

    size_t techniques = 0, stagesChecked = 0, failed = 0, warned = 0;
    for (const std::filesystem::path& file : files) {
        const std::string effect = file.filename().string();
        gfx::EffectDesc desc;
        std::string reason;
        if (!gfx::ReadEffectFile(file.string(), desc, reason)) {
            ADD_FAILURE() << effect << ": " << reason;
            continue;
        }
        for (const gfx::EffectTechnique& t : desc.techniques) {
            ++techniques;
            for (const Dialect& d : Dialects) {
                const std::string base = (stages / d.folder / (file.stem().string() + "." + t.name)).string();
                const Verdict verdict = Validate(base, d.dialect, desc.shared, t.vertexShader, t.pixelShader);
                stagesChecked += 2;
                EXPECT_TRUE(verdict.ok) << Where(effect, t.name, d) << " (glslang's N:L is string N, line L; "
                                        << "string 1 is Shared, 2 the stage's own code):\n"
                                        << verdict.log;
                failed += verdict.ok ? 0 : 1;
                if (verdict.ok && verdict.remarks) {
                    ++warned;
                    std::printf("%s:\n%s", Where(effect, t.name, d).c_str(), verdict.log.c_str());
                }
            }
        }
    }
    std::printf(
        "glslangValidator: %zu stages checked (%zu techniques of %zu effects, in %zu dialects each): "
        "%zu pairs failed, %zu passed with warnings\n",
        stagesChecked, techniques, files.size(), std::size(Dialects), failed, warned);
}

// The check itself: a fault in either stage, in one dialect only, or between the two stages fails
// it, and names what glslang found.
TEST(ShaderCheck, FailsOnBrokenStages)
{
    struct Case {
        const char* name;
        const char* vertexShader;
        const char* pixelShader;
        bool desktopOk, webOk;
        const char* message;  // in glslang's log when it fails
    };
    const char* const vertex =
        "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); "
        "uv = inTexCoord.xy; }";
    const char* const pixel = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    // clang-format off
    const Case cases[] = {
        {"sound", vertex, pixel, true, true, ""},
        {"undeclared name in the pixel shader", vertex,
         "in vec2 uv; out vec4 outColor; void main() { outColor = undeclaredThing; }", false, false,
         "undeclaredThing"},
        {"syntax error in the vertex shader",
         "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition) uv = inTexCoord.xy; }", pixel,
         false, false, "syntax error"},
        // GLSL ES converts no int to float by itself: the desktop takes this, WebGL does not.
        {"implicit int to float",
         "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); float one = 1; "
         "uv = inTexCoord.xy * one; }", pixel, true, false, "cannot convert"},
        {"stages disagree on a varying's type", vertex,
         "in vec3 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv.xy); }", false, false,
         "Types must match"},
    };
    // clang-format on
    const TempFolder folder;
    for (const Case& c : cases)
        for (const Dialect& d : Dialects) {
            const Verdict verdict = Validate(folder / d.folder, d.dialect, "uniform sampler2D g_Texture;",
                                             c.vertexShader, c.pixelShader);
            const bool expected = d.dialect == ShaderDialect::Glsl330 ? c.desktopOk : c.webOk;
            EXPECT_EQ(verdict.ok, expected) << c.name << ", " << d.name << ":\n" << verdict.log;
            if (!expected) {
                EXPECT_NE(verdict.log.find(c.message), std::string::npos) << c.name << ", " << d.name << ":\n"
                                                                          << verdict.log;
            }
        }
}

}  // namespace
