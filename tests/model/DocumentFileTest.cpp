/*
 * Checks whole-document saving and loading through WriteDocumentBytes, ReadDocumentBytes and
 * RestoreDocumentBytes, and through SaveDocumentFile and LoadDocumentFile. Layout tests pin fixed
 * offsets in a one-object document. Round-trip tests require a read then a write to reproduce the
 * input exactly. Corruption tests patch or truncate valid bytes, expect BadFormat or NotADocument,
 * and compare the messages CRecordingReporter captured. Several tests also require that a failed
 * load leaves the target document and its modified flag unchanged, and that a failed save keeps
 * the old file.
 */
#include "model/Archive.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Written as an archive string: the length byte 8, then eight characters, so a different version
// suffix is a different magic.
const std::vector<std::uint8_t> kMagic {0x08, 'T', 'L', 'V', 'X', '0', '1', '0', '6'};

std::vector<std::uint8_t> OneObjectDocument(CTalvexDoc& doc)
{
    doc.AddObjectFromPoints({{-10, 5}, {20, 40}});
    return WriteDocumentBytes(doc);
}

// A document with a little of everything, for round trips and truncation.
std::vector<std::uint8_t> RichDocument()
{
    CTalvexDoc doc;
    doc.m_nWidth = 640;
    doc.m_byBgGreen = 7;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {100, 0}, {100, 100}});
    object->m_nImageSize = 2;
    object->m_pImageBits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    object->m_seedShape.m_rectX1 = {1};
    object->m_seedShape.m_rectY1 = {2};
    object->m_seedShape.m_rectX2 = {3};
    object->m_seedShape.m_rectY2 = {4};
    object->m_seedShape.m_polygons.resize(1);
    object->m_seedShape.m_polygons[0].m_x = {5, 6, 7};
    object->m_seedShape.m_polygons[0].m_y = {8, 9, 10};
    object->m_seedShape.m_texts = {"T"};
    object->m_seedShape.m_textX = {11};
    object->m_seedShape.m_textY = {12};
    object->m_seedShape.m_fonts.resize(1);
    object->m_seedShape.m_fonts[0].SetFaceName("DejaVu Sans");
    object->SelectKey(2);
    doc.AddObjectFromPoints({{5, 5}, {6, 6}});
    return WriteDocumentBytes(doc);
}

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(path.string(), bytes));
    return bytes;
}

// The name joins the gtest random seed and the current test name, so each test gets its own
// directory. A stale directory of that name is removed first, and the destructor removes
// everything inside it.
class TempDir
{
public:
    TempDir() : m_path(fs::temp_directory_path() / ("talvex-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

TEST(DocumentFile, EmptyDocumentIs28Bytes)
{
    CTalvexDoc doc;
    auto expected = kMagic;
    // After the 9-byte magic come a 32-bit 550 and a 32-bit 400, the three background bytes FF FF
    // FF, and a 32-bit 200. The 32-bit object count 0 sits at offset 24, for 28 bytes in all.
    expected.insert(expected.end(), {0x26, 0x02, 0, 0, 0x90, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0xC8, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(WriteDocumentBytes(doc), expected);
}

TEST(DocumentFile, BackgroundIsStoredRedBlueGreen)
{
    CTalvexDoc doc;
    doc.m_byBgRed = 10;
    doc.m_byBgGreen = 20;
    doc.m_byBgBlue = 30;
    const auto bytes = WriteDocumentBytes(doc);
    // Offsets 17 to 19 hold the background as red, blue, green: 10, 30, 20.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 17, bytes.begin() + 20), (std::vector<std::uint8_t> {0x0A, 0x1E, 0x14}));
}

TEST(DocumentFile, OneDefaultObjectLayout)
{
    CTalvexDoc doc;
    const auto bytes = OneObjectDocument(doc);
    ASSERT_EQ(bytes.size(), 17841u);
    // Object fields 1 to 16 take 16448 bytes; the shape record follows with its magic.
    const std::size_t shape = 28 + 16448;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + shape, bytes.begin() + shape + 8),
              (std::vector<std::uint8_t> {0x07, 'T', 'X', 'S', 'H', 'P', '0', '1'}));
    const std::size_t reserved = shape + 32;
    EXPECT_EQ(bytes[reserved], 0x00);
    // After the reserved byte and 4 more comes a 32-bit record count. Each record is 16 bytes, so
    // the second record begins at records + 4 + 16.
    const std::size_t records = reserved + 1 + 4;
    EXPECT_EQ(bytes[records], 2); // record count
    EXPECT_EQ(bytes[records + 4], 50);
    EXPECT_EQ(bytes[records + 4 + 16], 1);
    // Keys follow the 4-byte count and two 16-byte records, 36 bytes on. Four keys of 16 bytes
    // after their count put the frame count 4 + 64 = 68 bytes later. Fifty-one 16-byte frames
    // after their count put the seeds 4 + 816 = 820 bytes later.
    const std::size_t keys = records + 36;
    EXPECT_EQ(bytes[keys], 4);
    const std::size_t frames = keys + 68;
    EXPECT_EQ(bytes[frames], 51);
    const std::size_t seeds = frames + 820;
    EXPECT_EQ(bytes[seeds], 50); // two-byte count
    // Two seed arrays end the file, each a 2-byte count of 50 plus 50 four-byte values, 202 bytes
    // apiece.
    EXPECT_EQ(bytes.size(), seeds + 2 * 202);
}

TEST(DocumentFile, ReadThenWriteGivesIdenticalBytes)
{
    // Covers the rich document and an empty default one. The modified flag is set first so the
    // test sees a successful load clear it.
    for (const auto& bytes : {RichDocument(), WriteDocumentBytes(*std::make_unique<CTalvexDoc>())}) {
        CTalvexDoc doc;
        doc.SetModifiedFlag();
        CRecordingReporter reporter;
        ASSERT_EQ(ReadDocumentBytes(doc, bytes, reporter), ELoadResult::Loaded);
        EXPECT_TRUE(reporter.m_messages.empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(WriteDocumentBytes(doc), bytes);
    }
    CTalvexDoc doc;
    CRecordingReporter reporter;
    ReadDocumentBytes(doc, RichDocument(), reporter);
    ASSERT_EQ(doc.m_objects.size(), 2u);
    EXPECT_EQ(doc.m_nWidth, 640);
    EXPECT_EQ(doc.m_objects[0]->GetSelectedKey(), 2);
    EXPECT_EQ(doc.m_objects[0]->GetFrameCount(), 101);
    EXPECT_EQ(doc.m_objects[0]->m_seedShape.m_fonts[0].GetFaceName(), "DejaVu Sans");
}

TEST(DocumentFile, LongSeedArraysRoundTrip)
{
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {1, 1}});
    object->ClearSeeds();
    // With 70000 entries, both arrays use the long count prefix.
    for (std::uint32_t i = 0; i < 70000; ++i)
        object->AddSeed(i, 70000 - i);
    const auto bytes = WriteDocumentBytes(doc);
    CTalvexDoc read;
    CRecordingReporter reporter;
    ASSERT_EQ(ReadDocumentBytes(read, bytes, reporter), ELoadResult::Loaded);
    EXPECT_EQ(read.m_objects[0]->m_seedX, object->m_seedX);
    EXPECT_EQ(read.m_objects[0]->m_seedY, object->m_seedY);
}

TEST(DocumentFile, WrongMagicKeepsTheScene)
{
    // A different text, the magic of version 0105, and a lone length byte with nothing behind it.
    for (const std::string& text : {std::string("not a scene"), std::string("\x08TLVX0105"), std::string("\x07")}) {
        CTalvexDoc doc;
        CRecordingReporter reporter;
        EXPECT_EQ(ReadDocumentBytes(doc, std::vector<std::uint8_t>(text.begin(), text.end()), reporter), ELoadResult::NotADocument);
        EXPECT_EQ(reporter.m_messages, std::vector<std::string> {"This is not a valid Talvex file."});
    }
    auto bytes = RichDocument();
    bytes[4] = 'v';
    CTalvexDoc doc;
    // The target gets an object, a length and the modified flag, so the test sees the rejected
    // load change none of them.
    doc.AddObjectFromPoints({{0, 0}, {1, 1}});
    doc.m_nLength = 5;
    doc.SetModifiedFlag();
    CRecordingReporter reporter;
    EXPECT_EQ(ReadDocumentBytes(doc, bytes, reporter), ELoadResult::NotADocument);
    EXPECT_EQ(reporter.m_messages, std::vector<std::string> {"This is not a valid Talvex file."});
    EXPECT_EQ(doc.m_objects.size(), 1u);
    EXPECT_EQ(doc.m_nLength, 5);
    EXPECT_TRUE(doc.IsModified());
}

TEST(DocumentFile, WrongShapeMagicStopsTheRead)
{
    CTalvexDoc source;
    auto bytes = OneObjectDocument(source);
    // This is the T just after the shape record's length byte. Changing it fails the shape magic,
    // which reports its own message before the general one.
    bytes[28 + 16448 + 1] = 'X';
    CTalvexDoc doc;
    CRecordingReporter reporter;
    EXPECT_EQ(ReadDocumentBytes(doc, bytes, reporter), ELoadResult::BadFormat);
    EXPECT_EQ(reporter.m_messages, (std::vector<std::string> {"This is not a valid Talvex shape file.", "Unexpected file format."}));
    EXPECT_TRUE(doc.m_objects.empty());
}

TEST(DocumentFile, EveryTruncationIsAFormatError)
{
    const auto bytes = RichDocument();
    // Every prefix, from empty to one byte short, must fail the same way. m_nHeight shows whether
    // the document was touched.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CTalvexDoc doc;
        doc.m_nHeight = 1;
        CRecordingReporter reporter;
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_EQ(ReadDocumentBytes(doc, part, reporter), ELoadResult::BadFormat) << size;
        ASSERT_EQ(reporter.m_messages, std::vector<std::string> {"Unexpected file format."});
        EXPECT_EQ(doc.m_nHeight, 1); // the scene stays as it was
    }
}

TEST(DocumentFile, HostileSizesAreFormatErrors)
{
    CTalvexDoc source;
    const auto good = OneObjectDocument(source);
    struct Patch { std::size_t offset; std::int32_t value; };
    const std::size_t object = 28;
    const std::size_t records = object + 16448 + 32 + 1 + 4;
    // Each patch overwrites one 32-bit little-endian field of the valid document. 46341 squared is
    // 2147488281, just above the largest signed 32-bit value, 2147483647.
    const Patch patches[] = {
        {24, 0x7FFFFFFF},             // object count
        {object + 24, -64},           // negative picture size
        {object + 24, 0x7FFFFFFF},    // picture far beyond the file
        {object + 24, 46341},         // a side whose square overflows 32 bits
        {records, 0x10000000},        // record count
        {records + 36, 0x7FFFFFF0},   // key count
    };
    for (const auto& patch : patches) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[patch.offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(patch.value) >> (8 * i));
        CTalvexDoc doc;
        CRecordingReporter reporter;
        EXPECT_EQ(ReadDocumentBytes(doc, bytes, reporter), ELoadResult::BadFormat) << patch.offset;
    }
    // A negative record count reads as none; the rest of the file is then misread.
    auto bytes = good;
    bytes[records] = 0xFF;
    bytes[records + 1] = 0xFF;
    bytes[records + 2] = 0xFF;
    bytes[records + 3] = 0xFF;
    CTalvexDoc doc;
    CRecordingReporter reporter;
    ReadDocumentBytes(doc, bytes, reporter);
    // Accepts either outcome: no object loaded, or a first object without segments.
    EXPECT_TRUE(doc.m_objects.empty() || doc.m_objects[0]->m_segments.empty());
}

TEST(DocumentFile, SavedFileLoadsBackAndFailedSaveKeepsOldFile)
{
    TempDir dir;
    const fs::path path = dir.Path() / "scene.tlvx";
    CTalvexDoc doc;
    const auto bytes = OneObjectDocument(doc);
    doc.SetModifiedFlag();
    CRecordingReporter reporter;
    // A successful save clears the modified flag and writes exactly the bytes of
    // WriteDocumentBytes.
    ASSERT_TRUE(SaveDocumentFile(doc, path.string(), reporter));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), bytes);

    CTalvexDoc loaded;
    EXPECT_EQ(LoadDocumentFile(loaded, path.string(), reporter), ELoadResult::Loaded);
    EXPECT_EQ(loaded.m_objects.size(), 1u);
    EXPECT_EQ(fs::directory_iterator(dir.Path())->path(), path); // no temporary left behind

    // Saving into a folder that is gone fails, reports, and leaves the document modified.
    doc.SetModifiedFlag();
    EXPECT_FALSE(SaveDocumentFile(doc, (dir.Path() / "gone" / "x.tlvx").string(), reporter));
    EXPECT_EQ(reporter.m_messages.back(), "Failed to save document.");
    EXPECT_TRUE(doc.IsModified());

    // A target that cannot be replaced keeps its old bytes.
    const fs::path blocked = dir.Path() / "blocked.tlvx";
    // A directory at the target path cannot be replaced by a file, and the earlier saved file must
    // stay intact too.
    fs::create_directory(blocked);
    EXPECT_FALSE(SaveDocumentFile(doc, blocked.string(), reporter));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(ReadAll(path), bytes);

    CTalvexDoc missing;
    missing.m_nWidth = 3;
    // A missing file reports CannotOpen and leaves the document's width as it was.
    EXPECT_EQ(LoadDocumentFile(missing, (dir.Path() / "none.tlvx").string(), reporter), ELoadResult::CannotOpen);
    EXPECT_EQ(reporter.m_messages.back(), "Failed to open document.");
    EXPECT_EQ(missing.m_nWidth, 3);
}

TEST(DocumentFile, ReplacingKeepsPermissionsAndLinks)
{
    TempDir dir;
    CTalvexDoc doc;
    const auto bytes = OneObjectDocument(doc);
    CRecordingReporter reporter;
    // A private file stays private.
    const fs::path secret = dir.Path() / "secret.tlvx";
    std::ofstream(secret) << "old";
    // Only the owner may read and write, and the replaced file must keep exactly these bits.
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(SaveDocumentFile(doc, secret.string(), reporter));
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // A link (relative, through another link) stays a link; its file takes the bytes.
    fs::create_directory(dir.Path() / "real");
    const fs::path real = dir.Path() / "real" / "scene.tlvx";
    std::ofstream(real) << "old";
    // inner is relative and resolves from its own directory. outer points to inner by absolute
    // path, so the save must follow two links to reach real.
    fs::create_symlink("real/scene.tlvx", dir.Path() / "inner.tlvx");
    fs::create_symlink(dir.Path() / "inner.tlvx", dir.Path() / "outer.tlvx");
    ASSERT_TRUE(SaveDocumentFile(doc, (dir.Path() / "outer.tlvx").string(), reporter));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "outer.tlvx"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "inner.tlvx"));
    EXPECT_EQ(ReadAll(real), bytes);
}

TEST(DocumentFile, AbsurdPathsAreFormatErrors)
{
    // Coordinates that are not numbers, or beyond any stage, would spread to every seed.
    for (const double bad : {std::nan(""), HUGE_VAL, -2e12}) {
        for (const bool bKey : {true, false}) {
            CTalvexDoc source;
            CTxObject* object = source.AddObjectFromPoints({{0, 0}, {10, 0}});
            (bKey ? object->m_keyY : object->m_frameX)[1] = bad;
            const auto bytes = WriteDocumentBytes(source);
            CTalvexDoc doc;
            CRecordingReporter reporter;
            EXPECT_EQ(ReadDocumentBytes(doc, bytes, reporter), ELoadResult::BadFormat) << bad << bKey;
        }
    }

    // Records of a billion frames would make the first path rebuild allocate gigabytes.
    struct Case { std::int32_t frames; ELoadResult result; };
    // A negative segment length loads and counts as zero frames. Four points give three segments,
    // so 500 gives 1 + 3 * 500 = 1501 frames and -7 gives 1.
    for (const Case c : {Case {2000000000, ELoadResult::BadFormat}, Case {4000000, ELoadResult::BadFormat},
                         Case {500, ELoadResult::Loaded}, Case {-7, ELoadResult::Loaded}}) {
        CTalvexDoc source;
        CTxObject* object = source.AddObjectFromPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        for (int i = 0; i < 3; ++i)
            object->m_segments[static_cast<std::size_t>(i)]->m_nFrames = c.frames;
        const auto bytes = WriteDocumentBytes(source);
        CTalvexDoc doc;
        CRecordingReporter reporter;
        EXPECT_EQ(ReadDocumentBytes(doc, bytes, reporter), c.result) << c.frames;
        if (c.result == ELoadResult::Loaded) {
            doc.m_objects[0]->RebuildFramePath();
            EXPECT_EQ(doc.m_objects[0]->GetFrameCount(), 1 + 3 * std::max(c.frames, 0));
        }
    }
}

TEST(DocumentFile, ScenesBeyondTheReadersLimitsAreNeitherSavedNorLost)
{
    // Two objects just under the limit together, then one segment more.
    CTalvexDoc doc;
    for (int i = 0; i < 2; ++i) {
        CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {10, 0}});
        // Each object's single segment gets half the frame-position limit minus one.
        object->m_segments[0]->m_nFrames = static_cast<std::int32_t>(CTalvexDoc::kMaxFramePositions / 2 - 1);
    }
    EXPECT_TRUE(doc.FitsFileLimits());
    doc.m_objects[1]->m_segments[0]->m_nFrames += 2;
    EXPECT_FALSE(doc.FitsFileLimits());

    TempDir dir;
    const fs::path path = dir.Path() / "scene.tlvx";
    const std::vector<std::uint8_t> old {1, 2, 3};
    std::ofstream(path, std::ios::binary).write("\x01\x02\x03", 3);
    doc.SetModifiedFlag();
    CRecordingReporter reporter;
    // The refused save reports only the size message, leaves the old file bytes, and keeps the
    // document modified.
    EXPECT_FALSE(SaveDocumentFile(doc, path.string(), reporter));
    EXPECT_EQ(reporter.m_messages, std::vector<std::string> {kTooLargeToSaveMessage});
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_TRUE(doc.IsModified());

    // The program's own states of such a scene restore; a file of it would not read.
    const auto bytes = WriteDocumentBytes(doc);
    CTalvexDoc restored;
    EXPECT_EQ(ReadDocumentBytes(restored, bytes, reporter), ELoadResult::BadFormat);
    EXPECT_TRUE(restored.m_objects.empty());
    // RestoreDocumentBytes accepts the bytes ReadDocumentBytes just rejected, and the next write
    // reproduces them exactly.
    EXPECT_EQ(RestoreDocumentBytes(restored, bytes, reporter), ELoadResult::Loaded);
    EXPECT_EQ(WriteDocumentBytes(restored), bytes);
}
