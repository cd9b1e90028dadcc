#pragma once

#include "export/MovieExport.h"

#include <cstdint>
#include <vector>

// The pictures of a shutter open over part of each output frame, averaged.
class CMotionBlurRender
{
public:
    // `render` draws one moment; the shutter stays open `blur.angle` degrees of an output
    // frame of `frameDuration` movie frames.
    CMotionBlurRender(const FRenderMovieFrame& render, const CMotionBlur& blur, double frameDuration);

    // The output frame that begins at `time`: the mean of blur.samples pictures spread
    // evenly over the open shutter, summed in 32 bits a channel (faint seeds do not band,
    // and a picture that stays the same is its own mean, to the byte).
    bool Render(double time, QImage& picture);

private:
    const FRenderMovieFrame& m_render;
    CMotionBlur m_blur;
    double m_dOpen; // movie frames the shutter is open
    QImage m_sample;
    std::vector<std::uint32_t> m_sums;
};
