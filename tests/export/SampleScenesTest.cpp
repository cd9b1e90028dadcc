/*
 * Each sample scene file in the samples directory is loaded, and three frames of its movie are
 * rendered offscreen to check that seeds show and move. A second test checks the note that each
 * export format gives for what a player cannot draw. The headless GL context is created before the
 * renderer's GL state and movie projection are set, and before any frame is rendered.
 */
#include "export/PlayerSupport.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"
#include "support/RecordingReporter.h"

#include <QDir>

#include <gtest/gtest.h>

// Every sample scene loads, and three frames of its movie show seeds that move.
TEST(SampleScenes, LoadAndPlay)
{
    const QStringList files = QDir(TALVEX_SAMPLES_DIR).entryList({"*.tlvx"}, QDir::Files, QDir::Name);
    // Requiring at least eight samples makes an empty or wrong directory fail rather than pass
    // with no cases.
    ASSERT_GE(files.size(), 8);
    for (const QString& file : files) {
        CTalvexDoc doc;
        CRecordingReporter reporter;
        ASSERT_EQ(LoadDocumentFile(doc, QDir(TALVEX_SAMPLES_DIR).filePath(file).toStdString(), reporter),
                  ELoadResult::Loaded)
            << file.toStdString();
        // Any message the loader reports, even a warning, fails the sample.
        EXPECT_TRUE(reporter.m_messages.empty());
        std::string error;
        const auto gl = CHeadlessGl::Create(doc.m_nWidth, doc.m_nHeight, error);
        ASSERT_TRUE(gl) << error;
        CStageRenderer::InitGlState();
        CStageRenderer::UpdateMovieProjection(doc.m_nWidth, doc.m_nHeight);
        CStageRenderer renderer;
        // The same read-back buffer serves every frame of this scene.
        std::vector<unsigned char> readBack;
        const QRgb background = qRgb(doc.m_byBgRed, doc.m_byBgGreen, doc.m_byBgBlue);
        std::vector<QImage> frames;
        // Integer division picks quarter, half and three-quarter points; a length of 100 gives
        // frames 25, 50 and 75.
        for (const int frame : {doc.m_nLength / 4, doc.m_nLength / 2, 3 * doc.m_nLength / 4}) {
            renderer.RenderMovieFrame(doc, frame);
            QImage picture;
            ReadMoviePicture(doc.m_nWidth, doc.m_nHeight, false, readBack, picture);
            int seedPixels = 0;
            for (int y = 0; y < picture.height(); ++y) {
                // A pixel counts as a seed when its RGB, with alpha masked off, differs from the
                // background colour.
                for (int x = 0; x < picture.width(); ++x)
                    seedPixels += (picture.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
            }
            EXPECT_GT(seedPixels, 100) << file.toStdString() << " frame " << frame;
            // Each frame must differ from every earlier one, so a still movie fails.
            for (const QImage& earlier : frames)
                EXPECT_NE(picture, earlier) << file.toStdString() << " frame " << frame;
            frames.push_back(picture);
        }
    }
}

TEST(SampleScenes, TheExportSaysWhatPlayersCannotDraw)
{
    const struct
    {
        const char* sample;
        EMovieFormat format;
        const char* note; // a part of it; empty: no note
    } cases[] = {
        {"fireworks.tlvx", EMovieFormat::DotLottie, "Add is written as Screen"},
        {"fireworks.tlvx", EMovieFormat::Lottie, "leaves out trails"},
        {"fireworks.tlvx", EMovieFormat::Swf, ""},
        {"fireworks.tlvx", EMovieFormat::Gif, ""},
        {"smoke.tlvx", EMovieFormat::Lottie, ""},
    };
    for (const auto& c : cases) {
        CTalvexDoc doc;
        CRecordingReporter reporter;
        ASSERT_EQ(LoadDocumentFile(doc, QDir(TALVEX_SAMPLES_DIR).filePath(c.sample).toStdString(), reporter),
                  ELoadResult::Loaded);
        const std::string note = PlayerLimitsNote(c.format, doc);
        // An empty expected note means the export must say nothing; otherwise it only needs to
        // contain that text.
        if (*c.note == 0)
            EXPECT_EQ(note, "") << c.sample;
        else
            EXPECT_NE(note.find(c.note), std::string::npos) << c.sample << ": " << note;
    }
}
