#pragma once

#include "model/TxFontDesc.h"
#include "model/TxShapePolygon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CArchive;

// Seed space: the stored value SHAPE_BIAS stands for 0; x grows right, y down.
inline constexpr std::uint32_t SHAPE_BIAS = 10000;

// The kinds of shape elements, in the order the canvas draws and searches them.
enum class EShapeElement
{
    Polygon,
    Ellipse,
    Rectangle,
    Text,
};
inline constexpr EShapeElement kShapeElementKinds[] = {EShapeElement::Polygon, EShapeElement::Ellipse,
                                                       EShapeElement::Rectangle, EShapeElement::Text};

// A point in seed space, in stored (biased) form.
struct CSeedPoint
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;

    bool operator==(const CSeedPoint&) const = default;
};

// A small vector drawing in seed space: ellipses, rectangles, polygons and texts.
// Element i of a kind is described by element i of each of that kind's arrays. The
// operations below change the arrays of one kind together; the counts take only
// complete elements, should a file or a caller have left the arrays of a kind uneven.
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

    // Boxes run from the first corner (where a drag started) to the second.
    void AddEllipse(CSeedPoint first, CSeedPoint second);
    void AddRectangle(CSeedPoint first, CSeedPoint second);
    void AddPolygon(CTxShapePolygon polygon);
    void AddText(std::string text, CSeedPoint position, const CTxFontDesc& font);

    int GetElementCount(EShapeElement kind) const;
    bool HasAnyElement() const;
    // Removes element i of a kind (a text with its font); nothing for a bad index.
    void RemoveElement(EShapeElement kind, int i);
    // Moves element i of a kind by (dx, dy) stored units, each coordinate held within
    // what it is stored in; nothing for a bad index.
    void MoveElement(EShapeElement kind, int i, std::int64_t dx, std::int64_t dy);
    // The point the canvas marks and deletes by: a polygon's first vertex, a box's
    // second corner, a text's position. Nothing for a bad index or a polygon without
    // vertices.
    std::optional<CSeedPoint> GetHandle(EShapeElement kind, int i) const;

    // Stores the shape record, or loads one. Loading returns false after reporting a
    // wrong magic, with the shape unchanged and nothing more read.
    bool Serialize(CArchive& ar);

    bool operator==(const CTxShape&) const = default;
};

inline constexpr const char* kNotShapeFileMessage = "This is not a valid Talvex shape file.";
