/*
 * Pins the byte format of CArchive. Each test either writes into an empty archive and compares
 * GetBuffer with exact bytes, or builds an archive over given bytes and reads them back with the
 * same calls. Loaded also requires that every byte is consumed, so a length prefix claiming too
 * much or too little fails. Malformed lengths must throw CArchiveException.
 */
#include "model/Archive.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Stored(const std::string& text)
{
    CArchive ar;
    std::string value = text;
    ar.Transfer(value);
    return ar.GetBuffer();
}

std::string Loaded(const std::vector<std::uint8_t>& bytes)
{
    CArchive ar(bytes);
    std::string value;
    ar.Transfer(value);
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return value;
}

} // namespace

TEST(Archive, NumbersAreLittleEndian)
{
    CArchive ar;
    std::int32_t i = -2;
    std::uint16_t w = 0x1234;
    double d = 1.0;
    ar.Transfer(i);
    ar.Transfer(w);
    ar.Transfer(d);
    // -2 is FE FF FF FF and 0x1234 is 34 12. 1.0 as an IEEE 754 double is 0x3FF0000000000000,
    // written low byte first.
    const std::vector<std::uint8_t> expected {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(ar.GetBuffer(), expected);

    CArchive in(ar.GetBuffer());
    std::int32_t i2 = 0;
    std::uint16_t w2 = 0;
    double d2 = 0;
    in.Transfer(i2);
    in.Transfer(w2);
    in.Transfer(d2);
    EXPECT_EQ(i2, -2);
    EXPECT_EQ(w2, 0x1234);
    EXPECT_EQ(d2, 1.0);
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case { std::size_t length; std::vector<std::uint8_t> prefix; };
    // Lengths under 255 take one byte. From 255 to 65533 they take FF and a 16-bit length. From
    // 65534 up they take FF FF FF and a 32-bit length, since 16-bit FFFE and FFFF serve as
    // markers. For 70000 = 0x00011170 the last four bytes are 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        const auto bytes = Stored(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        EXPECT_EQ(Loaded(bytes), text) << c.length;
    }
}

TEST(Archive, WideStringsAreReadAsUtf8)
{
    // FF FEFF announces 16-bit characters; then "Aé€😀" as 5 UTF-16 units.
    const std::vector<std::uint8_t> bytes {0xFF, 0xFE, 0xFF, 0x05, 0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20,
                                           0x3D, 0xD8, 0x00, 0xDE};
    // The count 05 after the marker counts UTF-16 units, not output bytes. The pair D83D DE00
    // becomes one 4-byte UTF-8 sequence.
    EXPECT_EQ(Loaded(bytes), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Archive, DwordArrayCounts)
{
    for (const std::size_t count : {std::size_t {0}, std::size_t {65534}, std::size_t {65535}, std::size_t {70000}}) {
        std::vector<std::uint32_t> values(count);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = static_cast<std::uint32_t>(i * 7);
        CArchive ar;
        ar.TransferDwordArray(values);
        const auto& bytes = ar.GetBuffer();
        // Counts below 0xFFFF take a 2-byte prefix. 0xFFFF is the escape, so 65535 and above are
        // written as FF FF and then a 4-byte count.
        const std::size_t prefix = count < 0xFFFF ? 2 : 6;
        ASSERT_EQ(bytes.size(), prefix + 4 * count);
        if (prefix == 6) {
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xFF);
        }
        CArchive in(bytes);
        // The target starts non-empty so the test sees the read replace its contents, even with
        // zero elements.
        std::vector<std::uint32_t> read {1, 2, 3};
        in.TransferDwordArray(read);
        EXPECT_EQ(read, values);
    }
    CArchive ar;
    std::vector<std::uint32_t> values(65534);
    ar.TransferDwordArray(values);
    EXPECT_EQ(ar.GetBuffer()[0], 0xFE);
    EXPECT_EQ(ar.GetBuffer()[1], 0xFF);
}

TEST(Archive, HostileLengthsFailBeforeAllocating)
{
    const std::vector<std::vector<std::uint8_t>> inputs {
        {0x05, 'a', 'b'},                                  // string longer than the stream
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},        // 2 GiB string
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01},        // wide mark inside a wide mark
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, // 2 G wide characters
    };
    for (const auto& bytes : inputs) {
        CArchive ar(bytes);
        std::string value;
        EXPECT_THROW(ar.Transfer(value), CArchiveException);
    }
    const std::vector<std::uint8_t> longArray {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    CArchive ar(longArray);
    std::vector<std::uint32_t> values;
    EXPECT_THROW(ar.TransferDwordArray(values), CArchiveException);
    EXPECT_TRUE(values.empty());

    // The first four bytes read as 0x80000000, which is negative as a signed count. The next four
    // give 16.
    const std::vector<std::uint8_t> countBytes {0x00, 0x00, 0x00, 0x80, 0x10, 0x00, 0x00, 0x00};
    CArchive counts(countBytes);
    EXPECT_EQ(counts.ReadCount(16), 0); // negative: no elements
    EXPECT_THROW(counts.ReadCount(1), CArchiveException); // 16 elements, no bytes left
}

TEST(Archive, ShortByteBlocksArePaddedWhenStored)
{
    CArchive ar;
    std::vector<std::uint8_t> block {1, 2};
    ar.TransferBytes(block, 4);
    EXPECT_EQ(ar.GetBuffer(), (std::vector<std::uint8_t> {1, 2, 0, 0}));
}
