#pragma once

#include "export/FrameSink.h"

#include <webp/encode.h>

struct WebPAnimEncoder;

// An animated WebP that loops forever: lossless, or lossy at a chosen quality.
class CWebPSink : public CFrameSink
{
public:
    ~CWebPSink() override;

    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    bool Finish() override;

private:
    std::string m_path;
    WebPAnimEncoder* m_encoder = nullptr;
    WebPConfig m_config {};
    CFrameRate m_rate;
    std::int64_t m_nAdded = 0;
    int m_nTimestamp = 0; // milliseconds
};
