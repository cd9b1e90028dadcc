/*
 * Tests the binary shape format written by WriteShapeBytes and read by ReadShapeBytes. kMagic is
 * the eight-byte header each file starts with. ShapeWithEveryKind holds one element of each kind,
 * a star polygon with centre fields and a text with its font, so a round trip touches every
 * record. Failed reads must leave the shape untouched and report exactly one message.
 */
#include "model/DocumentFile.h"
#include "model/TxShape.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::uint8_t> kMagic {0x07, 'T', 'X', 'S', 'H', 'P', '0', '1'};

CTxShape ShapeWithEveryKind()
{
    CTxShape shape;
    shape.m_rectX1 = {9000};
    shape.m_rectY1 = {9001};
    shape.m_rectX2 = {11000};
    shape.m_rectY2 = {11001};
    CTxShapePolygon star;
    star.m_x = {10000, 10010, 10020};
    star.m_y = {9990, 10005, 9990};
    star.m_bStar = 1;
    star.m_dCenterX = 10.5;
    star.m_dCenterY = -3.25;
    shape.m_polygons.push_back(star);
    CTxFontDesc font;
    font.SetFaceName("Arial");
    font.lfHeight = -20;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 1;
    shape.m_fonts.push_back(font);
    shape.m_texts.push_back("Hello");
    shape.m_textX.push_back(9995);
    shape.m_textY.push_back(9996);
    return shape;
}

} // namespace

TEST(ShapeFile, EmptyAndDefaultShapeBytes)
{
    CTxShape empty;
    empty.RemoveAllElements();
    auto bytes = WriteShapeBytes(empty);
    auto expected = kMagic;
    // An empty shape is the header followed by zero bytes, 24 in all.
    expected.resize(24, 0);
    EXPECT_EQ(bytes, expected);

    CTxShape circle;
    bytes = WriteShapeBytes(circle);
    expected = kMagic;
    expected.insert(expected.end(), {1, 0, 0, 0, 0x1A, 0x27, 0x06, 0x27, 0x06, 0x27, 0x1A, 0x27});
    // The default circle adds eight bytes, 32 in all.
    expected.resize(32, 0);
    EXPECT_EQ(bytes, expected);
}

TEST(ShapeFile, ElementSizes)
{
    for (const std::size_t n : {0, 1, 5}) {
        CTxShape shape;
        shape.RemoveAllElements();
        CTxShapePolygon polygon;
        polygon.m_x.assign(n, 1);
        polygon.m_y.assign(n, 2);
        shape.m_polygons.push_back(polygon);
        // A polygon costs 24 bytes plus 8 per vertex.
        EXPECT_EQ(WriteShapeBytes(shape).size(), 24 + 24 + 8 * n);
    }
    CTxShape shape;
    shape.RemoveAllElements();
    CTxFontDesc font;
    font.SetFaceName("Arial");
    shape.m_fonts.push_back(font);
    shape.m_texts.push_back("A");
    shape.m_textX.push_back(0);
    shape.m_textY.push_back(0);
    // One text of one letter with its font costs 40 bytes.
    EXPECT_EQ(WriteShapeBytes(shape).size(), 24 + 40u);
}

TEST(ShapeFile, ReadReplacesAndRoundTrips)
{
    const CTxShape original = ShapeWithEveryKind();
    CTxShape source = original;
    const auto bytes = WriteShapeBytes(source);

    CTxShape target;
    CRecordingReporter reporter;
    // Reading twice into the same target shows a read replaces the shape rather than adding to it.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(ReadShapeBytes(target, bytes, reporter), ELoadResult::Loaded);
        EXPECT_EQ(target, original);
    }
    EXPECT_TRUE(reporter.m_messages.empty());
    EXPECT_EQ(WriteShapeBytes(target), bytes);
}

TEST(ShapeFile, WrongMagicLeavesShapeUnchanged)
{
    const CTxShape original = ShapeWithEveryKind();
    CTxShape shape = original;
    auto bytes = WriteShapeBytes(shape);
    // Changing one letter of the header is enough to reject the file.
    bytes[1] = 't';
    CRecordingReporter reporter;
    EXPECT_EQ(ReadShapeBytes(shape, bytes, reporter), ELoadResult::NotAShape);
    EXPECT_EQ(shape, original);
    EXPECT_EQ(reporter.m_messages, std::vector<std::string> {"This is not a valid Talvex shape file."});
}

TEST(ShapeFile, LongFaceNameIsCut)
{
    CTxShape shape;
    CTxFontDesc font;
    font.SetFaceName(std::string(40, 'F'));
    // Face names keep at most 31 characters.
    EXPECT_EQ(font.GetFaceName(), std::string(31, 'F'));
}

TEST(ShapeFile, TruncatedRecordIsAFormatError)
{
    CTxShape source = ShapeWithEveryKind();
    const auto bytes = WriteShapeBytes(source);
    // Every shorter prefix, even the empty one, gives BadFormat rather than NotAShape.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CTxShape shape;
        CRecordingReporter reporter;
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(ReadShapeBytes(shape, part, reporter), ELoadResult::BadFormat) << size;
        EXPECT_EQ(reporter.m_messages, std::vector<std::string> {"Unexpected file format."});
        // The shape keeps what it held.
        EXPECT_EQ(shape, CTxShape()) << size;
    }
}
