#pragma once
// The GL 1.1 and GLU headers of the Windows SDK, with the few later names the OpenGL renderer uses
// (windows.h first: gl.h needs its calling-convention macros).

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace NB
{

// Reads and drops every pending GL error: GL work is best effort, and a stale error would
// otherwise be taken for the result of the next operation that checks.
inline void DrainGLErrors()
{
    // glGetError keeps answering GL_INVALID_OPERATION without a current context; stop there.
    for (int guard = 0; guard < 32 && glGetError() != GL_NO_ERROR; ++guard)
    {
    }
}

} // namespace NB
