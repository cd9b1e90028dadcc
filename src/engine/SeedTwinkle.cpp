#include "engine/SeedTwinkle.h"

#include "model/ObjectMotion.h"

#include <algorithm>

CTwinkle::CTwinkle(const CObjectMotion& motion) : m_motion(motion), m_flicker(~motion.seed) {}

double CTwinkle::Share(int k, double t) const
{
    if (m_motion.twinkle <= 0)
        return 1;
    // A flicker every few frames, each seed out of step with the others.
    constexpr double kFlickersPerFrame = 0.2;
    const double noise = m_flicker.At(t * kFlickersPerFrame + (k & 1023) * 0.618034, k >> 10);
    return 1 - m_motion.twinkle * std::clamp(0.5 + noise, 0.0, 1.0);
}
