#pragma once

#include <cstdint>

// The movie shows a frame every 60 ms: 50/3 frames per second.
inline constexpr int kFrameMilliseconds = 60;
inline constexpr int kFrameRateNumerator = 50;
inline constexpr int kFrameRateDenominator = 3;

// Frames per second as a fraction, such as 24, 30000/1001 or the movie's own 50/3.
struct CFrameRate
{
    int numerator = kFrameRateNumerator;
    int denominator = kFrameRateDenominator;

    bool operator==(const CFrameRate&) const = default;
    bool IsMovieRate() const
    {
        return static_cast<std::int64_t>(numerator) * kFrameRateDenominator
               == static_cast<std::int64_t>(denominator) * kFrameRateNumerator;
    }
    // The output frames that cover `frames` movie frames: their time, rounded up.
    std::int64_t FramesCovering(int frames) const
    {
        const std::int64_t span = static_cast<std::int64_t>(frames) * kFrameRateDenominator * numerator;
        const std::int64_t per = static_cast<std::int64_t>(kFrameRateNumerator) * denominator;
        return (span + per - 1) / per;
    }
    // The movie frame (counted from the first exported one) that output frame i shows:
    // the last one to begin at or before its time, so that the movie keeps its timing.
    std::int64_t MovieFrameOf(std::int64_t i) const
    {
        return i * kFrameRateNumerator * denominator / (static_cast<std::int64_t>(kFrameRateDenominator) * numerator);
    }
    // The movie's time in frames (from the first exported one) when output frame i begins.
    double MovieTimeOf(std::int64_t i) const
    {
        return static_cast<double>(i * kFrameRateNumerator * denominator)
               / (static_cast<double>(kFrameRateDenominator) * numerator);
    }
    // When output frame i begins, in units of 1/unitsPerSecond, rounded to the nearest:
    // durations taken as differences add up without drift.
    std::int64_t StartOf(std::int64_t i, int unitsPerSecond) const
    {
        const std::int64_t scaled = i * unitsPerSecond * denominator;
        return (2 * scaled + numerator) / (2 * static_cast<std::int64_t>(numerator));
    }
};
