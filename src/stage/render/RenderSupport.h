#pragma once

// What the stage renderer's drawing files share: GL's texture sampling of seeds, and the
// frame a time falls in.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>

// How the seed texture repeats and is sampled: the exact drawing's nearest texel of a
// repeating picture, or the filtered, clamped texels of smooth seeds.
inline void SetTextureSampling(GLint wrap, GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The movie frame a time falls in, as the seeds' visibility counts it.
inline int WholeFrame(double time)
{
    return static_cast<int>(std::clamp(std::floor(time), -1.0, static_cast<double>(INT_MAX)));
}
