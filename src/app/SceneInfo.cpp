/*
 * Turns a loaded scene into one JSON object on a stream. The object holds the scene's size,
 * background and length, then each object with its motion settings, seed settings, seed shape,
 * segments and point arrays. An object's picture is not written out, only its byte count and a
 * 64-bit FNV-1a hash, so two listings show whether pictures differ without carrying their data.
 * The helpers nest through the one CJsonWriter, so their begin and end calls must stay paired for
 * the output to remain valid JSON.
 */
#include "app/SceneInfo.h"

#include "export/JsonWriter.h"
#include "model/TalvexDoc.h"

#include <cstdio>

namespace {

// FNV-1a, enough to tell pictures apart in a listing.
std::string HashBytes(const std::vector<std::uint8_t>& bytes)
{
    // Each byte is xored in before the multiply, the order that makes this the 1a variant. The
    // result is printed as 16 zero-padded lowercase hex digits.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const auto byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    // 17 bytes would be enough (16 digits and the terminator); snprintf truncates rather than
    // writing past the buffer.
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The complete boxes of a kind.
void WriteBoxes(CJsonWriter& json, const std::string& name, int count, const std::vector<std::uint16_t>& x1,
                const std::vector<std::uint16_t>& y1, const std::vector<std::uint16_t>& x2,
                const std::vector<std::uint16_t>& y2)
{
    json.Key(name);
    json.BeginArray();
    // count must not exceed the length of any of the four vectors, which are indexed without a
    // check; a count of zero writes an empty array.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        json.BeginObject();
        // Keys are written x2, y2, x1, y1. A reader that matches by key is unaffected, but one
        // comparing the text sees this order.
        json.Field("x2", x2[i]);
        json.Field("y2", y2[i]);
        json.Field("x1", x1[i]);
        json.Field("y1", y1[i]);
        json.EndObject();
    }
    json.EndArray();
}

void WriteShape(CJsonWriter& json, const CTxShape& shape)
{
    json.BeginObject();
    WriteBoxes(json, "ellipses", shape.GetElementCount(EShapeElement::Ellipse), shape.m_ellipseX1, shape.m_ellipseY1, shape.m_ellipseX2, shape.m_ellipseY2);
    WriteBoxes(json, "rectangles", shape.GetElementCount(EShapeElement::Rectangle), shape.m_rectX1, shape.m_rectY1, shape.m_rectX2, shape.m_rectY2);
    json.Key("polygons");
    json.BeginArray();
    // Unlike boxes and texts, every stored polygon is written; no element count limits this loop.
    for (const auto& polygon : shape.m_polygons) {
        json.BeginObject();
        json.Field("star", polygon.m_bStar);
        json.Field("centerX", polygon.m_dCenterX);
        json.Field("centerY", polygon.m_dCenterY);
        json.Array("x", polygon.m_x);
        json.Array("y", polygon.m_y);
        json.EndObject();
    }
    json.EndArray();
    json.Key("texts");
    json.BeginArray();
    // The text count bounds the indexes into the texts, their positions and their fonts alike, so
    // each of those lists must hold at least that many entries.
    for (std::size_t i = 0; i < static_cast<std::size_t>(shape.GetElementCount(EShapeElement::Text)); ++i) {
        const CTxFontDesc& font = shape.m_fonts[i];
        json.BeginObject();
        json.Field("text", shape.m_texts[i]);
        json.Field("x", shape.m_textX[i]);
        json.Field("y", shape.m_textY[i]);
        json.Field("faceName", font.GetFaceName());
        json.Field("charSet", font.lfCharSet);
        json.Field("clipPrecision", font.lfClipPrecision);
        json.Field("escapement", font.lfEscapement);
        json.Field("height", font.lfHeight);
        json.Field("italic", font.lfItalic);
        json.Field("orientation", font.lfOrientation);
        json.Field("outPrecision", font.lfOutPrecision);
        json.Field("pitchAndFamily", font.lfPitchAndFamily);
        json.Field("quality", font.lfQuality);
        json.Field("strikeOut", font.lfStrikeOut);
        json.Field("underline", font.lfUnderline);
        json.Field("weight", font.lfWeight);
        json.Field("width", font.lfWidth);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteObject(CJsonWriter& json, const CTxObject& object)
{
    json.BeginObject();
    json.Field("gravity", object.m_nGravity);
    json.Field("wind", object.m_nWind);
    json.Field("springExplode", object.m_nSpringExplode);
    json.Field("explode", object.m_nExplode);
    json.Field("explodeDirection", object.m_nExplodeDirection);
    json.Field("explodeRange", object.m_nExplodeRange);
    json.Field("imageSize", object.m_nImageSize);
    json.Key("picture");
    json.BeginObject();
    // The size is cast to a signed 64-bit integer for the writer.
    json.Field("bytes", static_cast<std::int64_t>(object.m_pImageBits.size()));
    json.Field("fnv1a64", HashBytes(object.m_pImageBits));
    json.EndObject();
    json.Field("startFrame", object.m_nStartFrame);
    json.Field("seedNumber", object.m_nSeedNumber);
    json.Field("seedDiagonal", object.m_dSeedDiagonal);
    json.Field("seedMaxX", object.m_dwSeedMaxX);
    json.Field("seedMaxY", object.m_dwSeedMaxY);
    json.Field("seedMinX", object.m_dwSeedMinX);
    json.Field("seedMinY", object.m_dwSeedMinY);
    json.Field("vectorSeed", object.m_bVectorSeed);
    json.Key("seedShape");
    WriteShape(json, object.m_seedShape);
    json.Field("reserved", object.m_strReserved);
    json.Field("selectedKey", object.m_nSelectedKey);
    json.Key("segments");
    json.BeginArray();
    // Segments are held by pointer and dereferenced, so each entry must be non-null.
    for (const auto& segment : object.m_segments) {
        json.BeginObject();
        json.Field("frames", segment->m_nFrames);
        json.Field("scaleX", segment->m_nScaleX);
        json.Field("scaleY", segment->m_nScaleY);
        json.Field("red", segment->m_byRed);
        json.Field("green", segment->m_byGreen);
        json.Field("blue", segment->m_byBlue);
        json.Field("alpha", segment->m_byAlpha);
        json.EndObject();
    }
    json.EndArray();
    json.Array("keyX", object.m_keyX);
    json.Array("keyY", object.m_keyY);
    json.Array("frameX", object.m_frameX);
    json.Array("frameY", object.m_frameY);
    json.Array("seedX", object.m_seedX);
    json.Array("seedY", object.m_seedY);
    json.EndObject();
}

} // namespace

void WriteSceneInfo(const CTalvexDoc& doc, std::ostream& out)
{
    CJsonWriter json(out);
    json.BeginObject();
    json.Field("width", doc.m_nWidth);
    json.Field("height", doc.m_nHeight);
    json.Field("backgroundRed", doc.m_byBgRed);
    json.Field("backgroundBlue", doc.m_byBgBlue);
    json.Field("backgroundGreen", doc.m_byBgGreen);
    json.Field("length", doc.m_nLength);
    json.Key("objects");
    json.BeginArray();
    for (const auto& object : doc.m_objects)
        WriteObject(json, *object);
    json.EndArray();
    json.EndObject();
    // The listing ends with a line break after the closing brace.
    out << '\n';
}
