/*
 * Gathers line segments into parallel vertex and colour arrays, three and four floats per vertex,
 * and draws them with one GL_LINES call per run of equal width. SetWidth draws the pending lines
 * before a width change, while SetColor only changes what later vertices get, so colour changes
 * cost no call. Flush draws what remains and restores width 1.
 */
#include "stage/render/LineBatch.h"

#include <GL/gl.h>

void CLineBatch::SetColor(double r, double g, double b)
{
    // Alpha is left at 1; only red, green and blue change.
    m_color[0] = static_cast<float>(r);
    m_color[1] = static_cast<float>(g);
    m_color[2] = static_cast<float>(b);
}

void CLineBatch::SetWidth(float width)
{
    if (width == m_width)
        return;
    // Flush draws the gathered lines at the old width and resets it to 1, which the next
    // assignment overrides.
    Flush();
    m_width = width;
}

void CLineBatch::AddVertex(double x, double y, double z)
{
    m_vertices.insert(m_vertices.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    // Each vertex copies all four floats of the current colour, keeping four entries in m_colors
    // per three in m_vertices.
    m_colors.insert(m_colors.end(), m_color, m_color + 4);
}

void CLineBatch::AddSegment(double x1, double y1, double x2, double y2, double z)
{
    AddVertex(x1, y1, z);
    AddVertex(x2, y2, z);
}

void CLineBatch::AddClosed(const double (*points)[2], int count, double z)
{
    for (int i = 0; i < count; ++i) {
        // The last point joins back to the first: with 4 points, i = 3 gives next = 0, so 4 points
        // make 4 segments.
        const int next = (i + 1) % count;
        AddSegment(points[i][0], points[i][1], points[next][0], points[next][1], z);
    }
}

void CLineBatch::Flush()
{
    // With nothing gathered no draw call is made, but the width is still reset to 1.
    if (!m_vertices.empty()) {
        glLineWidth(m_width);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
        glColorPointer(4, GL_FLOAT, 0, m_colors.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_vertices.size() / 3));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        m_vertices.clear();
        m_colors.clear();
    }
    glLineWidth(1.0f);
    m_width = 1.0f;
}
