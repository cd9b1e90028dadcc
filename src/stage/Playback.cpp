/*
 * Steps the view's current frame by one and wraps at either end of the movie; Forward and Backward
 * refuse while playing and report whether they moved, while Advance always steps.
 */
#include "stage/Playback.h"

#include "model/TalvexDoc.h"
#include "stage/render/StageViewState.h"

namespace Playback {

void Advance(CStageViewState& view, int length)
{
    // Past the last frame, the step wraps back to frame 0.
    if (view.m_nCurFrame < LastMovieFrame(length))
        ++view.m_nCurFrame;
    else
        view.m_nCurFrame = 0;
}

bool Forward(CStageViewState& view, int length)
{
    if (view.m_bPlaying)
        return false;
    Advance(view, length);
    return true;
}

bool Backward(CStageViewState& view, int length)
{
    if (view.m_bPlaying)
        return false;
    // A movie without frames still has a frame 0 to show.
    if (view.m_nCurFrame == 0)
        view.m_nCurFrame = LastMovieFrame(length);
    else
        --view.m_nCurFrame;
    return true;
}

} // namespace Playback
