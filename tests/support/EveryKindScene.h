/*
 * Builds three overlapping objects for rendering tests. The first is translucent, and its shape
 * holds a rectangle, an ellipse, a polygon and an off-centre star. The second is textured with a
 * 16 by 16 picture, and the third keeps its default seed shape.
 */
#pragma once

#include "model/TalvexDoc.h"

// Every element kind in one shape, overlapping, on a translucent object; a textured
// object and a default circle cross it.
inline void BuildEveryKind(CTalvexDoc& doc)
{
    CTxObject* vector = doc.AddObjectFromPoints({{-300, -200}, {0, 250}, {300, -100}});
    CTxShape& shape = vector->m_seedShape;
    // Assigning a fresh shape empties it, so only the four elements added below make it up. Their
    // coordinates lie around 10000.
    shape = CTxShape();
    shape.AddRectangle({9990, 9990}, {10030, 10012});
    shape.AddEllipse({9980, 9985}, {10010, 10025});
    CTxShapePolygon polygon;
    for (const auto& [x, y] : {std::pair {10000u, 9975u}, {10020u, 9990u}, {10012u, 10015u}, {9988u, 10015u}, {9980u, 9990u}})
        polygon.AddVertex(x, y);
    shape.AddPolygon(polygon);
    CTxShapePolygon star;
    star.m_bStar = 1;
    star.m_dCenterX = 5;
    star.m_dCenterY = -3;
    for (const auto& [x, y] : {std::pair {10005u, 9970u}, {10009u, 9992u}, {10030u, 9997u}, {10011u, 10003u}, {10005u, 10028u},
                              {9999u, 10003u}, {9980u, 9997u}, {10001u, 9992u}})
        star.AddVertex(x, y);
    shape.AddPolygon(star);
    for (auto& segment : vector->m_segments)
        segment->m_byAlpha = 150;
    vector->m_nSeedNumber = 300;

    CTxObject* textured = doc.AddObjectFromPoints({{250, -250}, {-50, 0}, {-300, 200}});
    textured->m_bVectorSeed = 0;
    textured->m_nImageSize = 16;
    // The picture has four bytes a pixel, 1024 in all. The fill p * 37 + p / 64 wraps when cast to
    // a byte, giving varied values.
    textured->m_pImageBits.resize(16 * 16 * 4);
    for (std::size_t p = 0; p < textured->m_pImageBits.size(); ++p)
        textured->m_pImageBits[p] = static_cast<std::uint8_t>(p * 37 + p / 64);
    textured->m_nSeedNumber = 200;

    doc.AddObjectFromPoints({{0, -280}, {40, 0}, {-20, 280}})->m_nSeedNumber = 150;
}
