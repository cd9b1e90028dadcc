/*
 * Runs command-line rendering without a window. RenderSnapshot parses the frame, size, scale and
 * edges, loads the scene, makes an offscreen GL context of the scaled size, draws the stage once
 * and writes a PNG. ExportMoviePngs and ExportMovieFile go through ExportForCli, which checks
 * every option before the scene is read, fills a CExportRequest and passes it to
 * ExportLoadedMovie. ExportLoadedMovie makes a context only for picture formats and renders each
 * moment through a lambda that draws and reads back the frame. Meanwhile progress goes to stderr,
 * and a CStopSignals object turns SIGINT and SIGTERM into a cancel. Each entry point returns a
 * process exit status, 0 on success.
 */
#include "app/HeadlessRender.h"

#include "app/CliScene.h"
#include "app/CliValues.h"
#include "app/FrameRange.h"
#include "export/MovieExport.h"
#include "export/PngBytes.h"
#include "export/SpriteSheetSink.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace {

// A context with the stage's fixed state (and its glyphs, which only the stage draws), or nothing
// after an error message.
std::unique_ptr<CHeadlessGl> CreateStageContext(int width, int height, bool bGlyphs)
{
    std::string error;
    auto gl = CHeadlessGl::Create(width, height, error);
    if (!gl) {
        FailCli("no OpenGL context available: " + error);
        return nullptr;
    }
    // Only the snapshot asks for glyphs; the movie export passes false.
    if (bGlyphs)
        CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();
    return gl;
}

// Says on stderr that the frame just drawn left seeds out; whether it did.
bool TellLeftOutSeeds(const CStageRenderer& renderer)
{
    const std::string message = renderer.LeftOutMessage();
    // An empty message means nothing was left out. Nothing is printed, and false lets the caller
    // keep checking later frames.
    if (message.empty())
        return false;
    std::cerr << "talvex: " << message << '\n';
    return true;
}

// The edges an option names; nothing after an error message.
std::optional<EEdges> ParseEdges(const std::string& edges)
{
    // Empty text means the default, smooth.
    if (edges.empty() || edges == "smooth")
        return EEdges::Smooth;
    if (edges == "exact")
        return EEdges::Exact;
    FailCli("bad edges \"" + edges + "\": use smooth or exact");
    return std::nullopt;
}

} // namespace

int RenderSnapshot(const std::string& file, const std::string& out, const std::string& frame, const std::string& size,
                   const std::string& scale, const std::string& edges)
{
    const auto drawnEdges = ParseEdges(edges);
    if (!drawnEdges)
        return 1;
    CStageViewState view;
    // An empty frame keeps the view's default current frame; a negative one is refused.
    if (!frame.empty() && (!ParseInt(frame, view.m_nCurFrame) || view.m_nCurFrame < 0))
        return FailCli("bad frame \"" + frame + "\": use a frame number of 0 or more");
    int width = 800, height = 600;
    if (!size.empty() && !ParseSize(size, width, height))
        return FailCli("bad size \"" + size + "\": use WxH, each from 1 to " + std::to_string(kMaxPictureSide));
    // A scale draws the same view with more (or fewer) pixels.
    double zoom = 1;
    if (!scale.empty() && !ParseScale(scale, zoom))
        return FailCli("bad scale \"" + scale + "\": use a factor above 0, such as 2 or 1.5");
    // The size is scaled and rounded in double precision and checked before the int casts below,
    // so a huge scale is refused instead of overflowing. For example, 800x600 at scale 1.5 gives
    // 1200x900.
    const double scaledWidth = std::round(width * zoom), scaledHeight = std::round(height * zoom);
    if (scaledWidth < 1 || scaledHeight < 1 || scaledWidth > kMaxPictureSide || scaledHeight > kMaxPictureSide)
        return FailCli("a snapshot of " + std::to_string(std::lround(scaledWidth)) + "x"
                       + std::to_string(std::lround(scaledHeight)) + " pixels is beyond 1 to "
                       + std::to_string(kMaxPictureSide) + " each way");
    width = static_cast<int>(scaledWidth);
    height = static_cast<int>(scaledHeight);
    // The scene is read only after every option has passed, and the GL context is made only after
    // the scene loads.
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    const auto gl = CreateStageContext(width, height, true);
    if (!gl)
        return 1;
    view.m_transform = CViewTransform::OfSize(width, height);
    // The view's zoom is the reciprocal of the scale: with scale 2 it is 0.5.
    view.m_transform.m_dZoom = 1 / zoom;
    // The projection follows the transform set just above, before the frame is drawn.
    CStageRenderer::UpdateProjection(view.m_transform);
    CStageRenderer renderer;
    renderer.SetEdges(*drawnEdges);
    renderer.RenderFrame(doc, view);
    // A left-out warning is printed but does not change the exit status.
    TellLeftOutSeeds(renderer);
    // A failed write names the output file and the writer's error.
    if (std::string error; !WritePng(gl->ReadImage(), out, error))
        return FailCli("cannot write " + out + ": " + error);
    return 0;
}

namespace {

// SIGINT and SIGTERM noted instead of ending the process, while it lives.
class CStopSignals
{
public:
    // Resets the flag from any earlier use, installs one handler for both signals, and keeps the
    // earlier actions for the destructor.
    CStopSignals()
    {
        s_caught = 0;
        struct sigaction action {};
        // The handler only stores the signal number in a volatile sig_atomic_t, the kind of object
        // the C standard lets a handler write.
        action.sa_handler = [](int signal) { s_caught = signal; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~CStopSignals()
    {
        // Puts the earlier actions back, so a signal after the export acts as it did before.
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    static int Caught() { return s_caught; }

private:
    // Static because the handler is a captureless lambda and cannot reach an instance; two live
    // objects would share this one flag.
    static inline volatile std::sig_atomic_t s_caught = 0;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

enum class EProgressStyle
{
    Terminal, // a line that counts up, when stderr is a terminal
    Milestones, // a line every 25 frames of a long export
};

// Progress on stderr; `bLineOpen` tells whether a counting line awaits its end.
FExportProgress ProgressOnStderr(EProgressStyle style, bool& bLineOpen)
{
    if (style == EProgressStyle::Terminal) {
        // When stderr is not a terminal the function is empty, and the caller treats an empty
        // function as "go on".
        if (!isatty(STDERR_FILENO))
            return {};
        // Some formats report many times a frame: the line changes with the count.
        return [&bLineOpen, shown = -1](int done, int total) mutable {
            // exchange stores done and returns the previous count, so a repeated count prints
            // nothing: the calls 3, 3, 4 print 3 and 4.
            if (std::exchange(shown, done) == done)
                return true;
            // Below total the line stays open for the next \r rewrite; at total it ends with a
            // newline and bLineOpen turns false.
            bLineOpen = done < total;
            std::cerr << "\rtalvex: exported " << done << " of " << total << " frames" << (bLineOpen ? "" : "\n")
                      << std::flush;
            return true;
        };
    }
    return [shown = -1](int done, int total) mutable {
        // Only exports of 50 frames or more print, at multiples of 25 and at the last frame. With
        // total 60, the counts 25, 50 and 60 print, but 30 does not.
        if (std::exchange(shown, done) != done && total >= 50 && (done % 25 == 0 || done == total))
            std::cerr << "talvex: exported " << done << " of " << total << " frames\n";
        // Neither style ever asks to cancel.
        return true;
    };
}

int ExportLoadedMovie(const CTalvexDoc& doc, const CExportRequest& request, EEdges edges, EProgressStyle style)
{
    // A non-empty text from CheckExportRequest is a reason to refuse before any context or file is
    // made.
    const std::string problem = CheckExportRequest(doc, request);
    if (!problem.empty())
        return FailCli("cannot export " + request.target + ": " + problem);
    // Picture formats render on a context of the output's size, made before any file.
    const CMovieFit fit = request.Fit(doc);
    std::unique_ptr<CHeadlessGl> gl;
    // Vector formats get neither a GL context nor a movie projection.
    if (!MovieFormatInfo(request.format).bVector) {
        gl = CreateStageContext(fit.width, fit.height, false);
        if (!gl)
            return 1;
        CStageRenderer::UpdateMovieProjection(fit);
    }
    CStageRenderer renderer;
    renderer.SetEdges(edges);
    // One read-back buffer lives across every frame's call to ReadMoviePicture.
    std::vector<unsigned char> readBack;
    bool bToldLeftOut = false;
    // Draws the moment `time` with the request's transparency and loop settings, then reads the
    // fit's width by height into `picture`.
    const auto render = [&](double time, QImage& picture) {
        renderer.RenderMovieFrame(doc, time, request.bTransparent, {request.loopFrames, request.last});
        // The left-out warning is printed at most once per export. After the first frame that
        // reports it, later frames are not checked.
        if (!bToldLeftOut)
            bToldLeftOut = TellLeftOutSeeds(renderer);
        return ReadMoviePicture(fit.width, fit.height, request.bTransparent, readBack, picture);
    };
    std::string error;
    bool bLineOpen = false;
    // Ctrl+C and SIGTERM cancel through the export's own path, which removes what this
    // export made; the exit status is then the signal's conventional one.
    const CStopSignals stop;
    const FExportProgress shown = ProgressOnStderr(style, bLineOpen);
    const auto progress = [&shown](int done, int total) {
        // The export goes on only while the shown function agrees (an empty one always does) and
        // no signal has been caught.
        return (!shown || shown(done, total)) && CStopSignals::Caught() == 0;
    };
    const EExportResult result = ExportMovie(doc, request, render, progress, error);
    // An open counting line is ended, so the message that follows starts on a line of its own.
    if (bLineOpen && result != EExportResult::Done)
        std::cerr << '\n';
    // A signal that led to a cancel exits with 128 plus its number: 130 for SIGINT, which is 2.
    if (const int signal = CStopSignals::Caught(); signal != 0 && result == EExportResult::Cancelled) {
        std::cerr << "talvex: export stopped; nothing was left behind\n";
        return 128 + signal;
    }
    if (result != EExportResult::Done)
        return FailCli("cannot export " + request.target + ": " + error);
    return 0;
}

// The request the options make, and the export; errors in the options come before the
// scene is read.
int ExportForCli(const std::string& file, const std::string& target, EMovieFormat format,
                 const CCliExportOptions& options, EProgressStyle style)
{
    // Edges are checked first, so a bad value is reported before any other option.
    const auto edges = ParseEdges(options.edges);
    if (!edges)
        return 1;
    CExportRequest request;
    request.target = target;
    request.format = format;
    request.bTransparent = options.bTransparent;
    // Each option is checked only when typed; an empty string keeps the request's default.
    if (!options.quality.empty()
        && (!ParseInt(options.quality, request.quality) || request.quality < 0 || request.quality > 100))
        return FailCli("bad quality \"" + options.quality + "\": use 0 to 100");
    if (!options.size.empty() && !ParseSize(options.size, request.width, request.height))
        return FailCli("bad size \"" + options.size + "\": use WxH, each from 1 to " + std::to_string(kMaxPictureSide));
    double scale = 1;
    if (!options.scale.empty() && !ParseScale(options.scale, scale))
        return FailCli("bad scale \"" + options.scale + "\": use a factor above 0, such as 2 or 1.5");
    // --sprite-sheet needs the sprite sheet format, which ExportMovieFile takes from the target's
    // extension.
    if (options.bSpriteSheet && format != EMovieFormat::SpriteSheet)
        return FailCli("a sprite sheet is written as NAME.png (and NAME.json beside it)");
    // The description's name comes from the sheet's: it replaces only an earlier one of
    // the same sheet, never another file of that name (a Lottie export, say).
    if (const std::string description = SheetDescriptionPath(target);
        options.bSpriteSheet && std::filesystem::exists(description) && !IsOwnSheetDescription(description, target))
        return FailCli(description + " exists and is not the description of this sprite sheet: move it away or name "
                       "the sheet otherwise");
    // Columns or padding given without --sprite-sheet are refused rather than ignored.
    if (!options.bSpriteSheet && (!options.columns.empty() || !options.padding.empty()))
        return FailCli("--columns and --padding are for --sprite-sheet");
    if (!options.columns.empty()
        && (!ParseInt(options.columns, request.sheet.columns) || request.sheet.columns < 1
            || request.sheet.columns > CSheetLayout::kMaxSide))
        return FailCli("bad columns \"" + options.columns + "\": use 1 to " + std::to_string(CSheetLayout::kMaxSide));
    if (!options.padding.empty()
        && (!ParseInt(options.padding, request.sheet.padding) || request.sheet.padding < 0 || request.sheet.padding > 256))
        return FailCli("bad padding \"" + options.padding + "\": use 0 to 256 pixels");
    if (!options.loopFrames.empty() && (!ParseInt(options.loopFrames, request.loopFrames) || request.loopFrames < 1))
        return FailCli("bad loop \"" + options.loopFrames + "\": use a number of frames of 1 or more");
    if (!options.fps.empty() && !ParseFrameRate(options.fps, request.rate))
        return FailCli("bad frame rate \"" + options.fps + "\": use frames per second such as 24, 29.97 or 30000/1001");
    if (!options.fpsMode.empty() && options.fpsMode != "between" && options.fpsMode != "hold")
        return FailCli("bad frame rate mode \"" + options.fpsMode + "\": use between or hold");
    // An empty mode and "between" both leave bHoldFrames false; only "hold" sets it.
    request.bHoldFrames = options.fpsMode == "hold";
    if (!options.motionBlur.empty()
        && (!ParseInt(options.motionBlur, request.blur.angle) || request.blur.angle < 0 || request.blur.angle > 360))
        return FailCli("bad motion blur \"" + options.motionBlur + "\": use a shutter angle of 0 to 360 degrees");
    if (!options.blurSamples.empty()
        && (!ParseInt(options.blurSamples, request.blur.samples) || request.blur.samples < CMotionBlur::kMinSamples
            || request.blur.samples > CMotionBlur::kMaxSamples))
        return FailCli("bad blur samples \"" + options.blurSamples + "\": use " + std::to_string(CMotionBlur::kMinSamples)
                       + " to " + std::to_string(CMotionBlur::kMaxSamples));
    CTalvexDoc doc;
    // The range read with the scene fills the request's first and last frames.
    const auto range = LoadSceneFramesForCli(doc, file, options.frames);
    if (!range)
        return 1;
    request.first = range->first;
    request.last = range->last;
    if (!options.scale.empty()) {
        // Beyond an int, the size check below refuses it.
        const auto scaled = [scale](int side) {
            // The size is rounded and clamped to 0..1e9 before the int cast. A 640x480 movie at
            // scale 0.001 gives 1x0, since 0.48 rounds to 0, and is refused below.
            return static_cast<int>(std::clamp(std::round(side * scale), 0.0, 1e9));
        };
        // When both size and scale are typed, the size from the scale replaces the typed one.
        request.width = scaled(doc.m_nWidth);
        request.height = scaled(doc.m_nHeight);
        // 0 x 0 would mean the movie's own size.
        if (request.width < 1 || request.height < 1)
            return FailCli("bad scale \"" + options.scale + "\": the output would be " + std::to_string(request.width)
                           + "x" + std::to_string(request.height) + " pixels, less than 1 each way");
    }
    return ExportLoadedMovie(doc, request, *edges, style);
}

} // namespace

int ExportMoviePngs(const std::string& file, const std::string& dir, const CCliExportOptions& options)
{
    // A PNG sequence reports progress in milestones, even on a terminal.
    return ExportForCli(file, dir, EMovieFormat::PngSequence, options, EProgressStyle::Milestones);
}

int ExportMovieFile(const std::string& file, const std::string& out, const CCliExportOptions& options)
{
    // The format comes only from the target's extension, or from the target being a folder.
    const auto format = MovieFormatOfTarget(out);
    if (!format)
        return FailCli("cannot export " + out + ": its extension names no format; use .swf, .json (Lottie), "
                       ".lottie, .gif, .webp, .mp4, .webm, .apng, .mov, .png (a sprite sheet), or a folder for PNGs");
    // A single file counts its progress on one line when stderr is a terminal.
    return ExportForCli(file, out, *format, options, EProgressStyle::Terminal);
}
