/*
 * Tests CTxShape editing and the ShapeGeometry conversions. A shape keeps each element kind in
 * parallel arrays, such as text strings beside their fonts and positions. Counts, handles and
 * removal must treat those arrays as one list per kind, and uneven arrays count only whole
 * elements. Canvas coordinates map to stored ones as 10000 + v - size / 2, and the star and
 * regular polygon builders are checked by their vertices and by refusing a zero radius.
 */
#include "model/DocumentFile.h"
#include "model/ShapeGeometry.h"
#include "model/TxShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CTxFontDesc Font(const char* face)
{
    CTxFontDesc font;
    font.SetFaceName(face);
    font.lfHeight = -20;
    return font;
}

} // namespace

TEST(ShapeEditing, ElementsOfAKindStayInStep)
{
    CTxShape shape;
    EXPECT_TRUE(shape.HasAnyElement());
    // The default circle's handle lies 10 right of and above the origin.
    EXPECT_EQ(shape.GetHandle(EShapeElement::Ellipse, 0), (CSeedPoint {10010, 9990}));

    shape.AddRectangle({9000, 9100}, {9200, 9300});
    CTxShapePolygon triangle;
    triangle.AddVertex(10, 20);
    triangle.AddVertex(30, 40);
    triangle.AddVertex(50, 60);
    shape.AddPolygon(triangle);
    // An empty polygon still counts, making two, but it has no handle.
    shape.AddPolygon(CTxShapePolygon());
    shape.AddText("A", {10100, 10200}, Font("Arial"));
    shape.AddText("B", {10300, 10400}, Font("Courier"));

    struct Case { EShapeElement kind; int count; std::optional<CSeedPoint> handle; };
    for (const Case& c : {Case {EShapeElement::Polygon, 2, CSeedPoint {10, 20}},
                          Case {EShapeElement::Ellipse, 1, CSeedPoint {10010, 9990}},
                          Case {EShapeElement::Rectangle, 1, CSeedPoint {9200, 9300}},
                          Case {EShapeElement::Text, 2, CSeedPoint {10100, 10200}}}) {
        EXPECT_EQ(shape.GetElementCount(c.kind), c.count);
        EXPECT_EQ(shape.GetHandle(c.kind, 0), c.handle);
        // Index count is one past the end and gives no handle.
        EXPECT_EQ(shape.GetHandle(c.kind, c.count), std::nullopt);
    }
    EXPECT_EQ(shape.GetHandle(EShapeElement::Polygon, 1), std::nullopt); // no vertices

    // Removing a text takes its font with it.
    shape.RemoveElement(EShapeElement::Text, 0);
    EXPECT_EQ(shape.m_texts, std::vector<std::string> {"B"});
    EXPECT_EQ(shape.m_fonts.size(), 1u);
    EXPECT_EQ(shape.m_fonts[0].GetFaceName(), "Courier");
    // The position arrays shrink with the text, so every array stays aligned.
    EXPECT_EQ(shape.m_textX, std::vector<std::uint16_t> {10300});
    // An index past the end removes nothing.
    shape.RemoveElement(EShapeElement::Text, 5);
    EXPECT_EQ(shape.GetElementCount(EShapeElement::Text), 1);

    for (const EShapeElement kind : kShapeElementKinds) {
        while (shape.GetElementCount(kind) > 0)
            shape.RemoveElement(kind, 0);
    }
    EXPECT_FALSE(shape.HasAnyElement());
    // Removing every element one by one equals RemoveAllElements, which also drops the default
    // circle.
    EXPECT_EQ(shape, [] {
        CTxShape empty;
        empty.RemoveAllElements();
        return empty;
    }());
}

TEST(ShapeEditing, UnevenArraysCountOnlyCompleteElements)
{
    CTxShape shape;
    const auto even = WriteShapeBytes(shape);
    shape.m_ellipseX1.push_back(1);
    shape.m_rectX2.push_back(2);
    shape.m_texts.push_back("no font");
    CTxShapePolygon polygon;
    polygon.m_x = {1, 2, 3};
    polygon.m_y = {1, 2};
    for (const EShapeElement kind : {EShapeElement::Ellipse, EShapeElement::Rectangle, EShapeElement::Text})
        EXPECT_EQ(shape.GetElementCount(kind), kind == EShapeElement::Ellipse ? 1 : 0);
    EXPECT_EQ(polygon.GetVertexCount(), 2);
    // Incomplete entries are left out of the written bytes as well.
    EXPECT_EQ(WriteShapeBytes(shape), even);
}

TEST(ShapeGeometry, CanvasAndStoredCoordinates)
{
    struct Case { int v, size; std::uint32_t stored; };
    // With size 11, v 0 gives 10000 + 0 - 5 = 9995; with size 202, v 100 gives 10000 + 100 - 101 =
    // 9999.
    for (const Case c : {Case {0, 11, 9995}, Case {5, 11, 10000}, Case {100, 202, 9999}, Case {0, 0, 10000}}) {
        EXPECT_EQ(CanvasToStored(c.v, c.size), c.stored);
        EXPECT_EQ(StoredToCanvas(c.stored, c.size), c.v);
    }
    EXPECT_EQ(StoredToCanvas(9999.9, 202), 100); // truncated toward zero
    // x: 10000 + 3 - 5 = 9998; y: 10000 + 4 - 10 = 9994.
    EXPECT_EQ(CanvasToStored(CCanvasPoint {3, 4}, 10, 20), (CSeedPoint {9998, 9994}));
}

TEST(ShapeGeometry, StarAndNPolygon)
{
    const int W = 202, H = 202; // origin at canvas (101, 101)
    // The arguments are centre, outer point and inner point; five points give ten alternating
    // vertices.
    const auto star = BuildStar({100, 100}, {100, 60}, {100, 80}, W, H, 5);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->GetVertexCount(), 10);
    EXPECT_EQ(star->m_bStar, 1);
    EXPECT_EQ(star->m_dCenterX, -1.0);
    EXPECT_EQ(star->m_dCenterY, -1.0);
    // The first outer vertex lies below the centre: the outer point mirrored.
    EXPECT_EQ(StoredToCanvas(star->m_x[0], W), 100);
    EXPECT_EQ(StoredToCanvas(star->m_y[0], H), 140);
    // Inner vertices lie on the inner circle.
    const double ix = StoredToCanvas(star->m_x[1], W) - 100.0, iy = StoredToCanvas(star->m_y[1], H) - 100.0;
    // The 1.5 tolerance allows for whole-unit stored coordinates.
    EXPECT_NEAR(std::hypot(ix, iy), 20, 1.5);

    const auto square = BuildNPolygon({50, 50}, {90, 50}, W, H, 4);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->m_bStar, 0);
    EXPECT_EQ(square->m_dCenterX, 0.0);
    // The corners start at the given point and go round by quarter turns about (50, 50).
    const CCanvasPoint corners[] = {{90, 50}, {50, 90}, {10, 50}, {50, 10}};
    ASSERT_EQ(square->GetVertexCount(), 4);
    EXPECT_EQ(StoredToCanvas(square->m_x[0], W), 90);
    EXPECT_EQ(StoredToCanvas(square->m_y[0], H), 50);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(StoredToCanvas(square->m_x[static_cast<std::size_t>(k)], W), corners[k].x, 1) << k;
        EXPECT_NEAR(StoredToCanvas(square->m_y[static_cast<std::size_t>(k)], H), corners[k].y, 1) << k;
    }

    // Radius 0 leaves the start angle undefined: nothing is built.
    EXPECT_FALSE(BuildStar({10, 10}, {10, 10}, {20, 20}, W, H, 5));
    EXPECT_FALSE(BuildNPolygon({10, 10}, {10, 10}, W, H, 6));
    // An inner point on the centre is fine: the inner vertices sit there.
    const auto spiky = BuildStar({10, 10}, {10, 0}, {10, 10}, W, H, 3);
    ASSERT_TRUE(spiky);
    EXPECT_EQ(StoredToCanvas(spiky->m_x[1], W), 10);
}
