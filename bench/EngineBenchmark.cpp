// Frame evaluation of whole scenes, beside a bare kernel that does only the same
// arithmetic for the same seeds, so the cost of look-ups and clamping shows as a ratio.
#include "model/TalvexDoc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kSeeds = 1000;
constexpr int kFrame = 60;

// Objects of 1000 seeds that all explode together, so every seed is in flight; with
// `properties` in their reserved texts.
std::unique_ptr<CTalvexDoc> MakeScene(int objects, const std::string& properties = {})
{
    auto doc = std::make_unique<CTalvexDoc>();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> spread(9950, 10050);
    for (int i = 0; i < objects; ++i) {
        CTxObject* object = doc->AddObjectFromPoints({{-200.0 + i, -100}, {0, 150}, {200, -i * 1.0}});
        object->m_nSpringExplode = 0;
        object->m_nSeedNumber = kSeeds;
        object->ClearSeeds();
        for (int k = 0; k < kSeeds; ++k)
            object->AddSeed(spread(random), spread(random));
        object->m_strReserved = properties;
    }
    return doc;
}

// What the renderer does: the shared values, then all seeds of each object at once.
void EvaluateFrame(benchmark::State& state)
{
    const auto doc = MakeScene(static_cast<int>(state.range(0)));
    std::vector<double> xs, ys;
    for (auto _ : state) {
        double sum = 0;
        for (const auto& object : doc->m_objects) {
            sum += object->GetSeedScaleX(kFrame) + object->GetSeedScaleY(kFrame);
            sum += object->GetSeedRed(kFrame) + object->GetSeedGreen(kFrame) + object->GetSeedBlue(kFrame)
                   + object->GetSeedAlpha(kFrame);
            object->GetSeedPositions(kFrame, xs, ys);
            for (std::size_t k = 0; k < xs.size(); ++k)
                sum += xs[k] + ys[k];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

// The states the renderer asks for, of objects with `properties`.
void EvaluateStates(benchmark::State& state, const std::string& properties)
{
    const auto doc = MakeScene(static_cast<int>(state.range(0)), properties);
    CSeedStates states;
    for (auto _ : state) {
        double sum = 0;
        for (const auto& object : doc->m_objects) {
            object->GetSeedStates(kFrame, states);
            for (std::size_t k = 0; k < states.Count(); ++k)
                sum += states.m_x[k] + states.m_y[k];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

const std::string kMotion = "talvex:1;life=age;vseed=9;speedvar=40;sizevar=30;spin=4;spinvar=50;angle=random;align=1";

// Every seed with its own speed, size, spin, turn, flight-facing turn, and scale and
// colour by age, against EvaluateFrame.
void EvaluateFrameWithMotion(benchmark::State& state)
{
    EvaluateStates(state, kMotion);
}

// Every motion key at once: the earlier ones and drag, turbulence and twinkle (settle and
// pre-roll cost nothing a seed), against EvaluateFrame.
void EvaluateFrameWithAllMotion(benchmark::State& state)
{
    EvaluateStates(state, kMotion + ";drag=5;turb=8;turbscale=60;turbspeed=4;twinkle=50;preroll=20");
}

// The same as EvaluateFrameWithMotion with a reserved text of 7,000 pairs more (keys of a
// later version): read once per change of the text, it costs a frame little.
void EvaluateFrameWithLongText(benchmark::State& state)
{
    std::string text = kMotion;
    for (int i = 0; i < 7000; ++i)
        text += ";later" + std::to_string(i) + "=1";
    EvaluateStates(state, text);
}

// The same through the one-seed query.
void EvaluateFramePerSeed(benchmark::State& state)
{
    const auto doc = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& object : doc->m_objects) {
            for (int k = 0; k < object->m_nSeedNumber; ++k) {
                double x = 0, y = 0;
                object->GetSeedPosition(kFrame, k, x, y);
                sum += x + y;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

// The flight arithmetic alone, per seed as the evaluation does it (each seed has its own
// age in general), reading the seed arrays and the launch position directly.
void BareKernel(benchmark::State& state)
{
    const auto doc = MakeScene(static_cast<int>(state.range(0)));
    const std::vector<std::int64_t> launch(kSeeds, 0); // all seeds explode together
    for (auto _ : state) {
        double sum = 0;
        for (const auto& object : doc->m_objects) {
            const double px = object->m_frameX[kFrame];
            const double py = object->m_frameY[kFrame];
            const double centerX = (object->m_dwSeedMinX + object->m_dwSeedMaxX) / 2;
            const double centerY = (object->m_dwSeedMinY + object->m_dwSeedMaxY) / 2;
            for (int k = 0; k < kSeeds; ++k) {
                const std::int64_t age = kFrame - launch[static_cast<std::size_t>(k)];
                const double t = static_cast<double>(age);
                const double drop = object->m_nGravity * t * t * 0.01;
                const double drift = object->m_nWind * t * 0.3;
                const double radius = std::sqrt(static_cast<double>(5 * age)) * object->m_nExplode;
                const double sx = object->m_seedX[k] + (k % 19) * 0.2;
                const double sy = object->m_seedY[k] + (k % 19) * 0.2;
                const double v = std::sqrt((sx - centerX) * (sx - centerX) + (sy - centerY) * (sy - centerY));
                const double deg = object->m_nExplodeDirection + (237 * k) % object->m_nExplodeRange
                                   - object->m_nExplodeRange / 2;
                const double theta = deg * 3.1415926535898 * 0.005555555555555556;
                const double x = (sx - 10000 + px) - drift + std::cos(theta) * v * radius * 0.1;
                const double y = (py - (sy - 10000)) - drop + std::sin(theta) * v * radius * 0.1;
                sum += x + y;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

} // namespace

BENCHMARK(EvaluateFrame)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(EvaluateFrameWithMotion)->Arg(10)->Arg(100);
BENCHMARK(EvaluateFrameWithAllMotion)->Arg(10)->Arg(100);
BENCHMARK(EvaluateFrameWithLongText)->Arg(10);
BENCHMARK(EvaluateFramePerSeed)->Arg(100);
BENCHMARK(BareKernel)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK_MAIN();
