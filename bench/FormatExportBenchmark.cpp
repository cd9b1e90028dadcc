// Movie export of the default scene (550x400, 200 frames) to every format, in one run:
// frames per second, and each format's time against the PNG export's. A busy scene
// shows the same with seeds on every frame. The vector formats (SWF, Lottie) are also
// built in memory for three scenes of 200 frames: the default object on a three-point
// path, 5 objects of 200 seeds, and 20 objects of 1,000 seeds; their sizes in bytes
// (Lottie as JSON and zipped as dotLottie). The busy scene as an MP4 of 1920x1080 is
// split into its two halves: rendering (with reading back) and encoding. For each sample,
// the scene a web page carries and the player's script and WebAssembly, gzipped, against
// the sample's dotLottie.
#include "app/HeadlessRender.h"
#include "export/FrameSinkFactory.h"
#include "export/LottieMovie.h"
#include "export/MovieFormat.h"
#include "export/SwfMovie.h"
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace {

// Prints each text passed to Notify to standard error on its own line.
class CStderrReporter : public CReporter
{
public:
    void Notify(const std::string& text) override { std::cerr << text << '\n'; }
};

using Clock = std::chrono::steady_clock;

// One temporary folder for the whole run: as a function-local static it is made on the first call
// and removed at program exit, so scene files saved in it outlive each benchmark and are reused by
// later ones.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The scenes, saved once: the new document, and one with 5 objects of 200 seeds.
std::string Scene(bool bBusy)
{
    // The file's existence is the cache: the first caller saves the scene, and later calls only
    // return its path.
    const QString path = QDir(Folder().path()).filePath(bBusy ? "busy.tlvx" : "default.tlvx");
    if (!QFileInfo::exists(path)) {
        CTalvexDoc doc;
        // The condition includes bBusy, so the default scene is saved with no added objects. Each
        // busy object is a two-point path 80 units right of the one before; i = 2 starts at (-40,
        // -100).
        for (int i = 0; bBusy && i < 5; ++i)
            doc.AddObjectFromPoints({{-200.0 + 80 * i, -100}, {-150.0 + 80 * i, 120}})->m_nSeedNumber = 200;
        CStderrReporter reporter;
        SaveDocumentFile(doc, path.toStdString(), reporter);
    }
    return path.toStdString();
}

// Seconds of the PNG export of each scene, for the ratios.
std::map<bool, double>& PngSeconds()
{
    // Keyed by bBusy; the PNG export of a scene writes its entry, and later exports of the same
    // scene read it.
    static std::map<bool, double> seconds;
    return seconds;
}

void ExportScene(benchmark::State& state, const char* target, bool bBusy)
{
    const std::string scene = Scene(bBusy);
    // Every iteration writes to the same path in the shared folder.
    const std::string out = QDir(Folder().path()).filePath(target).toStdString();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A nonzero result stops the benchmark with an error, leaving its counters unset.
        if (ExportMovieFile(scene, out, {}) != 0) {
            state.SkipWithError("export failed");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    // Average seconds per export; frames_per_s counts 200 frames each, so 0.5 s per export gives
    // 400.
    const double perExport = seconds / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = 200 / perExport;
    // Targets ending in "pngs" record the baseline; other formats divide by the baseline of the
    // same scene, so 0.8 s against PNGs at 0.4 s shows time_to_png 2. Without a recorded baseline
    // the counter is left out.
    if (QString(target).endsWith("pngs"))
        PngSeconds()[bBusy] = perExport;
    else if (PngSeconds().count(bBusy))
        state.counters["time_to_png"] = perExport / PngSeconds()[bBusy];
    // The size of what is at out after the last iteration.
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(out)).size());
}

// The document VectorMovie builds.
enum class EVectorScene
{
    ThreePoints,
    Busy,
    Large,
};

// Builds the movie in memory only, so no file writing is timed; the byte count reported is the
// last iteration's.
void VectorMovie(benchmark::State& state, EMovieFormat format, EVectorScene scene)
{
    CTalvexDoc doc;
    // ThreePoints adds one object on a three-point path; Busy adds the five objects of 200 seeds
    // that the busy scene file holds; Large adds twenty objects of 1,000 seeds, 25 units apart, so
    // i = 19 starts at x = 225.
    if (scene == EVectorScene::ThreePoints)
        doc.AddObjectFromPoints({{-200, -100}, {0, 120}, {200, -100}});
    for (int i = 0; scene == EVectorScene::Busy && i < 5; ++i)
        doc.AddObjectFromPoints({{-200.0 + 80 * i, -100}, {-150.0 + 80 * i, 120}})->m_nSeedNumber = 200;
    for (int i = 0; scene == EVectorScene::Large && i < 20; ++i)
        doc.AddObjectFromPoints({{-250.0 + 25 * i, -150}, {-200.0 + 25 * i, 150}})->m_nSeedNumber = 1000;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        if (format == EMovieFormat::Swf) {
            // Frames 0 to m_nLength - 1 cover the whole movie; an empty result counts as 0 bytes,
            // and continue skips the Lottie path.
            const auto file = BuildSwfMovie(doc, 0, doc.m_nLength - 1, false, {}, error);
            bytes = file ? file->size() : 0;
            continue;
        }
        const auto json = BuildLottieMovie(doc, 0, doc.m_nLength - 1, false, {}, error);
        // Only DotLottie zips the JSON; for Lottie the zip stays empty, so bytes falls back to the
        // JSON size, or to 0 if the build failed.
        const auto zip = json && format == EMovieFormat::DotLottie ? PackDotLottie(*json, error) : std::nullopt;
        bytes = zip ? zip->size() : json ? json->size() : 0;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Bytes as a web server sends them gzipped (level 9).
std::size_t GzippedSize(const std::vector<std::uint8_t>& bytes)
{
    // Window bits of 15 + 16 make zlib wrap the deflate stream in a gzip header and trailer;
    // memory level 9 is zlib's largest.
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the whole compressed input, so one Z_FINISH call finishes it and
    // total_out is the full gzipped size.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

// Paths are relative to the source tree named by TALVEX_SOURCE_DIR; if the file cannot be opened,
// the iterator range is empty and so is the returned vector.
std::vector<std::uint8_t> SourceFile(const std::string& path)
{
    std::ifstream in(std::string(TALVEX_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WebPageSizes(benchmark::State& state, const char* sample)
{
    CTalvexDoc doc;
    CSilentReporter reporter;
    const std::string scene = std::string("src/app/resources/samples/") + sample + ".tlvx";
    // The sample is read from its bytes in the source tree; any result but Loaded skips the
    // benchmark.
    if (ReadDocumentBytes(doc, SourceFile(scene), reporter) != ELoadResult::Loaded) {
        state.SkipWithError(("cannot read " + scene).c_str());
        return;
    }
    std::size_t sceneBytes = 0, dotLottieBytes = 0;
    for (auto _ : state) {
        // The scene as a page would carry it: the document written back to bytes and gzipped at
        // level 9.
        sceneBytes = GzippedSize(WriteDocumentBytes(doc));
        std::string error;
        const auto json = BuildLottieMovie(doc, 0, doc.m_nLength - 1, false, {}, error);
        const auto zip = json ? PackDotLottie(*json, error) : std::nullopt;
        dotLottieBytes = zip ? zip->size() : 0;
    }
    state.counters["scene_gz"] = static_cast<double>(sceneBytes);
    state.counters["dotlottie"] = static_cast<double>(dotLottieBytes);
    // dotLottie bytes over gzipped scene bytes, e.g. 40,000 against 4,000 gives 10.
    state.counters["times_smaller"] = static_cast<double>(dotLottieBytes) / static_cast<double>(sceneBytes);
    // Script and WebAssembly are gzipped separately and summed, once, outside the timed loop.
    state.counters["player_gz"] = static_cast<double>(GzippedSize(SourceFile("web/talvex-player.js"))
                                                      + GzippedSize(SourceFile("web/talvex-player.wasm")));
}

// Passed to the export as the size text "1920x1080".
constexpr int kHdWidth = 1920, kHdHeight = 1080;

// At the movie's rate, or at 30 frames per second held, between whole frames, and with
// motion blur (a 180-degree shutter of 8 samples): the last three side by side.
void HdMp4(benchmark::State& state, const char* fps, const char* fpsMode, const char* motionBlur)
{
    // The busy scene saved by Scene, exported each iteration to the same MP4 path.
    const std::string scene = Scene(true);
    const std::string out = QDir(Folder().path()).filePath("busy-1080.mp4").toStdString();
    CCliExportOptions options;
    options.size = std::to_string(kHdWidth) + "x" + std::to_string(kHdHeight);
    // The captured strings are copied into the options as given; movie_rate passes all three
    // empty.
    options.fps = fps;
    options.fpsMode = fpsMode;
    options.motionBlur = motionBlur;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (ExportMovieFile(scene, out, options) != 0)
            state.SkipWithError("export failed");
        // Measured around the whole call.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    // Counts 200 frames per export over all iterations, e.g. 2 exports in 8 s give 50.
    state.counters["frames_per_s"] = 200 * static_cast<double>(state.iterations()) / seconds;
}

// The busy scene's frames at 1920x1080, rendered and read back once for both halves.
std::vector<QImage>& HdFrames(double& seconds)
{
    // Static cache: the first call renders, reads back and times all frames; later calls return
    // the same frames and the recorded seconds without rendering again.
    static std::vector<QImage> frames;
    static double renderSeconds = 0;
    if (frames.empty()) {
        CTalvexDoc doc;
        CStderrReporter reporter;
        LoadDocumentFile(doc, Scene(true), reporter);
        std::string error;
        // The GL context comes before InitGlState and the projection, which fits the scene's size
        // onto 1920x1080.
        const auto gl = CHeadlessGl::Create(kHdWidth, kHdHeight, error);
        CStageRenderer::InitGlState();
        CStageRenderer::UpdateMovieProjection(CMovieFit {doc.m_nWidth, doc.m_nHeight, kHdWidth, kHdHeight});
        CStageRenderer renderer;
        // One read-back buffer serves every frame; each frame's pixels go into a new QImage at the
        // end of frames.
        std::vector<unsigned char> readBack;
        // Started after setup, so only rendering and reading back are timed.
        const auto start = Clock::now();
        for (int f = 0; f < doc.m_nLength; ++f) {
            renderer.RenderMovieFrame(doc, f);
            frames.emplace_back();
            ReadMoviePicture(kHdWidth, kHdHeight, false, readBack, frames.back());
        }
        renderSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    seconds = renderSeconds;
    return frames;
}

// Reports the render half as timed by HdFrames' first call, whichever benchmark made that call.
void HdRenderPart(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        HdFrames(seconds);
        state.SetIterationTime(seconds);
    }
    // 200 frames over the render seconds, e.g. 4 s gives 50.
    state.counters["frames_per_s"] = 200 / seconds;
}

// The encode half: frames come ready from HdFrames, so each iteration times only opening the MP4
// sink, adding every frame with its index, and finishing.
void HdEncodePart(benchmark::State& state)
{
    double unused = 0;
    // Renders the frames here if no earlier call to HdFrames did.
    const std::vector<QImage>& frames = HdFrames(unused);
    const std::string out = QDir(Folder().path()).filePath("encoded-1080.mp4").toStdString();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto sink = CreateFrameSink(EMovieFormat::Mp4);
        CSinkSettings settings;
        settings.width = kHdWidth;
        settings.height = kHdHeight;
        // The sink is opened, then fed frames in order, then finished.
        sink->Open(out, settings);
        for (std::size_t f = 0; f < frames.size(); ++f)
            sink->Add(frames[f], static_cast<int>(f));
        sink->Finish();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["frames_per_s"] = 200 * static_cast<double>(state.iterations()) / seconds;
}

} // namespace

// Registration order is run order: PNGs first, for the ratios.
BENCHMARK_CAPTURE(ExportScene, default_png, "pngs", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// Each scene's PNG export runs before its other formats, so time_to_png finds a baseline; three
// iterations each, with manual time.
BENCHMARK_CAPTURE(ExportScene, default_swf, "movie.swf", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, default_lottie, "movie.json", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, default_gif, "movie.gif", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, default_webp, "movie.webp", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, default_mp4, "movie.mp4", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, default_webm, "movie.webm", false)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_png, "busy-pngs", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_swf, "busy.swf", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_lottie, "busy.json", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_gif, "busy.gif", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_webp, "busy.webp", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_mp4, "busy.mp4", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportScene, busy_webm, "busy.webm", true)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// Automatic iteration counts, apart from the Large scene, fixed at three.
BENCHMARK_CAPTURE(VectorMovie, three_points_swf, EMovieFormat::Swf, EVectorScene::ThreePoints)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, three_points_lottie, EMovieFormat::Lottie, EVectorScene::ThreePoints)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, three_points_dotlottie, EMovieFormat::DotLottie, EVectorScene::ThreePoints)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, busy_swf, EMovieFormat::Swf, EVectorScene::Busy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, busy_lottie, EMovieFormat::Lottie, EVectorScene::Busy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, busy_dotlottie, EMovieFormat::DotLottie, EVectorScene::Busy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, large_swf, EMovieFormat::Swf, EVectorScene::Large)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, large_lottie, EMovieFormat::Lottie, EVectorScene::Large)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VectorMovie, large_dotlottie, EMovieFormat::DotLottie, EVectorScene::Large)->Iterations(3)->Unit(benchmark::kMillisecond);
// Captures pass fps, fps mode and motion blur; the three 30 fps runs differ only in mode and blur,
// one iteration each.
BENCHMARK_CAPTURE(HdMp4, movie_rate, "", "", "")->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HdMp4, fps30_held, "30", "hold", "")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HdMp4, fps30_between, "30", "", "")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HdMp4, fps30_blur180, "30", "", "180")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// One iteration per sample, each read from the samples folder by name.
BENCHMARK_CAPTURE(WebPageSizes, comet, "comet")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, confetti, "confetti")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, fireworks, "fireworks")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, heart, "heart")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, logo, "logo")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, smoke, "smoke")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, snowfall, "snowfall")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, sparkles, "sparkles")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WebPageSizes, text, "text")->Iterations(1)->Unit(benchmark::kMillisecond);
// One timed iteration of the render half, then two of the encode half over the same frames.
BENCHMARK(HdRenderPart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HdEncodePart)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
