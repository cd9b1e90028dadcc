#pragma once

#include "export/FrameSink.h"

#include <cstdint>
#include <vector>

struct GifFileType;
struct GifColorType;

// An animated GIF that loops forever, each frame with its own 256-colour palette.
class CGifSink : public CFrameSink
{
public:
    ~CGifSink() override;

    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    bool Finish() override;

private:
    bool FailGif(int code);
    void RefinePalette(GifColorType* colors) const;

    GifFileType* m_gif = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CFrameRate m_rate;
    std::int64_t m_nAdded = 0;
    std::vector<std::uint8_t> m_red, m_green, m_blue, m_indices;
};
