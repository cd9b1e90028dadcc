#include "HeadlessRender.h"

#include "BackgroundPngWriter.h"
#include "CliScene.h"
#include "FrameRange.h"
#include "HeadlessGl.h"
#include "StageRenderer.h"
#include "model/TalvexDoc.h"

#include <QDir>
#include <QString>

#include <charconv>
#include <iostream>

namespace {

constexpr int kMaxImageSide = 16384;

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
           && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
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

CViewTransform TransformOfSize(int width, int height)
{
    CViewTransform transform;
    transform.m_nOuterWidth = transform.m_nClientWidth = width;
    transform.m_nOuterHeight = transform.m_nClientHeight = height;
    return transform;
}

} // namespace

int RenderSnapshot(const std::string& file, const std::string& out, const std::string& frame, const std::string& size)
{
    CStageViewState view;
    if (!frame.empty() && (!ParseInt(frame, view.m_nCurFrame) || view.m_nCurFrame < 0))
        return FailCli("bad frame \"" + frame + "\": use a frame number of 0 or more");
    int width = 800, height = 600;
    if (!size.empty() && !ParseSize(size, width, height))
        return FailCli("bad size \"" + size + "\": use WxH, each from 1 to " + std::to_string(kMaxImageSide));
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    const auto gl = CreateStageContext(width, height);
    if (!gl)
        return 1;
    view.m_transform = TransformOfSize(width, height);
    CStageRenderer::UpdateProjection(view.m_transform);
    CStageRenderer renderer;
    renderer.RenderFrame(doc, view);
    if (!gl->ReadImage().save(QString::fromStdString(out), "PNG"))
        return FailCli("cannot write " + out);
    return 0;
}

int ExportMoviePngs(const std::string& file, const std::string& dir, const std::string& frames)
{
    CTalvexDoc doc;
    const auto range = LoadSceneFramesForCli(doc, file, frames);
    if (!range)
        return 1;
    if (doc.m_nWidth <= 0 || doc.m_nHeight <= 0 || doc.m_nWidth > kMaxImageSide || doc.m_nHeight > kMaxImageSide)
        return FailCli("a movie of " + std::to_string(doc.m_nWidth) + "x" + std::to_string(doc.m_nHeight)
                    + " pixels cannot be exported");
    const QDir folder(QString::fromStdString(dir));
    if (!folder.mkpath("."))
        return FailCli("cannot create " + dir);
    const auto gl = CreateStageContext(doc.m_nWidth, doc.m_nHeight);
    if (!gl)
        return 1;
    CStageRenderer::UpdateProjection(TransformOfSize(doc.m_nWidth, doc.m_nHeight));
    CStageRenderer renderer;
    // Two pictures in turn: one is encoded while the next frame is read into the other.
    QImage pictures[2];
    CBackgroundPngWriter writer;
    const int total = range->last - range->first + 1;
    for (int f = range->first; f <= range->last; ++f) {
        renderer.RenderMovieFrame(doc, f);
        QImage& picture = pictures[f % 2];
        gl->ReadImage(picture);
        const QString name = QString("frame_%1.png").arg(f, 5, 10, QChar('0'));
        if (!writer.Write(picture, folder.filePath(name)))
            break;
        const int done = f - range->first + 1;
        if (total >= 50 && (done % 25 == 0 || done == total))
            std::cerr << "talvex: exported " << done << " of " << total << " frames\n";
    }
    if (!writer.Finish())
        return FailCli("cannot write " + writer.FailedPath().toStdString());
    return 0;
}
