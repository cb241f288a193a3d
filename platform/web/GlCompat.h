#pragma once
// WebGL 2 (OpenGL ES 3.0) under the names of the OpenGL 4.5 calls the graphics layer makes.
// WebGL has no direct state access: each stand-in binds its object, works, and puts back what a
// draw depends on (framebuffers, the current program), so callers see the desktop's semantics.
// Texture edits happen on a texture unit no effect uses.
//
// What WebGL lacks altogether is bridged here too: BGRA uploads and read-backs are swizzled on the
// CPU, and an X8R8G8B8 texture (alpha swizzled to one on the desktop) gets opaque alpha on upload.
// Compressed read-back does not exist: a lock of a DXT texture starts from zeros.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_SAMPLER_1D
#define GL_SAMPLER_1D 0x8B5D
#endif

bool epoxy_has_gl_extension(const char* name);

void glCreateTextures(GLenum target, GLsizei count, GLuint* names);
void glTextureStorage2D(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height);
void glTextureParameteri(GLuint texture, GLenum name, GLint value);
void glTextureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                         GLenum type, const void* pixels);
void glCompressedTextureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                   GLenum format, GLsizei size, const void* data);
void glGenerateTextureMipmap(GLuint texture);
void glGetTextureImage(GLuint texture, GLint level, GLenum format, GLenum type, GLsizei size, void* pixels);
void glGetCompressedTextureImage(GLuint texture, GLint level, GLsizei size, void* pixels);
void glBindTextureUnit(GLuint unit, GLuint texture);

void glCreateRenderbuffers(GLsizei count, GLuint* names);
void glNamedRenderbufferStorage(GLuint renderbuffer, GLenum format, GLsizei width, GLsizei height);
void glCreateFramebuffers(GLsizei count, GLuint* names);
void glNamedFramebufferTexture(GLuint framebuffer, GLenum attachment, GLuint texture, GLint level);
void glNamedFramebufferRenderbuffer(GLuint framebuffer, GLenum attachment, GLenum target, GLuint renderbuffer);
GLenum glCheckNamedFramebufferStatus(GLuint framebuffer, GLenum target);
void glClearNamedFramebufferfv(GLuint framebuffer, GLenum buffer, GLint drawBuffer, const GLfloat* value);
void glBlitNamedFramebuffer(GLuint read, GLuint draw, GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                            GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter);

// Plain (non-index) buffers only: index data is uploaded by the device's draw itself.
void glCreateBuffers(GLsizei count, GLuint* names);
void glNamedBufferStorage(GLuint buffer, GLsizeiptr size, const void* data, GLbitfield flags);

void glCreateVertexArrays(GLsizei count, GLuint* names);
void glCreateSamplers(GLsizei count, GLuint* names);

void glProgramUniform1i(GLuint program, GLint location, GLint value);
void glProgramUniform1fv(GLuint program, GLint location, GLsizei count, const GLfloat* value);
void glProgramUniform2fv(GLuint program, GLint location, GLsizei count, const GLfloat* value);
void glProgramUniform3fv(GLuint program, GLint location, GLsizei count, const GLfloat* value);
void glProgramUniform4fv(GLuint program, GLint location, GLsizei count, const GLfloat* value);
void glProgramUniformMatrix4fv(GLuint program, GLint location, GLsizei count, GLboolean transpose,
                               const GLfloat* value);

inline void glClearDepth(double depth)
{
    glClearDepthf(static_cast<GLfloat>(depth));
}
