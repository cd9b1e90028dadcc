// The movie export of the default scene (550x400, 200 frames) to PNGs, against encoding
// the same 200 pictures alone on one thread, measured in the same run.
#include "app/HeadlessRender.h"
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/StageRenderer.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

namespace {

// Prints each text passed to Notify to standard error on its own line.
class CStderrReporter : public CReporter
{
public:
    void Notify(const std::string& text) override { std::cerr << text << '\n'; }
};

using Clock = std::chrono::steady_clock;

// Uses the steady clock, which never runs backward, so a change to the system time cannot skew a
// measured span.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The movie's pictures, rendered once, so that encoding them can be timed alone.
std::vector<QImage> RenderMovie(const CTalvexDoc& doc)
{
    std::string error;
    // The GL context is created before the renderer's state is set up, and ReadImage copies back
    // the frame just drawn, one picture per frame.
    const auto gl = CHeadlessGl::Create(doc.m_nWidth, doc.m_nHeight, error);
    CStageRenderer::InitGlState();
    CStageRenderer::UpdateMovieProjection(doc.m_nWidth, doc.m_nHeight);
    CStageRenderer renderer;
    std::vector<QImage> pictures;
    for (int f = 0; f < doc.m_nLength; ++f) {
        renderer.RenderMovieFrame(doc, f);
        pictures.push_back(gl->ReadImage());
    }
    return pictures;
}

void ExportDefaultScene(benchmark::State& state)
{
    QTemporaryDir dir;
    CTalvexDoc doc;
    CStderrReporter reporter;
    const std::string scene = QDir(dir.path()).filePath("default.tlvx").toStdString();
    SaveDocumentFile(doc, scene, reporter);
    // The frames are rendered once, before timing starts, so the encode-alone figure holds PNG
    // encoding only.
    const std::vector<QImage> pictures = RenderMovie(doc);

    double exportSeconds = 0, encodeSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (ExportMoviePngs(scene, QDir(dir.path()).filePath("export").toStdString(), {}) != 0) {
            state.SkipWithError("export failed");
            return;
        }
        // Taken before the encoding starts, so the export time excludes the encode-alone work.
        const double exported = SecondsSince(start);
        start = Clock::now();
        for (std::size_t f = 0; f < pictures.size(); ++f)
            pictures[f].save(QDir(dir.path()).filePath(QString("alone_%1.png").arg(f)), "PNG");
        encodeSeconds += SecondsSince(start);
        exportSeconds += exported;
        // With UseManualTime the reported time is the export alone; the encode-alone time only
        // feeds the counters.
        state.SetIterationTime(exported);
    }
    // For example, 5 iterations of 200 frames are 1,000 frames; if the exports took 10 s in all,
    // frames_per_s is 100.
    const double frames = static_cast<double>(state.iterations()) * doc.m_nLength;
    state.counters["frames_per_s"] = frames / exportSeconds;
    state.counters["encode_alone_frames_per_s"] = frames / encodeSeconds;
    // Above 1 when export is slower than encoding alone, e.g. 10 s against 4 s gives 2.5.
    state.counters["export_to_encode_ratio"] = exportSeconds / encodeSeconds;
}

} // namespace

// Five fixed iterations, each exporting the whole movie.
BENCHMARK(ExportDefaultScene)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
