// Headless render time of whole stage frames at 1280x720, against a kernel that draws
// the same seed triangles in one glDrawArrays call: what software GL needs at least to
// set up and fill them.
#include "model/TalvexDoc.h"
#include "PlaybackScene.h"
#include "stage/render/HeadlessGl.h"
#include "draw/SeedTriangles.h"
#include "stage/render/StageRenderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSeeds = 1000;
constexpr int kFrame = 40;

std::unique_ptr<CTalvexDoc> MakeScene(int objects, bool bTextured, const std::string& properties = {})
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
        object->m_strReserved = properties;
    }
    return doc;
}

std::unique_ptr<CHeadlessGl> StartStage(benchmark::State& state, CStageViewState& view)
{
    std::string error;
    auto gl = CHeadlessGl::Create(kWidth, kHeight, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return gl;
    }
    CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();
    view.m_nCurFrame = kFrame;
    view.m_transform.m_nOuterWidth = view.m_transform.m_nClientWidth = kWidth;
    view.m_transform.m_nOuterHeight = view.m_transform.m_nClientHeight = kHeight;
    CStageRenderer::UpdateProjection(view.m_transform);
    return gl;
}

void RenderStage(benchmark::State& state, bool bTextured, EEdges edges, const std::string& properties = {})
{
    CStageViewState view;
    const auto gl = StartStage(state, view);
    if (!gl)
        return;
    const auto doc = MakeScene(static_cast<int>(state.range(0)), bTextured, properties);
    CStageRenderer renderer;
    renderer.SetEdges(edges);
    for (auto _ : state)
        renderer.RenderFrame(*doc, view); // ends with glFinish: the frame is complete
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

// The seeds alone, as a movie frame draws them (no outline, grid or paths), against
// PointSpriteLimit.
void SmoothMovieFrame(benchmark::State& state)
{
    CStageViewState view;
    const auto gl = StartStage(state, view);
    if (!gl)
        return;
    const auto doc = MakeScene(static_cast<int>(state.range(0)), false);
    doc->m_nWidth = kWidth;
    doc->m_nHeight = kHeight;
    CStageRenderer::UpdateMovieProjection(kWidth, kHeight);
    CStageRenderer renderer;
    renderer.SetEdges(EEdges::Smooth);
    for (auto _ : state)
        renderer.RenderMovieFrame(*doc, kFrame); // ends with glFinish
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

void VectorSeeds(benchmark::State& state) { RenderStage(state, false, EEdges::Exact); }
// The same seeds anti-aliased: one textured quad each instead of a fan of triangles.
void SmoothVectorSeeds(benchmark::State& state) { RenderStage(state, false, EEdges::Smooth); }

// The scene and frames of bench_shell's PlaybackRate, drawn headless with the editor's
// smooth edges: the editor's tick against this is the cost of showing frames in a window.
void PlaybackFrames(benchmark::State& state)
{
    CStageViewState view;
    const auto gl = StartStage(state, view);
    if (!gl)
        return;
    CTalvexDoc doc;
    FillPlaybackScene(doc, static_cast<int>(state.range(0)));
    CStageRenderer renderer;
    renderer.SetEdges(EEdges::Smooth);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (view.m_nCurFrame = 0; view.m_nCurFrame < kPlaybackFrames; ++view.m_nCurFrame)
            renderer.RenderFrame(doc, view);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_frame"] = seconds * 1e3 / (static_cast<double>(state.iterations()) * kPlaybackFrames);
}
// The same seeds with eight trail copies each, and with halos, against SmoothVectorSeeds:
// copies and halos go out batched as the seeds do.
void SmoothVectorSeedsWithTrail(benchmark::State& state)
{
    RenderStage(state, false, EEdges::Smooth, "talvex:1;trail=8;traillen=8");
}
void SmoothVectorSeedsWithHalo(benchmark::State& state)
{
    RenderStage(state, false, EEdges::Smooth, "talvex:1;glow=300");
}
void TexturedSeeds(benchmark::State& state) { RenderStage(state, true, EEdges::Exact); }
void SmoothTexturedSeeds(benchmark::State& state) { RenderStage(state, true, EEdges::Smooth); }

// Clears with `clear`, then draws `vertices` (of `components` floats each) in one
// glDrawArrays call, every iteration; the scene's seeds are the items.
void TimeOneDrawCall(benchmark::State& state, GLbitfield clear, GLenum mode, GLint components,
                     const std::vector<float>& vertices)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(components, GL_FLOAT, 0, vertices.data());
    for (auto _ : state) {
        glClear(clear);
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / static_cast<std::size_t>(components)));
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kSeeds);
}

// The seed triangles of the vector scene, made once, cleared and drawn in one call.
void OneDrawCallKernel(benchmark::State& state)
{
    CStageViewState view;
    const auto gl = StartStage(state, view);
    if (!gl)
        return;
    const auto doc = MakeScene(static_cast<int>(state.range(0)), false);
    CSeedStates seeds;
    CSeedTriangles shape;
    CSeedMesh mesh;
    for (const auto& object : doc->m_objects) {
        object->GetSeedStates(kFrame, seeds);
        shape.Build(object->m_seedShape, seeds.m_frameScaleX, seeds.m_frameScaleY);
        mesh.Append(shape, seeds, false);
    }
    std::vector<float> triangles;
    for (const std::uint32_t i : mesh.m_indices)
        triangles.insert(triangles.end(), &mesh.m_vertices[i * 3], &mesh.m_vertices[i * 3 + 3]);
    glColor4ub(255, 0, 0, 255);
    TimeOneDrawCall(state, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_TRIANGLES, 3, triangles);
}

// The machine's limit for smooth circles: the vector scene's circles as point sprites of
// their size, each cut to a disc with an anti-aliased rim by the smallest fragment
// program, blended, in one glDrawArrays call.
void PointSpriteLimit(benchmark::State& state)
{
    CStageViewState view;
    const auto gl = StartStage(state, view);
    if (!gl)
        return;
    const auto doc = MakeScene(static_cast<int>(state.range(0)), false);
    CSeedStates seeds;
    std::vector<float> points;
    float diameter = 1;
    for (const auto& object : doc->m_objects) {
        object->GetSeedStates(kFrame, seeds);
        for (std::size_t k = 0; k < seeds.Count(); ++k)
            points.insert(points.end(), {static_cast<float>(seeds.m_x[k]), static_cast<float>(seeds.m_y[k])});
        // The seed shape's circle at the frame's scale, with the pixel of edge each side
        // that the stage's squares have.
        const CTxShape& shape = object->m_seedShape;
        diameter = static_cast<float>(
            std::ceil(std::abs((shape.m_ellipseX2[0] - shape.m_ellipseX1[0]) * seeds.m_frameScaleX)) + 2);
    }
    const char* vertex = "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }";
    const char* fragment = "void main() { float r = length(gl_PointCoord - 0.5) * 2.0;"
                           " float a = clamp((1.0 - r) * 8.0, 0.0, 1.0);"
                           " if (a <= 0.0) discard; gl_FragColor = gl_Color * a; }";
    const GLuint program = glCreateProgram();
    for (const auto& [type, text] : {std::pair {GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POINT_SPRITE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPointSize(diameter);
    glColor4ub(200, 40, 40, 255);
    TimeOneDrawCall(state, GL_COLOR_BUFFER_BIT, GL_POINTS, 2, points);
    glUseProgram(0);
    glDeleteProgram(program);
}

} // namespace

// Software GL draws on worker threads: the CPU time counted is the whole process's.
BENCHMARK(VectorSeeds)->Arg(1)->Arg(10)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SmoothVectorSeeds)->Arg(1)->Arg(10)->Arg(20)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SmoothMovieFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PointSpriteLimit)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SmoothVectorSeedsWithTrail)->Arg(50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SmoothVectorSeedsWithHalo)->Arg(50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(OneDrawCallKernel)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TexturedSeeds)->Arg(20)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SmoothTexturedSeeds)->Arg(20)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PlaybackFrames)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
