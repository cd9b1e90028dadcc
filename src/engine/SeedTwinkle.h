#pragma once

#include "engine/GradientNoise.h"

struct CObjectMotion;

// The twinkle of one object: the share of a seed's alpha it keeps over time.
class CTwinkle
{
public:
    explicit CTwinkle(const CObjectMotion& motion);
    // For seed k at time t of the object's timeline (frames since its start): 1 without
    // twinkle, else 1 - twinkle times a smooth noise of the seed's own over time (the
    // noise of the variation seed, complemented).
    double Share(int k, double t) const;

private:
    const CObjectMotion& m_motion;
    CGradientNoise m_flicker;
};
