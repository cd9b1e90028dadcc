// The document format's seed positions.
#include "engine/SeedFlight.h"

void CTxObject::GetSeedPosition(int f, int k, double& x, double& y) const
{
    const auto seed = seed_flight::FlySeed(seed_flight::CSeedFrame(*this, f), k, 1.0);
    x = seed.x;
    y = seed.y;
}

void CTxObject::GetSeedPositions(int f, std::vector<double>& xs, std::vector<double>& ys) const
{
    const auto count = static_cast<std::size_t>(GetDrawnSeedCount());
    xs.resize(count);
    ys.resize(count);
    seed_flight::CSeedFrame frame(*this, f);
    frame.TabulateFan(count);
    seed_flight::FlyAllSeeds(frame, xs, ys);
}

std::int64_t CTxObject::GetTimelineStart() const
{
    // Most objects have no properties beyond the format: nothing to read.
    if (m_strReserved.empty())
        return m_nStartFrame;
    return m_nStartFrame - static_cast<std::int64_t>(Extensions()->Number("preroll"));
}

std::int64_t CTxObject::GetSeedLaunchFrame(int k) const
{
    // Seed k rests at frame position k / m_nSpringExplode, and flies from the next frame.
    return GetSeedLaunchFrame(k, GetTimelineStart());
}

std::int64_t CTxObject::GetLastLaunchFrame() const
{
    return GetSeedLaunchFrame(std::max(GetDrawnSeedCount() - 1, 0));
}

std::int64_t CTxObject::GetPathEndFrame() const
{
    return GetTimelineStart() + std::max(GetFrameCount() - 1, 0);
}
