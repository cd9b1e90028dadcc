// Headless render time of whole stage frames at 1280x720.
#include "HeadlessGl.h"
#include "StageRenderer.h"
#include "model/TalvexDoc.h"


#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSeeds = 1000;
constexpr int kFrame = 40;

std::unique_ptr<CTalvexDoc> MakeScene(int objects, bool bTextured)
{
    auto doc = std::make_unique<CTalvexDoc>();
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> spread(9950, 10050);
    for (int i = 0; i < objects; ++i) {
        CTxObject* object = doc->AddObjectFromPoints({{-250.0 + 20 * i, -150}, {0, 150}, {250, -150.0 + 10 * i}});
        object->m_nSpringExplode = 10;
        object->m_nSeedNumber = kSeeds;
        object->ClearSeeds();
        for (int k = 0; k < kSeeds; ++k)
            object->AddSeed(spread(random), spread(random));
        if (bTextured) {
            object->m_bVectorSeed = 0;
            object->m_nImageSize = 128;
            object->m_pImageBits.resize(128 * 128 * 4);
            for (std::size_t p = 0; p < object->m_pImageBits.size(); ++p)
                object->m_pImageBits[p] = static_cast<std::uint8_t>(p * 7);
        }
    }
    return doc;
}

void RenderStage(benchmark::State& state, bool bTextured)
{
    std::string error;
    const auto gl = CHeadlessGl::Create(kWidth, kHeight, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();
    CStageViewState view;
    view.m_nCurFrame = kFrame;
    view.m_transform.m_nOuterWidth = view.m_transform.m_nClientWidth = kWidth;
    view.m_transform.m_nOuterHeight = view.m_transform.m_nClientHeight = kHeight;
    CStageRenderer::UpdateProjection(view.m_transform);
    const auto doc = MakeScene(static_cast<int>(state.range(0)), bTextured);
    CStageRenderer renderer;
    for (auto _ : state)
        renderer.RenderFrame(*doc, view); // ends with glFinish: the frame is complete
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

void VectorSeeds(benchmark::State& state) { RenderStage(state, false); }
void TexturedSeeds(benchmark::State& state) { RenderStage(state, true); }

} // namespace

BENCHMARK(VectorSeeds)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TexturedSeeds)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
