#pragma once
// The GL entry points (through libepoxy on the desktop, OpenGL ES 3.0 over WebGL 2 in the browser) and
// the small helpers every drawing file uses. Shaders are written once in the GLSL subset that OpenGL
// ES 3.0 shares with desktop GL 3.3; the version line is the only difference and is prepended here, so
// the WebGL 2 build needs no second set of shaders.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace convoy::gl {

// Compiles and links a program from the two bodies; on failure returns 0 and says why in `error`.
GLuint make_program(const char* vertex_body, const char* fragment_body, std::string& error);

}  // namespace convoy::gl
