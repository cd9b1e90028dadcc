#pragma once

#include <algorithm>
#include <cstdint>

// The range of every value a user steps or types: the dialogs' spin bars and fields read
// them from here, so that a limit has one home.
struct CValueLimit
{
    std::int32_t lo, hi;

    // A typed value held within the range, as the arrows hold theirs.
    template <typename T> T Clamp(std::int64_t typed) const
    {
        return static_cast<T>(std::clamp<std::int64_t>(typed, lo, hi));
    }
};

namespace ValueLimits {

inline constexpr CValueLimit kMovieWidth {5, 1000};
inline constexpr CValueLimit kMovieHeight {5, 1000};
inline constexpr CValueLimit kMovieLength {5, 50000};

inline constexpr CValueLimit kGravity {-100, 100};
inline constexpr CValueLimit kWind {-100, 100};
inline constexpr CValueLimit kExplode {0, 100};
inline constexpr CValueLimit kSpringExplode {0, 10};
inline constexpr CValueLimit kExplodeDirection {0, 359};
inline constexpr CValueLimit kExplodeRange {2, 359};
// An object starts at any frame up to the movie's length, inclusive.
inline constexpr CValueLimit StartFrame(std::int32_t movieLength)
{
    return {0, std::max(movieLength, 0)};
}
inline constexpr CValueLimit kSegmentFrames {3, 500};
inline constexpr CValueLimit kSeedScale {0, 200};
inline constexpr CValueLimit kAlpha {0, 255};
// Beyond the 1000 of the original dialogs: words and logos want dense clouds.
inline constexpr CValueLimit kSeedNumber {3, 20000};
inline constexpr CValueLimit kPolygonSides {3, 200};
// A path key's place in scene units, typed or stepped.
inline constexpr CValueLimit kPosition {-100000, 100000};

} // namespace ValueLimits
