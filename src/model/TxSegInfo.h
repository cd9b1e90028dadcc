#pragma once

#include <cstdint>

class CArchive;

// The values that hold at one anchor key, and the frames from it to the next anchor.
class CTxSegInfo
{
public:
    std::int32_t m_nFrames = 50;
    std::int32_t m_nScaleX = 30; // fiftieths: 50 is natural size
    std::int32_t m_nScaleY = 30;
    std::uint8_t m_byRed = 255;
    std::uint8_t m_byGreen = 0;
    std::uint8_t m_byBlue = 0;
    std::uint8_t m_byAlpha = 255;

    void Serialize(CArchive& ar);

    bool operator==(const CTxSegInfo&) const = default;
};
