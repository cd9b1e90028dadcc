// Seeds with a life of their own: each one's explode speed, scale and turn varied by a
// generator seeded with the object's variation seed and the seed's index (the same
// document gives the same movie, and any frame can be drawn alone), spin, a turn that
// faces the flight, and scale and colour along the records by each seed's age.
#include "engine/GradientNoise.h"
#include "engine/SeedFlight.h"
#include "engine/SeedTwinkle.h"
#include "model/ObjectMotion.h"

#include <optional>

namespace {

using namespace seed_flight;

// Four shares in -1..1 and a turn of seed k, fixed by the variation seed.
struct CSeedDraw
{
    double speed, size, spin, turn;

    CSeedDraw(std::uint32_t variationSeed, int k)
    {
        // SplitMix64's finaliser: neighbouring indices draw unrelated values.
        std::uint64_t z = (static_cast<std::uint64_t>(variationSeed) << 32 | static_cast<std::uint32_t>(k))
                          + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        const auto share = [z](int n) { return static_cast<double>((z >> (16 * n)) & 0xFFFF) * (1 / 32767.5) - 1; };
        speed = share(0);
        size = share(1);
        spin = share(2);
        turn = static_cast<double>(z >> 48) * (360.0 / 65536);
    }
};

// atan2 in degrees within 0.001 degrees, at a fraction of the library's cost: every
// aligned seed of every frame asks for it.
inline double FastAtan2Degrees(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    // Without branches (they defeat prediction over scattered seeds); 0 for (0, 0).
    const double a = std::min(ax, ay) / (std::max(ax, ay) + 1e-300), s = a * a, s2 = s * s, s4 = s2 * s2;
    // A minimax polynomial, evaluated in pairs for a short chain of dependent steps.
    double r = a * ((0.99997726 - 0.33262347 * s) + s2 * (0.19354346 - 0.11643287 * s)
                    + s4 * (0.05265332 - 0.01172120 * s));
    const double steep = ay > ax, left = x < 0;
    r += steep * (kPi / 2 - 2 * r);
    r += left * (kPi - 2 * r);
    return std::copysign(r, y) * (180 / kPi);
}

// The direction a seed flies in, as a vector: where it is headed at its age, or for a
// resting seed where it will leave to. A cloud that bursts together moves with its
// object (pathX, pathY a frame).
void ExplodeDirection(const CSeedFrame& frame, int k, const CSeedFlight& seed, double speed, double pathX,
                      double pathY, double& x, double& y)
{
    const CTxObject& object = frame.object;
    const double t = seed.time;
    // Drag slows the spread of explosion and wind by its rate; gravity keeps pulling.
    const double rate = frame.SpreadRate(t);
    const double driftX = pathX - object.m_nWind * 0.3 * rate, dropY = pathY - object.m_nGravity * 0.02 * t;
    if (seed.age > 0) {
        // The velocity times sqrt(5 s) of the spread time s: the explode term
        // reach * sqrt(5 s) has the derivative reach * 2.5 / sqrt(5 s) times the rate.
        x = seed.root * driftX + seed.cosTheta * seed.reach * 2.5 * rate;
        y = seed.root * dropY + seed.sinTheta * seed.reach * 2.5 * rate;
        return;
    }
    // At launch the explode term's speed is infinite: a resting seed faces the explosion,
    // or without one, the wind and path, then gravity.
    const double dx = object.GetSeedX(k) - frame.centerX, dy = object.GetSeedY(k) - frame.centerY;
    const double reach = std::sqrt(dx * dx + dy * dy) * object.m_nExplode * speed;
    if (reach != 0) {
        frame.Direction(k, x, y);
        x *= reach;
        y *= reach;
        return;
    }
    x = driftX;
    y = driftX != 0 || pathY != 0 ? pathY : -object.m_nGravity;
}

// The direction of flight: the explosion's, or backwards for seeds that gather (which
// come to rest facing the way they came).
void FlightDirection(const CSeedFrame& frame, int k, const CSeedFlight& seed, double speed, double pathX, double pathY,
                     double& x, double& y)
{
    ExplodeDirection(frame, k, seed, speed, pathX, pathY, x, y);
    if (frame.bGather)
        x = -x, y = -y;
}

// Scale and colour of one moment of the object's timeline, walked once per age.
struct CLifeValues
{
    int frame = INT_MIN;
    double scaleX = 0, scaleY = 0;
    CSeedStates::CColor color {};

    void At(const CTxObject& object, int f)
    {
        if (f == frame)
            return;
        frame = f;
        scaleX = object.GetSeedScaleX(f);
        scaleY = object.GetSeedScaleY(f);
        color = {object.GetSeedRed(f), object.GetSeedGreen(f), object.GetSeedBlue(f), object.GetSeedAlpha(f)};
    }
};

int LifeFrame(const CSeedFrame& frame, const CSeedFlight& seed)
{
    // The age since the launch, or for a gathering seed the age it flies at (counting
    // down to its launch, also before the start frame; eased where it settles). Beyond the
    // path's end the records hold their last values.
    const std::int64_t age = std::min<std::int64_t>(std::llround(seed.time), frame.last);
    return static_cast<int>(std::clamp<std::int64_t>(frame.start + age, INT_MIN, INT_MAX));
}

// The frame's shared values of the flight with the object's motion properties.
CSeedFrame MotionFrame(const CTxObject& object, int f, const CObjectMotion& motion)
{
    CSeedFrame frame(object, f, motion.bGather);
    frame.settle = motion.settle;
    frame.SetDrag(motion.drag);
    return frame;
}

// How far the noise field moves seeds at time t of the object's timeline (frames since its
// start: an object moved in time, or a burst spawned late, takes its field with it): the
// curl of a seeded gradient noise (so that it swirls, neither gathering nor spreading
// seeds), at most `turbulence` scene units.
class CStirring
{
public:
    CStirring(const CObjectMotion& motion, double t)
        : m_noise(motion.seed), m_plane(m_noise, t * motion.turbulenceSpeed), m_scale(1 / motion.turbulenceScale),
          m_amplitude(motion.turbulence)
    {
    }
    CStirring(const CStirring&) = delete; // the plane refers to the noise

    void Offset(double x, double y, double& dx, double& dy) const
    {
        // Gradient noise changes at most this fast across a feature: the curl's scale.
        constexpr double kSteepest = 2.5;
        const CNoiseSample noise = m_plane.At(x * m_scale, y * m_scale);
        const double cx = noise.dy, cy = -noise.dx, length2 = cx * cx + cy * cy;
        // Only the steepest places need a root.
        const double gain = m_amplitude / (length2 > kSteepest * kSteepest ? std::sqrt(length2) : kSteepest);
        dx = cx * gain;
        dy = cy * gain;
    }

private:
    CGradientNoise m_noise;
    CNoisePlane m_plane;
    double m_scale, m_amplitude;
};

} // namespace

void CSeedStates::Turn(std::size_t k, double& cosA, double& sinA) const
{
    if (IsUniform()) {
        cosA = 1, sinA = 0;
        return;
    }
    const double radians = m_angle[k] * (kPi / 180);
    cosA = std::cos(radians);
    sinA = std::sin(radians);
}

void CSeedStates::Vary()
{
    if (!IsUniform())
        return;
    m_scaleX.assign(Count(), m_frameScaleX);
    m_scaleY.assign(Count(), m_frameScaleY);
    m_angle.assign(Count(), 0.0);
    m_color.assign(Count(), m_frameColor);
}

void CSeedStates::MoveTowards(CSeedStates& later, double share)
{
    const auto mix = [share](double a, double b) { return a + (b - a) * share; };
    const auto mixColor = [share](const CColor& a, const CColor& b) {
        CColor mixed {};
        for (std::size_t c = 0; c < mixed.size(); ++c)
            mixed[c] = static_cast<std::uint8_t>(std::lround(a[c] + (b[c] - a[c]) * share));
        return mixed;
    };
    m_frameScaleX = mix(m_frameScaleX, later.m_frameScaleX);
    m_frameScaleY = mix(m_frameScaleY, later.m_frameScaleY);
    const CColor frameColor = mixColor(m_frameColor, later.m_frameColor);
    if (!IsUniform() || !later.IsUniform()) {
        Vary();
        later.Vary();
    }
    m_frameColor = frameColor;
    for (std::size_t k = 0; k < Count() && k < later.Count(); ++k) {
        m_x[k] = mix(m_x[k], later.m_x[k]);
        m_y[k] = mix(m_y[k], later.m_y[k]);
        if (IsUniform())
            continue;
        m_scaleX[k] = mix(m_scaleX[k], later.m_scaleX[k]);
        m_scaleY[k] = mix(m_scaleY[k], later.m_scaleY[k]);
        m_angle[k] += std::remainder(later.m_angle[k] - m_angle[k], 360.0) * share;
        m_color[k] = mixColor(m_color[k], later.m_color[k]);
    }
}

void CSeedStates::Keep(const std::vector<bool>& keep)
{
    const auto keepIn = [&keep](auto& values) {
        if (values.empty())
            return;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (keep[k])
                values[kept++] = values[k];
        }
        values.resize(kept);
    };
    for (auto* values : {&m_x, &m_y, &m_scaleX, &m_scaleY, &m_angle})
        keepIn(*values);
    keepIn(m_color);
    m_flightX.clear();
    m_flightY.clear();
}

void CSeedStates::Truncate(std::size_t count)
{
    for (auto* values : {&m_x, &m_y, &m_scaleX, &m_scaleY, &m_angle}) {
        if (values->size() > count)
            values->resize(count);
    }
    if (m_color.size() > count)
        m_color.resize(count);
}

int CTxObject::GetSeedLifeFrame(int f, int k) const
{
    const CObjectMotion motion = CObjectMotion::Of(*this);
    if (!motion.bLifeByAge)
        return f;
    const CSeedFrame frame = MotionFrame(*this, f, motion);
    return LifeFrame(frame, FlySeed(frame, k, 1.0));
}

void CTxObject::GetSeedStates(double time, CSeedStates& states, CSeedStates& next, const CPathPin* pin) const
{
    const double whole = std::floor(time);
    const auto f = static_cast<int>(std::clamp<double>(whole, INT_MIN, INT_MAX - 1));
    GetSeedStates(f, states, pin);
    if (time == whole)
        return;
    GetSeedStates(f + 1, next, pin);
    states.MoveTowards(next, time - whole);
}

void CTxObject::GetSeedStates(int f, CSeedStates& states, const CPathPin* pin) const
{
    const CObjectMotion motion = CObjectMotion::Of(*this);
    const auto count = static_cast<std::size_t>(GetDrawnSeedCount());
    states.m_frameScaleX = GetSeedScaleX(f);
    states.m_frameScaleY = GetSeedScaleY(f);
    states.m_frameColor = {GetSeedRed(f), GetSeedGreen(f), GetSeedBlue(f), GetSeedAlpha(f)};
    states.m_x.resize(count);
    states.m_y.resize(count);
    CSeedFrame frame = MotionFrame(*this, f, motion);
    frame.pin = pin;
    frame.TabulateFan(count);
    const bool bUniform = motion.IsUniform();
    for (auto* values : {&states.m_scaleX, &states.m_scaleY, &states.m_angle})
        values->resize(bUniform ? 0 : count);
    states.m_color.resize(bUniform ? 0 : count);
    if (bUniform && motion.speedVariation == 0 && motion.turbulence == 0) {
        FlyAllSeeds(frame, states.m_x, states.m_y);
        return;
    }

    // A cloud bursting together rides its path while the path lasts.
    double pathX = 0, pathY = 0;
    if (motion.bAlign && m_nSpringExplode <= 0 && frame.d >= 0 && frame.d < frame.last && !pin) {
        const int p = static_cast<int>(frame.d);
        pathX = GetFrameX(p + 1) - GetFrameX(p);
        pathY = GetFrameY(p + 1) - GetFrameY(p);
    }
    CLifeValues life;
    // Each a table drawn from the seed: made only for an object that uses it.
    std::optional<CStirring> stirring;
    if (motion.turbulence > 0)
        stirring.emplace(motion, static_cast<double>(frame.d));
    std::optional<CTwinkle> twinkle;
    if (motion.twinkle > 0)
        twinkle.emplace(motion);
    if (motion.bAlign) {
        states.m_flightX.resize(count);
        states.m_flightY.resize(count);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const int index = static_cast<int>(k);
        const CSeedDraw draw(motion.seed, index);
        const double speed = 1 + motion.speedVariation * draw.speed;
        const CSeedFlight seed = FlySeed(frame, index, speed);
        states.m_x[k] = seed.x;
        states.m_y[k] = seed.y;
        if (stirring) {
            double dx = 0, dy = 0;
            stirring->Offset(seed.x, seed.y, dx, dy);
            states.m_x[k] += dx;
            states.m_y[k] += dy;
        }
        if (bUniform)
            continue;
        const double size = 1 + motion.sizeVariation * draw.size;
        if (motion.bLifeByAge) {
            life.At(*this, LifeFrame(frame, seed));
            states.m_scaleX[k] = life.scaleX * size;
            states.m_scaleY[k] = life.scaleY * size;
            states.m_color[k] = life.color;
        } else {
            states.m_scaleX[k] = states.m_frameScaleX * size;
            states.m_scaleY[k] = states.m_frameScaleY * size;
            states.m_color[k] = states.m_frameColor;
        }
        const double start = motion.bRandomAngle ? draw.turn : 0;
        const double spin = motion.spin * (1 + motion.spinVariation * draw.spin);
        states.m_angle[k] = start + spin * seed.time;
        if (twinkle)
            states.m_color[k][3] = static_cast<std::uint8_t>(states.m_color[k][3] * twinkle->Share(index, static_cast<double>(frame.d)) + 0.5);
        if (motion.bAlign)
            FlightDirection(frame, index, seed, speed, pathX, pathY, states.m_flightX[k], states.m_flightY[k]);
    }
    // Apart, the turns towards the flight overlap seed by seed.
    if (motion.bAlign) {
        for (std::size_t k = 0; k < count; ++k)
            states.m_angle[k] += FastAtan2Degrees(states.m_flightY[k], states.m_flightX[k]);
    }
}
