/*
 * Serializes numbers, strings, byte blocks and dword arrays in both directions: into a growing
 * buffer when storing, out of borrowed bytes when loading. Each Transfer overload picks its
 * direction from m_bStoring. Loading advances m_nPos and calls RequireBytes before each read or
 * allocation, throwing CArchiveException with EndOfFile when bytes run out and BadFormat for
 * impossible forms. Strings carry variable length prefixes and may be stored as UTF-16, which
 * loading turns into UTF-8.
 */
#include "model/Archive.h"

#include "model/Reporter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Length prefix escapes. A first byte of kLongStringMark means a 16-bit word follows, and that
// word is the length itself, the wide mark, or kLongerStringMark announcing a 32-bit length.
constexpr std::uint8_t kLongStringMark = 0xFF;
constexpr std::uint16_t kWideStringMark = 0xFFFE;
constexpr std::uint16_t kLongerStringMark = 0xFFFF;
constexpr std::uint16_t kLongDwordCountMark = 0xFFFF;

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Encodes in one to four bytes depending on the code's range; for example, 0xE9 becomes C3 A9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Our 8-bit text is UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        // A high surrogate followed by a low one combines into one code point: D800 DC00 gives
        // 0x10000 + (0 << 10) + 0, which is U+10000.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

CArchive::CArchive() : m_bStoring(true) {}

CArchive::CArchive(const std::vector<std::uint8_t>& bytes)
    : m_bStoring(false), m_pLoaded(bytes.data()), m_nLoaded(bytes.size())
{
}

void CArchive::Notify(const std::string& text) const
{
    if (m_pReporter)
        m_pReporter->Notify(text);
}

void CArchive::FailFormat(const std::string& what)
{
    throw CArchiveException(CArchiveException::Kind::BadFormat, what);
}

void CArchive::RequireBytes(std::uint64_t count, std::uint64_t bytesEach) const
{
    // Divides instead of multiplying count by bytesEach, so a huge count read from a file cannot
    // overflow: count 2^62 at 4 bytes each is rejected, not wrapped. A bytesEach of zero never
    // throws.
    if (bytesEach != 0 && count > GetRemaining() / bytesEach)
        throw CArchiveException(CArchiveException::Kind::EndOfFile, "unexpected end of file");
}

void CArchive::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

void CArchive::Read(void* data, std::size_t size)
{
    RequireBytes(size, 1);
    // Skipped for zero so that a null pointer from empty loaded bytes never reaches memcpy.
    if (size != 0)
        std::memcpy(data, m_pLoaded + m_nPos, size);
    m_nPos += size;
}

std::uint64_t CArchive::ReadLittleEndian(int size)
{
    std::uint8_t bytes[8] = {};
    Read(bytes, static_cast<std::size_t>(size));
    std::uint64_t value = 0;
    // The last byte read is the most significant: size 2 with bytes 34 12 gives 0x1234. size is at
    // most 8, the buffer's length.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void CArchive::WriteLittleEndian(std::uint64_t value, int size)
{
    std::uint8_t bytes[8];
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Write(bytes, static_cast<std::size_t>(size));
}

void CArchive::Transfer(std::int32_t& value)
{
    if (m_bStoring)
        WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
    else
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}

void CArchive::Transfer(std::uint32_t& value)
{
    if (m_bStoring)
        WriteLittleEndian(value, 4);
    else
        value = static_cast<std::uint32_t>(ReadLittleEndian(4));
}

void CArchive::Transfer(std::uint16_t& value)
{
    if (m_bStoring)
        WriteLittleEndian(value, 2);
    else
        value = static_cast<std::uint16_t>(ReadLittleEndian(2));
}

void CArchive::Transfer(std::uint8_t& value)
{
    if (m_bStoring)
        WriteLittleEndian(value, 1);
    else
        value = static_cast<std::uint8_t>(ReadLittleEndian(1));
}

void CArchive::Transfer(double& value)
{
    // memcpy rather than std::bit_cast: the web build's standard library lacks it.
    std::uint64_t bits = 0;
    if (m_bStoring) {
        // The bit pattern goes through a 64-bit integer, so loading restores the exact value,
        // including NaN payloads and signed zero.
        std::memcpy(&bits, &value, sizeof bits);
        WriteLittleEndian(bits, 8);
    } else {
        bits = ReadLittleEndian(8);
        std::memcpy(&value, &bits, sizeof value);
    }
}

void CArchive::WriteStringLength(std::size_t length)
{
    // Picks the shortest form. A length of 300 is written FF 2C 01, while 0xFFFE and above need FF
    // FF FF plus four bytes, so the 16-bit form never holds either mark.
    if (length < kLongStringMark) {
        WriteLittleEndian(length, 1);
    } else if (length < kWideStringMark) {
        WriteLittleEndian(kLongStringMark, 1);
        WriteLittleEndian(length, 2);
    } else {
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("string too long to store");
        WriteLittleEndian(kLongStringMark, 1);
        WriteLittleEndian(kLongerStringMark, 2);
        WriteLittleEndian(length, 4);
    }
}

std::size_t CArchive::ReadStringLength(bool& bWide, bool allowWide)
{
    const auto first = ReadLittleEndian(1);
    if (first < kLongStringMark)
        return first;
    const auto word = ReadLittleEndian(2);
    if (word == kWideStringMark) {
        // The wide mark announces 16-bit characters with a length prefix of their own;
        // a second mark inside it is not a form any writer produces.
        if (!allowWide)
            FailFormat("nested wide string mark");
        bWide = true;
        // The recursive call reads the length in characters. Passing allowWide as false makes a
        // second mark a BadFormat error instead of unbounded nesting.
        return ReadStringLength(bWide, false);
    }
    if (word < kWideStringMark)
        return word;
    return ReadLittleEndian(4);
}

void CArchive::Transfer(std::string& value)
{
    if (m_bStoring) {
        WriteStringLength(value.size());
        Write(value.data(), value.size());
        return;
    }
    bool bWide = false;
    const std::size_t length = ReadStringLength(bWide, true);
    if (!bWide) {
        // The claimed length is checked before the copy, so one beyond the remaining bytes throws
        // before any string is built.
        RequireBytes(length, 1);
        value.assign(reinterpret_cast<const char*>(m_pLoaded + m_nPos), length);
        m_nPos += length;
        return;
    }
    // Two bytes per character are checked before the vector of units is allocated.
    RequireBytes(length, 2);
    std::vector<std::uint16_t> units(length);
    for (auto& unit : units)
        unit = static_cast<std::uint16_t>(ReadLittleEndian(2));
    value = Utf16ToUtf8(units);
}

void CArchive::TransferBytes(std::vector<std::uint8_t>& bytes, std::size_t count)
{
    if (m_bStoring) {
        // A block shorter than its stated size is padded with zeros, so the stream
        // always holds what its size fields announce.
        const std::size_t available = std::min(bytes.size(), count);
        Write(bytes.data(), available);
        // Bytes beyond count are dropped and missing ones zero-filled: 3 bytes with count 5 write
        // those 3 followed by two zeros.
        m_buffer.resize(m_buffer.size() + (count - available), 0);
        return;
    }
    RequireBytes(count, 1);
    bytes.assign(m_pLoaded + m_nPos, m_pLoaded + m_nPos + count);
    m_nPos += count;
}

void CArchive::TransferDwordArray(std::vector<std::uint32_t>& values)
{
    if (m_bStoring) {
        // Counts below 0xFFFF take two bytes; larger ones write 0xFFFF and then a 32-bit count.
        if (values.size() < kLongDwordCountMark) {
            WriteLittleEndian(values.size(), 2);
        } else {
            if (values.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::length_error("array too long to store");
            WriteLittleEndian(kLongDwordCountMark, 2);
            WriteLittleEndian(values.size(), 4);
        }
        for (auto value : values)
            WriteLittleEndian(value, 4);
        return;
    }
    std::uint64_t count = ReadLittleEndian(2);
    if (count == kLongDwordCountMark)
        count = ReadLittleEndian(4);
    // Four bytes per element are required before the resize, so a bogus count fails instead of
    // allocating.
    RequireBytes(count, 4);
    values.resize(count);
    for (auto& value : values)
        value = static_cast<std::uint32_t>(ReadLittleEndian(4));
}

bool CArchive::TransferMagic(const std::string& magic)
{
    if (m_bStoring) {
        std::string value = magic;
        Transfer(value);
        return true;
    }
    // The expected form is a one-byte length followed by the characters, which is how Transfer
    // writes a string shorter than 255 bytes.
    std::vector<std::uint8_t> expected {static_cast<std::uint8_t>(magic.size())};
    expected.insert(expected.end(), magic.begin(), magic.end());
    // Only the bytes present are compared. A mismatch is reported as foreign (false, nothing
    // consumed) before a short stream is treated as truncated.
    const std::size_t available = std::min(GetRemaining(), expected.size());
    if (!std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(available), m_pLoaded + m_nPos))
        return false;
    // A stream that ends inside the magic is truncated, not foreign.
    RequireBytes(expected.size(), 1);
    m_nPos += expected.size();
    return true;
}

std::int32_t CArchive::ReadCount(std::size_t minBytesEach)
{
    std::int32_t count = 0;
    Transfer(count);
    // Zero and negative counts both give 0, so callers loop over nothing.
    if (count <= 0)
        return 0;
    // minBytesEach is a lower bound per element, so this rejects counts that cannot possibly fit,
    // not every bad count.
    RequireBytes(static_cast<std::uint64_t>(count), minBytesEach);
    return count;
}

void CArchive::WriteCount(std::size_t count)
{
    // Rejected above INT32_MAX because the count is stored as a signed 32-bit value, which
    // ReadCount would read back as negative.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many elements to store");
    auto value = static_cast<std::int32_t>(count);
    Transfer(value);
}
