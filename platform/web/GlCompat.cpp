/*
 * Implements OpenGL 4.5 style calls on WebGL 2 by binding the named object and then using the
 * older bind-to-edit call. Texture edits share one high texture unit, while framebuffer and
 * uniform calls use scope objects that restore the earlier binding. Two tables remember what WebGL
 * will not tell later: the level 0 size of a texture, recorded when its storage is made and needed
 * for read-back, and whether its alpha must read as one. That mark has to be set before pixels are
 * uploaded, because it is applied only during the upload.
 */
#include "platform/web/GlCompat.h"

#include <emscripten/html5.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The unit texture edits bind to; effects use the low units.
constexpr GLenum EditUnit = GL_TEXTURE0 + 15;

// A texture with no recorded storage reads as 0 by 0.
struct TextureSize {
    GLsizei width = 0, height = 0;
};
std::map<GLuint, TextureSize> textureSizes;  // level 0; WebGL cannot be asked
std::set<GLuint> opaqueAlphaTextures;        // X8R8G8B8: alpha reads one
GLuint readFramebuffer = 0;                  // for texture read-back

// Leaves EditUnit active and the texture bound there. Code that binds a texture for drawing must
// therefore select its own unit first, as glBindTextureUnit does.
void BindForEdit(GLuint texture)
{
    glActiveTexture(EditUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Binds `framebuffer` to both targets for the lifetime of the scope, then puts back what was bound.
class FramebufferScope {
public:
    FramebufferScope(GLuint read, GLuint draw)
    {
        // The two targets are saved separately because they may hold different framebuffers, as
        // they do during a blit.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    }
    ~FramebufferScope()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_));
    }

private:
    GLint read_ = 0, draw_ = 0;
};

// Makes `program` current for one uniform upload.
class ProgramScope {
public:
    // glUniform calls write to the current program, so it has to be switched for the upload. When
    // the program is already current, both the switch and the return are skipped.
    explicit ProgramScope(GLuint program)
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous_);
        if (GLuint(previous_) != program)
            glUseProgram(program);
        changed_ = GLuint(previous_) != program;
    }
    ~ProgramScope()
    {
        if (changed_)
            glUseProgram(GLuint(previous_));
    }

private:
    GLint previous_ = 0;
    bool changed_ = false;
};

// B, G, R, A in memory to R, G, B, A; `opaque` forces alpha to 255.
void SwizzleBgra(const uint8_t* from, uint8_t* to, size_t texels, bool opaque)
{
    // Bytes 10, 20, 30, 40 become 30, 20, 10, 40, or 30, 20, 10, 255 when opaque. The buffers must
    // not be the same: to[0] is written before from[0] is read.
    for (size_t i = 0; i < texels; ++i, from += 4, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = opaque ? 255 : from[3];
    }
}

}  // namespace

bool epoxy_has_gl_extension(const char* name)
{
    // WebGL names its extensions itself and hands them out only when asked for.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    // The desktop and WebGL names for DXT textures differ, so this one is translated. A true
    // result also means that the extension is now enabled.
    if (std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0)
        return emscripten_webgl_enable_extension(context, "WEBGL_compressed_texture_s3tc");
    return emscripten_webgl_enable_extension(context, name);
}

// The target is ignored: textures here are always GL_TEXTURE_2D.
void glCreateTextures(GLenum, GLsizei count, GLuint* names)
{
    glGenTextures(count, names);
    for (GLsizei i = 0; i < count; ++i) {
        BindForEdit(names[i]);                // a texture exists once bound
        opaqueAlphaTextures.erase(names[i]);  // names of deleted textures come back
    }
}

void glTextureStorage2D(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    BindForEdit(texture);
    glTexStorage2D(GL_TEXTURE_2D, levels, format, width, height);
    // Replaces the entry of an earlier texture that had the same name; glGetTextureImage derives
    // its mip sizes from this.
    textureSizes[texture] = {width, height};
}

void glTextureParameteri(GLuint texture, GLenum name, GLint value)
{
    // WebGL has no texture swizzles; the only one used makes alpha one, done at upload instead.
    if (name == GL_TEXTURE_SWIZZLE_A) {
        // Texels uploaded before this mark keep their own alpha. Other swizzle values are dropped
        // without an error.
        if (value == GL_ONE)
            opaqueAlphaTextures.insert(texture);
        return;
    }
    BindForEdit(texture);
    glTexParameteri(GL_TEXTURE_2D, name, value);
}

void glTextureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                         GLenum type, const void* pixels)
{
    BindForEdit(texture);
    // Only byte-sized BGRA is converted; other formats go to WebGL as they are. The source rows
    // must be tightly packed, width times 4 bytes each, so a 2 by 2 picture takes 16 bytes.
    if (format == GL_BGRA && type == GL_UNSIGNED_BYTE) {
        static std::vector<uint8_t> rgba;  // kept: the Circle uploads a picture every frame
        const size_t texels = size_t(width) * size_t(height);
        rgba.resize(texels * 4);
        // The opaque mark is looked up at each upload, so partial updates of a marked texture get
        // alpha 255 too.
        SwizzleBgra(static_cast<const uint8_t*>(pixels), rgba.data(), texels, opaqueAlphaTextures.count(texture) != 0);
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, type, rgba.data());
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format, type, pixels);
}

void glCompressedTextureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                   GLenum format, GLsizei size, const void* data)
{
    BindForEdit(texture);
    // The compressed blocks are passed on unchanged; the opaque mark has no effect here.
    glCompressedTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format, size, data);
}

void glGenerateTextureMipmap(GLuint texture)
{
    BindForEdit(texture);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Reads one mip level as RGBA into a temporary buffer, then reorders it into the caller's format.
// The texture needs a color format that a framebuffer can hold.
void glGetTextureImage(GLuint texture, GLint level, GLenum format, GLenum, GLsizei size, void* pixels)
{
    // WebGL reads textures only through a framebuffer, as RGBA bytes.
    const TextureSize base = textureSizes[texture];
    // Each level halves the size but never goes below 1: for a 256 by 64 texture, level 7 is 2 by
    // 1, since 64 >> 7 gives 0.
    const GLsizei width = base.width >> level ? base.width >> level : 1;
    const GLsizei height = base.height >> level ? base.height >> level : 1;
    // Created on first use and kept for later reads.
    if (!readFramebuffer)
        glGenFramebuffers(1, &readFramebuffer);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    {
        // The inner block ends the scope early, so the caller's framebuffers are back before the
        // copying starts.
        const FramebufferScope scope(readFramebuffer, readFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Detaches the texture, or the shared framebuffer would keep a deleted texture's storage
        // alive until the next read.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    uint8_t* out = static_cast<uint8_t*>(pixels);
    const size_t texels = rgba.size() / 4;
    // A format other than GL_RGB is written as four bytes per texel.
    const size_t channels = format == GL_RGB ? 3 : 4;
    // A buffer that is too small is left untouched rather than partly filled: a 4 by 4 GL_RGB
    // level needs 48 bytes.
    if (texels * channels > size_t(size))
        return;
    for (size_t i = 0; i < texels; ++i, out += channels) {
        const uint8_t* in = &rgba[i * 4];
        if (format == GL_BGRA) {
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        } else {
            // RGBA is already in order, and GL_RGB just leaves out the fourth byte.
            std::memcpy(out, in, channels);
        }
    }
}

void glGetCompressedTextureImage(GLuint, GLint, GLsizei size, void* pixels)
{
    // The whole `size` is cleared, so `pixels` must have room for all of it.
    std::memset(pixels, 0, size_t(size));
}

// Leaves `unit` active; texture edits select their own unit, so they do not disturb this binding.
void glBindTextureUnit(GLuint unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// This only reserves names; the object comes into being when glNamedRenderbufferStorage first
// binds it.
void glCreateRenderbuffers(GLsizei count, GLuint* names)
{
    glGenRenderbuffers(count, names);
}

// The renderbuffer stays bound afterwards, which draws do not notice: they reach it through a
// framebuffer attachment.
void glNamedRenderbufferStorage(GLuint renderbuffer, GLenum format, GLsizei width, GLsizei height)
{
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

void glCreateFramebuffers(GLsizei count, GLuint* names)
{
    // As with renderbuffers, the first bind creates the object, here inside a FramebufferScope.
    glGenFramebuffers(count, names);
}

void glNamedFramebufferTexture(GLuint framebuffer, GLenum attachment, GLuint texture, GLint level)
{
    const FramebufferScope scope(framebuffer, framebuffer);
    // Attaching through the draw target is enough, since the attachment belongs to the framebuffer
    // object and not to the binding.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, level);
}

void glNamedFramebufferRenderbuffer(GLuint framebuffer, GLenum attachment, GLenum target, GLuint renderbuffer)
{
    const FramebufferScope scope(framebuffer, framebuffer);
    // The renderbuffer must have been bound once before this, which glNamedRenderbufferStorage
    // takes care of.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, target, renderbuffer);
}

GLenum glCheckNamedFramebufferStatus(GLuint framebuffer, GLenum)
{
    const FramebufferScope scope(framebuffer, framebuffer);
    // The status is computed before the scope's destructor restores the old bindings, so it
    // belongs to `framebuffer`.
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
}

void glClearNamedFramebufferfv(GLuint framebuffer, GLenum buffer, GLint drawBuffer, const GLfloat* value)
{
    const FramebufferScope scope(framebuffer, framebuffer);
    // Scissor and write masks still apply, so a clear can leave parts of the buffer unchanged.
    glClearBufferfv(buffer, drawBuffer, value);
}

void glBlitNamedFramebuffer(GLuint read, GLuint draw, GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                            GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)
{
    // Source and destination get separate targets here; name 0 selects the default framebuffer.
    const FramebufferScope scope(read, draw);
    glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void glCreateBuffers(GLsizei count, GLuint* names)
{
    glGenBuffers(count, names);
}

void glNamedBufferStorage(GLuint buffer, GLsizeiptr size, const void* data, GLbitfield)
{
    // The copy target leaves the uniform and vertex bindings that draws use alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // WebGL has no immutable buffer storage, so the flags are ignored and an ordinary resizable
    // store is made. With null data its contents start as zeros.
    glBufferData(GL_COPY_WRITE_BUFFER, size, data, GL_DYNAMIC_DRAW);
}

void glCreateVertexArrays(GLsizei count, GLuint* names)
{
    glGenVertexArrays(count, names);
}

void glCreateSamplers(GLsizei count, GLuint* names)
{
    glGenSamplers(count, names);
}

// A location is valid only for the program it was queried from; -1 is silently ignored by GL. The
// same holds for the uniform calls below.
void glProgramUniform1i(GLuint program, GLint location, GLint value)
{
    const ProgramScope scope(program);
    glUniform1i(location, value);
}

void glProgramUniform1fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    const ProgramScope scope(program);
    // `count` is the number of array elements, not of floats: here one float each, in the vector
    // versions 2, 3 or 4.
    glUniform1fv(location, count, value);
}

void glProgramUniform2fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    const ProgramScope scope(program);
    glUniform2fv(location, count, value);
}

void glProgramUniform3fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    const ProgramScope scope(program);
    glUniform3fv(location, count, value);
}

void glProgramUniform4fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    const ProgramScope scope(program);
    glUniform4fv(location, count, value);
}

void glProgramUniformMatrix4fv(GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    const ProgramScope scope(program);
    // Each matrix takes 16 floats from `value`, read column by column unless `transpose` is set.
    glUniformMatrix4fv(location, count, transpose, value);
}
