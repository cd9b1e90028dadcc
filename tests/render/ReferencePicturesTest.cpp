// Pixel-for-pixel guard of the renderer: scenes with every seed kind, drawn as the stage
// and as opaque and transparent movie frames, must give exactly the pictures recorded in
// reference/ (one PNG each). A picture that differs is written beside the test's output
// with a difference picture, and the failure says where. After a deliberate change of the
// picture, run with TALVEX_RECORD_REFERENCES=<folder> to write new pictures.
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/StageRenderer.h"
#include "support/EveryKindScene.h"
#include "support/RecordingReporter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The picture's own pixels, dimmed, with every pixel that differs from `expected` in red.
QImage DifferencePicture(const QImage& got, const QImage& expected)
{
    QImage difference = got.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < difference.height(); ++y) {
        for (int x = 0; x < difference.width(); ++x) {
            const bool bSame = y < expected.height() && x < expected.width() && expected.pixel(x, y) == got.pixel(x, y);
            const int grey = qGray(got.pixel(x, y)) / 3 + 170;
            difference.setPixel(x, y, bSame ? qRgb(grey, grey, grey) : qRgb(255, 0, 0));
        }
    }
    return difference;
}

} // namespace

TEST(ReferencePictures, EverySeedKindDrawsAsRecorded)
{
    std::string error;
    const auto gl = CHeadlessGl::Create(kWidth, kHeight, error);
    ASSERT_TRUE(gl) << error;
    CStageRenderer::BuildGlyphLists();
    CStageRenderer::InitGlState();

    std::vector<std::pair<std::string, std::unique_ptr<CTalvexDoc>>> scenes;
    scenes.emplace_back("every-kind", std::make_unique<CTalvexDoc>());
    BuildEveryKind(*scenes.back().second);
    const QDir samples(TALVEX_SAMPLES_DIR);
    for (const QString& file : samples.entryList({"*.tlvx"}, QDir::Files, QDir::Name)) {
        auto doc = std::make_unique<CTalvexDoc>();
        CRecordingReporter reporter;
        ASSERT_EQ(LoadDocumentFile(*doc, samples.filePath(file).toStdString(), reporter), ELoadResult::Loaded);
        // As the document format draws them: what the properties beyond it (kept in the
        // reserved text) change is pictured by the look tests.
        for (const auto& object : doc->m_objects)
            object->m_strReserved.clear();
        scenes.emplace_back(QFileInfo(file).baseName().toStdString(), std::move(doc));
    }

    std::map<std::string, QImage> pictures;
    CStageRenderer renderer;
    for (const auto& [name, doc] : scenes) {
        for (const int frame : {doc->m_nLength / 5, doc->m_nLength / 2}) {
            const std::string key = name + "@" + std::to_string(frame);
            CStageViewState view;
            view.m_nCurFrame = frame;
            view.m_nSelObject = 0;
            view.m_transform.m_nOuterWidth = view.m_transform.m_nClientWidth = kWidth;
            view.m_transform.m_nOuterHeight = view.m_transform.m_nClientHeight = kHeight;
            CStageRenderer::UpdateProjection(view.m_transform);
            renderer.RenderFrame(*doc, view);
            pictures[key + "-stage"] = gl->ReadImage();
            CStageRenderer::UpdateMovieProjection(kWidth, kHeight);
            renderer.RenderMovieFrame(*doc, frame);
            pictures[key + "-movie"] = gl->ReadImage();
            renderer.RenderMovieFrame(*doc, frame, true);
            pictures[key + "-transparent"] = gl->ReadImage();
        }
    }

    if (const char* record = std::getenv("TALVEX_RECORD_REFERENCES")) {
        ASSERT_TRUE(QDir().mkpath(record));
        for (const auto& [key, picture] : pictures)
            ASSERT_TRUE(picture.save(QDir(record).filePath(QString::fromStdString(key) + ".png"), "PNG")) << key;
        return;
    }
    const QDir references(TALVEX_REFERENCE_PICTURES);
    EXPECT_EQ(references.entryList({"*.png"}, QDir::Files).size(), static_cast<qsizetype>(pictures.size()));
    const QDir failures(QDir::current().filePath("reference-failures"));
    for (const auto& [key, picture] : pictures) {
        const QString name = QString::fromStdString(key);
        const QImage expected = QImage(references.filePath(name + ".png")).convertToFormat(QImage::Format_RGB32);
        const QImage got = picture.convertToFormat(QImage::Format_RGB32);
        if (got == expected)
            continue;
        ASSERT_TRUE(QDir().mkpath(failures.path()));
        got.save(failures.filePath(name + ".png"), "PNG");
        DifferencePicture(got, expected).save(failures.filePath(name + "-difference.png"), "PNG");
        ADD_FAILURE() << key << " differs from " << references.filePath(name + ".png").toStdString()
                      << ": the picture drawn and the difference (in red) are in " << failures.path().toStdString();
    }
}
