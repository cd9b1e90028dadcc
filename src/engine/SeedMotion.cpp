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
    for (std::size_t k = 0; k < count; ++k) {
        const auto seed = seed_flight::FlySeed(frame, static_cast<int>(k), 1.0);
        xs[k] = seed.x;
        ys[k] = seed.y;
    }
}

std::int64_t CTxObject::GetLastLaunchFrame() const
{
    const std::int64_t seeds = GetDrawnSeedCount();
    if (m_nSpringExplode <= 0 || seeds == 0)
        return m_nStartFrame;
    // Seed k rests at frame position k / m_nSpringExplode, and flies from the next frame.
    return m_nStartFrame + (seeds - 1) / m_nSpringExplode;
}

std::int64_t CTxObject::GetPathEndFrame() const
{
    return static_cast<std::int64_t>(m_nStartFrame) + std::max(GetFrameCount() - 1, 0);
}
