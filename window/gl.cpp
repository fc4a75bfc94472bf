/*
 * Builds a GL program from two shader bodies: each is compiled behind a shared header, then both
 * are linked. A failure at either stage puts the driver's log in error, deletes what was created
 * so far and returns 0.
 */
#include "window/gl.h"

#include <vector>

namespace convoy::gl {

namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = "#version 300 es\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

GLuint compile(GLenum kind, const char* body, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  // GLSL wants #version before everything else, so it comes first and the bodies must not carry
  // their own.
  const char* sources[] = {kVersion, "precision mediump float;\n", body};
  glShaderSource(shader, 3, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<std::size_t>(n > 1 ? n : 1));
    glGetShaderInfoLog(shader, n, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint make_program(const char* vertex_body, const char* fragment_body, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_body, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace convoy::gl
