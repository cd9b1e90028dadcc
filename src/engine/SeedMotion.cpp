// Where a seed stands in a frame: resting in the object's cloud until its launch, then
// flying under explode, wind and gravity. A pure function of the frame number.
#include "model/TxObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kDegreesToRadiansFactor = 0.005555555555555556; // 1 / 180

// What every seed of an object shares in one frame, looked up once.
struct CSeedFrame
{
    const CTxObject& object;
    std::int64_t d;    // frames since the object's start frame
    std::int64_t last; // last frame position, 0 for an empty path
    double centerX;    // centre of the seed bounding box
    double centerY;

    CSeedFrame(const CTxObject& o, int f)
        : object(o), d(static_cast<std::int64_t>(f) - o.m_nStartFrame), last(std::max(o.GetFrameCount() - 1, 0)),
          centerX(o.GetSeedCenterX()), centerY(o.GetSeedCenterY())
    {
    }
};

// Direction of seed k inside the explode fan, in degrees.
std::int64_t FlightDegrees(const CTxObject& object, int k)
{
    const std::int32_t range = object.m_nExplodeRange;
    if (range == 0) // no fan: every seed flies along its centre
        return object.m_nExplodeDirection;
    // 32-bit division is much faster; 64 bits are needed only for huge seed indices.
    const std::int64_t spread = k >= 0 && k <= INT32_MAX / 237 ? (237 * k) % range
                                                                : (237 * static_cast<std::int64_t>(k)) % range;
    return static_cast<std::int64_t>(object.m_nExplodeDirection) + spread - range / 2;
}

inline void SeedPosition(const CSeedFrame& frame, int k, double& x, double& y)
{
    const CTxObject& object = frame.object;
    const double baseX = object.GetSeedX(k);
    const double baseY = object.GetSeedY(k);
    const double ox = baseX - SHAPE_BIAS;
    const double oy = baseY - SHAPE_BIAS; // measured downward

    std::int64_t age = 0;    // frames in flight; 0 rests
    std::int64_t launch = 0; // frame position the seed rests at, or flies from
    if (object.m_nSpringExplode <= 0) {
        // All seeds together (also for a negative count, which no editor produces): the
        // cloud bursts around the moving object from the start frame on.
        age = std::max<std::int64_t>(frame.d, 0);
        launch = std::clamp<std::int64_t>(frame.d, 0, frame.last);
    } else if (frame.d >= 0) {
        const std::int64_t launchFrame = k / object.m_nSpringExplode;
        age = std::max<std::int64_t>(frame.d - launchFrame, 0);
        launch = std::min(age > 0 ? launchFrame : frame.d, frame.last);
    }

    x = ox + object.GetFrameX(static_cast<int>(launch));
    y = object.GetFrameY(static_cast<int>(launch)) - oy;
    if (age == 0)
        return;

    const double t = static_cast<double>(age);
    const double drop = object.m_nGravity * t * t * 0.01;
    const double drift = object.m_nWind * t * 0.3;
    const double radius = std::sqrt(static_cast<double>(5 * age)) * object.m_nExplode;
    const double dx = baseX - frame.centerX;
    const double dy = baseY - frame.centerY;
    const double v = std::sqrt(dx * dx + dy * dy);
    const double theta = static_cast<double>(FlightDegrees(object, k)) * kPi * kDegreesToRadiansFactor;
    x = x - drift + std::cos(theta) * v * radius * 0.1;
    y = y - drop + std::sin(theta) * v * radius * 0.1;
}

} // namespace

void CTxObject::GetSeedPosition(int f, int k, double& x, double& y) const
{
    SeedPosition(CSeedFrame(*this, f), k, x, y);
}

void CTxObject::GetSeedPositions(int f, std::vector<double>& xs, std::vector<double>& ys) const
{
    const auto count = static_cast<std::size_t>(GetDrawnSeedCount());
    xs.resize(count);
    ys.resize(count);
    const CSeedFrame frame(*this, f);
    for (std::size_t k = 0; k < count; ++k)
        SeedPosition(frame, static_cast<int>(k), xs[k], ys[k]);
}

std::int64_t CTxObject::GetLastLaunchFrame() const
{
    const std::int64_t seeds = GetDrawnSeedCount();
    if (m_nSpringExplode <= 0 || seeds == 0)
        return m_nStartFrame;
    // Seed k rests at frame position k / m_nSpringExplode, and flies from the next frame.
    return m_nStartFrame + (seeds - 1) / m_nSpringExplode;
}

std::int64_t CTxObject::GetPathEndFrame() const
{
    return static_cast<std::int64_t>(m_nStartFrame) + std::max(GetFrameCount() - 1, 0);
}
