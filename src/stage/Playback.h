#pragma once

struct CStageViewState;

// Frame stepping of playback, looping over the movie's frames 0 to length - 1.
namespace Playback {

// The frame after the current one; after the last, frame 0.
void Advance(CStageViewState& view, int length);
// One frame forward or backward, only while stopped; true when the frame changed.
bool Forward(CStageViewState& view, int length);
bool Backward(CStageViewState& view, int length);

} // namespace Playback
