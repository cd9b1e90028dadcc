// Pixel-for-pixel guard of the renderer: scenes with every seed kind, drawn as the stage
// and as opaque and transparent movie frames, must give exactly the pictures recorded in
// ReferencePictures.txt (a hash per picture). After a deliberate change of the picture,
// run with TALVEX_RECORD_REFERENCES=<file> to write a new table.
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/StageRenderer.h"
#include "support/EveryKindScene.h"
#include "support/RecordingReporter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string Hash(const QImage& image)
{
    return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256)
        .toHex()
        .left(32)
        .toStdString();
}

std::map<std::string, std::string> ReadTable(const QString& path)
{
    std::map<std::string, std::string> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() == 2)
            table[fields[0].toStdString()] = fields[1].toStdString();
    }
    return table;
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
        scenes.emplace_back(QFileInfo(file).baseName().toStdString(), std::move(doc));
    }

    std::map<std::string, std::string> pictures;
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
            pictures[key + "/stage"] = Hash(gl->ReadImage());
            CStageRenderer::UpdateMovieProjection(kWidth, kHeight);
            renderer.RenderMovieFrame(*doc, frame);
            pictures[key + "/movie"] = Hash(gl->ReadImage());
            renderer.RenderMovieFrame(*doc, frame, true);
            pictures[key + "/transparent"] = Hash(gl->ReadImage());
        }
    }

    if (const char* record = std::getenv("TALVEX_RECORD_REFERENCES")) {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        for (const auto& [key, hash] : pictures)
            file.write((key + " " + hash + "\n").c_str());
        return;
    }
    const auto expected = ReadTable(TALVEX_REFERENCE_PICTURES);
    ASSERT_EQ(expected.size(), pictures.size());
    for (const auto& [key, hash] : pictures)
        EXPECT_EQ(hash, expected.at(key)) << key;
}
