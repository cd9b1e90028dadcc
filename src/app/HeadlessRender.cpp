#include "HeadlessRender.h"

#include "CliScene.h"
#include "FrameRange.h"
#include "HeadlessGl.h"
#include "MovieExport.h"
#include "MoviePicture.h"
#include "StageRenderer.h"
#include "model/TalvexDoc.h"

#include <QString>

#include <charconv>
#include <csignal>
#include <iostream>

#include <signal.h>
#include <unistd.h>

namespace {


bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height)
           && width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// A context with the stage's fixed state and glyphs, or nothing after an error message.
std::unique_ptr<CHeadlessGl> CreateStageContext(int width, int height)
{
    std::string error;
    auto gl = CHeadlessGl::Create(width, height, error);
    if (!gl) {
        FailCli("no OpenGL context available: " + error);
        return nullptr;
    }
    CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();
    return gl;
}

} // namespace

int RenderSnapshot(const std::string& file, const std::string& out, const std::string& frame, const std::string& size)
{
    CStageViewState view;
    if (!frame.empty() && (!ParseInt(frame, view.m_nCurFrame) || view.m_nCurFrame < 0))
        return FailCli("bad frame \"" + frame + "\": use a frame number of 0 or more");
    int width = 800, height = 600;
    if (!size.empty() && !ParseSize(size, width, height))
        return FailCli("bad size \"" + size + "\": use WxH, each from 1 to " + std::to_string(kMaxPictureSide));
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    const auto gl = CreateStageContext(width, height);
    if (!gl)
        return 1;
    view.m_transform = CViewTransform::OfSize(width, height);
    CStageRenderer::UpdateProjection(view.m_transform);
    CStageRenderer renderer;
    renderer.RenderFrame(doc, view);
    if (!gl->ReadImage().save(QString::fromStdString(out), "PNG"))
        return FailCli("cannot write " + out);
    return 0;
}

namespace {

// SIGINT and SIGTERM noted instead of ending the process, while it lives.
class CStopSignals
{
public:
    CStopSignals()
    {
        s_caught = 0;
        struct sigaction action {};
        action.sa_handler = [](int signal) { s_caught = signal; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~CStopSignals()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    static int Caught() { return s_caught; }

private:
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
        if (!isatty(STDERR_FILENO))
            return {};
        return [&bLineOpen](int done, int total) {
            bLineOpen = done < total;
            std::cerr << "\rtalvex: exported " << done << " of " << total << " frames" << (bLineOpen ? "" : "\n")
                      << std::flush;
            return true;
        };
    }
    return [](int done, int total) {
        if (total >= 50 && (done % 25 == 0 || done == total))
            std::cerr << "talvex: exported " << done << " of " << total << " frames\n";
        return true;
    };
}

int ExportLoadedMovie(const CTalvexDoc& doc, const CExportRequest& request, EProgressStyle style)
{
    const std::string problem = CheckExportRequest(doc, request);
    if (!problem.empty())
        return FailCli("cannot export " + request.target + ": " + problem);
    // Picture formats render on a context of the movie's size, made before any file.
    std::unique_ptr<CHeadlessGl> gl;
    if (!MovieFormatInfo(request.format).bVector) {
        gl = CreateStageContext(doc.m_nWidth, doc.m_nHeight);
        if (!gl)
            return 1;
        CStageRenderer::UpdateMovieProjection(doc.m_nWidth, doc.m_nHeight);
    }
    CStageRenderer renderer;
    std::vector<unsigned char> readBack;
    const auto render = [&](int frame, QImage& picture) {
        renderer.RenderMovieFrame(doc, frame, request.bTransparent);
        return ReadMoviePicture(doc.m_nWidth, doc.m_nHeight, request.bTransparent, readBack, picture);
    };
    std::string error;
    bool bLineOpen = false;
    // Ctrl+C and SIGTERM cancel through the export's own path, which removes what this
    // export made; the exit status is then the signal's conventional one.
    const CStopSignals stop;
    const FExportProgress shown = ProgressOnStderr(style, bLineOpen);
    const auto progress = [&shown](int done, int total) {
        return (!shown || shown(done, total)) && CStopSignals::Caught() == 0;
    };
    const EExportResult result = ExportMovie(doc, request, render, progress, error);
    if (bLineOpen && result != EExportResult::Done)
        std::cerr << '\n';
    if (const int signal = CStopSignals::Caught(); signal != 0 && result == EExportResult::Cancelled) {
        std::cerr << "talvex: export stopped; nothing was left behind\n";
        return 128 + signal;
    }
    if (result != EExportResult::Done)
        return FailCli("cannot export " + request.target + ": " + error);
    return 0;
}

} // namespace

int ExportMoviePngs(const std::string& file, const std::string& dir, const std::string& frames, bool bTransparent)
{
    CTalvexDoc doc;
    const auto range = LoadSceneFramesForCli(doc, file, frames);
    if (!range)
        return 1;
    CExportRequest request;
    request.target = dir;
    request.format = EMovieFormat::PngSequence;
    request.bTransparent = bTransparent;
    request.first = range->first;
    request.last = range->last;
    return ExportLoadedMovie(doc, request, EProgressStyle::Milestones);
}

int ExportMovieFile(const std::string& file, const std::string& out, const std::string& frames, bool bTransparent,
                    const std::string& quality)
{
    const auto format = MovieFormatOfTarget(out);
    if (!format)
        return FailCli("cannot export " + out + ": its extension names no format; use .swf, .json (Lottie), "
                       ".lottie, .gif, .webp, .mp4, .webm, or a folder for PNGs");
    CExportRequest request;
    request.target = out;
    request.format = *format;
    request.bTransparent = bTransparent;
    if (!quality.empty() && (!ParseInt(quality, request.quality) || request.quality < 0 || request.quality > 100))
        return FailCli("bad quality \"" + quality + "\": use 0 to 100");
    CTalvexDoc doc;
    const auto range = LoadSceneFramesForCli(doc, file, frames);
    if (!range)
        return 1;
    request.first = range->first;
    request.last = range->last;
    return ExportLoadedMovie(doc, request, EProgressStyle::Terminal);
}
