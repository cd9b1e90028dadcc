/*
 * Averages several rendered moments into one output frame: the constructor turns the shutter angle
 * into a span of movie frames, and Render draws the samples across that span, adds every byte into
 * m_sums and divides with rounding.
 */
#include "export/MotionBlur.h"

#include <algorithm>

CMotionBlurRender::CMotionBlurRender(const FRenderMovieFrame& render, const CMotionBlur& blur, double frameDuration)
    : m_render(render), m_blur(blur), m_dOpen(frameDuration * blur.angle / 360.0)
{
}

bool CMotionBlurRender::Render(double time, QImage& picture)
{
    const int samples = std::max(m_blur.samples, 1);
    for (int n = 0; n < samples; ++n) {
        // Sample n is drawn at time + m_dOpen * n / samples, so the samples stop one step short of
        // the shutter closing: at 180 degrees, one movie frame per output frame and 4 samples, the
        // offsets are 0, 0.125, 0.25 and 0.375.
        if (!m_render(time + m_dOpen * n / samples, m_sample))
            return false;
        const auto bytes = static_cast<std::size_t>(m_sample.sizeInBytes());
        const std::uint8_t* in = m_sample.constBits();
        if (n == 0)
            m_sums.assign(bytes, 0);
        if (m_sums.size() != bytes)
            return false; // pictures of one frame have one size
        for (std::size_t i = 0; i < bytes; ++i)
            m_sums[i] += in[i];
    }
    picture = QImage(m_sample.size(), m_sample.format());
    std::uint8_t* out = picture.bits();
    for (std::size_t i = 0; i < m_sums.size(); ++i)
        out[i] = static_cast<std::uint8_t>((m_sums[i] + static_cast<std::uint32_t>(samples / 2)) / samples);
    return true;
}
