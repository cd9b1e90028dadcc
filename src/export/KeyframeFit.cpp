#include "export/KeyframeFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kThird = 1.0 / 3.0;

// A straight segment's handles, rounded as written.
const double kStraightOutY = RoundTo(kThird, kHandleDecimals);
const double kStraightInY = RoundTo(2 * kThird, kHandleDecimals);

double Bezier(double p1, double p2, double u)
{
    const double w = 1 - u;
    return 3 * u * w * w * p1 + 3 * u * u * w * p2 + u * u * u;
}

// The curve's parameter where its x is the time share: Newton's steps from the share
// itself, which the x handles near thirds keep close.
double CurveParameter(double share)
{
    double u = share;
    for (int step = 0; step < 4; ++step) {
        const double w = 1 - u;
        const double slope
            = 3 * w * w * kHandleOutX + 6 * u * w * (kHandleInX - kHandleOutX) + 3 * u * u * (1 - kHandleInX);
        u = std::clamp(u - (Bezier(kHandleOutX, kHandleInX, u) - share) / slope, 0.0, 1.0);
    }
    return u;
}

double EaseAtParameter(const CKeyframe& from, const CKeyframe& to, std::size_t d, double u)
{
    return from.value[d] + (to.value[d] - from.value[d]) * Bezier(from.outY[d], from.inY[d], u);
}

// Below this change of value a handle's y, a share of the change, would be ill-defined.
constexpr double kSmallestChange = 1e-3;

class CFitter
{
public:
    CFitter(std::span<const double> samples, int dims, int first, const CKeyframeFit& fit)
        : m_samples(samples), m_nDims(static_cast<std::size_t>(dims)), m_nFirst(first), m_fit(fit)
    {
    }

    std::vector<CKeyframe> Fit() const
    {
        const std::size_t count = m_samples.size() / m_nDims;
        std::vector<CKeyframe> keys;
        if (count == 0)
            return keys;
        keys.push_back(Key(0));
        if (IsConstant(count))
            return keys;
        for (std::size_t a = 0; a + 1 < count;) {
            // The longest run that fits: double it while it fits, then halve the gap to
            // the first that did not. A run of one frame always fits.
            const std::size_t longest = count - 1 - a;
            std::size_t good = 1, bad = 0;
            for (std::size_t length = 2; good < longest; length *= 2) {
                length = std::min(length, longest);
                if (!Fits(a, a + length)) {
                    bad = length;
                    break;
                }
                good = length;
            }
            while (bad > good + 1) {
                const std::size_t middle = (good + bad) / 2;
                (Fits(a, a + middle) ? good : bad) = middle;
            }
            Fits(a, a + good, &keys.back());
            keys.push_back(Key(a + good));
            a += good;
        }
        return keys;
    }

private:
    double Sample(std::size_t i, std::size_t d) const { return m_samples[i * m_nDims + d]; }

    CKeyframe Key(std::size_t i) const
    {
        CKeyframe key;
        key.frame = m_nFirst + static_cast<int>(i);
        for (std::size_t d = 0; d < m_nDims; ++d)
            key.value.push_back(RoundTo(Sample(i, d), m_fit.valueDecimals));
        return key;
    }

    bool IsConstant(std::size_t count) const
    {
        const CKeyframe first = Key(0);
        for (std::size_t i = 1; i < count; ++i) {
            if (Key(i).value != first.value)
                return false;
        }
        return true;
    }

    // The handles of the segment from sample a to b into `from`: for cubic easing, the
    // Bézier control values that fit the samples between best (least squares with the
    // ends fixed), as shares of the change, rounded to `decimals`.
    void Segment(std::size_t a, std::size_t b, CKeyframe& from, int decimals) const
    {
        const CKeyframe to = Key(b);
        // Straight unless fitted.
        from.outY.assign(m_nDims, kStraightOutY);
        from.inY.assign(m_nDims, kStraightInY);
        const double span = static_cast<double>(b - a);
        for (std::size_t d = 0; d < m_nDims && m_fit.bCubic && b > a + 1; ++d) {
            const double va = from.value[d], vb = to.value[d];
            if (!(std::abs(vb - va) >= kSmallestChange))
                continue;
            double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
            for (std::size_t i = a + 1; i < b; ++i) {
                const double u = static_cast<double>(i - a) / span, w = 1 - u;
                const double b1 = 3 * u * w * w, b2 = 3 * u * u * w;
                const double rest = Sample(i, d) - (w * w * w * va + u * u * u * vb);
                s11 += b1 * b1;
                s12 += b1 * b2;
                s22 += b2 * b2;
                r1 += b1 * rest;
                r2 += b2 * rest;
            }
            const double det = s11 * s22 - s12 * s12;
            double c1 = 0, c2 = 0;
            if (std::abs(det) > 1e-12 * s11 * s22) {
                c1 = (r1 * s22 - r2 * s12) / det;
                c2 = (s11 * r2 - s12 * r1) / det;
            } else { // one sample between: both handles alike
                c1 = c2 = (r1 + r2) / (s11 + 2 * s12 + s22);
            }
            from.outY[d] = RoundTo((c1 - va) / (vb - va), decimals);
            from.inY[d] = RoundTo((c2 - va) / (vb - va), decimals);
        }
    }

    // Whether a segment from sample a to b keeps every sample between within the
    // tolerance, with short handles if they do, else with long ones; into `fitted` if so.
    bool Fits(std::size_t a, std::size_t b, CKeyframe* fitted = nullptr) const
    {
        for (const int decimals : {kHandleYDecimals, kHandleDecimals}) {
            CKeyframe from = Key(a);
            Segment(a, b, from, decimals);
            if (Keeps(a, b, from)) {
                if (fitted)
                    *fitted = std::move(from);
                return true;
            }
        }
        return false;
    }

    bool Keeps(std::size_t a, std::size_t b, const CKeyframe& from) const
    {
        const CKeyframe to = Key(b);
        const double span = static_cast<double>(b - a);
        for (std::size_t i = a + 1; i < b; ++i) {
            const double u = CurveParameter(static_cast<double>(i - a) / span);
            double squared = 0;
            for (std::size_t d = 0; d < m_nDims; ++d) {
                const double off = EaseAtParameter(from, to, d, u) - Sample(i, d);
                squared += off * off;
            }
            if (!(squared <= m_fit.tolerance * m_fit.tolerance))
                return false;
        }
        return true;
    }

    std::span<const double> m_samples;
    std::size_t m_nDims;
    int m_nFirst;
    CKeyframeFit m_fit;
};

} // namespace

std::vector<CKeyframe> FitKeyframes(std::span<const double> samples, int dims, int first, const CKeyframeFit& fit)
{
    return CFitter(samples, dims, first, fit).Fit();
}

int DecimalsWithin(double tolerance)
{
    // Steps of at most 0.6 of the tolerance: rounding takes up to 0.3 of it.
    int decimals = 0;
    while (decimals < 4 && std::pow(10.0, -decimals) > 0.6 * tolerance)
        ++decimals;
    return decimals;
}

double RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0 ? 0.0 : rounded; // no "-0"
}

bool IsStraight(const CKeyframe& from, int d)
{
    const auto i = static_cast<std::size_t>(d);
    return from.outY[i] == kStraightOutY && from.inY[i] == kStraightInY;
}

bool IsHeld(const CKeyframe& from, const CKeyframe& to, int d)
{
    const auto i = static_cast<std::size_t>(d);
    return from.value[i] == to.value[i] && IsStraight(from, d);
}

double EaseBetween(const CKeyframe& from, const CKeyframe& to, int d, double share)
{
    return EaseAtParameter(from, to, static_cast<std::size_t>(d), CurveParameter(share));
}
