/*
 * Builds effects from shader techniques and runs them on the device as single-pass draws.
 * CreateEffect links one program per technique, and FindParameters then gathers their uniforms
 * into one table by name, which has to happen before values are set. A caller picks a technique
 * and goes through Begin, BeginPass, the draws, EndPass and End. Uniform values reach the programs
 * at once, textures wait for BeginPass or CommitChanges, and End restores the render states that
 * Begin saved.
 */
#include "platform/GraphicsEffect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/GraphicsDevice.h"
#include "platform/ShaderSource.h"
#include "platform/Warning.h"

namespace gfx {

namespace {

// The shaders' language on this build.
#ifdef __EMSCRIPTEN__
constexpr ShaderDialect BuildDialect = ShaderDialect::GlslEs300;
#else
// Decides the dialect in which StageSource writes both stages of each technique.
constexpr ShaderDialect BuildDialect = ShaderDialect::Glsl330;
#endif

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log. At least
    // one character is kept so that the string always has a terminator for the strlen below, which
    // then trims it off.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Returns 0 on failure, and only then fills in the log. On success the caller owns the shader.
GLuint CompileShader(GLenum stage, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// 0 with the driver's log when the technique does not build.
GLuint BuildProgram(const EffectDesc& desc, const EffectTechnique& technique, std::string& reason)
{
    const std::string where = "technique " + technique.name + ": ";
    std::string log;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER,
                                        StageSource(BuildDialect, true, desc.shared, technique.vertexShader), log);
    if (!vertex) {
        reason = where + "vertex shader: " + log;
        return 0;
    }
    const GLuint pixel = CompileShader(GL_FRAGMENT_SHADER,
                                       StageSource(BuildDialect, false, desc.shared, technique.pixelShader), log);
    if (!pixel) {
        glDeleteShader(vertex);
        reason = where + "pixel shader: " + log;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, pixel);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects. While attached they are only marked
    // for deletion, and they go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        reason = where + "link: " + ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    // Ties the block to the binding point where SetRenderTarget puts the current target's size. A
    // program that does not use the block has no index for it, which is no error.
    const GLuint block = glGetUniformBlockIndex(program, "GfxTarget");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, TargetBlockBinding);
    return program;
}

// A sampler of another type counts as a plain uniform here: it gets no texture unit, and
// SetTexture ignores it.
bool IsSamplerType(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_1D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE;
}

// OpenGL packs the filter within a level and the one between levels into a single value. Linear
// with a mip filter of Point gives GL_LINEAR_MIPMAP_NEAREST, and a mip filter of None keeps
// sampling to the base level.
GLint MinFilter(const EffectSampler& s)
{
    const bool linear = s.filter == SamplerFilter::Linear;
    switch (s.mipFilter) {
    case SamplerFilter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case SamplerFilter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case SamplerFilter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return GL_NEAREST;
}

GLint Wrap(SamplerAddress address)
{
    switch (address) {
    case SamplerAddress::Wrap: return GL_REPEAT;
    case SamplerAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case SamplerAddress::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

struct Technique {
    std::string name;
    GLuint program = 0;
    // Set in this order by BeginPass; they stay in force until End.
    std::vector<std::pair<RenderState, uint32_t>> states;
};

// A uniform by name, with its location and type in each technique's program.
struct Parameter {
    // The defaults stand for a program that lacks the uniform: type 0 matches no case in Upload,
    // so nothing is sent.
    struct Slot {
        GLint location = -1;
        GLenum type = 0;
    };
    std::string name;
    std::vector<Slot> slots;  // one per technique
    // Samplers only:
    bool isSampler = false;
    // The same in every program, so one binding serves whichever technique is current.
    uint32_t unit = 0;
    std::vector<GLuint> samplers;  // per technique: the file's settings, or the technique's own
    // Borrowed, not owned: the texture has to outlive its use here, as each BindTextures call
    // reads the pointer again.
    const GlTexture* texture = nullptr;
};

class GlEffect final : public Effect {
public:
    // Takes over the programs, which the destructor deletes. The parameter table is still empty,
    // so FindParameters has to run before the effect is used.
    GlEffect(GlDevice& device, std::vector<Technique> techniques, std::string source, std::string fallback)
        : device_(device), techniques_(std::move(techniques)), source_(std::move(source)),
          fallback_(std::move(fallback))
    {
    }
    ~GlEffect() override
    {
        for (const Technique& t : techniques_) {
            // The device remembers the current program by name, so it has to let go before the
            // name is freed for reuse.
            if (device_.CurrentProgram() == t.program)
                device_.UseProgram(0);
            glDeleteProgram(t.program);
        }
        for (const GLuint sampler : samplerObjects_)
            glDeleteSamplers(1, &sampler);
    }

    // Collects the active uniforms of every program and gives each sampler a texture unit.
    void FindParameters(const EffectDesc& desc)
    {
        for (size_t t = 0; t < techniques_.size(); ++t) {
            const GLuint program = techniques_[t].program;
            GLint count = 0;
            glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
            for (GLint i = 0; i < count; ++i) {
                char name[256];
                GLsizei length = 0;
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
                const GLint location = glGetUniformLocation(program, name);
                if (location < 0)
                    continue;  // lives in a uniform block
                // OpenGL reports an array as "name[0]"; cutting at the bracket lets callers use
                // the plain name.
                if (char* bracket = std::strchr(name, '['))
                    *bracket = '\0';  // an array is set through its first element
                // The reference lasts only until the next Find, which may grow the vector and move
                // its elements.
                Parameter& p = Find(name);
                p.slots[t] = {location, type};
                // Only the first program that has the sampler assigns a unit. If technique 0 uses
                // A and technique 1 uses A and B, A gets unit 0 and B unit 1 in both.
                if (IsSamplerType(type) && !p.isSampler) {
                    p.isSampler = true;
                    p.unit = samplerCount_++;
                    MakeSamplers(p, desc);
                }
                // Runs for each program, not just the one that assigned the unit, because every
                // program holds its own uniform values.
                if (p.isSampler)
                    glProgramUniform1i(program, location, GLint(p.unit));
            }
        }
    }

    // A technique the file lacks leaves no technique chosen: the passes that follow draw
    // nothing rather than drawing with the previous technique.
    bool SetTechnique(const char* name) override
    {
        for (size_t t = 0; t < techniques_.size(); ++t)
            if (techniques_[t].name == name) {
                current_ = t;
                return true;
            }
        current_ = NoTechnique;
        // Once per effect: the draws that ask for it come every frame.
        if (!warned_)
            platform::Warning(source_, std::string("no technique \"") + name + "\"", fallback_);
        warned_ = true;
        return false;
    }

    // Copies the device's whole state table, so End can undo whatever the technique or the caller
    // changes in between.
    void Begin(uint32_t* passes, uint32_t) override
    {
        if (passes)
            *passes = 1;
        saved_ = device_.GetRenderStates();
    }

    // Without a technique, program 0 makes the device drop the draws that follow.
    void BeginPass(uint32_t) override
    {
        if (current_ == NoTechnique) {
            device_.UseProgram(0);
            return;
        }
        const Technique& technique = techniques_[current_];
        device_.UseProgram(technique.program);
        for (const auto& [state, value] : technique.states)
            device_.SetRenderState(state, value);
        BindTextures();
    }

    // Uniform values are already in the programs, so only textures changed during the pass are
    // left to bind.
    void CommitChanges() override { BindTextures(); }

    void EndPass() override { device_.UseProgram(0); }

    // States that still have their saved value cost nothing, since the device skips them.
    void End() override
    {
        for (uint32_t s = 0; s < RenderStateCount; ++s)
            device_.SetRenderState(RenderState(s), saved_[s]);
    }

    void SetVector(const char* name, const Vector4& value) override
    {
        const float v[4] = {value.x, value.y, value.z, value.w};
        Upload(name, v);
    }

    // Sent without transposing, so each row of the matrix becomes a column in the shader. A row
    // vector times the matrix here is thus the matrix times a column vector there.
    void SetMatrix(const char* name, const Matrix& value) override { Upload(name, &value.m[0][0]); }

    void SetFloat(const char* name, float value) override
    {
        // A vector uniform set this way receives the number followed by zeros.
        const float v[4] = {value, 0.0f, 0.0f, 0.0f};
        Upload(name, v);
    }

    // Only remembers the texture; it is bound by the next BeginPass or CommitChanges. A null
    // texture is allowed and samples as opaque black.
    void SetTexture(const char* name, Texture* texture) override
    {
        if (Parameter* p = Lookup(name); p && p->isSampler)
            p->texture = static_cast<const GlTexture*>(texture);
    }

private:
    Parameter& Find(const char* name)
    {
        if (Parameter* p = Lookup(name))
            return *p;
        Parameter& p = parameters_.emplace_back();
        p.name = name;
        // One slot per technique, including those whose program lacks the uniform, so a
        // technique's index is valid in each parameter.
        p.slots.resize(techniques_.size());
        return p;
    }

    Parameter* Lookup(const char* name)
    {
        for (Parameter& p : parameters_)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    // The last settings of that name in the list win; without any, Direct3D's defaults.
    static const EffectSampler* SettingsFor(const std::string& name, const std::vector<EffectSampler>& samplers)
    {
        const EffectSampler* found = nullptr;
        for (const EffectSampler& s : samplers)
            if (s.name == name)
                found = &s;
        return found;
    }

    // Each technique starts with the sampler made from the file-wide settings, and one with its
    // own settings for that name replaces it. The indices agree because CreateEffect builds the
    // techniques in the order of desc.
    void MakeSamplers(Parameter& p, const EffectDesc& desc)
    {
        const EffectSampler* shared = SettingsFor(p.name, desc.samplers);
        const GLuint fromFile = MakeSampler(shared ? *shared : EffectSampler{});
        p.samplers.assign(techniques_.size(), fromFile);
        for (size_t t = 0; t < techniques_.size(); ++t)
            if (const EffectSampler* own = SettingsFor(p.name, desc.techniques[t].samplers))
                p.samplers[t] = MakeSampler(*own);
    }

    GLuint MakeSampler(const EffectSampler& settings)
    {
        GLuint sampler = 0;
        glCreateSamplers(1, &sampler);
        samplerObjects_.push_back(sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(settings));
        // Magnification never uses smaller levels, so the mip filter plays no part.
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            settings.filter == SamplerFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Wrap(settings.addressU));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Wrap(settings.addressV));
        // Optional: without the extension the sampler stays isotropic.
        if (settings.maxAnisotropy > 1 && device_.MaxAnisotropy() > 1.0f)
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                std::min(float(settings.maxAnisotropy), device_.MaxAnisotropy()));
        return sampler;
    }

    // Values go straight into every program that has the uniform; a value of the wrong kind
    // for the uniform's type is ignored.
    void Upload(const char* name, const float* v)
    {
        const Parameter* p = Lookup(name);
        if (!p || p->isSampler)
            return;
        // Writing through the program's name needs no program in use, so values can be set before
        // BeginPass or during the pass, and they persist in each program.
        for (size_t t = 0; t < techniques_.size(); ++t) {
            const Parameter::Slot& slot = p->slots[t];
            const GLuint program = techniques_[t].program;
            switch (slot.type) {
            case GL_FLOAT: glProgramUniform1fv(program, slot.location, 1, v); break;
            case GL_FLOAT_VEC2: glProgramUniform2fv(program, slot.location, 1, v); break;
            case GL_FLOAT_VEC3: glProgramUniform3fv(program, slot.location, 1, v); break;
            case GL_FLOAT_VEC4: glProgramUniform4fv(program, slot.location, 1, v); break;
            case GL_FLOAT_MAT4: glProgramUniformMatrix4fv(program, slot.location, 1, GL_FALSE, v); break;
            // The number is cut towards zero: 2.9 arrives as 2.
            case GL_INT:
            case GL_BOOL: glProgramUniform1i(program, slot.location, GLint(v[0])); break;
            default: break;
            }
        }
    }

    void BindTextures()
    {
        if (current_ == NoTechnique)
            return;
        for (const Parameter& p : parameters_)
            if (p.isSampler) {
                // The sampler object overrides the texture's own filtering and wrapping, so one
                // texture can be sampled differently by each technique.
                glBindSampler(p.unit, p.samplers[current_]);
                device_.BindTexture(p.unit, p.texture);
            }
    }

    static constexpr size_t NoTechnique = size_t(-1);

    GlDevice& device_;
    std::vector<Technique> techniques_;
    std::string source_;
    std::string fallback_;  // the warning's ending: what the show does without the technique
    bool warned_ = false;
    std::vector<Parameter> parameters_;
    // The destructor deletes from this list, because a parameter's own list can name the same
    // sampler for several techniques.
    std::vector<GLuint> samplerObjects_;  // every sampler the parameters use, each once
    uint32_t samplerCount_ = 0;
    // The first technique is chosen until SetTechnique says otherwise.
    size_t current_ = 0;
    RenderStates saved_{};
};

}  // namespace

// All or nothing: one technique that fails to build makes the whole effect null, with the reason
// given as a warning.
std::unique_ptr<Effect> CreateEffect(GlDevice& device, const EffectDesc& desc, const std::string& source,
                                     const std::string& fallback)
{
    std::vector<Technique> techniques;
    for (const EffectTechnique& t : desc.techniques) {
        std::string reason;
        const GLuint program = BuildProgram(desc, t, reason);
        if (!program) {
            // No effect owns the programs built so far, so they are deleted here.
            for (const Technique& built : techniques)
                glDeleteProgram(built.program);
            platform::Warning(source, reason, fallback);
            return nullptr;
        }
        techniques.push_back({t.name, program, t.states});
    }
    auto effect = std::make_unique<GlEffect>(device, std::move(techniques), source, fallback);
    effect->FindParameters(desc);
    return effect;
}

// Null means that the file could not be read or a technique did not build; both have been warned
// about by then. The device must be a GlDevice, as the cast does not check.
std::unique_ptr<Effect> CreateEffectFromFile(Device& device, const std::string& path, const std::string& fallback)
{
    EffectDesc desc;
    std::string reason;
    if (!ReadEffectFile(path, desc, reason)) {
        platform::Warning(path, reason, fallback);
        return nullptr;
    }
    return CreateEffect(static_cast<GlDevice&>(device), desc, path, fallback);
}

}  // namespace gfx
