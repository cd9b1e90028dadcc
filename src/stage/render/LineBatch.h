#pragma once

#include <vector>

// Line segments gathered in drawing order and drawn in as few calls as the line width
// allows: software GL pays for every call and every width change.
class CLineBatch
{
public:
    void SetColor(double r, double g, double b);
    // Draws what was gathered when the width changes.
    void SetWidth(float width);
    void AddSegment(double x1, double y1, double x2, double y2, double z);
    // A closed outline through the points, as a line strip back to the first.
    void AddClosed(const double (*points)[2], int count, double z);
    void Flush();

private:
    void AddVertex(double x, double y, double z);

    std::vector<float> m_vertices; // x, y, z
    std::vector<float> m_colors;   // r, g, b, a
    float m_color[4] = {0, 0, 0, 1};
    float m_width = 1.0f;
};
