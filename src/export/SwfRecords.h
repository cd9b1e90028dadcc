#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The records of the SWF file format: little-endian integers, bit fields written most
// significant bit first, and structures that start on a byte.
class CSwfRecords
{
public:
    std::vector<std::uint8_t>& Data() { return m_data; }
    std::size_t Size() const { return m_data.size(); }

    void U8(std::uint32_t value);
    void U16(std::uint32_t value);
    void U32(std::uint32_t value);
    void Append(const std::vector<std::uint8_t>& bytes);

    void UB(std::uint32_t value, int bits);
    void SB(std::int32_t value, int bits);
    void Align();

    // The fewest bits a signed field needs for every value (at least 1).
    static int SignedBits(std::initializer_list<std::int32_t> values);

    void Rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);
    // A matrix of scale (16.16 fixed point; none when both are 1) and translation (twips).
    // x' = scaleX x + rotate1 y + translateX, y' = rotate0 x + scaleY y + translateY;
    // scales and rotations 16.16, translations in twips.
    void Matrix(std::int32_t scaleX, std::int32_t scaleY, std::int32_t translateX, std::int32_t translateY,
                std::int32_t rotate0 = 0, std::int32_t rotate1 = 0);
    // A colour transform with alpha: channel' = channel * mult / 256 + add.
    void ColorTransform(const std::int32_t (&mult)[4], const std::int32_t (&add)[4]);

    // A tag whose body follows the header, when the body is known to stay below 63
    // bytes: EndShortTag fills in the length.
    std::size_t BeginShortTag(int code);
    void EndShortTag(std::size_t start);
    // A tag of any length.
    void Tag(int code, const std::vector<std::uint8_t>& body);

private:
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_bitBuffer = 0;
    int m_nBits = 0; // bits waiting in m_bitBuffer, fewer than 8
};

// Tag codes.
enum ESwfTag : int
{
    SWF_END = 0,
    SWF_SHOW_FRAME = 1,
    SWF_SET_BACKGROUND_COLOR = 9,
    SWF_PLACE_OBJECT2 = 26,
    SWF_REMOVE_OBJECT2 = 28,
    SWF_DEFINE_SHAPE3 = 32,
    SWF_DEFINE_BITS_LOSSLESS2 = 36,
    SWF_DEFINE_SPRITE = 39,
    SWF_FILE_ATTRIBUTES = 69,
    SWF_PLACE_OBJECT3 = 70,
};
