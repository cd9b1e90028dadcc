#pragma once

// Software GL allocates some 12 MB a frame with many seeds; by default glibc hands such
// blocks back to the system after every frame and maps them anew the next. Call once at
// start-up, before any frame is drawn, in every process that draws frames.
void KeepFrameMemoryBetweenFrames();
