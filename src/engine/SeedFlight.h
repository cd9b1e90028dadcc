#pragma once
// Where a seed stands in a frame: resting in the object's cloud until its launch, then
// flying under explode, wind and gravity. Pure functions of the frame number, inline
// because every seed of every frame passes through them.
#include "model/TxObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace seed_flight {

constexpr double kPi = 3.1415926535898;
constexpr double kDegreesToRadiansFactor = 0.005555555555555556; // 1 / 180

// Direction of seed k inside the explode fan, in degrees.
inline std::int64_t FlightDegrees(const CTxObject& object, int k)
{
    const std::int32_t range = object.m_nExplodeRange;
    if (range == 0) // no fan: every seed flies along its centre
        return object.m_nExplodeDirection;
    // 32-bit division is much faster; 64 bits are needed only for huge seed indices.
    const std::int64_t spread = k >= 0 && k <= INT32_MAX / 237 ? (237 * k) % range
                                                                : (237 * static_cast<std::int64_t>(k)) % range;
    return static_cast<std::int64_t>(object.m_nExplodeDirection) + spread - range / 2;
}

inline double FlightRadians(const CTxObject& object, int k)
{
    return static_cast<double>(FlightDegrees(object, k)) * kPi * kDegreesToRadiansFactor;
}

// What every seed of an object shares in one frame, looked up once.
struct CSeedFrame
{
    const CTxObject& object;
    std::int64_t start; // the object's timeline start (GetTimelineStart)
    std::int64_t d;     // frames since the timeline start
    std::int64_t last; // last frame position, 0 for an empty path
    double centerX;    // centre of the seed bounding box
    double centerY;
    bool bGather;      // the explosion played backwards
    // Seeds fly in whole degrees of the explode fan: the cosines and sines of the fan's
    // degrees from `fanStart` on, computed once when the seeds outnumber them.
    std::int64_t fanStart = 0;
    std::vector<double> fanCos, fanSin;

    // Beyond the format's flight (0: none): a gathering seed's easing into rest over its
    // last `settle` frames, and the drag that slows explosion and wind: ln(1 - d) and d.
    double settle = 0;
    double dragLog = 0, drag = 0;
    // A burst's path, all on one point (none: the object's own).
    const CPathPin* pin = nullptr;

    double PathX(std::int64_t i) const { return pin ? pin->x : object.GetFrameX(static_cast<int>(i)); }
    double PathY(std::int64_t i) const { return pin ? pin->y : object.GetFrameY(static_cast<int>(i)); }

    CSeedFrame(const CTxObject& o, int f, bool bGatherSeeds = false)
        : object(o), start(o.GetTimelineStart()), d(static_cast<std::int64_t>(f) - start), last(std::max(o.GetFrameCount() - 1, 0)),
          centerX(o.GetSeedCenterX()), centerY(o.GetSeedCenterY()), bGather(bGatherSeeds)
    {
    }

    void SetDrag(double share)
    {
        drag = share;
        dragLog = share > 0 ? std::log1p(-share) : 0;
    }

    // The time a seed of `age` frames in flight has flown: its age, or for a gathering
    // seed that settles, the age eased so that the explosion's distance (which grows as
    // the root of the time) comes to rest with a speed falling smoothly to zero.
    double FlightTime(std::int64_t age) const
    {
        const auto t = static_cast<double>(age);
        if (!bGather || settle <= 0 || t >= settle)
            return t;
        // The distance's root of the time, over the root of settle: at the window's start
        // as without settling, in value and speed; at its end at rest, as a fourth power.
        const double u = t / settle, u4 = u * u * u * u, root = u4 * (4.5 - 3.5 * u);
        return settle * root * root;
    }
    // The time that explosion and wind have spread over in time t: t itself, or with drag
    // (1 - (1 - d)^t) / d, so that a burst hangs; and how fast it runs against the time.
    double SpreadTime(double t) const { return dragLog == 0 ? t : Spread(t).time; }
    double SpreadRate(double t) const { return dragLog == 0 ? 1 : Spread(t).rate; }

    // Seeds launched together share their time: one exponential for them all.
    struct CSpread
    {
        double of = -1, time = 0, rate = 1;
    };
    mutable CSpread spreadMemo;
    const CSpread& Spread(double t) const
    {
        if (t != spreadMemo.of) {
            const double lost = std::expm1(t * dragLog); // (1 - d)^t - 1
            spreadMemo = {t, -lost / drag, (1 + lost) * -dragLog / drag};
        }
        return spreadMemo;
    }

    void TabulateFan(std::size_t seeds)
    {
        const std::int64_t range = object.m_nExplodeRange;
        const std::int64_t degrees = std::max<std::int64_t>(std::abs(range), 1);
        if (static_cast<std::uint64_t>(degrees) > seeds)
            return;
        fanStart = FlightDegrees(object, 0); // the fan's first degree
        fanCos.resize(static_cast<std::size_t>(degrees));
        fanSin.resize(static_cast<std::size_t>(degrees));
        for (std::int64_t i = 0; i < degrees; ++i) {
            const double theta = static_cast<double>(fanStart + i) * kPi * kDegreesToRadiansFactor;
            fanCos[static_cast<std::size_t>(i)] = std::cos(theta);
            fanSin[static_cast<std::size_t>(i)] = std::sin(theta);
        }
    }

    // The direction of seed k, as cos and sin of FlightRadians to the bit.
    void Direction(int k, double& cosTheta, double& sinTheta) const
    {
        if (fanCos.empty()) {
            const double theta = FlightRadians(object, k);
            cosTheta = std::cos(theta);
            sinTheta = std::sin(theta);
            return;
        }
        const auto i = static_cast<std::size_t>(FlightDegrees(object, k) - fanStart);
        cosTheta = fanCos[i];
        sinTheta = fanSin[i];
    }
};

// A seed in one frame.
struct CSeedFlight
{
    double x = 0, y = 0;
    std::int64_t age = 0; // frames in flight; 0 rests
    double time = 0;      // the time flown: the age, eased where a gathering seed settles
    // In flight: the direction, the explode distance per square root of 5 spread times,
    // and that root.
    double cosTheta = 0, sinTheta = 0, reach = 0, root = 0;
};

// Seed k, its explode speed times `speed` (exactly the document's flight for 1).
// Inlined into each loop over the seeds: a call per seed costs as much as its flight.
[[gnu::always_inline]] inline CSeedFlight FlySeed(const CSeedFrame& frame, int k, double speed)
{
    const CTxObject& object = frame.object;
    const double baseX = object.GetSeedX(k);
    const double baseY = object.GetSeedY(k);
    const double ox = baseX - SHAPE_BIAS;
    const double oy = baseY - SHAPE_BIAS; // measured downward

    CSeedFlight seed;
    std::int64_t launch = 0; // frame position the seed rests at, or flies from
    if (frame.bGather) {
        // Played backwards: a seed flies in as far as it would have flown out, comes to
        // rest at its launch, and rides the path from then on. Its age counts down.
        const std::int64_t launchFrame = object.m_nSpringExplode <= 0 ? 0 : k / object.m_nSpringExplode;
        seed.age = std::max<std::int64_t>(launchFrame - frame.d, 0);
        launch = std::clamp<std::int64_t>(seed.age > 0 ? launchFrame : frame.d, 0, frame.last);
    } else if (object.m_nSpringExplode <= 0) {
        // All seeds together (also for a negative count, which no editor produces): the
        // cloud bursts around the moving object from the start frame on.
        seed.age = std::max<std::int64_t>(frame.d, 0);
        launch = std::clamp<std::int64_t>(frame.d, 0, frame.last);
    } else if (frame.d >= 0) {
        const std::int64_t launchFrame = k / object.m_nSpringExplode;
        seed.age = std::max<std::int64_t>(frame.d - launchFrame, 0);
        launch = std::min(seed.age > 0 ? launchFrame : frame.d, frame.last);
    }

    seed.x = ox + frame.PathX(launch);
    seed.y = frame.PathY(launch) - oy;
    if (seed.age == 0)
        return seed;

    // Exactly the format's flight without settle and drag: time and spread are the age.
    const double t = seed.time = frame.FlightTime(seed.age);
    const double spread = frame.SpreadTime(t);
    const double drop = object.m_nGravity * t * t * 0.01;
    const double drift = object.m_nWind * spread * 0.3;
    seed.root = std::sqrt(5 * spread);
    const double radius = seed.root * object.m_nExplode * speed;
    const double dx = baseX - frame.centerX;
    const double dy = baseY - frame.centerY;
    const double v = std::sqrt(dx * dx + dy * dy);
    frame.Direction(k, seed.cosTheta, seed.sinTheta);
    seed.reach = v * object.m_nExplode * speed * 0.1;
    seed.x = seed.x - drift + seed.cosTheta * v * radius * 0.1;
    seed.y = seed.y - drop + seed.sinTheta * v * radius * 0.1;
    return seed;
}

// The positions of seeds 0 to xs.size() - 1 at their explode speeds.
inline void FlyAllSeeds(const CSeedFrame& frame, std::vector<double>& xs, std::vector<double>& ys)
{
    for (std::size_t k = 0; k < xs.size(); ++k) {
        const CSeedFlight seed = FlySeed(frame, static_cast<int>(k), 1.0);
        xs[k] = seed.x;
        ys[k] = seed.y;
    }
}

} // namespace seed_flight
