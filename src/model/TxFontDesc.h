#pragma once

#include <array>
#include <cstdint>
#include <string>

// A font description with the fields of a classic logical font record. Shapes store
// and round-trip it; the canvas and the stage turn it into a real font when they draw.
struct CTxFontDesc
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName {}; // zero-terminated, at most 31 characters

    std::string GetFaceName() const;
    void SetFaceName(const std::string& name); // keeps the first 31 characters

    bool operator==(const CTxFontDesc&) const = default;
};
