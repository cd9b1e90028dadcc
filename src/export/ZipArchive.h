#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One file of a zip archive: its path inside and its bytes.
struct CZipEntry
{
    std::string name;
    std::string data;
};

// A zip archive of the entries, each compressed with deflate, dated 1980-01-01 so that
// the same entries give the same bytes. Nothing, with a reason, for entries beyond what a
// zip without its 64-bit extension holds.
std::optional<std::vector<std::uint8_t>> BuildZipArchive(const std::vector<CZipEntry>& entries, std::string& error);
