/*
 * Parses a zlib-compressed SWF byte image into its header fields and tag list so tests can inspect
 * what the exporter wrote. ReadSwf inflates the body, reads the stage rectangle, rate and frame
 * count with one CBitReader, then hands that reader to ReadTags. ReadPlaceObject decodes one
 * placement body. DisplayListAt replays placements and removals up to a frame. ReadSprite pulls
 * out a nested timeline so it can go through the same functions.
 */
#pragma once

// A small reader of the SWF files the exporter writes, for checking them.
#include <zlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// One bit cursor serves both the bit reads (UB, SB) and the byte reads. Byte reads first round the
// cursor up to a whole byte, as SWF byte fields require. Reads past the end give zero bits instead
// of failing.
class CBitReader
{
public:
    CBitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint32_t UB(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            const std::size_t byte = m_bit / 8;
            const int bit = (byte < m_size) ? (m_data[byte] >> (7 - m_bit % 8)) & 1 : 0;
            value = (value << 1) | static_cast<std::uint32_t>(bit);
            ++m_bit;
        }
        return value;
    }
    // Sign-extends from the top bit read: 5 bits 0b11110 come back from UB as 30, its high bit is
    // set, so every higher bit is filled and the result is -2. With 0 bits the result is 0.
    std::int32_t SB(int bits)
    {
        const std::uint32_t value = UB(bits);
        if (bits > 0 && bits < 32 && (value >> (bits - 1)) & 1)
            return static_cast<std::int32_t>(value | (~0u << bits));
        return static_cast<std::int32_t>(value);
    }
    void Align() { m_bit = (m_bit + 7) / 8 * 8; }
    std::uint32_t U8()
    {
        Align();
        return UB(8);
    }
    // Little-endian: bytes 0x34 0x12 give 0x1234. The low byte goes into its own variable so the
    // two reads happen in a fixed order.
    std::uint32_t U16()
    {
        const std::uint32_t low = U8();
        return low | U8() << 8;
    }
    std::uint32_t U32()
    {
        const std::uint32_t low = U16();
        return low | U16() << 16;
    }
    std::size_t Byte() const { return (m_bit + 7) / 8; }
    bool AtEnd() const { return Byte() >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_bit = 0;
};

struct CSwfTag
{
    int code = 0;
    std::vector<std::uint8_t> body;
};

struct CSwfFile
{
    std::uint8_t version = 0;
    std::uint32_t length = 0;
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::uint32_t rate = 0;
    std::uint32_t frames = 0;
    std::vector<CSwfTag> tags;
};

// Stops when the input runs out or at an End tag (code 0), which is not returned. A header of
// 0x0040 decodes as code 1 with an empty body. A short length of 0x3F means a 32-bit length
// follows.
inline std::vector<CSwfTag> ReadTags(CBitReader& in)
{
    std::vector<CSwfTag> tags;
    while (!in.AtEnd()) {
        const std::uint32_t header = in.U16();
        CSwfTag tag;
        tag.code = static_cast<int>(header >> 6);
        std::uint32_t length = header & 0x3F;
        if (length == 0x3F)
            length = in.U32();
        for (std::uint32_t i = 0; i < length; ++i)
            tag.body.push_back(static_cast<std::uint8_t>(in.U8()));
        if (tag.code == 0)
            break;
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Any zlib error gives an empty vector, including data that inflates to more than expected. A
// shorter result is trimmed, and ReadSwf then rejects it by comparing sizes.
inline std::vector<std::uint8_t> Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected)
{
    std::vector<std::uint8_t> plain(expected);
    uLongf plainSize = static_cast<uLongf>(expected);
    if (uncompress(plain.data(), &plainSize, data, static_cast<uLong>(size)) != Z_OK)
        return {};
    plain.resize(plainSize);
    return plain;
}

inline std::optional<CSwfFile> ReadSwf(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8 || bytes[0] != 'C' || bytes[1] != 'W' || bytes[2] != 'S')
        return std::nullopt;
    CSwfFile file;
    file.version = bytes[3];
    file.length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
    const std::vector<std::uint8_t> plain = Inflate(bytes.data() + 8, bytes.size() - 8, file.length - 8);
    if (plain.size() != file.length - 8)
        return std::nullopt;
    CBitReader in(plain.data(), plain.size());
    // The rectangle is a 5-bit field width and then four signed fields of that width, in twips.
    // The U16 below realigns to a byte before the rate.
    const int bits = static_cast<int>(in.UB(5));
    file.xMin = in.SB(bits);
    file.xMax = in.SB(bits);
    file.yMin = in.SB(bits);
    file.yMax = in.SB(bits);
    file.rate = in.U16();
    file.frames = in.U16();
    file.tags = ReadTags(in);
    return file;
}

// The defaults are identities: 0x10000 is a scale of 1.0 in 16.16 fixed point, and 256 is a color
// multiplier of 1.0 in 8.8, with zero offsets.
struct CPlacement
{
    std::uint32_t flags = 0;
    std::uint32_t depth = 0;
    std::uint32_t character = 0;
    std::int32_t scaleX = 0x10000, scaleY = 0x10000, rotate0 = 0, rotate1 = 0, x = 0, y = 0;
    std::int32_t mult[4] = {256, 256, 256, 256};
    std::int32_t add[4] = {0, 0, 0, 0};
    std::uint32_t blendMode = 0;   // none written
    std::uint32_t bitmapCache = 0; // 1: cached as a bitmap (flattened)
};

// PlaceObject2, or PlaceObject3 without class names, ratios, names, clip depths or
// filters (which the writer never uses).
inline CPlacement ReadPlaceObject(const std::vector<std::uint8_t>& body, bool bVersion3)
{
    CBitReader in(body.data(), body.size());
    CPlacement place;
    place.flags = in.U8();
    const std::uint32_t flags3 = bVersion3 ? in.U8() : 0;
    place.depth = in.U16();
    if (place.flags & 0x02)
        place.character = in.U16();
    if (place.flags & 0x04) {
        in.Align();
        if (in.UB(1)) {
            const int bits = static_cast<int>(in.UB(5));
            place.scaleX = in.SB(bits);
            place.scaleY = in.SB(bits);
        }
        if (in.UB(1)) {
            const int bits = static_cast<int>(in.UB(5));
            place.rotate0 = in.SB(bits);
            place.rotate1 = in.SB(bits);
        }
        const int bits = static_cast<int>(in.UB(5));
        place.x = in.SB(bits);
        place.y = in.SB(bits);
    }
    if (place.flags & 0x08) {
        in.Align();
        // HasAdd precedes HasMult in the bits, but the multipliers are stored before the adders.
        // Each array holds red, green, blue and alpha, and absent parts keep their identity
        // values.
        const bool bAdd = in.UB(1), bMult = in.UB(1);
        const int bits = static_cast<int>(in.UB(4));
        for (auto& value : place.mult)
            value = bMult ? in.SB(bits) : 256;
        for (auto& value : place.add)
            value = bAdd ? in.SB(bits) : 0;
    }
    in.Align();
    if (flags3 & 0x02)
        place.blendMode = in.U8();
    if (flags3 & 0x04)
        place.bitmapCache = in.U8();
    return place;
}

// The display list of a timeline after its frame `frame` (0 first), by depth.
inline std::map<std::uint32_t, CPlacement> DisplayListAt(const std::vector<CSwfTag>& tags, int frame)
{
    std::map<std::uint32_t, CPlacement> list;
    int shown = 0;
    // Only tags before the chosen frame's ShowFrame (code 1) apply, so frame 0 stops at the first
    // ShowFrame. A negative frame, or one past the last ShowFrame, gives the list after every tag.
    for (const CSwfTag& tag : tags) {
        if (tag.code == 1 && shown++ == frame)
            break;
        if (tag.code == 28)
            list.erase(tag.body[0] | tag.body[1] << 8);
        if (tag.code != 26 && tag.code != 70)
            continue;
        const CPlacement place = ReadPlaceObject(tag.body, tag.code == 70);
        // Indexing creates a default entry for a new depth. Without the move bit 0x01 the tag
        // replaces the entry outright; with it, only the parts the tag carries overwrite the old
        // ones.
        CPlacement& entry = list[place.depth];
        if (!(place.flags & 0x01))
            entry = CPlacement {};
        entry.flags = place.flags;
        entry.depth = place.depth;
        if (place.flags & 0x02)
            entry.character = place.character;
        if (place.flags & 0x04) {
            entry.scaleX = place.scaleX;
            entry.scaleY = place.scaleY;
            entry.rotate0 = place.rotate0;
            entry.rotate1 = place.rotate1;
            entry.x = place.x;
            entry.y = place.y;
        }
        if (tag.code == 70) {
            entry.blendMode = place.blendMode;
            entry.bitmapCache = place.bitmapCache;
        }
        if (place.flags & 0x08) {
            std::copy(std::begin(place.mult), std::end(place.mult), entry.mult);
            std::copy(std::begin(place.add), std::end(place.add), entry.add);
        }
    }
    return list;
}

// A sprite's id and its own timeline's tags.
inline std::pair<std::uint32_t, std::vector<CSwfTag>> ReadSprite(const CSwfTag& tag)
{
    CBitReader in(tag.body.data(), tag.body.size());
    const std::uint32_t id = in.U16();
    in.U16(); // frame count
    // The nested tags start after the 2-byte id and the 2-byte frame count. This reader's cursor
    // starts at that offset.
    CBitReader rest(tag.body.data() + 4, tag.body.size() - 4);
    return {id, ReadTags(rest)};
}
