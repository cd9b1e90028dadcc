#include "stage/render/SeedSpriteProgram.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>

namespace {

// q: the point in units of the ellipse's radii (1 on the ellipse), from the square's
// texture coordinates. Its derivatives give the distance to the ellipse in pixels, to
// first order (exact for circles), however the square is scaled or turned; a seed
// smaller than a pixel covers as much of its pixel as its area.
constexpr const char* kEllipseSource = R"(#version 120
uniform vec2 stretch;
void main()
{
    vec2 q = (gl_TexCoord[0].st - 0.5) * stretch;
    vec2 qx = dFdx(q), qy = dFdy(q);
    float k = length(q);
    vec2 n = q / max(k, 1e-6);
    float outside = (k - 1.0) / max(length(vec2(dot(n, qx), dot(n, qy))), 1e-9);
    float area = 3.14159265 / max(abs(qx.x * qy.y - qx.y * qy.x), 1e-12);
    gl_FragColor = gl_Color * (clamp(0.5 - outside, 0.0, 1.0) * min(1.0, area));
}
)";

// The same coverage for a circle on a square that is neither turned nor scaled on its
// own: its pixel is `pixel` radii everywhere, no derivatives needed (a fifth of a frame
// of small circles on software GL).
constexpr const char* kDiscSource = R"(#version 120
uniform vec2 stretch;
uniform float pixel;
void main()
{
    float outside = (length((gl_TexCoord[0].st - 0.5) * stretch) - 1.0) / pixel;
    gl_FragColor = gl_Color * (clamp(0.5 - outside, 0.0, 1.0) * min(1.0, 3.14159265 / (pixel * pixel)));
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
    if (m_ellipse != 0 && glIsProgram(m_ellipse) && glIsProgram(m_disc) && glIsProgram(m_mask))
        return true;
    m_ellipse = LinkFragmentProgram(kEllipseSource);
    m_disc = LinkFragmentProgram(kDiscSource);
    m_mask = LinkFragmentProgram(kMaskSource);
    if (m_ellipse == 0 || m_disc == 0 || m_mask == 0)
        return false;
    m_nStretch = glGetUniformLocation(m_ellipse, "stretch");
    m_nDiscStretch = glGetUniformLocation(m_disc, "stretch");
    m_nDiscPixel = glGetUniformLocation(m_disc, "pixel");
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
    for (const GLuint program : {m_ellipse, m_disc, m_mask}) {
        if (program != 0)
            glDeleteProgram(program);
    }
    m_ellipse = m_disc = m_mask = 0;
}

void CSeedSpriteProgram::UseEllipse(float stretchX, float stretchY) const
{
    glUseProgram(m_ellipse);
    glUniform2f(m_nStretch, stretchX, stretchY);
}

void CSeedSpriteProgram::UseDisc(float stretch, float pixel) const
{
    glUseProgram(m_disc);
    glUniform2f(m_nDiscStretch, stretch, stretch);
    glUniform1f(m_nDiscPixel, pixel);
}

void CSeedSpriteProgram::UseMask() const
{
    glUseProgram(m_mask);
}
