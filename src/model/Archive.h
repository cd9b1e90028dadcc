#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CReporter;

// Why a read failed: the bytes ran out, or they cannot be what the format says.
class CArchiveException : public std::runtime_error
{
public:
    enum class Kind { EndOfFile, BadFormat };

    CArchiveException(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    Kind GetKind() const { return m_kind; }

private:
    Kind m_kind;
};

// A byte stream that either stores into a growing buffer or loads from a fixed one.
// Numbers are little-endian; strings and dword arrays carry the length prefixes of our
// file formats. Loading distrusts its input: every count is checked against the bytes
// that remain before anything is allocated.
class CArchive
{
public:
    CArchive(); // storing
    // Loading from bytes that outlive the archive: they are read in place, not copied
    // (a large file is held once).
    explicit CArchive(const std::vector<std::uint8_t>& bytes);
    CArchive(std::vector<std::uint8_t>&&) = delete; // bytes gone before the reading

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }

    // Messages met while reading go to the reporter, if one is set.
    void SetReporter(CReporter* pReporter) { m_pReporter = pReporter; }
    void Notify(const std::string& text) const;

    // The bytes being loaded are the program's own (an undo state): limits that keep a
    // hostile file from exhausting memory do not apply to what was in memory already.
    void SetOwnBytes(bool bOwn) { m_bOwnBytes = bOwn; }
    bool HoldsOwnBytes() const { return m_bOwnBytes; }

    // Storing an edit state rather than a file: transient editing state (the selected
    // key) is written as none.
    void SetEditState(bool bEditState) { m_bEditState = bEditState; }
    bool IsEditState() const { return m_bEditState; }

    const std::vector<std::uint8_t>& GetBuffer() const { return m_buffer; }
    std::size_t GetRemaining() const { return m_nLoaded - m_nPos; }

    // Symmetric transfer: writes the value when storing, reads into it when loading.
    void Transfer(std::int32_t& value);
    void Transfer(std::uint32_t& value);
    void Transfer(std::uint16_t& value);
    void Transfer(std::uint8_t& value);
    void Transfer(double& value);
    void Transfer(std::string& value);
    void TransferBytes(std::vector<std::uint8_t>& bytes, std::size_t count); // zero-pads short blocks when storing
    void TransferDwordArray(std::vector<std::uint32_t>& values);

    // Stores a magic string, or checks that the stream starts with it: compared byte for
    // byte with its length prefix; on a match it is consumed, otherwise nothing is. A
    // stream that ends inside a matching magic is truncated (CArchiveException).
    bool TransferMagic(const std::string& magic);

    // Reads an element count: negative counts mean no elements; a count whose elements
    // cannot fit in the remaining bytes (at least minBytesEach per element) is a format error.
    std::int32_t ReadCount(std::size_t minBytesEach);
    void WriteCount(std::size_t count);

    // Throws unless `count` elements of `bytesEach` bytes can still be read.
    void RequireBytes(std::uint64_t count, std::uint64_t bytesEach) const;

    [[noreturn]] static void FailFormat(const std::string& what);

private:
    void Write(const void* data, std::size_t size);
    void Read(void* data, std::size_t size);
    std::uint64_t ReadLittleEndian(int size);
    void WriteLittleEndian(std::uint64_t value, int size);
    void WriteStringLength(std::size_t length);
    std::size_t ReadStringLength(bool& bWide, bool allowWide);

    bool m_bStoring;
    std::vector<std::uint8_t> m_buffer; // stored so far
    const std::uint8_t* m_pLoaded = nullptr; // the bytes being loaded
    std::size_t m_nLoaded = 0;
    std::size_t m_nPos = 0;
    CReporter* m_pReporter = nullptr;
    bool m_bOwnBytes = false;
    bool m_bEditState = false;
};
