/*
 * Describes the seed shape as ellipses, rectangles, polygons and texts, each kind except polygons
 * held as parallel arrays. Counting takes the shortest array of a kind, so only complete elements
 * are counted, moved or stored. Edits check the index and ignore invalid ones. Coordinates are
 * 16-bit, and additions keep the low 16 bits while moves clamp. Serialize checks a magic string,
 * clears the shape when loading, then transfers boxes, polygons and texts in that order.
 */
#include "model/TxShape.h"

#include "model/Archive.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

// Comes first in the shape record. A mismatch stops the transfer before any element is read.
const std::string kShapeMagic = "TXSHP01";

// Smallest encoded sizes of one element, for checking counts against the bytes left.
constexpr std::size_t kBoxBytes = 4 * 2;
// The smallest stored polygon is 24 bytes and the smallest text 34, used to check counts against
// the bytes left.
constexpr std::size_t kPolygonMinBytes = 4 + 8 + 8 + 4;
constexpr std::size_t kTextMinBytes = 1 + 2 + 2 + 1 + 28;

// Example: arrays of sizes 3, 2, 3 and 3 give 2.
template <typename... Arrays> std::size_t CompleteCount(const Arrays&... arrays)
{
    return std::min({arrays.size()...});
}

// Each array that holds index i loses it. Shorter arrays are skipped, so uneven arrays never index
// out of range.
template <typename... Arrays> void EraseAt(std::size_t i, Arrays&... arrays)
{
    ((i < arrays.size() ? void(arrays.erase(arrays.begin() + static_cast<std::ptrdiff_t>(i))) : void()), ...);
}

// Stored values of boxes and texts are 16 bits wide.
std::uint16_t Narrow(std::uint32_t value)
{
    // Keeps only the low 16 bits, so 70000 is stored as 4464.
    return static_cast<std::uint16_t>(value);
}

// Ellipses and rectangles are stored second corner first.
void SerializeBoxes(CArchive& ar, std::vector<std::uint16_t>& x1, std::vector<std::uint16_t>& y1,
                    std::vector<std::uint16_t>& x2, std::vector<std::uint16_t>& y2)
{
    // Only complete boxes are written, each as x2, y2, x1, y1.
    if (ar.IsStoring()) {
        const std::size_t count = CompleteCount(x1, y1, x2, y2);
        ar.WriteCount(count);
        for (std::size_t i = 0; i < count; ++i) {
            ar.Transfer(x2[i]);
            ar.Transfer(y2[i]);
            ar.Transfer(x1[i]);
            ar.Transfer(y1[i]);
        }
        return;
    }
    // The four values are read into a buffer and then sent back to their arrays in the stored
    // order, second corner first.
    const std::int32_t count = ar.ReadCount(kBoxBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t values[4];
        for (auto& value : values)
            ar.Transfer(value);
        x2.push_back(values[0]);
        y2.push_back(values[1]);
        x1.push_back(values[2]);
        y1.push_back(values[3]);
    }
}

// The font fields follow the alphabetical order of their names.
void SerializeFontFields(CArchive& ar, CTxFontDesc& font)
{
    // The stored order, which storing and loading share through this one function.
    ar.Transfer(font.lfCharSet);
    ar.Transfer(font.lfClipPrecision);
    ar.Transfer(font.lfEscapement);
    ar.Transfer(font.lfHeight);
    ar.Transfer(font.lfItalic);
    ar.Transfer(font.lfOrientation);
    ar.Transfer(font.lfOutPrecision);
    ar.Transfer(font.lfPitchAndFamily);
    ar.Transfer(font.lfQuality);
    ar.Transfer(font.lfStrikeOut);
    ar.Transfer(font.lfUnderline);
    ar.Transfer(font.lfWeight);
    ar.Transfer(font.lfWidth);
}

} // namespace

// A new shape holds one ellipse with corners 10 units either side of SHAPE_BIAS on both axes.
CTxShape::CTxShape()
{
    m_ellipseX1.push_back(SHAPE_BIAS - 10);
    m_ellipseY1.push_back(SHAPE_BIAS + 10);
    m_ellipseX2.push_back(SHAPE_BIAS + 10);
    m_ellipseY2.push_back(SHAPE_BIAS - 10);
}

// Leaves the shape with no elements at all, not even the default ellipse.
void CTxShape::RemoveAllElements()
{
    m_polygons.clear();
    for (auto* array : {&m_ellipseX1, &m_ellipseY1, &m_ellipseX2, &m_ellipseY2, &m_textX, &m_textY,
                        &m_rectX1, &m_rectY1, &m_rectX2, &m_rectY2})
        array->clear();
    m_fonts.clear();
    m_texts.clear();
}

void CTxShape::AddEllipse(CSeedPoint first, CSeedPoint second)
{
    m_ellipseX1.push_back(Narrow(first.x));
    m_ellipseY1.push_back(Narrow(first.y));
    m_ellipseX2.push_back(Narrow(second.x));
    m_ellipseY2.push_back(Narrow(second.y));
}

void CTxShape::AddRectangle(CSeedPoint first, CSeedPoint second)
{
    m_rectX1.push_back(Narrow(first.x));
    m_rectY1.push_back(Narrow(first.y));
    m_rectX2.push_back(Narrow(second.x));
    m_rectY2.push_back(Narrow(second.y));
}

void CTxShape::AddPolygon(CTxShapePolygon polygon)
{
    m_polygons.push_back(std::move(polygon));
}

void CTxShape::AddText(std::string text, CSeedPoint position, const CTxFontDesc& font)
{
    m_texts.push_back(std::move(text));
    m_textX.push_back(Narrow(position.x));
    m_textY.push_back(Narrow(position.y));
    m_fonts.push_back(font);
}

// For every kind except polygons, this is the shortest of that kind's arrays.
int CTxShape::GetElementCount(EShapeElement kind) const
{
    std::size_t count = 0;
    switch (kind) {
    case EShapeElement::Polygon:
        count = m_polygons.size();
        break;
    case EShapeElement::Ellipse:
        count = CompleteCount(m_ellipseX1, m_ellipseY1, m_ellipseX2, m_ellipseY2);
        break;
    case EShapeElement::Rectangle:
        count = CompleteCount(m_rectX1, m_rectY1, m_rectX2, m_rectY2);
        break;
    case EShapeElement::Text:
        count = CompleteCount(m_texts, m_textX, m_textY, m_fonts);
        break;
    }
    return static_cast<int>(count);
}

bool CTxShape::HasAnyElement() const
{
    for (const EShapeElement kind : kShapeElementKinds) {
        if (GetElementCount(kind) > 0)
            return true;
    }
    return false;
}

// An index at or past the complete count is ignored, as is a negative one.
void CTxShape::RemoveElement(EShapeElement kind, int i)
{
    if (i < 0 || i >= GetElementCount(kind))
        return;
    const auto at = static_cast<std::size_t>(i);
    switch (kind) {
    case EShapeElement::Polygon:
        EraseAt(at, m_polygons);
        break;
    case EShapeElement::Ellipse:
        EraseAt(at, m_ellipseX1, m_ellipseY1, m_ellipseX2, m_ellipseY2);
        break;
    case EShapeElement::Rectangle:
        EraseAt(at, m_rectX1, m_rectY1, m_rectX2, m_rectY2);
        break;
    case EShapeElement::Text:
        EraseAt(at, m_texts, m_textX, m_textY, m_fonts);
        break;
    }
}

// Each coordinate is clamped to 0 through the maximum of its type. A 16-bit value of 10 moved by
// -20 becomes 0, and 65530 moved by +10 becomes 65535. A polygon's centre moves by the full
// offset, without clamping.
void CTxShape::MoveElement(EShapeElement kind, int i, std::int64_t dx, std::int64_t dy)
{
    if (i < 0 || i >= GetElementCount(kind))
        return;
    const auto at = static_cast<std::size_t>(i);
    const auto move = [](auto& value, std::int64_t by) {
        using T = std::remove_reference_t<decltype(value)>;
        // value + by is computed in 64 bits, so the clamp sees the true sum before it narrows.
        value = static_cast<T>(std::clamp<std::int64_t>(value + by, 0, std::numeric_limits<T>::max()));
    };
    const auto moveBox = [&](auto& x1, auto& y1, auto& x2, auto& y2) {
        move(x1[at], dx), move(x2[at], dx), move(y1[at], dy), move(y2[at], dy);
    };
    switch (kind) {
    case EShapeElement::Polygon: {
        CTxShapePolygon& polygon = m_polygons[at];
        for (std::size_t v = 0; v < polygon.m_x.size(); ++v)
            move(polygon.m_x[v], dx);
        for (std::size_t v = 0; v < polygon.m_y.size(); ++v)
            move(polygon.m_y[v], dy);
        polygon.m_dCenterX += static_cast<double>(dx);
        polygon.m_dCenterY += static_cast<double>(dy);
        break;
    }
    case EShapeElement::Ellipse:
        moveBox(m_ellipseX1, m_ellipseY1, m_ellipseX2, m_ellipseY2);
        break;
    case EShapeElement::Rectangle:
        moveBox(m_rectX1, m_rectY1, m_rectX2, m_rectY2);
        break;
    case EShapeElement::Text:
        move(m_textX[at], dx), move(m_textY[at], dy);
        break;
    }
}

// The handle is the first vertex of a polygon, the second corner of an ellipse or rectangle, or
// the position of a text. Empty for an invalid index or a polygon without vertices.
std::optional<CSeedPoint> CTxShape::GetHandle(EShapeElement kind, int i) const
{
    if (i < 0 || i >= GetElementCount(kind))
        return std::nullopt;
    const auto at = static_cast<std::size_t>(i);
    switch (kind) {
    case EShapeElement::Polygon: {
        const CTxShapePolygon& polygon = m_polygons[at];
        if (polygon.GetVertexCount() == 0)
            return std::nullopt;
        return CSeedPoint {polygon.m_x[0], polygon.m_y[0]};
    }
    case EShapeElement::Ellipse:
        return CSeedPoint {m_ellipseX2[at], m_ellipseY2[at]};
    case EShapeElement::Rectangle:
        return CSeedPoint {m_rectX2[at], m_rectY2[at]};
    case EShapeElement::Text:
        return CSeedPoint {m_textX[at], m_textY[at]};
    }
    return std::nullopt;
}

// Returns false after the archive's Notify when the magic is missing. Loading replaces every
// element, the default ellipse included.
bool CTxShape::Serialize(CArchive& ar)
{
    if (!ar.TransferMagic(kShapeMagic)) {
        ar.Notify(kNotShapeFileMessage);
        return false;
    }
    if (ar.IsLoading())
        RemoveAllElements();

    SerializeBoxes(ar, m_ellipseX1, m_ellipseY1, m_ellipseX2, m_ellipseY2);
    SerializeBoxes(ar, m_rectX1, m_rectY1, m_rectX2, m_rectY2);

    if (ar.IsStoring()) {
        ar.WriteCount(m_polygons.size());
        for (auto& polygon : m_polygons)
            polygon.Serialize(ar);
    } else {
        const std::int32_t count = ar.ReadCount(kPolygonMinBytes);
        for (std::int32_t i = 0; i < count; ++i) {
            CTxShapePolygon polygon;
            polygon.Serialize(ar);
            m_polygons.push_back(std::move(polygon));
        }
    }

    if (ar.IsStoring()) {
        // Only complete texts are written, which keeps the four text arrays aligned on reload.
        const auto count = static_cast<std::size_t>(GetElementCount(EShapeElement::Text));
        ar.WriteCount(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The face is written as a string taken from the fixed field, not as its 32 raw bytes.
            std::string face = m_fonts[i].GetFaceName();
            ar.Transfer(m_texts[i]);
            ar.Transfer(m_textX[i]);
            ar.Transfer(m_textY[i]);
            ar.Transfer(face);
            SerializeFontFields(ar, m_fonts[i]);
        }
    } else {
        const std::int32_t count = ar.ReadCount(kTextMinBytes);
        for (std::int32_t i = 0; i < count; ++i) {
            std::string text, face;
            std::uint16_t x = 0, y = 0;
            CTxFontDesc font;
            ar.Transfer(text);
            ar.Transfer(x);
            ar.Transfer(y);
            ar.Transfer(face);
            // A face longer than 31 characters is cut to its first 31.
            font.SetFaceName(face);
            SerializeFontFields(ar, font);
            m_texts.push_back(std::move(text));
            m_textX.push_back(x);
            m_textY.push_back(y);
            m_fonts.push_back(font);
        }
    }
    return true;
}
