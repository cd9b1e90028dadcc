// The clouds a frame draws: bursts spawned from templates where and when their spawners'
// seeds say, and trail copies of seeds in flight.
#include "engine/DrawnClouds.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void SetKeys(CTxObject& object, const std::string& keys)
{
    object.m_strReserved = "talvex:1;" + keys;
}

// A rocket of one seed riding a path up from (0, -100) to (0, 100), and a burst template
// of 40 seeds that all explode together.
struct CFirework
{
    CTalvexDoc doc;
    CTxObject* rocket;
    CTxObject* burst;

    explicit CFirework(const std::string& spawnKeys = "spawn=Burst;spawnat=end")
        : rocket(doc.AddObjectFromPoints({{0, -100}, {0, 100}})), burst(doc.AddObjectFromPoints({{300, 0}, {300, 0}}))
    {
        rocket->m_nSeedNumber = 1;
        rocket->m_nSpringExplode = 0;
        rocket->m_nExplode = 0;
        rocket->m_nGravity = 0;
        rocket->ClearSeeds();
        rocket->AddSeed(SHAPE_BIAS, SHAPE_BIAS);
        SetKeys(*rocket, spawnKeys);
        burst->m_nSeedNumber = 40;
        burst->m_nSpringExplode = 0;
        burst->m_nExplodeRange = 360;
        burst->m_nStartFrame = 500; // a template's own start frame does not matter
        SetKeys(*burst, "name=Burst");
    }

    std::vector<CDrawnCloud> CloudsAt(double time)
    {
        CDrawnClouds clouds;
        clouds.Build(doc, time);
        return clouds.Clouds();
    }
};

void Centre(const CSeedStates& states, double& x, double& y)
{
    x = y = 0;
    for (std::size_t k = 0; k < states.Count(); ++k)
        x += states.m_x[k] / static_cast<double>(states.Count()), y += states.m_y[k] / static_cast<double>(states.Count());
}

} // namespace

TEST(DrawnClouds, ABurstLaunchesWhereTheRocketsPathEnds)
{
    CFirework firework;
    const int end = static_cast<int>(firework.rocket->GetPathEndFrame());
    // Before the path's end only the rocket is drawn: the template never on its own.
    const auto before = firework.CloudsAt(end - 1);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].object, firework.rocket);
    EXPECT_TRUE(IsBurstTemplate(firework.doc, *firework.burst));
    EXPECT_FALSE(IsBurstTemplate(firework.doc, *firework.rocket));

    const auto after = firework.CloudsAt(end + 10);
    ASSERT_EQ(after.size(), 2u);
    const CDrawnCloud& burst = after[1];
    EXPECT_EQ(burst.object, firework.burst);
    CSeedStates states, next;
    burst.GetSeedStates(end + 10, states, next);
    double x = 0, y = 0;
    Centre(states, x, y);
    EXPECT_LT(std::hypot(x - 0, y - 100), 15) << x << ", " << y;
    // Launched at the end: it has flown ten frames, the same as the template after ten.
    CSeedStates own;
    firework.burst->GetSeedStates(firework.burst->m_nStartFrame + 10, own);
    double ox = 0, oy = 0;
    Centre(own, ox, oy);
    EXPECT_NEAR(x - 0, ox - 300, 1e-6);
    EXPECT_NEAR(y - 100, oy - 0, 1e-6);
    // A pure function of the time: the frame drawn alone or after others is the same.
    CDrawnClouds reused;
    reused.Build(firework.doc, end + 3);
    reused.Build(firework.doc, end + 10);
    EXPECT_EQ(reused.Clouds()[1].timeShift, burst.timeShift);
}

TEST(DrawnClouds, SpawnsFollowTheirRulesAndLimits)
{
    // At an age: each seed of a rocket launching one a frame spawns 5 frames after its
    // launch.
    CFirework aged("spawn=Burst;spawnat=5");
    aged.rocket->m_nSeedNumber = 4;
    aged.rocket->m_nSpringExplode = 1;
    for (int k = 1; k < 4; ++k)
        aged.rocket->AddSeed(SHAPE_BIAS, SHAPE_BIAS);
    const auto launch = [&](int k) { return static_cast<double>(aged.rocket->GetSeedLaunchFrame(k)); };
    EXPECT_EQ(aged.CloudsAt(launch(0) + 4.9).size(), 1u);
    EXPECT_EQ(aged.CloudsAt(launch(0) + 5).size(), 2u);
    EXPECT_EQ(aged.CloudsAt(launch(3) + 5).size(), 5u);

    // A hidden rocket spawns nothing; a name nobody has, or the rocket's own, spawns
    // nothing and makes no template.
    const struct
    {
        const char* keys;
        std::size_t clouds; // the rocket, and the template as itself when it is none
    } cases[] = {{"spawn=Burst;hidden=1", 1}, {"spawn=Nobody", 2}, {"name=Burst;spawn=Burst", 2}};
    for (const auto& c : cases) {
        CFirework firework(c.keys);
        if (std::string(c.keys).starts_with("name"))
            SetKeys(*firework.burst, "");
        const auto clouds = firework.CloudsAt(firework.rocket->GetPathEndFrame() + 5);
        EXPECT_EQ(clouds.size(), c.clouds) << c.keys;
        for (const CDrawnCloud& cloud : clouds)
            EXPECT_FALSE(cloud.pin) << c.keys;
    }

    // A chain that comes back is refused: both objects draw as themselves.
    CFirework loop;
    SetKeys(*loop.rocket, "name=Rocket;spawn=Burst");
    SetKeys(*loop.burst, "name=Burst;spawn=Rocket");
    EXPECT_TRUE(SpawnWouldLoop(loop.doc, *loop.burst, loop.rocket));
    EXPECT_EQ(FindSpawnTemplate(loop.doc, *loop.rocket), nullptr);
    EXPECT_EQ(loop.CloudsAt(100).size(), 2u);

    // Beyond the spawned seeds a frame may draw, whole bursts are left out and counted.
    CFirework many("spawn=Burst;spawnat=end");
    many.rocket->m_nSeedNumber = 60;
    for (int k = 1; k < 60; ++k)
        many.rocket->AddSeed(SHAPE_BIAS, SHAPE_BIAS);
    many.burst->m_nSeedNumber = 5000;
    CDrawnClouds clouds;
    clouds.Build(many.doc, many.rocket->GetPathEndFrame());
    EXPECT_EQ(clouds.Clouds().size(), 1u + CDrawnClouds::kMaxSpawnedSeeds / 5000);
    EXPECT_EQ(clouds.LeftOutSpawnedSeeds(), (60 - CDrawnClouds::kMaxSpawnedSeeds / 5000) * 5000u);
    EXPECT_NE(CDrawnClouds::LeftOutSpawnedSeedsMessage(5000).find("not drawn"), std::string::npos);
}

TEST(DrawnClouds, TrailCopiesShowSeedsInFlightEarlierAndFainter)
{
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{-200, 0}, {200, 0}});
    object->m_nSeedNumber = 10; // launching one a frame
    SetKeys(*object, "trail=4;traillen=8");
    const CObjectLook look = CObjectLook::Of(*object);
    const CDrawnCloud cloud {object, 0, std::nullopt};
    const double time = static_cast<double>(object->GetSeedLaunchFrame(5)) + 0.5;
    CSeedStates now, copy, next;
    cloud.GetSeedStates(time, now, next);
    for (int i = 1; i <= 4; ++i) {
        cloud.GetTrailStates(time, i, look, copy, next);
        // Copy i stands 2 i frames back: seeds launched by then, the first ones first.
        CSeedStates earlier;
        object->GetSeedStates(time - 2 * i, earlier, next);
        std::size_t flying = 0;
        for (int k = 0; k < 10; ++k)
            flying += time - 2 * i > static_cast<double>(object->GetSeedLaunchFrame(k));
        ASSERT_EQ(copy.Count(), flying) << i;
        for (std::size_t k = 0; k < flying; ++k)
            EXPECT_EQ(copy.m_x[k], earlier.m_x[k]) << i;
        EXPECT_EQ(copy.m_frameColor[3], std::lround(now.m_frameColor[3] * (5.0 - i) / 5)) << i;
    }
}
