#include "stage/PlaybackQuality.h"

namespace {

// A tick drawn in more than this share of the period leaves the loop too little to keep
// time; a finer step is taken only when it would stay well within it, so that the
// quality does not swing from tick to tick.
constexpr double kLate = 0.85;
constexpr double kRoom = 0.55;

} // namespace

void CPlaybackQuality::OnTick(double ms)
{
    if (ms > kLate * m_periodMs) {
        if (m_level + 1 < kLevels)
            ++m_level;
        return;
    }
    if (m_level == 0)
        return;
    // The drawing's cost goes with its pixels.
    const double finer = kScales[m_level - 1] / kScales[m_level];
    if (ms * finer * finer < kRoom * m_periodMs)
        --m_level;
}
