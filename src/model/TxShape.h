#pragma once

#include "TxFontDesc.h"
#include "TxShapePolygon.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

// Seed space: the stored value SHAPE_BIAS stands for 0; x grows right, y down.
inline constexpr std::uint32_t SHAPE_BIAS = 10000;

// A small vector drawing in seed space: ellipses, rectangles, polygons and texts.
// Element i of a kind is described by element i of each of that kind's arrays.
class CTxShape
{
public:
    CTxShape(); // the default circle of diameter 20 around the origin

    std::vector<CTxShapePolygon> m_polygons;
    std::vector<std::uint16_t> m_ellipseX1;
    std::vector<std::uint16_t> m_ellipseY1;
    std::vector<std::uint16_t> m_ellipseX2;
    std::vector<std::uint16_t> m_ellipseY2;
    std::vector<CTxFontDesc> m_fonts;
    std::vector<std::string> m_texts;
    std::vector<std::uint16_t> m_textX;
    std::vector<std::uint16_t> m_textY;
    std::vector<std::uint16_t> m_rectX1;
    std::vector<std::uint16_t> m_rectY1;
    std::vector<std::uint16_t> m_rectX2;
    std::vector<std::uint16_t> m_rectY2;

    void RemoveAllElements();

    // Stores the shape record, or loads one. Loading returns false after reporting a
    // wrong magic, with the shape unchanged and nothing more read.
    bool Serialize(CArchive& ar);

    bool operator==(const CTxShape&) const = default;
};

inline constexpr const char* kNotShapeFileMessage = "This is not a valid Talvex shape file.";
