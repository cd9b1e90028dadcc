#include "stage/render/SeedSpriteProgram.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// p: pixels from the centre. The distance to an ellipse, to first order, is its implicit
// function over the function's gradient; exact for circles. A seed smaller than a pixel
// covers as much of its pixel as its area.
constexpr const char* kEllipseSource = R"(#version 120
uniform float side;
uniform vec2 radius;
void main()
{
    vec2 p = (gl_TexCoord[0].st - 0.5) * side;
    vec2 q = p / radius;
    float k = length(q);
    float outside = k < 0.5 ? -1.0 : (k - 1.0) * k / length(q / radius);
    gl_FragColor = gl_Color * (clamp(0.5 - outside, 0.0, 1.0) * min(1.0, 3.14159265 * radius.x * radius.y));
}
)";

constexpr const char* kMaskSource = R"(#version 120
uniform sampler2D mask;
void main()
{
    gl_FragColor = gl_Color * texture2D(mask, gl_TexCoord[0].st).a;
}
)";

// A linked program of one fragment shader (vertices go the fixed way), or 0.
GLuint LinkFragmentProgram(const char* source)
{
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader); // the program keeps it
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!compiled || !linked) {
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

} // namespace

bool CSeedSpriteProgram::Prepare()
{
    // A context made anew (the editor's surface can be) holds no program of ours.
    if (m_ellipse != 0 && glIsProgram(m_ellipse) && glIsProgram(m_mask))
        return true;
    m_ellipse = LinkFragmentProgram(kEllipseSource);
    m_mask = LinkFragmentProgram(kMaskSource);
    if (m_ellipse == 0 || m_mask == 0)
        return false;
    m_nSide = glGetUniformLocation(m_ellipse, "side");
    m_nRadius = glGetUniformLocation(m_ellipse, "radius");
    glUseProgram(m_mask);
    glUniform1i(glGetUniformLocation(m_mask, "mask"), 0);
    glUseProgram(0);
    return true;
}

void CSeedSpriteProgram::Release()
{
    glUseProgram(0);
}

void CSeedSpriteProgram::Delete()
{
    if (m_ellipse != 0)
        glDeleteProgram(m_ellipse);
    if (m_mask != 0)
        glDeleteProgram(m_mask);
    m_ellipse = m_mask = 0;
}

void CSeedSpriteProgram::UseEllipse(float side, float rx, float ry) const
{
    glUseProgram(m_ellipse);
    glUniform1f(m_nSide, side);
    glUniform2f(m_nRadius, rx, ry);
}

void CSeedSpriteProgram::UseMask() const
{
    glUseProgram(m_mask);
}
