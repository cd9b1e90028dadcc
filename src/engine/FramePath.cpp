// Sampling an object's Bezier path into one position per object frame.
#include "model/TxObject.h"

#include <algorithm>

// Counts one sample per frame of each segment record except the last, plus one for the final key;
// negative frame counts add nothing, so frames 10 and 5 give 16.
std::int64_t CTxObject::GetPathSampleCount() const
{
    std::int64_t count = 1;
    for (int i = 0; i + 1 < GetSegmentCount(); ++i)
        count += std::max(m_segments[static_cast<std::size_t>(i)]->m_nFrames, 0);
    return count;
}

void CTxObject::RebuildFramePath()
{
    ClearFramePoints();
    if (m_keyX.empty())
        return;
    const auto count = static_cast<std::size_t>(GetPathSampleCount());
    m_frameX.reserve(count);
    m_frameY.reserve(count);
    const int segments = GetSegmentCount() - 1;
    // Segment i reads keys 3i to 3i+3 (start, two handles, end); the key bound stops early when
    // keys run short.
    for (int i = 0; i < segments && 3 * i + 3 < GetKeyCount(); ++i) {
        const double* px = &m_keyX[static_cast<std::size_t>(3 * i)];
        const double* py = &m_keyY[static_cast<std::size_t>(3 * i)];
        const int frames = m_segments[static_cast<std::size_t>(i)]->m_nFrames;
        for (int j = 0; j < frames; ++j) {
            // t runs from 0 to just below 1, so each segment leaves out its end point, which is
            // the next segment's start; the closing AddFramePoint adds the path's last key once.
            const double t = static_cast<double>(j) / frames;
            const double u = 1.0 - t;
            const double b0 = u * u * u;
            const double b1 = 3 * t * u * u;
            const double b2 = 3 * t * t * u;
            const double b3 = t * t * t;
            AddFramePoint(b0 * px[0] + b1 * px[1] + b2 * px[2] + b3 * px[3],
                          b0 * py[0] + b1 * py[1] + b2 * py[2] + b3 * py[3]);
        }
    }
    AddFramePoint(m_keyX.back(), m_keyY.back());
}
