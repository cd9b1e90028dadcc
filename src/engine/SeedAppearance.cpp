// Seed scale and colour of a frame, interpolated between the records of the anchors.
// All seeds of an object share them: they follow the object's timeline.
#include "model/TxObject.h"

#include <algorithm>

namespace {

// The object's own frame position for movie frame f, clamped to its path.
std::int64_t PathPosition(const CTxObject& object, int f)
{
    const std::int64_t last = std::max(object.GetFrameCount() - 1, 0);
    return std::clamp(static_cast<std::int64_t>(f) - object.GetTimelineStart(), std::int64_t {0}, last);
}

// The segment i holding position t, with t's offset from its start; -1 past the last.
// Scales leave a segment at its end anchor, colours only after it: both give the
// anchor's own value there.
int FindSegment(const CTxObject& object, std::int64_t t, bool bIncludeEnd, std::int64_t& offset)
{
    std::int64_t start = 0;
    for (int i = 0; i + 1 < object.GetSegmentCount(); ++i) {
        const std::int64_t next = start + object.m_segments[static_cast<std::size_t>(i)]->m_nFrames;
        if (t < next || (bIncludeEnd && t == next)) {
            offset = t - start;
            return i;
        }
        start = next;
    }
    return -1;
}

double ScaleAt(const CTxObject& object, int f, std::int32_t CTxSegInfo::*field)
{
    constexpr double kFiftieth = 0.02;
    if (object.m_segments.empty())
        return CTxSegInfo().*field * kFiftieth;
    std::int64_t t = 0;
    const int i = FindSegment(object, PathPosition(object, f), false, t);
    if (i < 0)
        return object.m_segments.back().get()->*field * kFiftieth;
    const CTxSegInfo& from = *object.m_segments[static_cast<std::size_t>(i)];
    const CTxSegInfo& to = *object.m_segments[static_cast<std::size_t>(i) + 1];
    if (from.m_nFrames <= 0) // a segment without frames jumps to the next value
        return to.*field * kFiftieth;
    const double step = static_cast<double>(t) * (static_cast<double>(to.*field) - from.*field) / from.m_nFrames;
    return (from.*field + step) * kFiftieth;
}

std::uint8_t ColorAt(const CTxObject& object, int f, std::uint8_t CTxSegInfo::*field)
{
    if (object.m_segments.empty())
        return CTxSegInfo().*field;
    std::int64_t u = 0;
    const int i = FindSegment(object, PathPosition(object, f), true, u);
    if (i < 0)
        return object.m_segments.back().get()->*field;
    const CTxSegInfo& from = *object.m_segments[static_cast<std::size_t>(i)];
    const CTxSegInfo& to = *object.m_segments[static_cast<std::size_t>(i) + 1];
    if (from.m_nFrames <= 0)
        return to.*field;
    const std::int64_t step = (static_cast<std::int64_t>(to.*field) - from.*field) * u / from.m_nFrames;
    return static_cast<std::uint8_t>(from.*field + step);
}

} // namespace

double CTxObject::GetColorPosition(int f) const
{
    if (m_segments.empty())
        return 0;
    std::int64_t u = 0;
    const int i = FindSegment(*this, PathPosition(*this, f), true, u);
    if (i < 0)
        return static_cast<double>(m_segments.size() - 1);
    const std::int32_t frames = m_segments[static_cast<std::size_t>(i)]->m_nFrames;
    return frames <= 0 ? i + 1.0 : i + static_cast<double>(u) / frames;
}

double CTxObject::GetSeedScaleX(int f) const { return ScaleAt(*this, f, &CTxSegInfo::m_nScaleX); }
double CTxObject::GetSeedScaleY(int f) const { return ScaleAt(*this, f, &CTxSegInfo::m_nScaleY); }
std::uint8_t CTxObject::GetSeedRed(int f) const { return ColorAt(*this, f, &CTxSegInfo::m_byRed); }
std::uint8_t CTxObject::GetSeedGreen(int f) const { return ColorAt(*this, f, &CTxSegInfo::m_byGreen); }
std::uint8_t CTxObject::GetSeedBlue(int f) const { return ColorAt(*this, f, &CTxSegInfo::m_byBlue); }
std::uint8_t CTxObject::GetSeedAlpha(int f) const { return ColorAt(*this, f, &CTxSegInfo::m_byAlpha); }
