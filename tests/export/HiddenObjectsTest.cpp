#include "export/LottieMovie.h"
#include "export/SwfMovie.h"
#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 160, kHeight = 120;

// Every export of the scene: a frame rendered as the picture formats and --export-png
// render it, the SWF movie and the Lottie animation.
struct CExports
{
    QImage picture;
    std::vector<std::uint8_t> swf;
    std::string lottie;
    bool operator==(const CExports&) const = default;
};

CExports ExportAll(const CTalvexDoc& doc)
{
    CStageRenderer renderer;
    renderer.RenderMovieFrame(doc, 6.0, false);
    std::vector<unsigned char> readBack;
    CExports exports;
    ReadMoviePicture(kWidth, kHeight, false, readBack, exports.picture);
    std::string error;
    exports.swf = BuildSwfMovie(doc, 0, 10, false, {}, error).value_or(std::vector<std::uint8_t> {});
    exports.lottie = BuildLottieMovie(doc, 0, 10, false, {}, error).value_or("");
    EXPECT_TRUE(error.empty()) << error;
    return exports;
}

// Two objects throwing seeds, the second one named.
void MakeScene(CTalvexDoc& doc, bool bWithRocket)
{
    doc.m_nWidth = kWidth;
    doc.m_nHeight = kHeight;
    doc.m_nLength = 20;
    doc.AddObjectFromPoints({{-60, 0}, {-20, 30}})->m_nSeedNumber = 20;
    if (bWithRocket)
        SetObjectName(*doc.AddObjectFromPoints({{20, -30}, {60, 30}}), "Rocket");
}

} // namespace

TEST(HiddenObjects, AreLeftOutOfEveryExportAndComeBackWhenShown)
{
    std::string error;
    const auto gl = CHeadlessGl::Create(kWidth, kHeight, error);
    ASSERT_TRUE(gl) << error;
    CStageRenderer::InitGlState();
    CStageRenderer::UpdateMovieProjection(kWidth, kHeight);

    CTalvexDoc without, with;
    MakeScene(without, false);
    MakeScene(with, true);
    const CExports absent = ExportAll(without);
    const CExports shown = ExportAll(with);
    ASSERT_FALSE(absent.picture.isNull());
    EXPECT_NE(shown.picture, absent.picture);
    EXPECT_NE(shown.swf, absent.swf);

    SetObjectFlag(*with.m_objects[1], "hidden", true);
    const CExports hidden = ExportAll(with);
    EXPECT_EQ(hidden.picture, absent.picture);
    EXPECT_EQ(hidden.swf, absent.swf);
    EXPECT_EQ(hidden.lottie, absent.lottie);

    SetObjectFlag(*with.m_objects[1], "hidden", false);
    EXPECT_EQ(ExportAll(with), shown);
    // Lottie layers carry the names the Objects panel shows.
    QStringList names;
    for (const QJsonValue layer : QJsonDocument::fromJson(QByteArray::fromStdString(shown.lottie))["layers"].toArray()) {
        if (layer.toObject().contains("refId"))
            names.append(layer["nm"].toString());
    }
    names.sort();
    EXPECT_EQ(names, (QStringList {"Object 1", "Rocket"}));
    // A name that is no UTF-8 (a file may hold any bytes) still makes a readable file.
    SetObjectName(*with.m_objects[1], "Rock\xFFt");
    QJsonParseError parsed;
    QJsonDocument::fromJson(QByteArray::fromStdString(ExportAll(with).lottie), &parsed);
    EXPECT_EQ(parsed.error, QJsonParseError::NoError);
}
