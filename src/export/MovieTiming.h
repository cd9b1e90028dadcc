#pragma once

// The movie shows a frame every 60 ms: 50/3 frames per second.
inline constexpr int kFrameMilliseconds = 60;
inline constexpr int kFrameRateNumerator = 50;
inline constexpr int kFrameRateDenominator = 3;
