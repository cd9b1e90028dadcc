/*
 * Builds SWF bytes in m_data: integers go in little-endian, and bit fields gather most significant
 * bit first in m_bitBuffer, with a byte pushed each time eight bits are complete. Every byte-level
 * write calls Align first, which pads any partial byte with zero bits, so bit fields and byte
 * fields can be mixed freely. Rect, Matrix and ColorTransform align on entry and exit, so each one
 * takes whole bytes. Tags come either as a short header whose length is patched in later by
 * EndShortTag, or as a long header whose 32-bit length is written up front by Tag.
 */
#include "export/SwfRecords.h"

#include <algorithm>
#include <cassert>

void CSwfRecords::U8(std::uint32_t value)
{
    // Pending bits are padded with zeros to the byte boundary first, so a byte field never starts
    // mid-byte.
    Align();
    m_data.push_back(static_cast<std::uint8_t>(value));
}

void CSwfRecords::U16(std::uint32_t value)
{
    // Low byte first: 0x1234 is written as 0x34 then 0x12.
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
}

void CSwfRecords::U32(std::uint32_t value)
{
    U16(value & 0xFFFF);
    U16(value >> 16);
}

void CSwfRecords::Append(const std::vector<std::uint8_t>& bytes)
{
    Align();
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

void CSwfRecords::UB(std::uint32_t value, int bits)
{
    // Takes only the low `bits` bits of value, highest first, and pushes a byte each time eight
    // have gathered.
    for (int i = bits - 1; i >= 0; --i) {
        m_bitBuffer = (m_bitBuffer << 1) | ((value >> i) & 1);
        if (++m_nBits == 8) {
            m_data.push_back(static_cast<std::uint8_t>(m_bitBuffer));
            m_bitBuffer = 0;
            m_nBits = 0;
        }
    }
}

void CSwfRecords::SB(std::int32_t value, int bits)
{
    // Only the low bits of the two's complement survive, so the value must fit the width
    // SignedBits gives: -3 in 3 bits is 101.
    UB(static_cast<std::uint32_t>(value), bits);
}

void CSwfRecords::Align()
{
    if (m_nBits > 0)
        UB(0, 8 - m_nBits);
}

int CSwfRecords::SignedBits(std::initializer_list<std::int32_t> values)
{
    int bits = 1;
    for (const std::int32_t value : values) {
        // The magnitude's bits plus a sign bit; -2^(n-1) fits in n bits.
        std::uint32_t magnitude = value < 0 ? ~static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        // For a negative value, ~value is its magnitude minus one: -4 gives 3 and needs 3 bits
        // (100), while +4 needs 4 (0100).
        int needed = 1;
        while (magnitude != 0) {
            ++needed;
            magnitude >>= 1;
        }
        bits = std::max(bits, needed);
    }
    return bits;
}

void CSwfRecords::Rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax)
{
    Align();
    const int bits = SignedBits({xMin, xMax, yMin, yMax});
    // The width goes first in five bits and is shared by all four coordinates.
    UB(static_cast<std::uint32_t>(bits), 5);
    for (const std::int32_t value : {xMin, xMax, yMin, yMax})
        SB(value, bits);
    Align();
}

void CSwfRecords::Matrix(std::int32_t scaleX, std::int32_t scaleY, std::int32_t translateX, std::int32_t translateY,
                         std::int32_t rotate0, std::int32_t rotate1)
{
    Align();
    // Scale and rotation: each a flag, then its pair in as few bits as it needs.
    const auto optionalPair = [this](bool bPresent, std::int32_t a, std::int32_t b) {
        UB(bPresent ? 1 : 0, 1);
        if (!bPresent)
            return;
        const int bits = SignedBits({a, b});
        UB(static_cast<std::uint32_t>(bits), 5);
        SB(a, bits);
        SB(b, bits);
    };
    // 0x10000 is 1.0 in 16.16, so an unscaled matrix leaves the scale pair out.
    optionalPair(scaleX != 0x10000 || scaleY != 0x10000, scaleX, scaleY);
    optionalPair(rotate0 != 0 || rotate1 != 0, rotate0, rotate1);
    // With no translation the width is 0, and the two SB calls then write nothing.
    const int bits = translateX == 0 && translateY == 0 ? 0 : SignedBits({translateX, translateY});
    UB(static_cast<std::uint32_t>(bits), 5);
    SB(translateX, bits);
    SB(translateY, bits);
    Align();
}

void CSwfRecords::ColorTransform(const std::int32_t (&mult)[4], const std::int32_t (&add)[4])
{
    Align();
    UB(1, 1); // add terms
    UB(1, 1); // mult terms
    const int bits = SignedBits({mult[0], mult[1], mult[2], mult[3], add[0], add[1], add[2], add[3]});
    // Here the shared width has a four-bit count, not five.
    UB(static_cast<std::uint32_t>(bits), 4);
    for (const std::int32_t value : mult)
        SB(value, bits);
    for (const std::int32_t value : add)
        SB(value, bits);
    Align();
}

std::size_t CSwfRecords::BeginShortTag(int code)
{
    Align();
    const std::size_t start = m_data.size();
    // The header's low six bits hold the length; they stay zero until EndShortTag fills them.
    U16(static_cast<std::uint32_t>(code) << 6);
    return start;
}

void CSwfRecords::EndShortTag(std::size_t start)
{
    Align();
    const std::size_t length = m_data.size() - start - 2;
    assert(length < 0x3F);
    // The length is ORed into the first byte because the header is little-endian and the code's
    // shift leaves those six bits clear; 0x3F is kept for the long form.
    m_data[start] = static_cast<std::uint8_t>(m_data[start] | length);
}

void CSwfRecords::Tag(int code, const std::vector<std::uint8_t>& body)
{
    // 0x3F in the length bits marks the long form, whose real length follows as a 32-bit value.
    U16((static_cast<std::uint32_t>(code) << 6) | 0x3F);
    U32(static_cast<std::uint32_t>(body.size()));
    Append(body);
}
