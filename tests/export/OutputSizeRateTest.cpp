// Exports at another size than the movie's (scaled to fit, centred, margins in the
// background) and at another frame rate (each output frame shows the movie frame of its
// time).
#include "export/LottieMovie.h"
#include "export/MotionBlur.h"
#include "export/MovieExport.h"
#include "export/MovieReaders.h"
#include "export/SwfMovie.h"
#include "export/SwfReader.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBackground = 0xff142850;

class OutputSizeRate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.m_nWidth = 400;
        doc.m_nHeight = 300;
        doc.m_nLength = 40;
        doc.m_byBgRed = qRed(kBackground);
        doc.m_byBgGreen = qGreen(kBackground);
        doc.m_byBgBlue = qBlue(kBackground);
        // Wider than the movie: its seeds cross the movie's sides.
        doc.AddObjectFromPoints({{-320, -60}, {0, 100}, {320, -60}})->m_nSeedNumber = 300;
    }

    // Renders with a context of the output's size, as the command line does.
    EExportResult Export(CExportRequest request, std::string& error, EEdges edges = EEdges::Exact)
    {
        const CMovieFit fit = request.Fit(doc);
        const auto gl = CHeadlessGl::Create(fit.width, fit.height, error);
        if (!gl)
            return EExportResult::Failed;
        CStageRenderer::InitGlState();
        CStageRenderer::UpdateMovieProjection(fit);
        CStageRenderer renderer;
        renderer.SetEdges(edges);
        std::vector<unsigned char> readBack;
        const auto render = [&](double time, QImage& picture) {
            renderer.RenderMovieFrame(doc, time, request.bTransparent);
            return ReadMoviePicture(fit.width, fit.height, request.bTransparent, readBack, picture);
        };
        return ExportMovie(doc, request, render, {}, error);
    }

    // PNGs of frames first..last at the output size, read back.
    std::vector<QImage> Pngs(int width, int height, int first, int last, bool bTransparent = false)
    {
        const QString folder = QDir(dir.path()).filePath(QString("pngs-%1x%2-%3").arg(width).arg(height).arg(bTransparent));
        std::string error;
        CExportRequest request {.target = folder.toStdString(), .format = EMovieFormat::PngSequence, .first = first,
                                .last = last, .bTransparent = bTransparent, .width = width, .height = height};
        EXPECT_EQ(Export(request, error), EExportResult::Done) << error;
        std::vector<QImage> frames;
        for (int f = first; f <= last; ++f)
            frames.emplace_back(QDir(folder).filePath(QString("frame_%1.png").arg(f, 5, 10, QChar('0'))));
        return frames;
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    CTalvexDoc doc;
    QTemporaryDir dir;
};

} // namespace

TEST_F(OutputSizeRate, AScaledMovieShowsItsSeedsAtTheScaledPlaces)
{
    doc.m_nWidth = 550;
    doc.m_nHeight = 400;
    const std::vector<QImage> movie = Pngs(550, 400, 19, 21);
    const std::vector<QImage> large = Pngs(1920, 1080, 20, 20);
    ASSERT_EQ(large[0].size(), QSize(1920, 1080));
    // 2.7 times the movie, centred: 1485 x 1080 from x = 217.5.
    const QImage shrunk = large[0].copy(218, 0, 1485, 1080).scaled(550, 400, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
    const double own = MeanDifference(shrunk, movie[1]);
    EXPECT_LE(own, 4.0);
    EXPECT_LT(own, MeanDifference(shrunk, movie[0]));
    EXPECT_LT(own, MeanDifference(shrunk, movie[2]));
}

TEST_F(OutputSizeRate, MarginsShowTheBackgroundOrNothing)
{
    // At the movie's size, seeds reach its sides.
    const QImage movie = Pngs(400, 300, 30, 30)[0];
    int atSides = 0;
    for (int y = 0; y < 300; ++y)
        atSides += (movie.pixel(0, y) != kBackground) + (movie.pixel(399, y) != kBackground);
    ASSERT_GT(atSides, 0);

    // 2:1 of a 4:3 movie: the movie in the middle 400 columns, nothing of it beside.
    for (const bool bTransparent : {false, true}) {
        const QImage wide = Pngs(800, 300, 30, 30, bTransparent)[0];
        ASSERT_EQ(wide.size(), QSize(800, 300));
        int inMargins = 0, inMovie = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 800; ++x) {
                const QRgb pixel = wide.pixel(x, y);
                const bool bEmpty = bTransparent ? qAlpha(pixel) == 0 : pixel == kBackground;
                (x < 200 || x >= 600 ? inMargins : inMovie) += !bEmpty;
            }
        }
        EXPECT_EQ(inMargins, 0) << bTransparent;
        EXPECT_GT(inMovie, 100) << bTransparent;
    }
    // The movie's own pixels, placed in the middle.
    EXPECT_EQ(Pngs(800, 300, 30, 30)[0].copy(200, 0, 400, 300), movie);
}

TEST_F(OutputSizeRate, HeldRatesShowTheMovieFrameOfTheirTime)
{
    // 30 movie frames (of seeds in flight) last 1.8 s: 54 frames at 30 per second.
    std::string error;
    CExportRequest gif {.target = Path("a.gif").toStdString(), .format = EMovieFormat::Gif, .first = 10,
                        .last = 39, .rate = {30, 1}, .bHoldFrames = true};
    ASSERT_EQ(Export(gif, error), EExportResult::Done) << error;
    const CDecoded frames = ReadGif(Path("a.gif"));
    ASSERT_EQ(frames.frames.size(), 54u);
    int milliseconds = 0;
    for (const int duration : frames.durations)
        milliseconds += duration;
    EXPECT_EQ(milliseconds, 1800);
    // A repeat is the same picture; a frame of another movie frame differs where the
    // movie does.
    const std::vector<QImage> movie = Pngs(400, 300, 10, 39);
    int repeats = 0;
    for (std::size_t i = 1; i < frames.frames.size(); ++i) {
        const auto shown = static_cast<std::size_t>(gif.rate.MovieFrameOf(static_cast<std::int64_t>(i)));
        const auto before = static_cast<std::size_t>(gif.rate.MovieFrameOf(static_cast<std::int64_t>(i) - 1));
        repeats += shown == before;
        EXPECT_EQ(frames.frames[i] == frames.frames[i - 1], movie[shown] == movie[before]) << i;
    }
    EXPECT_EQ(repeats, 54 - 30);

    CExportRequest mp4 {.target = Path("a.mp4").toStdString(), .format = EMovieFormat::Mp4, .first = 10,
                        .last = 39, .rate = {30000, 1001}};
    ASSERT_EQ(Export(mp4, error), EExportResult::Done) << error;
    const CDecoded video = ReadVideo(Path("a.mp4"));
    EXPECT_EQ(video.frames.size(), 54u);
    EXPECT_EQ(av_cmp_q(video.rate, AVRational {30000, 1001}), 0);
}

TEST(OutputFrames, ALoopAtAnotherRateCoversItsCycleExactly)
{
    struct Case
    {
        int loop;
        CFrameRate rate;
        int frames;
    };
    // 3 movie frames are 180 ms: 43.2 frames at 240 per second, not 44 (183 ms, with a
    // near-repeat at the seam).
    for (const Case& c : {Case {3, {240, 1}, 43}, Case {50, {30, 1}, 90}, Case {7, {24000, 1001}, 10},
                          Case {1, {1, 1}, 1}, Case {3, {50, 3}, 3}}) {
        const CExportRequest request {.target = {}, .first = 4, .last = 99, .rate = c.rate, .loopFrames = c.loop};
        ASSERT_EQ(request.OutputFrameCount(), c.frames) << c.loop << " at " << c.rate.numerator;
        // Evenly through the cycle: the frame after the last is the first again.
        for (int i = 0; i <= c.frames; ++i)
            EXPECT_DOUBLE_EQ(request.OutputTime(i), static_cast<double>(i) * c.loop / c.frames) << i;
        EXPECT_EQ(request.OutputMovieFrame(c.frames - 1), c.loop - 1);
    }
    // Without a loop the rate's frames cover the range, rounded up, as before.
    const CExportRequest plain {.target = {}, .first = 0, .last = 2, .rate = {240, 1}};
    EXPECT_EQ(plain.OutputFrameCount(), 44);
    EXPECT_DOUBLE_EQ(plain.OutputTime(3), 3 * 50.0 / (3 * 240));
}

TEST_F(OutputSizeRate, RatesShowTheMovieBetweenWholeFrames)
{
    // One seed drifting with the wind at 3 pixels a frame: at 30 frames per second it
    // moves 5/3 pixels an output frame, every frame, on a straight line.
    doc.DeleteAllObjects();
    CTxObject& seed = *doc.AddObjectFromPoints({{-150, 0}, {-150, 0.001}});
    seed.ClearSeeds();
    seed.AddSeed(SHAPE_BIAS, SHAPE_BIAS);
    seed.m_nSeedNumber = 1;
    seed.m_nGravity = 0;
    seed.m_nWind = -10;
    for (auto& segment : seed.m_segments)
        segment->m_byRed = segment->m_byGreen = segment->m_byBlue = segment->m_byAlpha = 255;
    std::string error;
    CExportRequest webp {.target = Path("steps.webp").toStdString(), .format = EMovieFormat::WebP, .first = 2,
                         .last = 31, .rate = {30, 1}};
    ASSERT_EQ(Export(webp, error, EEdges::Smooth), EExportResult::Done) << error;
    const CDecoded frames = ReadWebP(Path("steps.webp"));
    ASSERT_EQ(frames.frames.size(), 54u);
    // Where the seed's light is, weighted (y too: the line is straight).
    const auto centre = [](const QImage& picture) {
        double sum = 0, x = 0, y = 0;
        for (int row = 0; row < picture.height(); ++row)
            for (int column = 0; column < picture.width(); ++column) {
                const double light = qRed(picture.pixel(column, row)) - qRed(picture.pixel(0, 0));
                sum += light, x += light * column, y += light * row;
            }
        return std::pair {x / sum, y / sum};
    };
    const auto [firstX, firstY] = centre(frames.frames.front());
    for (std::size_t i = 1; i < frames.frames.size(); ++i) {
        const auto [x, y] = centre(frames.frames[i]);
        EXPECT_NEAR(x - firstX, 5.0 / 3 * static_cast<double>(i), 0.05) << i;
        EXPECT_NEAR(y, firstY, 0.05) << i;
    }
    // PNGs at a rate of their own are numbered by output frame, and show the same.
    CExportRequest pngs {.target = Path("steps").toStdString(), .format = EMovieFormat::PngSequence, .first = 2,
                         .last = 31, .rate = {30, 1}};
    ASSERT_EQ(Export(pngs, error, EEdges::Smooth), EExportResult::Done) << error;
    const QStringList names = QDir(Path("steps")).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 54);
    EXPECT_EQ(names.front(), "frame_00000.png");
    EXPECT_EQ(names.back(), "frame_00053.png");
    EXPECT_NEAR(centre(QImage(QDir(Path("steps")).filePath("frame_00009.png"))).first - firstX, 15, 0.05);
}

TEST_F(OutputSizeRate, MotionBlurDrawsTheMotionOfTheOpenShutter)
{
    // A seed drifting 12 pixels a frame, and one at rest far from it.
    doc.DeleteAllObjects();
    for (const double x : {-150.0, 100.0}) {
        CTxObject& seed = *doc.AddObjectFromPoints({{x, 0}, {x, 0.001}});
        seed.ClearSeeds();
        seed.AddSeed(SHAPE_BIAS, SHAPE_BIAS);
        seed.m_nSeedNumber = 1;
        seed.m_nGravity = 0;
        seed.m_nWind = x < 0 ? -40 : 0;
        for (auto& segment : seed.m_segments)
            segment->m_byRed = segment->m_byGreen = segment->m_byBlue = segment->m_byAlpha = 255;
    }
    std::string error;
    const auto frame = [&](int angle) {
        const QString folder = Path(QString("blur%1").arg(angle));
        CExportRequest request {.target = folder.toStdString(), .format = EMovieFormat::PngSequence, .first = 10,
                                .last = 10, .blur = {angle, 8}};
        EXPECT_EQ(Export(request, error, EEdges::Smooth), EExportResult::Done) << error;
        return QImage(QDir(folder).filePath("frame_00010.png"));
    };
    const QImage plain = frame(0), blurred = frame(180);
    // The columns the moving seed lights, left of the middle.
    const auto span = [](const QImage& picture) {
        int first = picture.width(), last = -1;
        for (int x = 0; x < picture.width() / 2; ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qRed(picture.pixel(x, y)) - qRed(kBackground) > 8)
                    first = std::min(first, x), last = std::max(last, x);
        return last - first + 1;
    };
    // Half a frame of 12 pixels: the streak is 6 pixels longer (the last of 8 moments
    // lies 7/16 of a frame on), within a pixel.
    EXPECT_NEAR(span(blurred) - span(plain), 6, 1);
    EXPECT_EQ(plain.copy(plain.width() / 2, 0, plain.width() / 2, plain.height()),
              blurred.copy(blurred.width() / 2, 0, blurred.width() / 2, blurred.height()))
        << "a resting seed stays as it is";

    // A picture that never changes is its own mean, to the byte.
    QImage constant(7, 5, QImage::Format_ARGB32_Premultiplied);
    constant.fill(qRgba(3, 200, 17, 211));
    const FRenderMovieFrame same = [&](double, QImage& picture) {
        picture = constant;
        return true;
    };
    CMotionBlurRender average(same, {360, 7}, 1.0);
    QImage mean;
    ASSERT_TRUE(average.Render(4.5, mean));
    EXPECT_EQ(mean, constant);

    // Vector formats and held frames cannot blur.
    for (const auto& [format, bHold, problem] :
         {std::tuple {EMovieFormat::Swf, false, "SWF movie cannot"}, {EMovieFormat::Lottie, false, "cannot: choose a picture"},
          {EMovieFormat::Mp4, true, "--fps-mode hold"}}) {
        const CExportRequest request {.target = "x", .format = format, .last = 5, .bHoldFrames = bHold, .blur = {180, 8}};
        EXPECT_NE(CheckExportRequest(doc, request).find(problem), std::string::npos) << problem;
    }
}

TEST_F(OutputSizeRate, RefusesSizesAndRatesItCannotMake)
{
    struct Case
    {
        EMovieFormat format;
        int width, height;
        CFrameRate rate;
        const char* problem;
    };
    const Case cases[] = {
        {EMovieFormat::Mp4, 8193, 100, {}, "an output of 8193x100 pixels is beyond 1 to 8192 each way"},
        {EMovieFormat::Mp4, 0, 100, {}, "an output of 0x100 pixels is beyond 1 to 8192 each way"},
        {EMovieFormat::Mp4, 0, 0, {241, 1}, "a frame rate from 1 to 240 frames per second"},
        {EMovieFormat::WebM, 0, 0, {1, 2}, "a frame rate from 1 to 240 frames per second"},
        {EMovieFormat::Gif, 0, 0, {60, 1}, "a GIF shows at most 50 frames per second"},
        {EMovieFormat::Swf, 0, 0, {30, 1}, "a frame rate is for PNGs, GIF, WebP, the videos and sprite sheets only"},
        {EMovieFormat::PngSequence, 0, 0, {24, 1}, ""},
        {EMovieFormat::Gif, 8192, 8192, {50, 1}, ""},
    };
    for (const Case& c : cases) {
        const CExportRequest request {.target = "x", .format = c.format, .last = 9, .width = c.width,
                                      .height = c.height, .rate = c.rate};
        EXPECT_EQ(CheckExportRequest(doc, request), c.problem) << c.problem;
    }
}

TEST_F(OutputSizeRate, VectorFormatsScaleTheirStage)
{
    const CMovieFit fit {400, 300, 1200, 600}; // twice, with 200-pixel margins each side
    std::string error;
    const auto swf = BuildSwfMovie(doc, 0, 9, false, {}, error, fit);
    ASSERT_TRUE(swf) << error;
    const auto file = ReadSwf(*swf);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->xMax, 1200 * 20);
    EXPECT_EQ(file->yMax, 600 * 20);
    // A clip shape over the movie's area holds every seed sprite's depth.
    std::size_t clips = 0;
    for (const CSwfTag& tag : file->tags)
        clips += tag.code == 26 && !tag.body.empty() && (tag.body[0] & 0x40) != 0;
    EXPECT_EQ(clips, 1u);
    const auto json = BuildLottieMovie(doc, 0, 9, false, {}, error, fit);
    ASSERT_TRUE(json) << error;
    const QJsonObject lottie = QJsonDocument::fromJson(QByteArray::fromStdString(*json)).object();
    EXPECT_EQ(lottie["w"].toInt(), 1200);
    EXPECT_EQ(lottie["h"].toInt(), 600);
    // The object's layer holds the movie (it clips to 400 x 300) and places it.
    const QJsonObject layer = lottie["layers"].toArray()[0].toObject();
    EXPECT_EQ(layer["w"].toInt(), 400);
    const QJsonObject transform = layer["ks"].toObject();
    EXPECT_EQ(transform["s"].toObject()["k"].toArray()[0].toDouble(), 200);
    EXPECT_EQ(transform["p"].toObject()["k"].toArray()[0].toDouble(), 200);
}
