#include "engine/GradientNoise.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

namespace {

constexpr double kPi = 3.1415926535898;

// A still object (one key) whose seeds lie on a ring around the cloud's centre, so that
// every seed has the same explode distance.
std::unique_ptr<CTxObject> RingBurst(int seeds, const std::string& properties)
{
    auto object = std::make_unique<CTxObject>();
    object->BuildPathFromPoints({{0, 0}, {0, 0}});
    object->m_nSeedNumber = seeds;
    object->m_nSpringExplode = 0;
    object->m_nGravity = 0;
    object->m_nExplodeRange = 360;
    object->ClearSeeds();
    for (int k = 0; k < seeds; ++k) {
        const double a = 2 * kPi * k / seeds;
        object->AddSeed(static_cast<std::uint32_t>(std::lround(10000 + 40 * std::cos(a))),
                        static_cast<std::uint32_t>(std::lround(10000 + 40 * std::sin(a))));
    }
    object->m_strReserved = properties;
    return object;
}

// The default object along a path, with wind and its properties.
struct CTrail
{
    CTalvexDoc doc;
    CTxObject* object;

    explicit CTrail(const std::string& properties) : object(doc.AddObjectFromPoints({{-200, 0}, {0, 100}, {200, 0}}))
    {
        object->m_nWind = 3;
        object->m_strReserved = properties;
    }
    CTxObject* operator->() const { return object; }
    CTxObject& operator*() const { return *object; }
};

CSeedStates StatesAt(const CTxObject& object, int f)
{
    CSeedStates states;
    object.GetSeedStates(f, states);
    return states;
}

double Spread(const std::vector<double>& values)
{
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    double squares = 0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size())) / mean;
}

// Distances from the burst's centre, the mean of its seeds' rest positions.
std::vector<double> BurstDistances(const CTxObject& object, int f)
{
    const CSeedStates rest = StatesAt(object, 0), now = StatesAt(object, f);
    double cx = 0, cy = 0;
    for (std::size_t k = 0; k < rest.Count(); ++k)
        cx += rest.m_x[k] / static_cast<double>(rest.Count()), cy += rest.m_y[k] / static_cast<double>(rest.Count());
    std::vector<double> distances;
    for (std::size_t k = 0; k < now.Count(); ++k)
        distances.push_back(std::hypot(now.m_x[k] - cx, now.m_y[k] - cy));
    return distances;
}

double Degrees(double dy, double dx)
{
    return std::atan2(dy, dx) * 180 / kPi;
}

// The difference of two angles in degrees, within -180..180.
double Turn(double from, double to)
{
    return std::remainder(to - from, 360.0);
}

TEST(SeedStates, WithoutMotionPropertiesEverySeedIsTheDocumentsOwn)
{
    // Texts that vary nothing: empty, a variation seed alone, a spin variation of no
    // spin, other properties.
    for (const char* text : {"", "talvex:1;vseed=77", "talvex:1;spinvar=150", "talvex:1;blend=add;life=path",
                             "talvex:1;speedvar=0;sizevar=0;spin=0;angle=zero;align=0;gather=0"}) {
        const CTrail object(text);
        for (const int f : {0, 5, 30, 77, 200}) {
            const CSeedStates states = StatesAt(*object, f);
            std::vector<double> xs, ys;
            object->GetSeedPositions(f, xs, ys);
            EXPECT_TRUE(states.IsUniform()) << text;
            EXPECT_EQ(states.m_x, xs) << text << " frame " << f; // to the bit
            EXPECT_EQ(states.m_y, ys) << text << " frame " << f;
            EXPECT_EQ(states.m_frameScaleX, object->GetSeedScaleX(f));
            EXPECT_EQ(states.m_frameScaleY, object->GetSeedScaleY(f));
            const CSeedStates::CColor color {object->GetSeedRed(f), object->GetSeedGreen(f), object->GetSeedBlue(f),
                                             object->GetSeedAlpha(f)};
            EXPECT_EQ(states.Color(3), color);
            EXPECT_EQ(states.Angle(3), 0.0);
            EXPECT_EQ(object->GetSeedLifeFrame(f, 3), f);
        }
    }
}

TEST(SeedStates, TheSameVariationSeedGivesTheSameMovieInAnyOrder)
{
    const std::string text = "talvex:1;vseed=12345;speedvar=60;sizevar=40;spin=7.5;spinvar=80;angle=random;life=age";
    const CTrail object(text);
    std::vector<CSeedStates> forward;
    for (int f = 0; f < 120; ++f)
        forward.push_back(StatesAt(*object, f));
    // Seeking: frames in another order, from another copy of the document.
    const CTrail copy(text);
    for (const int f : {119, 3, 64, 0, 88, 64}) {
        const CSeedStates seek = StatesAt(*copy, f);
        EXPECT_EQ(seek.m_x, forward[f].m_x) << f;
        EXPECT_EQ(seek.m_y, forward[f].m_y) << f;
        EXPECT_EQ(seek.m_scaleX, forward[f].m_scaleX) << f;
        EXPECT_EQ(seek.m_angle, forward[f].m_angle) << f;
        EXPECT_EQ(seek.m_color, forward[f].m_color) << f;
    }
    // Another variation seed draws another movie.
    const CTrail other("talvex:1;vseed=12346;speedvar=60;sizevar=40;spin=7.5;spinvar=80;angle=random;life=age");
    EXPECT_NE(StatesAt(*other, 64).m_x, forward[64].m_x);
    EXPECT_NE(StatesAt(*other, 64).m_angle, forward[64].m_angle);
}

TEST(SeedStates, SpeedVariationBreaksTheRing)
{
    constexpr int kFrame = 80;
    const double ring = Spread(BurstDistances(*RingBurst(200, ""), kFrame));
    EXPECT_LT(ring, 0.08); // the seeds' base offsets only
    for (const auto& [variation, least, most] : {std::tuple {"25", 0.08, 0.2}, {"50", 0.15, 0.4}, {"100", 0.3, 0.8}}) {
        const auto object = RingBurst(200, std::string("talvex:1;speedvar=") + variation);
        const std::vector<double> distances = BurstDistances(*object, kFrame);
        EXPECT_GT(Spread(distances), least) << variation;
        EXPECT_LT(Spread(distances), most) << variation;
        // Each seed keeps its direction: only its speed changes.
        const CSeedStates plain = StatesAt(*RingBurst(200, ""), kFrame), varied = StatesAt(*object, kFrame);
        const CSeedStates rest = StatesAt(*object, 0);
        for (std::size_t k = 0; k < varied.Count(); k += 17)
            EXPECT_NEAR(Turn(Degrees(plain.m_y[k] - rest.m_y[k], plain.m_x[k] - rest.m_x[k]),
                             Degrees(varied.m_y[k] - rest.m_y[k], varied.m_x[k] - rest.m_x[k])),
                        0, 1e-6);
    }
}

TEST(SeedStates, SizeVariationScalesEachSeedWithinItsShare)
{
    const CTrail object("talvex:1;sizevar=30");
    const CSeedStates states = StatesAt(*object, 40);
    ASSERT_FALSE(states.IsUniform());
    double least = 10, most = 0;
    for (std::size_t k = 0; k < states.Count(); ++k) {
        const double share = states.m_scaleX[k] / states.m_frameScaleX;
        EXPECT_DOUBLE_EQ(states.m_scaleY[k] / states.m_frameScaleY, share);
        least = std::min(least, share), most = std::max(most, share);
        EXPECT_EQ(states.m_angle[k], 0);
        EXPECT_EQ(states.m_color[k], states.m_frameColor);
    }
    EXPECT_GE(least, 0.7);
    EXPECT_LE(most, 1.3);
    EXPECT_LT(least, 0.8);
    EXPECT_GT(most, 1.2);
}

TEST(SeedStates, SpinTurnsLaunchedSeedsEachFrame)
{
    // Seed k of the trail leaves at frame k: it turns from the next frame on.
    struct CCase
    {
        const char* text;
        double least, most; // turn a frame of a launched seed
        bool bRandomStart;
    };
    for (const CCase& c : {CCase {"talvex:1;spin=10", 10, 10, false}, CCase {"talvex:1;spin=-2.5", -2.5, -2.5, false},
                           CCase {"talvex:1;spin=10;spinvar=50", 5, 15, false},
                           CCase {"talvex:1;spin=10;spinvar=200", -10, 30, false},
                           CCase {"talvex:1;angle=random", 0, 0, true}}) {
        const CTrail object(c.text);
        const CSeedStates before = StatesAt(*object, 30), after = StatesAt(*object, 31);
        for (std::size_t k = 0; k < before.Count(); ++k) {
            const double turn = after.m_angle[k] - before.m_angle[k];
            if (k >= 30) { // still resting in frame 30
                EXPECT_EQ(before.m_angle[k], c.bRandomStart ? before.m_angle[k] : 0.0) << c.text;
                continue;
            }
            EXPECT_GE(turn, c.least - 1e-9) << c.text << " seed " << k;
            EXPECT_LE(turn, c.most + 1e-9) << c.text << " seed " << k;
        }
        if (c.bRandomStart) {
            double least = 360, most = 0;
            for (const double a : before.m_angle)
                least = std::min(least, a), most = std::max(most, a);
            EXPECT_GE(least, 0);
            EXPECT_LT(most, 360);
            EXPECT_GT(most - least, 270) << "random turns cover the circle";
        }
    }
}

TEST(SeedStates, AlignedSeedsFaceTheirFlight)
{
    // Flight measured between the frames around: launched seeds of a trail under wind
    // and gravity, and a cloud that bursts together while riding its path.
    const CTrail trail("talvex:1;align=1"), burst("talvex:1;align=1");
    burst->m_nSpringExplode = 0;
    for (const CTxObject* object : {trail.object, burst.object}) {
        for (const int f : {12, 40, 70}) {
            const CSeedStates previous = StatesAt(*object, f - 1), now = StatesAt(*object, f),
                              next = StatesAt(*object, f + 1);
            for (std::size_t k = 0; k < now.Count(); k += 3) {
                if (object->m_nSpringExplode > 0 && static_cast<int>(k) >= f - 1)
                    continue; // not in flight around frame f
                const double flight = Degrees(next.m_y[k] - previous.m_y[k], next.m_x[k] - previous.m_x[k]);
                EXPECT_NEAR(Turn(flight, now.m_angle[k]), 0, 1.0) << "frame " << f << " seed " << k;
            }
        }
    }
    // A resting seed faces the way it will leave: its place in the explode fan.
    const CSeedStates rest = StatesAt(*trail, 0);
    const int fan = trail->m_nExplodeDirection + (237 * 5) % trail->m_nExplodeRange - trail->m_nExplodeRange / 2;
    EXPECT_NEAR(Turn(fan, rest.m_angle[5]), 0, 1e-3); // the wind turns it a little
}

TEST(SeedStates, LifeByAgeGivesEachSeedTheValuesOfItsOwnAge)
{
    CTrail object("talvex:1;life=age");
    object->m_segments[0]->m_byRed = 255;
    object->m_segments[1]->m_byRed = 0;
    object->m_segments[2]->m_byRed = 0;
    object->m_segments[0]->m_nScaleX = 20;
    object->m_segments[1]->m_nScaleX = 80;
    object->m_nStartFrame = 10;
    const CSeedStates states = StatesAt(*object, 40); // seed k leaves at frame 10 + k
    // Seeds launched at different frames differ; each shows its own age's values.
    EXPECT_NE(states.m_color[2], states.m_color[20]);
    for (const int k : {0, 2, 20, 29, 30, 45}) {
        const int age = std::max(30 - k, 0); // unlaunched seeds show age 0
        EXPECT_EQ(object->GetSeedLifeFrame(40, k), 10 + age);
        EXPECT_EQ(states.m_color[static_cast<std::size_t>(k)][0], object->GetSeedRed(10 + age)) << k;
        EXPECT_EQ(states.m_scaleX[static_cast<std::size_t>(k)], object->GetSeedScaleX(10 + age)) << k;
    }
    // Before the start every seed is at age 0; long after, the last record's.
    EXPECT_EQ(StatesAt(*object, 0).m_color[7][0], 255);
    EXPECT_EQ(StatesAt(*object, 500).m_color[7][0], 0);

    // Gathering seeds show the age they fly at, counting down to their launch, also
    // before the start frame.
    object->m_strReserved = "talvex:1;life=age;gather=1";
    for (const int f : {0, 5, 25}) {
        const CSeedStates gathering = StatesAt(*object, f);
        for (const int k : {0, 12, 40}) {
            const int age = std::max(10 + k - f, 0);
            EXPECT_EQ(object->GetSeedLifeFrame(f, k), 10 + std::min(age, object->GetFrameCount() - 1)) << f << " " << k;
            EXPECT_EQ(gathering.m_color[static_cast<std::size_t>(k)][0], object->GetSeedRed(10 + age)) << f << " " << k;
        }
    }
}

} // namespace

TEST(SeedStates, GatheringSeedsPlayTheExplosionBackwards)
{
    // A still object (one place), seeds launched two a frame from frame 10 on, and the same
    // cloud bursting together: d frames before its launch a gathering seed stands where
    // the exploding one stands d frames after; from its launch on it rests.
    for (const int spring : {2, 0}) {
        const auto plain = RingBurst(40, "");
        const auto gather = RingBurst(40, "talvex:1;gather=1");
        for (CTxObject* object : {plain.get(), gather.get()}) {
            object->m_nSpringExplode = spring;
            object->m_nStartFrame = 10;
            object->m_nGravity = 4;
            object->m_nWind = 2;
        }
        const CSeedStates rest = StatesAt(*plain, 0);
        for (const int k : {0, 7, 39}) {
            const int launch = 10 + (spring > 0 ? k / spring : 0);
            const auto seed = static_cast<std::size_t>(k);
            for (const int d : {1, 5, 30}) {
                if (launch - d < 0)
                    continue;
                const CSeedStates before = StatesAt(*gather, launch - d), after = StatesAt(*plain, launch + d);
                EXPECT_NEAR(before.m_x[seed], after.m_x[seed], 1e-9) << spring << " seed " << k << " d " << d;
                EXPECT_NEAR(before.m_y[seed], after.m_y[seed], 1e-9) << spring << " seed " << k << " d " << d;
            }
            for (const int d : {0, 1, 50}) {
                const CSeedStates settled = StatesAt(*gather, launch + d);
                EXPECT_EQ(settled.m_x[seed], rest.m_x[seed]) << spring << " seed " << k << " d " << d;
                EXPECT_EQ(settled.m_y[seed], rest.m_y[seed]) << spring << " seed " << k << " d " << d;
            }
        }
    }
}

TEST(SeedStates, BetweenFramesEveryValueLiesOnTheLineBetweenThem)
{
    for (const char* text : {"", "talvex:1;spin=10;sizevar=30;life=age;angle=random"}) {
        CTrail object(text);
        object->m_segments[0]->m_byRed = 255;
        object->m_segments[1]->m_byRed = 0;
        CSeedStates at, next, whole;
        // A whole frame is its own, to the bit.
        object->GetSeedStates(30.0, at, next);
        object->GetSeedStates(30, whole);
        EXPECT_EQ(at.m_x, whole.m_x) << text;
        EXPECT_EQ(at.m_angle, whole.m_angle) << text;
        const CSeedStates before = StatesAt(*object, 30), after = StatesAt(*object, 31);
        object->GetSeedStates(30.25, at, next);
        for (const std::size_t k : {0u, 12u, 30u, 31u, 45u}) { // seed 30 leaves between the frames
            EXPECT_NEAR(at.m_x[k], before.m_x[k] + (after.m_x[k] - before.m_x[k]) * 0.25, 1e-9) << text << k;
            EXPECT_NEAR(at.m_y[k], before.m_y[k] + (after.m_y[k] - before.m_y[k]) * 0.25, 1e-9) << text << k;
            EXPECT_NEAR(at.ScaleX(k), before.ScaleX(k) + (after.ScaleX(k) - before.ScaleX(k)) * 0.25, 1e-9);
            EXPECT_NEAR(at.Angle(k), before.Angle(k) + (after.Angle(k) - before.Angle(k)) * 0.25, 1e-9);
            EXPECT_NEAR(at.Color(k)[0], before.Color(k)[0] + (after.Color(k)[0] - before.Color(k)[0]) * 0.25, 0.5);
        }
    }
}

namespace {

double Step(const CSeedStates& a, const CSeedStates& b, std::size_t k)
{
    return std::hypot(b.m_x[k] - a.m_x[k], b.m_y[k] - a.m_y[k]);
}

double MeanRadius(const CTxObject& object, int f)
{
    const std::vector<double> distances = BurstDistances(object, f);
    return std::accumulate(distances.begin(), distances.end(), 0.0) / static_cast<double>(distances.size());
}

} // namespace

TEST(SeedStates, AGatheringSeedSettlesSoftlyIntoPlace)
{
    // Seed 30 launches at frame 10 + 15: its last two steps against its mean step ten to
    // five frames before.
    for (const bool bSettle : {false, true}) {
        const auto object = RingBurst(40, bSettle ? "talvex:1;gather=1;settle=10" : "talvex:1;gather=1");
        object->m_nSpringExplode = 2;
        object->m_nStartFrame = 10;
        object->m_nGravity = 3;
        const int launch = 25;
        const std::size_t k = 30;
        std::vector<CSeedStates> frames;
        for (int f = launch - 10; f <= launch; ++f)
            frames.push_back(StatesAt(*object, f));
        double early = 0;
        for (int i = 0; i < 5; ++i)
            early += Step(frames[static_cast<std::size_t>(i)], frames[static_cast<std::size_t>(i) + 1], k) / 5;
        const double last = std::max(Step(frames[8], frames[9], k), Step(frames[9], frames[10], k));
        if (bSettle)
            EXPECT_LE(last, early / 10);
        else
            EXPECT_GT(last, early * 2); // the explosion played backwards speeds up
        // At its launch it stands where it rests.
        EXPECT_NEAR(frames.back().m_x[k], StatesAt(*object, launch + 5).m_x[k], 1e-9);
    }
}

TEST(SeedStates, DragMakesABurstHang)
{
    // A burst at frame 0 of a still object: its mean radius after 60 frames against 30.
    const auto plain = RingBurst(40, "");
    const auto dragged = RingBurst(40, "talvex:1;drag=10");
    EXPECT_NEAR(MeanRadius(*plain, 60) / MeanRadius(*plain, 30), std::sqrt(2.0), 0.01);
    EXPECT_LE(MeanRadius(*dragged, 60) / MeanRadius(*dragged, 30), 1.1);
    // Gravity keeps pulling: without an explosion, the cloud falls as in the format.
    for (auto* object : {plain.get(), dragged.get()}) {
        object->m_nGravity = 10;
        object->m_nExplode = 0;
    }
    const auto centreY = [](const CTxObject& object, int f) {
        const CSeedStates states = StatesAt(object, f);
        return std::accumulate(states.m_y.begin(), states.m_y.end(), 0.0) / static_cast<double>(states.Count());
    };
    EXPECT_NEAR(centreY(*dragged, 40), centreY(*plain, 40), 1e-6);
}

TEST(SeedStates, TurbulenceStirsEverySeedWithinItsReachAndAnyFrameDrawsAlone)
{
    CTrail stirred("talvex:1;turb=5;turbscale=50;turbspeed=2");
    CTrail plain("");
    stirred->m_nStartFrame = plain->m_nStartFrame = 100; // still seeds until then
    double moved = 0, displaced = 0;
    CSeedStates previous = StatesAt(*stirred, 30);
    for (int f = 31; f <= 60; ++f) {
        const CSeedStates now = StatesAt(*stirred, f), without = StatesAt(*plain, f);
        for (std::size_t k = 0; k < now.Count(); ++k) {
            const double off = std::hypot(now.m_x[k] - without.m_x[k], now.m_y[k] - without.m_y[k]);
            EXPECT_LE(off, 5 + 1e-9);
            displaced += off;
            moved += Step(previous, now, k);
        }
        previous = now;
    }
    // Still seeds drift, slowly, a unit or more away from where they rest.
    const double samples = 30.0 * static_cast<double>(previous.Count());
    EXPECT_GT(moved / samples, 0.01);
    EXPECT_GT(displaced / samples, 1);
    // The same frame, alone or after others, in any order.
    const CSeedStates alone = StatesAt(*stirred, 47);
    EXPECT_EQ(StatesAt(*stirred, 47).m_x, alone.m_x);
    CTrail again("talvex:1;turb=5;turbscale=50;turbspeed=2");
    again->m_nStartFrame = 100;
    EXPECT_EQ(StatesAt(*again, 47).m_y, alone.m_y);
}

TEST(SeedStates, TwinkleFlickersEachSeedsAlphaSmoothly)
{
    CTrail object("talvex:1;twinkle=80");
    const CSeedStates states = StatesAt(*object, 20);
    ASSERT_FALSE(states.IsUniform());
    std::vector<double> alphas;
    for (std::size_t k = 0; k < states.Count(); ++k)
        alphas.push_back(states.m_color[k][3]);
    const double mean = std::accumulate(alphas.begin(), alphas.end(), 0.0) / static_cast<double>(alphas.size());
    double squares = 0;
    for (const double a : alphas)
        squares += (a - mean) * (a - mean);
    EXPECT_GE(std::sqrt(squares / static_cast<double>(alphas.size())), 10);
    // Smooth over time: a seed's alpha changes little from one frame to the next.
    const CSeedStates next = StatesAt(*object, 21);
    double change = 0;
    for (std::size_t k = 0; k < states.Count(); ++k)
        change += std::abs(next.m_color[k][3] - states.m_color[k][3]) / static_cast<double>(states.Count());
    EXPECT_LT(change, 40);
    EXPECT_LE(*std::max_element(alphas.begin(), alphas.end()), object->GetSeedAlpha(20));
}

TEST(SeedStates, PreRolledObjectsStartWithSeedsInFlight)
{
    CTrail object("talvex:1;preroll=60");
    object->m_nStartFrame = 40;
    const CSeedStates states = StatesAt(*object, 40);
    CTrail plain("");
    plain->m_nStartFrame = 40;
    // As if it had started 60 frames earlier, as the same object started at frame -20.
    CTrail earlier("");
    earlier->m_nStartFrame = -20;
    EXPECT_EQ(states.m_x, StatesAt(*earlier, 40).m_x);
    int flying = 0;
    for (int k = 0; k < object->GetDrawnSeedCount(); ++k)
        flying += object->GetSeedLaunchFrame(k) < 40;
    EXPECT_GE(flying, 40);
    EXPECT_NE(states.m_x, StatesAt(*plain, 40).m_x);
}

TEST(GradientNoise, DerivativesAreTheNoisesOwnAndTheSeedChangesIt)
{
    const CGradientNoise noise(7), other(8);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> place(-20, 20);
    constexpr double h = 1e-6;
    bool bDiffers = false;
    for (int i = 0; i < 200; ++i) {
        const double x = place(random), y = place(random), z = place(random);
        const CNoisePlane plane(noise, z);
        const CNoiseSample at = plane.At(x, y);
        EXPECT_LE(std::abs(at.value), 1.5);
        EXPECT_NEAR(at.dx, (plane.At(x + h, y).value - plane.At(x - h, y).value) / (2 * h), 1e-4);
        EXPECT_NEAR(at.dy, (plane.At(x, y + h).value - plane.At(x, y - h).value) / (2 * h), 1e-4);
        bDiffers |= at.value != CNoisePlane(other, z).At(x, y).value;
        // Smooth in depth too, also across a whole depth.
        const double wholeZ = std::round(z);
        EXPECT_NEAR(CNoisePlane(noise, wholeZ - 1e-9).At(x, y).value, CNoisePlane(noise, wholeZ + 1e-9).At(x, y).value,
                    1e-6);
        // In one dimension: smooth (no jump across a whole t) and within -1..1.
        const double t = std::round(x) - 1e-9;
        EXPECT_NEAR(noise.At(t, i), noise.At(t + 2e-9, i), 1e-6);
        EXPECT_LE(std::abs(noise.At(x, i)), 1.0);
    }
    EXPECT_TRUE(bDiffers);
}
