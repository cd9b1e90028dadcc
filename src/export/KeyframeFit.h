#pragma once

#include <span>
#include <vector>

// Keyframes for a value sampled once a frame, as animation formats interpolate them: from
// one key to the next, each dimension d follows
//     v(u) = a[d] + (b[d] - a[d]) * E_d(u),   u = (frame - key frame) / (next key frame - key frame),
// where E_d is the cubic Bézier easing from (0, 0) to (1, 1) through the handles
// (1/3, outY[d]) and (2/3, inY[d]). With the handles' x at thirds, the time maps to the
// curve's parameter linearly, so a segment follows any cubic polynomial of the frame
// (nearly: the written thirds are rounded, see below): the path of a
// seed at rest (a cubic Bézier at a constant parameter speed) or a seed's fall (a
// quadratic drop) on one segment, a square-root spread on a few.
//
// The fitter takes keys greedily: from each key the longest run of frames whose every
// frame stays within the tolerance (the Euclidean distance over the dimensions) of its
// sample. Values and handles are rounded as they are written, and the check uses the
// rounded ones, so the written file keeps the tolerance.
struct CKeyframe
{
    int frame = 0;
    std::vector<double> value;
    // The easing towards the next key, one handle per dimension; none on the last key.
    std::vector<double> outY, inY;
};

struct CKeyframeFit
{
    double tolerance = 0.25;
    int valueDecimals = 3;
    // Cubic easing per segment, or straight lines between keys (for values that change
    // linearly between records, such as a colour).
    bool bCubic = true;
};

// Handles' x are written with 4 decimals, fitted handles' y with 2 where that keeps the
// tolerance, else 4 (short handles make smaller files, and curves that print alike to
// two decimals are then alike, as players that cache curves by that text take them);
// the fit checks the rounded ones, with the time share found on the rounded x handles
// as players find it.
inline constexpr int kHandleDecimals = 4;
inline constexpr int kHandleYDecimals = 2;
// The x of the out and in handles, as written.
inline constexpr double kHandleOutX = 0.3333;
inline constexpr double kHandleInX = 0.6667;

// `samples` holds frame first + i's value at [i * dims, (i + 1) * dims). One key when
// every sample rounds to the same value.
std::vector<CKeyframe> FitKeyframes(std::span<const double> samples, int dims, int first, const CKeyframeFit& fit);

// The fewest decimals (0 to 4) whose rounding leaves most of `tolerance` to the fit.
int DecimalsWithin(double tolerance);

// A value rounded to `decimals` places, as the writers print it.
double RoundTo(double value, int decimals);

// Whether dimension d runs straight from the key to the next (handles at the thirds, as
// rounded): linear easing.
bool IsStraight(const CKeyframe& from, int d);
// Whether dimension d stays at the key's value until the next key: a hold key says so.
bool IsHeld(const CKeyframe& from, const CKeyframe& to, int d);

// The value a segment of keys gives at share u (0 to 1) of its frames, in dimension d.
double EaseBetween(const CKeyframe& from, const CKeyframe& to, int d, double share);
