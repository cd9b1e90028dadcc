/*
 * Raises glibc's trim threshold to 256 MB and its mmap threshold to 32 MB.
 */
#include "stage/render/FrameMemory.h"

#include <malloc.h>

void KeepFrameMemoryBetweenFrames()
{
    constexpr int kKeptBytes = 256 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // glibc's largest
}
