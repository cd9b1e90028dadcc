/*
 * Checks per-frame evaluation of seed scale, colour and position. Scale and colour are
 * interpolated between a path's records, and seeds rest on the path until their launch and then
 * fly out along a fan. RestAt and ExpectFlight rebuild the expected rest point and flight from the
 * object's own getters, so the tests pin the formulas rather than fixed coordinates. A final group
 * feeds extreme values and checks that every result stays finite and that batch and single-seed
 * answers agree.
 */
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535898;

std::unique_ptr<CTxObject> PathThrough(const std::vector<CTxPoint>& points)
{
    auto object = std::make_unique<CTxObject>();
    object->BuildPathFromPoints(points);
    return object;
}

// Two records: `first` at the start, `second` 50 frames later.
std::unique_ptr<CTxObject> TwoRecordObject(int startFrame, const CTxSegInfo& first, const CTxSegInfo& second)
{
    // Two points 50 apart give the two records that the callers overwrite.
    auto object = PathThrough({{0, 0}, {50, 0}});
    *object->m_segments[0] = first;
    *object->m_segments[1] = second;
    object->m_nStartFrame = startFrame;
    return object;
}

struct CPosition { double x, y; };

CPosition SeedAt(const CTxObject& object, int f, int k)
{
    CPosition p {};
    object.GetSeedPosition(f, k, p.x, p.y);
    return p;
}

CPosition RestAt(const CTxObject& object, int k, int position)
{
    // Seed offsets are stored around 10000, and y is taken off the frame's y. For example, a seed
    // x of 10003 at frame x 50 rests at x 53.
    return {object.GetSeedX(k) - 10000 + object.GetFrameX(position), object.GetFrameY(position) - (object.GetSeedY(k) - 10000)};
}

void ExpectAt(const CPosition& actual, const CPosition& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// Checks that seed k flies from `launch` with the given age: the displacement from its
// rest point, gravity and wind removed, has the fan direction and the expected length.
void ExpectFlight(const CTxObject& object, int f, int k, int launch, int age, double degrees)
{
    const CPosition p = SeedAt(object, f, k);
    const CPosition rest = RestAt(object, k, launch);
    // Adds back the wind drift of 0.3 × wind per frame of age.
    const double dx = p.x - rest.x + object.m_nWind * age * 0.3;
    // Adds back the gravity drop of 0.01 × gravity × age².
    const double dy = p.y - rest.y + object.m_nGravity * age * age * 0.01;
    // For example, a distance of √2, age 10 and explode 10 give √2 · √50 · 1 = 10.
    const double length = object.GetSeedDistance(k) * std::sqrt(5.0 * age) * object.m_nExplode * 0.1;
    EXPECT_NEAR(std::hypot(dx, dy), length, 1e-9) << "seed " << k << " frame " << f;
    // With no displacement there is no direction to check.
    if (length > 0) {
        EXPECT_NEAR(std::atan2(dy, dx) * 180 / kPi, degrees, 1e-6) << "seed " << k << " frame " << f;
    }
}

} // namespace

TEST(SeedAppearance, ScaleInterpolatesInFloatingPoint)
{
    CTxSegInfo from, to;
    from.m_nScaleX = 30;
    to.m_nScaleX = 80;
    from.m_nScaleY = 0;
    to.m_nScaleY = 1;
    const auto object = TwoRecordObject(10, from, to);
    struct Case { int frame; double scaleX; };
    // Scale 30 to 80 over 50 frames from frame 10, at 0.02 per unit, gives 0.6 to 1.6. Frame 35 is
    // halfway, 55 × 0.02 = 1.1, and frames outside 10 to 60 hold the end values.
    for (const Case c : {Case {0, 0.6}, Case {10, 0.6}, Case {35, 1.1}, Case {60, 1.6}, Case {61, 1.6}, Case {5000, 1.6}})
        EXPECT_NEAR(object->GetSeedScaleX(c.frame), c.scaleX, 1e-12) << c.frame;
    // One frame in, Y has moved 1/50 of a unit, times 0.02.
    EXPECT_DOUBLE_EQ(object->GetSeedScaleY(11), (0 + 1.0 * 1 / 50) * 0.02);
}

TEST(SeedAppearance, ColourInterpolatesInIntegers)
{
    CTxSegInfo from, to;
    from.m_byRed = 255;
    to.m_byRed = 0;
    from.m_byGreen = 0;
    to.m_byGreen = 99;
    to.m_byBlue = 200;
    from.m_byAlpha = 10;
    to.m_byAlpha = 20;
    const auto object = TwoRecordObject(3, from, to);
    EXPECT_EQ(object->GetSeedRed(4), 250);   // 255 + (-255 * 1) / 50, truncated toward zero
    EXPECT_EQ(object->GetSeedRed(0), 255);
    EXPECT_EQ(object->GetSeedRed(53), 0);
    EXPECT_EQ(object->GetSeedRed(900), 0);
    EXPECT_EQ(object->GetSeedGreen(4), 1);   // 99 / 50
    // Blue runs 0 to 200, and frame 28 is 25 of 50 frames in, which gives 100.
    EXPECT_EQ(object->GetSeedBlue(28), 100);
    // 10 + 10 × 49 / 50 = 19.8, truncated to 19.
    EXPECT_EQ(object->GetSeedAlpha(52), 19);
}

TEST(SeedAppearance, AnchorsGiveTheirOwnValues)
{
    auto object = PathThrough({{0, 0}, {10, 0}, {20, 0}});
    object->m_segments[1]->m_nScaleX = 100;
    object->m_segments[1]->m_byRed = 7;
    object->m_segments[2]->m_nScaleX = 0;
    // Records fall 50 frames apart, so frame 50 gives record 1's scale of 100 × 0.02 = 2.0 and its
    // red of 7.
    EXPECT_DOUBLE_EQ(object->GetSeedScaleX(50), 2.0);
    EXPECT_EQ(object->GetSeedRed(50), 7);
    EXPECT_EQ(object->GetSeedScaleX(100), 0.0);
    // Record 2 keeps the default red.
    EXPECT_EQ(object->GetSeedRed(100), 255);

    // One key and one record: everything comes from that record.
    object->DeleteKey(6);
    object->DeleteKey(3);
    object->RebuildFramePath();
    ASSERT_EQ(object->GetFrameCount(), 1);
    EXPECT_DOUBLE_EQ(object->GetSeedScaleX(40), 0.6);
    ExpectAt(SeedAt(*object, 0, 60), {0, 0}, "one-key object rests on its key");
}

TEST(SeedMotion, DefaultObjectRestsThenLaunchesOnePerFrame)
{
    const auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
    for (int k = 0; k < 50; ++k)
        ExpectAt(SeedAt(*object, 0, k), RestAt(*object, k, 0), "frame 0 seed " + std::to_string(k));
    // Seeds launch one a frame, so seed 3 leaves at frame 3 and is aged 7 at frame 10. Its angle
    // is 90 + (237k mod 60) - 30, always in 60 to 120 degrees; for k = 3, 711 mod 60 = 51, which
    // gives 111.
    ExpectFlight(*object, 10, 3, 3, 7, 90 + (237 * 3) % 60 - 30);
    EXPECT_EQ(90 + (237 * 3) % 60 - 30, 111);
    ExpectAt(SeedAt(*object, 10, 10), RestAt(*object, 10, 10), "seed 10 not yet launched");
    ExpectFlight(*object, 11, 10, 10, 1, 90 + (237 * 10) % 60 - 30);
}

TEST(SeedMotion, AllSeedsTogether)
{
    auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
    // Spring explode 0 launches every seed together at the start frame.
    object->m_nSpringExplode = 0;
    object->m_nStartFrame = 20;
    for (const int k : {0, 7, 49})
        ExpectAt(SeedAt(*object, 10, k), RestAt(*object, k, 0), "before the start");
    // Age counts from the start frame: 30 - 20 = 10.
    for (const int k : {0, 7, 49})
        ExpectFlight(*object, 30, k, 10, 10, 90 + (237 * k) % 60 - 30);
    ExpectFlight(*object, 500, 7, 100, 480, 90 + (237 * 7) % 60 - 30); // keeps expanding after the path
}

TEST(SeedMotion, SeveralSeedsPerFrame)
{
    auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
    // Two seeds a frame from frame 5, so seed 7 launches at frame 5 + 7/2 = 8, at rest position 3.
    object->m_nSpringExplode = 2;
    object->m_nStartFrame = 5;
    object->m_nWind = -4;
    ExpectAt(SeedAt(*object, 0, 7), RestAt(*object, 7, 0), "object not started");
    ExpectAt(SeedAt(*object, 8, 7), RestAt(*object, 7, 3), "launch frame");
    ExpectFlight(*object, 9, 7, 3, 1, 90 + (237 * 7) % 60 - 30);
}

TEST(SeedMotion, LaunchAfterThePathEnds)
{
    // Seed 60 launches at frame 60, after the last position at frame 50, so it waits at (50, 0).
    auto object = PathThrough({{0, 0}, {50, 0}}); // 51 positions
    object->m_nSeedNumber = 100;
    ExpectAt(SeedAt(*object, 55, 60), {50, 0}, "rests at the last position; no base offset"); // seed 60 has no base
    ExpectAt(SeedAt(*object, 60, 60), {50, 0}, "launch frame");
    // It flies from the last position, aged 60 - 50 = 10 at frame 70.
    ExpectFlight(*object, 70, 60, 50, 10, 90 + (237 * 60) % 60 - 30);
    EXPECT_DOUBLE_EQ(object->GetSeedDistance(60), std::sqrt(2.0));
}

TEST(FrameEvaluation, HostileValuesStayFinite)
{
    struct Case { const char* name; void (*apply)(CTxObject&); };
    const Case cases[] = {
        {"explode range 0", [](CTxObject& o) { o.m_nExplodeRange = 0; }},
        {"negative explode range", [](CTxObject& o) { o.m_nExplodeRange = -7; }},
        {"zero-frame record", [](CTxObject& o) { o.m_segments[0]->m_nFrames = 0; }},
        {"negative-frame record", [](CTxObject& o) { o.m_segments[1]->m_nFrames = -5; }},
        {"huge frame counts", [](CTxObject& o) { o.m_segments[0]->m_nFrames = INT_MAX; o.m_segments[1]->m_nFrames = INT_MAX; }},
        {"negative spring explode", [](CTxObject& o) { o.m_nSpringExplode = -3; }},
        {"extreme start frame", [](CTxObject& o) { o.m_nStartFrame = INT_MIN; }},
        {"extreme start frame 2", [](CTxObject& o) { o.m_nStartFrame = INT_MAX; }},
        {"extreme motion", [](CTxObject& o) { o.m_nGravity = INT_MAX; o.m_nWind = INT_MIN; o.m_nExplode = INT_MAX; o.m_nExplodeDirection = INT_MIN; }},
        {"extreme scales", [](CTxObject& o) { o.m_segments[0]->m_nScaleX = INT_MIN; o.m_segments[1]->m_nScaleX = INT_MAX; }},
        {"no keys or records", [](CTxObject& o) { o.ClearKeys(); o.m_segments.clear(); o.ClearFramePoints(); }},
        {"frames without records", [](CTxObject& o) { o.m_segments.clear(); }},
        {"no seeds", [](CTxObject& o) { o.ClearSeeds(); }},
        {"extreme seeds", [](CTxObject& o) { o.AddSeed(0, UINT32_MAX); }},
    };
    // Each case starts from a fresh object, so no change leaks into the next one.
    for (const auto& c : cases) {
        auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
        c.apply(*object);
        for (const int f : {INT_MIN, -1, 0, 1, 49, 50, 51, 1000, INT_MAX}) {
            EXPECT_TRUE(std::isfinite(object->GetSeedScaleX(f))) << c.name << " f=" << f;
            EXPECT_TRUE(std::isfinite(object->GetSeedScaleY(f))) << c.name << " f=" << f;
            // The results are unused: these calls only have to return.
            object->GetSeedRed(f);
            object->GetSeedAlpha(f);
            for (const int k : {0, 1, 49, 50, 51, INT_MAX}) {
                const CPosition p = SeedAt(*object, f, k);
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name << " f=" << f << " k=" << k;
            }
            // All seeds at once give exactly the one-seed answers.
            std::vector<double> xs, ys;
            object->GetSeedPositions(f, xs, ys);
            // The default seed count is 50.
            ASSERT_EQ(xs.size(), 50u);
            for (int k = 0; k < 50; ++k) {
                const CPosition p = SeedAt(*object, f, k);
                EXPECT_EQ(xs[k], p.x) << c.name;
                EXPECT_EQ(ys[k], p.y) << c.name;
            }
        }
    }
    auto object = PathThrough({{0, 0}, {100, 0}});
    object->m_nExplodeRange = 0;
    // With explode range 0 there is no fan, so every seed flies straight up at 90 degrees.
    ExpectFlight(*object, 20, 13, 13, 7, 90);

    object->m_segments[0]->m_nFrames = 0;
    object->m_segments[1]->m_nScaleX = 50;
    EXPECT_DOUBLE_EQ(object->GetSeedScaleX(10), 1.0); // a record without frames jumps to the next value
    EXPECT_FALSE(CTxObject().HasTimeline());

    object->m_nSeedNumber = INT_MAX;
    // The seed count drawn is capped at kMaxDrawnSeeds.
    EXPECT_EQ(object->GetDrawnSeedCount(), CTxObject::kMaxDrawnSeeds);
    object->m_nSeedNumber = -4;
    std::vector<double> xs {1}, ys {1};
    // A negative seed count empties vectors that already held values.
    object->GetSeedPositions(0, xs, ys);
    EXPECT_TRUE(xs.empty() && ys.empty());
}

TEST(SeedMotion, LastLaunchAndPathEndFrames)
{
    // A seed is launched when it first leaves its rest on the path.
    struct Case { int seeds, spring, start; std::int64_t lastLaunch; };
    // With 50 seeds, 3 a frame from frame 10, the 17 launch frames end at 10 + 16 = 26. Spring 0
    // launches all at the start, and one seed leaves at once.
    for (const Case c : {Case {50, 1, 0, 49}, Case {50, 3, 10, 26}, Case {50, 0, 7, 7}, Case {1, 5, 0, 0}}) {
        CTxObject object;
        object.BuildPathFromPoints({{0, 0}, {100, 0}});
        object.m_nSeedNumber = c.seeds;
        object.m_nSpringExplode = c.spring;
        object.m_nStartFrame = c.start;
        EXPECT_EQ(object.GetLastLaunchFrame(), c.lastLaunch) << c.seeds << " " << c.spring;
        const int k = c.seeds - 1;
        const int f = static_cast<int>(c.lastLaunch);
        double restX = 0, restY = 0, nextX = 0, nextY = 0;
        object.GetSeedPosition(f, k, restX, restY);
        object.GetSeedPosition(f + 1, k, nextX, nextY);
        // The last seed must still be at rest on its launch frame and move one frame later.
        EXPECT_TRUE(restX != nextX || restY != nextY) << "the seed flies after its launch frame";
        // The path ends at its last position, counted from the start frame.
        EXPECT_EQ(object.GetPathEndFrame(), c.start + object.GetFrameCount() - 1);
    }
}
