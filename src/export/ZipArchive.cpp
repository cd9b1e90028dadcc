/*
 * Builds a zip archive in memory without the 64-bit extension. Each entry is deflated and written
 * as a local header, its name and its compressed bytes. A central directory then repeats each
 * header with the entry's offset, and an end record points at that directory. Time zero and the
 * fixed date make the output depend only on the entries.
 */
#include "export/ZipArchive.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20; // 2.0: deflate
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01
constexpr std::uint32_t kMaxSize = std::numeric_limits<std::uint32_t>::max();

// Appends to a borrowed vector, lowest byte first as zip requires: U32(kLocalHeader) writes 50 4B
// 03 04.
class CLittleEndian
{
public:
    explicit CLittleEndian(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U16(std::uint16_t value)
    {
        m_out.push_back(static_cast<std::uint8_t>(value));
        m_out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }

private:
    std::vector<std::uint8_t>& m_out;
};

// Raw deflate, as zip stores it.
std::optional<std::string> Deflate(const std::string& data)
{
    z_stream stream {};
    // Negative window bits ask zlib for raw deflate, without the zlib header and checksum that zip
    // does not store. A failed setup is reported as bad_alloc.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // deflateBound gives room for the worst case, so one Z_FINISH call must complete the stream;
    // anything short of Z_STREAM_END gives nothing.
    std::string packed(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return packed;
}

struct CWritten
{
    // What the central directory needs of each entry once the local headers are written; offset is
    // where the entry's local header starts.
    std::uint32_t crc, packedSize, size, offset;
};

} // namespace

std::optional<std::vector<std::uint8_t>> BuildZipArchive(const std::vector<CZipEntry>& entries, std::string& error)
{
    std::vector<std::uint8_t> archive;
    CLittleEndian out(archive);
    std::vector<CWritten> written;
    for (const CZipEntry& entry : entries) {
        const std::optional<std::string> packed
            = entry.data.size() < std::numeric_limits<uInt>::max() ? Deflate(entry.data) : std::nullopt;
        // Offsets and sizes are 32-bit fields and name lengths 16-bit. A start past the 32-bit
        // range or a longer name gives this error rather than a truncated field.
        if (!packed || archive.size() > kMaxSize || entry.name.size() > 0xFFFF) {
            error = "the movie is too large for a zip archive";
            return std::nullopt;
        }
        // The CRC covers the uncompressed bytes, and both sizes are stored so readers can check
        // the inflated result.
        const CWritten file {static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                                              static_cast<uInt>(entry.data.size()))),
                             static_cast<std::uint32_t>(packed->size()), static_cast<std::uint32_t>(entry.data.size()),
                             static_cast<std::uint32_t>(archive.size())};
        out.U32(kLocalHeader);
        out.U16(kVersion);
        out.U16(kUtf8Names);
        out.U16(kDeflate);
        out.U16(0); // time
        out.U16(kDosDate);
        out.U32(file.crc);
        out.U32(file.packedSize);
        out.U32(file.size);
        out.U16(static_cast<std::uint16_t>(entry.name.size()));
        out.U16(0); // no extra field
        out.Bytes(entry.name.data(), entry.name.size());
        out.Bytes(packed->data(), packed->size());
        written.push_back(file);
    }
    // Where the central directory starts, recorded for the end record.
    const std::size_t directory = archive.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CWritten& file = written[i];
        out.U32(kCentralHeader);
        out.U16(kVersion); // made by
        out.U16(kVersion); // needed
        out.U16(kUtf8Names);
        out.U16(kDeflate);
        out.U16(0);
        out.U16(kDosDate);
        out.U32(file.crc);
        out.U32(file.packedSize);
        out.U32(file.size);
        out.U16(static_cast<std::uint16_t>(entries[i].name.size()));
        out.U16(0); // extra field
        out.U16(0); // comment
        out.U16(0); // disk
        out.U16(0); // internal attributes
        out.U32(0); // external attributes
        out.U32(file.offset);
        out.Bytes(entries[i].name.data(), entries[i].name.size());
    }
    const std::size_t directorySize = archive.size() - directory;
    // Checked after the directory is written, because its end must still fit the 32-bit offset
    // fields and the entry count the 16-bit ones.
    if (archive.size() > kMaxSize || entries.size() > 0xFFFF) {
        error = "the movie is too large for a zip archive";
        return std::nullopt;
    }
    const auto count = static_cast<std::uint16_t>(entries.size());
    // Disk numbers are zero, and the entry count is written twice: once for this disk and once in
    // total. With no entries, the archive is just this 22-byte record.
    out.U32(kEndOfDirectory);
    out.U16(0);
    out.U16(0);
    out.U16(count);
    out.U16(count);
    out.U32(static_cast<std::uint32_t>(directorySize));
    out.U32(static_cast<std::uint32_t>(directory));
    out.U16(0); // comment
    return archive;
}
