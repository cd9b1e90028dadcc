/*
 * These tests render a small document with a headless GL context and export it through
 * ExportMovie, whose render callback draws each requested time. They then read each output back
 * with the independent decoders of MovieReaders.h and compare it with frames rendered directly.
 * The fixture's Render and Export share one GL context, renderer and read-back buffer for the
 * whole test, so SetUp must have created the context before either is used. Other tests cover
 * colour tagging of videos, the ProRes data rate, cleanup after cancels and failures, preserved
 * permissions and links, name and size limits, sprite sheets, loops, and choosing a format from a
 * target's name.
 */
#include "export/MovieExport.h"
#include "export/MovieFormat.h"
#include "export/MovieReaders.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <cstdlib>

namespace {

// An odd size makes MP4, WebM and ProRes pad to 152x102, which EachFormatReadsBackAsTheMovie
// expects.
constexpr int kWidth = 151, kHeight = 101; // odd: videos need even sizes
// The number of frames in Export's default range, 0 to kFrames - 1.
constexpr int kFrames = 10;

class PictureExport : public ::testing::Test
{
protected:
    // The background (20, 40, 90) set here is the colour that several tests compare pixels with.
    void SetUp() override
    {
        doc.m_nWidth = kWidth;
        doc.m_nHeight = kHeight;
        doc.m_nLength = 40;
        doc.m_byBgRed = 20;
        doc.m_byBgGreen = 40;
        doc.m_byBgBlue = 90;
        doc.AddObjectFromPoints({{-60, -30}, {60, 30}})->m_nSeedNumber = 60;
        std::string error;
        // Held as a member so the context stays alive for the whole test; the ASSERT ends the test
        // if no context can be made.
        gl = CHeadlessGl::Create(kWidth, kHeight, error);
        ASSERT_TRUE(gl) << error;
        CStageRenderer::InitGlState();
        // Called only after the context exists, since it sets up state in that context.
        CStageRenderer::UpdateMovieProjection(kWidth, kHeight);
    }

    QImage Render(double time, bool bTransparent)
    {
        // time counts movie frames, so Render(6, false) shows frame 6.
        renderer.RenderMovieFrame(doc, time, bTransparent);
        QImage picture;
        ReadMoviePicture(kWidth, kHeight, bTransparent, readBack, picture);
        return picture;
    }

    // Every other request field keeps its default, so the frame rate and output size are the
    // movie's own.
    EExportResult Export(EMovieFormat format, const QString& target, bool bTransparent, std::string& error,
                         const FExportProgress& progress = {}, int first = 0, int last = kFrames - 1)
    {
        CExportRequest request;
        request.target = target.toStdString();
        request.format = format;
        request.first = first;
        request.last = last;
        request.bTransparent = bTransparent;
        // Captures bTransparent by reference, which holds because ExportMovie finishes before
        // Export returns. The callback always reports success.
        const auto render = [&](double time, QImage& picture) {
            picture = Render(time, bTransparent);
            return true;
        };
        return ExportMovie(doc, request, render, progress, error);
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    CTalvexDoc doc;
    std::unique_ptr<CHeadlessGl> gl;
    CStageRenderer renderer;
    std::vector<unsigned char> readBack;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureExport, EachFormatReadsBackAsTheMovie)
{
    // read chooses the decoder; width and height are the size expected after any padding.
    struct Case
    {
        EMovieFormat format;
        const char* name;
        CDecoded (*read)(const QString&);
        int width, height;
        double meanTolerance; // mean of the largest channel difference
        int cornerTolerance;
    };
    // GIF allows palette loss, WebP and APNG must match exactly, and the three videos allow for
    // chroma subsampling.
    const Case cases[] = {
        {EMovieFormat::Gif, "movie.gif", ReadGif, kWidth, kHeight, 1.0, 4},
        {EMovieFormat::WebP, "movie.webp", ReadWebP, kWidth, kHeight, 0.0, 0},
        // Small bright dots lose some colour to 4:2:0 sampling.
        {EMovieFormat::Mp4, "movie.mp4", ReadVideo, kWidth + 1, kHeight + 1, 6.0, 4},
        {EMovieFormat::WebM, "movie.webm", ReadVideo, kWidth + 1, kHeight + 1, 6.0, 4},
        {EMovieFormat::Apng, "movie.apng", ReadVideo, kWidth, kHeight, 0.0, 0},
        {EMovieFormat::ProRes, "movie.mov", ReadVideo, kWidth + 1, kHeight + 1, 6.0, 4},
    };
    const QImage expected = Render(6, false);
    // Frame 6 must be closer to its own render than to frames 5 and 7, which checks the frame's
    // place in the order as well as its likeness.
    const QImage neighbours[2] = {Render(5, false), Render(7, false)};
    for (const Case& c : cases) {
        std::string error;
        ASSERT_EQ(Export(c.format, Path(c.name), false, error), EExportResult::Done) << c.name << ": " << error;
        const CDecoded decoded = c.read(Path(c.name));
        EXPECT_EQ(decoded.width, c.width) << c.name;
        EXPECT_EQ(decoded.height, c.height) << c.name;
        // ASSERT rather than EXPECT, because frame 6 is indexed next.
        ASSERT_EQ(decoded.frames.size(), static_cast<std::size_t>(kFrames)) << c.name;
        const QImage& frame = decoded.frames[6];
        const double difference = MeanDifference(frame, expected);
        EXPECT_LE(difference, c.meanTolerance) << c.name;
        for (const QImage& neighbour : neighbours) // and frame 6 is not frame 5 or 7
            EXPECT_LT(difference, MeanDifference(frame, neighbour)) << c.name;
        // Pixel (0, 0) shows the bare background in this document.
        EXPECT_LE(Difference(frame.pixel(0, 0), expected.pixel(0, 0)), c.cornerTolerance) << c.name;
        // The padding copies the last column and row.
        if (c.width > kWidth) {
            // Pixel (151, 101) lies in the padding and must repeat the last movie pixel, (150,
            // 100).
            EXPECT_LE(Difference(frame.pixel(kWidth, kHeight), frame.pixel(kWidth - 1, kHeight - 1)), 4) << c.name;
        }
        if (c.format == EMovieFormat::Gif) {
            // The movie rate of 50/3 frames per second is 1000 / (50/3) = 60 ms per frame, the
            // same rate the videos must carry.
            EXPECT_EQ(decoded.durations, std::vector<int>(kFrames, 60));
        }
        // APNG's rate is not compared; its timing is checked through durations instead.
        if (c.read == ReadVideo && c.format != EMovieFormat::Apng) {
            EXPECT_EQ(av_cmp_q(decoded.rate, AVRational {50, 3}), 0) << c.name;
        }
        if (c.format == EMovieFormat::Apng) {
            // ReadVideo derives durations from neighbouring timestamps, so 10 frames give 9
            // durations.
            EXPECT_EQ(decoded.durations, std::vector<int>(kFrames - 1, 60));
        }
    }
}

TEST_F(PictureExport, PngsAreTheRenderedFrames)
{
    std::string error;
    ASSERT_EQ(Export(EMovieFormat::PngSequence, Path("pngs"), false, error, {}, 3, 5), EExportResult::Done) << error;
    // Files are named by movie frame number in five zero-padded digits, so the range 3 to 5 starts
    // at frame_00003.
    EXPECT_EQ(QDir(Path("pngs")).entryList(QDir::Files), (QStringList {"frame_00003.png", "frame_00004.png",
                                                                         "frame_00005.png"}));
    // Converted to RGB32 before the pixel-exact comparison with the render.
    EXPECT_EQ(QImage(Path("pngs/frame_00004.png")).convertToFormat(QImage::Format_RGB32), Render(4, false));
}

TEST_F(PictureExport, TransparentFramesLaySeedsOverAnything)
{
    std::string error;
    ASSERT_EQ(Export(EMovieFormat::PngSequence, Path("pngs"), true, error, {}, 6, 6), EExportResult::Done) << error;
    const QImage seeds(Path("pngs/frame_00006.png"));
    ASSERT_TRUE(seeds.hasAlphaChannel());
    // The bare stage at the corner must be fully transparent.
    EXPECT_EQ(qAlpha(seeds.pixel(0, 0)), 0);
    // Over the background the transparent frame gives back the opaque one.
    QImage composed(kWidth, kHeight, QImage::Format_RGB32);
    composed.fill(qRgb(20, 40, 90));
    // Drawing the straight-alpha PNG over the background with QPainter must give back the opaque
    // render almost exactly.
    QPainter(&composed).drawImage(0, 0, seeds);
    EXPECT_LE(MeanDifference(composed, Render(6, false)), 0.05);
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            covered += qAlpha(seeds.pixel(x, y)) > 0;
    }
    // More than 20 covered pixels shows the frame is not simply empty, which would make the checks
    // above pass trivially.
    EXPECT_GT(covered, 20);

    // The other alpha formats keep the bare stage transparent.
    ASSERT_EQ(Export(EMovieFormat::WebP, Path("bare.webp"), true, error), EExportResult::Done) << error;
    EXPECT_EQ(qAlpha(ReadWebP(Path("bare.webp")).frames[6].pixel(0, 0)), 0);
    ASSERT_EQ(Export(EMovieFormat::WebM, Path("bare.webm"), true, error), EExportResult::Done) << error;
    const CDecoded video = ReadVideo(Path("bare.webm"));
    ASSERT_EQ(video.frames.size(), static_cast<std::size_t>(kFrames));
    // WebM is allowed an alpha up to 4 at the bare corner rather than exactly 0.
    EXPECT_LE(qAlpha(video.frames[6].pixel(0, 0)), 4);

    // For the hand-off: an animated PNG with 8-bit alpha that loops forever, ProRes 4444
    // with alpha (and 422 HQ without), as the decoders see their pixels.
    struct Handoff
    {
        EMovieFormat format;
        const char* name;
        bool bTransparent;
        AVCodecID codec;
        int profile;
        // 0 for full-width chroma (RGB and 4444), 1 for the halved horizontal chroma of 422.
        int chromaShift; // log2 of the horizontal chroma subsampling
        int depth;       // bits of a component, at least
    };
    // APNG has no codec profiles, hence FF_PROFILE_UNKNOWN. ProRes must be at least 10-bit; 4444
    // is expected with alpha, and HQ without it.
    const Handoff handoffs[] = {
        {EMovieFormat::Apng, "bare.apng", true, AV_CODEC_ID_APNG, FF_PROFILE_UNKNOWN, 0, 8},
        {EMovieFormat::Apng, "opaque.apng", false, AV_CODEC_ID_APNG, FF_PROFILE_UNKNOWN, 0, 8},
        {EMovieFormat::ProRes, "bare.mov", true, AV_CODEC_ID_PRORES, FF_PROFILE_PRORES_4444, 0, 10},
        {EMovieFormat::ProRes, "opaque.mov", false, AV_CODEC_ID_PRORES, FF_PROFILE_PRORES_HQ, 1, 10},
    };
    for (const Handoff& h : handoffs) {
        ASSERT_EQ(Export(h.format, Path(h.name), h.bTransparent, error), EExportResult::Done) << h.name << error;
        const CDecoded handoff = ReadVideo(Path(h.name));
        EXPECT_EQ(handoff.codec, h.codec) << h.name;
        EXPECT_EQ(handoff.profile, h.profile) << h.name;
        // Describes the stream's own pixel format; the descriptor is null if that format is
        // unknown.
        const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(handoff.pixelFormat));
        ASSERT_NE(pixels, nullptr) << h.name;
        // The alpha flag must follow the export's transparency exactly, so opaque exports carry no
        // alpha plane.
        EXPECT_EQ((pixels->flags & AV_PIX_FMT_FLAG_ALPHA) != 0, h.bTransparent) << h.name;
        EXPECT_EQ(pixels->log2_chroma_w, h.chromaShift) << h.name;
        EXPECT_GE(pixels->comp[0].depth, h.depth) << h.name;
        ASSERT_EQ(handoff.frames.size(), static_cast<std::size_t>(kFrames)) << h.name;
        // An opaque export's corner must have alpha exactly 255.
        EXPECT_EQ(qAlpha(handoff.frames[6].pixel(0, 0)), h.bTransparent ? 0 : 255) << h.name;
    }
    QFile apng(Path("bare.apng"));
    ASSERT_TRUE(apng.open(QIODevice::ReadOnly));
    const QByteArray bytes = apng.readAll();
    // indexOf finds the chunk's 4-byte type. Skipping it and the 4-byte frame count, control + 8
    // reaches the 4-byte play count.
    const qsizetype control = bytes.indexOf("acTL");
    ASSERT_GE(control, 0);
    EXPECT_EQ(bytes.mid(control + 8, 4), QByteArray(4, '\0')); // plays: 0, for ever

    // CheckExportRequest returns a problem message, which this test expects to refuse transparent
    // GIF.
    const std::string problem = CheckExportRequest(
        doc, {.target = Path("x.gif").toStdString(), .format = EMovieFormat::Gif, .last = 3, .bTransparent = true});
    EXPECT_EQ(problem, "Animated GIF cannot carry a transparent background");
}

TEST_F(PictureExport, HdVideosAreBt709AndSmallerOnesBt601)
{
    // A colour whose luma differs between the two matrices, through each video format at
    // 1280 x 720 and at the movie's own size: tagged as converted, and decoded by the
    // tag, it comes back.
    const QRgb colour = qRgb(200, 60, 30);
    for (const EMovieFormat format : {EMovieFormat::Mp4, EMovieFormat::ProRes, EMovieFormat::WebM}) {
        for (const bool bHd : {true, false}) {
            CExportRequest request;
            // The name carries the HD flag and the format's extension, so each of the six exports
            // gets its own file.
            request.target = Path(QString("colour-%1%2").arg(bHd).arg(MovieFormatInfo(format).extension)).toStdString();
            request.format = format;
            request.last = 2;
            // Only the HD case sets an output size; otherwise the movie's 151x101 is used.
            if (bHd)
                request.width = 1280, request.height = 720;
            // The fit gives the size that the render callback must fill.
            const CMovieFit fit = request.Fit(doc);
            const auto render = [&](double, QImage& picture) {
                picture = QImage(fit.width, fit.height, QImage::Format_RGB32);
                picture.fill(colour);
                return true;
            };
            std::string error;
            ASSERT_EQ(ExportMovie(doc, request, render, {}, error), EExportResult::Done) << error;
            const CDecoded video = ReadVideo(QString::fromStdString(request.target));
            const char* name = MovieFormatInfo(format).name;
            // Below HD, the BT.601 family is tagged as SMPTE 170M for matrix, primaries and
            // transfer.
            EXPECT_EQ(video.colorSpace, bHd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M) << name << bHd;
            EXPECT_EQ(video.primaries, bHd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M) << name << bHd;
            EXPECT_EQ(video.transfer, bHd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M) << name << bHd;
            ASSERT_FALSE(video.frames.empty()) << name;
            const QImage& frame = video.frames.front();
            // ReadVideo picks its matrix from the colorspace tag, so a tag that disagrees with the
            // conversion would shift this colour by more than 3.
            EXPECT_LE(Difference(frame.pixel(frame.width() / 2, frame.height() / 2), colour), 3) << name << bHd;
        }
    }
}

TEST_F(PictureExport, ProResKeepsToItsPublishedDataRate)
{
    // A busy firework, 4,000 soft sparks over the whole picture, at 1920 x 1080 and 30
    // frames per second: 422 HQ is published at 220 Mb/s for 29.97. (4444's alpha plane
    // is stored losslessly beside its rate control, and its published rate leaves it out.)
    CExportRequest request;
    request.target = Path("busy.mov").toStdString();
    request.format = EMovieFormat::ProRes;
    request.last = 1;
    request.width = 1920, request.height = 1080;
    request.rate = {30, 1};
    // A fixed seed makes the sparks the same on every run.
    std::mt19937 random(11);
    // Counts render calls, so the duration used below is that of the pictures actually encoded.
    int frames = 0;
    const auto render = [&](double, QImage& picture) {
        picture = QImage(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 4000; ++i) {
            painter.setBrush(QColor::fromRgb(static_cast<QRgb>(random()) | 0xFF000000u));
            painter.setOpacity(0.3 + (random() % 70) / 100.0);
            painter.drawEllipse(QPointF(random() % 1920, random() % 1080), 1.5 + random() % 5, 1.5 + random() % 5);
        }
        ++frames;
        return true;
    };
    std::string error;
    ASSERT_EQ(ExportMovie(doc, request, render, {}, error), EExportResult::Done) << error;
    // Bytes × 8 / 10^6 gives megabits; the count includes the container's own bytes.
    const double megabits = static_cast<double>(QFileInfo(QString::fromStdString(request.target)).size()) * 8 / 1e6;
    // 220 Mb/s at 29.97 scales to 220 × 30 / 29.97 ≈ 220.2 at 30 fps, with 25% headroom: about
    // 275.3 Mb/s.
    EXPECT_LE(megabits / (frames / 30.0), 1.25 * 220 * 30 / 29.97);
}

TEST_F(PictureExport, FailuresAndCancelsLeaveNothingBehind)
{
    // An older file under the target's name stays whole.
    const QString target = Path("movie.mp4");
    {
        QFile older(target);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    // Returns false once done reaches 3; Export passes this on as a cancel.
    const auto stopAtThree = [](int done, int) { return done < 3; };
    std::string error;
    // Every format is written to the same .mp4 name; after each cancel, the folder (hidden files
    // included) must hold only the older file.
    for (const EMovieFormat format : {EMovieFormat::Mp4, EMovieFormat::Swf, EMovieFormat::Lottie, EMovieFormat::DotLottie}) {
        EXPECT_EQ(Export(format, target, false, error, stopAtThree), EExportResult::Cancelled);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"movie.mp4"});
    }
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");

    // PNGs written before a cancel are taken away again; the folder stays, and a file of
    // the same name as a frame, which this export did not make, stays as it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pngs"));
    {
        QFile mine(Path("pngs/frame_00001.png"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    // The folder already holds frame_00001.png, a file this export did not write.
    EXPECT_EQ(Export(EMovieFormat::PngSequence, Path("pngs"), false, error, stopAtThree), EExportResult::Cancelled);
    EXPECT_EQ(QDir(Path("pngs")).entryList(QDir::Files | QDir::Hidden), QStringList {"frame_00001.png"});
    QFile mine(Path("pngs/frame_00001.png"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");

    // A target in no folder.
    for (const char* name : {"none/movie.gif", "none/movie.json"}) {
        // Both names have known extensions, so value() is present; the error is the system's
        // message for the missing folder.
        EXPECT_EQ(Export(MovieFormatOfTarget(name).value(), Path(name), false, error), EExportResult::Failed);
        EXPECT_EQ(error, "No such file or directory");
    }

    // A frame that cannot be rendered.
    CExportRequest request {.target = Path("fail.webp").toStdString(), .format = EMovieFormat::WebP, .last = 5};
    // Times 0 and 1 render; time 2 fails, so the export must stop at frame 2.
    const auto failAtTwo = [](double time, QImage& picture) {
        picture = QImage(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        return time < 2;
    };
    EXPECT_EQ(ExportMovie(doc, request, failAtTwo, {}, error), EExportResult::Failed);
    EXPECT_EQ(error, "cannot render frame 2");
    // No partial fail.webp may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"movie.mp4"});
}

TEST_F(PictureExport, ReplacedFilesKeepTheirPermissionsAndLinks)
{
    std::string error;
    const QString secret = Path("secret.gif");
    {
        QFile older(secret);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
        // Owner read and write only.
        older.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_EQ(Export(EMovieFormat::Gif, secret, false, error, {}, 0, 0), EExportResult::Done) << error;
    // The user bits are masked out because Qt reports them for the current user; what remains must
    // still be only the owner's.
    EXPECT_EQ(QFile(secret).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // More than the 5 bytes of "older" shows the GIF really replaced the file.
    EXPECT_GT(QFileInfo(secret).size(), 5);

    // The link target is relative, so it resolves to secret.gif in the same folder.
    ASSERT_TRUE(QFile::link("secret.gif", Path("linked.gif")));
    const qint64 oneFrame = QFileInfo(secret).size();
    ASSERT_EQ(Export(EMovieFormat::Gif, Path("linked.gif"), false, error, {}, 0, 5), EExportResult::Done) << error;
    // The link stays a link, so the export wrote through to the file it points at.
    EXPECT_TRUE(QFileInfo(Path("linked.gif")).isSymLink());
    EXPECT_GT(QFileInfo(secret).size(), oneFrame); // the link's file took the longer movie
}

TEST_F(PictureExport, NamesNearTheLimitAndSizesBeyondIt)
{
    // A name of 250 bytes: the temporary file's own name stays short.
    const QString name = QString(246, 'm') + ".gif";
    std::string error;
    EXPECT_EQ(Export(EMovieFormat::Gif, Path(name), false, error), EExportResult::Done) << error;
    // The export succeeded and left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});

    // Pictures beyond 8192 pixels a side are refused before any work.
    for (const int side : {8193, 16384}) {
        // Only the width grows, so the message reads side x 101.
        doc.m_nWidth = side;
        EXPECT_EQ(CheckExportRequest(doc, {.target = Path("big.mp4").toStdString(), .format = EMovieFormat::Mp4, .last = 0}),
                  "a movie of " + std::to_string(side) + "x" + std::to_string(kHeight)
                      + " pixels cannot be exported as pictures (at most 8192 each way)");
    }
    // A movie without frames says so, not "frames 0 to -1".
    doc.m_nWidth = kWidth;
    // A length of 0 is reported on its own, even with the request's last frame at 0.
    doc.m_nLength = 0;
    EXPECT_EQ(CheckExportRequest(doc, {.target = Path("none.gif").toStdString(), .format = EMovieFormat::Gif, .last = 0}),
              "the movie has no frames (its length is 0)");
}

TEST_F(PictureExport, LossyWebPIsSmallerThanLossless)
{
    // Many seeds on a flat background: the lossy movie may mix in lossless frames.
    doc.m_objects[0]->m_nSeedNumber = 600;
    // Each quality writes its own file from the same rendered frames, so only the quality setting
    // differs between the two sizes.
    const auto sizeOf = [this](int quality) {
        CExportRequest request {.target = Path(QString("q%1.webp").arg(quality)).toStdString(),
                                .format = EMovieFormat::WebP, .last = kFrames - 1, .quality = quality};
        std::string error;
        const auto render = [this](double time, QImage& picture) {
            picture = Render(time, false);
            return true;
        };
        EXPECT_EQ(ExportMovie(doc, request, render, {}, error), EExportResult::Done) << error;
        return QFileInfo(QString::fromStdString(request.target)).size();
    };
    EXPECT_LT(sizeOf(75), sizeOf(-1));
}

TEST(MovieFormat, TargetsNameTheirFormat)
{
    QTemporaryDir dir;
    // Extensions match case-insensitively. A name with no extension, or ending in a slash, means a
    // PNG folder, even for a folder that already exists. A .png name is a sprite sheet; an unknown
    // extension or an empty name gives no format.
    const std::pair<std::string, std::optional<EMovieFormat>> cases[] = {
        {"a.swf", EMovieFormat::Swf}, {"a.JSON", EMovieFormat::Lottie}, {"a.lottie", EMovieFormat::DotLottie},
        {"a.GIF", EMovieFormat::Gif},
        {"x/a.webp", EMovieFormat::WebP},
        {"a.Mp4", EMovieFormat::Mp4}, {"a.webm", EMovieFormat::WebM}, {"frames", EMovieFormat::PngSequence},
        {"frames.d/", EMovieFormat::PngSequence}, {dir.path().toStdString() + "/", EMovieFormat::PngSequence},
        {"a.apng", EMovieFormat::Apng}, {"a.MOV", EMovieFormat::ProRes}, {"a.png", EMovieFormat::SpriteSheet},
        {"a.avi", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [target, format] : cases)
        EXPECT_EQ(MovieFormatOfTarget(target), format) << target;
}

TEST_F(PictureExport, SpriteSheetsHoldEveryFrameWhereTheirDescriptionSays)
{
    // Frames 3 to 8 in a 3 x 2 grid; JSON read back independently of the writer.
    std::string error;
    ASSERT_EQ(Export(EMovieFormat::SpriteSheet, Path("sheet.png"), false, error, {}, 3, 8), EExportResult::Done)
        << error;
    const QImage sheet(Path("sheet.png"));
    QFile file(Path("sheet.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject description = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject meta = description["meta"].toObject();
    EXPECT_EQ(meta["image"].toString(), "sheet.png");
    EXPECT_EQ(meta["size"].toObject()["w"].toInt(), sheet.width());
    EXPECT_EQ(meta["size"].toObject()["h"].toInt(), sheet.height());
    // Cells sit between 2-pixel gaps: 3 × (151 + 2) + 2 = 461 wide and 2 × (101 + 2) + 2 = 208
    // high.
    EXPECT_EQ(sheet.size(), QSize(3 * (kWidth + 2) + 2, 2 * (kHeight + 2) + 2));
    // "to" counts cells within the sheet: six frames are 0 to 5, not movie frames 3 to 8.
    EXPECT_EQ(meta["frameTags"].toArray()[0].toObject()["to"].toInt(), 5);
    // The animation lists every frame in order.
    const QJsonObject frames = description["frames"].toObject();
    const QJsonArray movie = description["animations"]["movie"].toArray();
    ASSERT_EQ(frames.size(), 6);
    ASSERT_EQ(movie.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString name = movie[i].toString();
        // Keys and animation entries run 0 to 5 in order, whatever the movie frame numbers.
        EXPECT_EQ(name, QString::number(i));
        const QJsonObject frame = frames[name].toObject();
        const QJsonObject place = frame["frame"].toObject();
        EXPECT_EQ(frame["duration"].toInt(), 60);
        EXPECT_EQ(frame["sourceSize"].toObject()["w"].toInt(), kWidth);
        const QImage cell = sheet.copy(place["x"].toInt(), place["y"].toInt(), place["w"].toInt(), place["h"].toInt());
        // Cell i must be exactly movie frame 3 + i.
        EXPECT_EQ(cell.convertToFormat(QImage::Format_RGB32), Render(3 + i, false)) << i;
    }
    // Between the frames, the background.
    EXPECT_EQ(sheet.pixel(0, 0) & 0xFFFFFF, qRgb(20, 40, 90) & 0xFFFFFF);

    // A sheet beyond 16384 pixels a side is refused, saying what would fit.
    doc.m_nLength = 400;
    doc.m_nWidth = 1000;
    doc.m_nHeight = 800;
    const std::string problem = CheckExportRequest(
        doc, {.target = Path("huge.png").toStdString(), .format = EMovieFormat::SpriteSheet, .last = 399});
    // Twenty columns and rows of cells: 20 × 1002 + 2 = 20042 by 20 × 802 + 2 = 16042. Sixteen
    // columns fit (16 × 1002 + 2 = 16034), and 16 × 20 = 320 frames. At 817 wide, 20 × 819 + 2 =
    // 16382, and 653 keeps 1000:800, rounded down.
    EXPECT_EQ(problem, "a sprite sheet of 400 frames of 1000x800 pixels would be 20042x16042, beyond 16384 pixels "
                       "a side: 320 frames of this size fit, or these frames at 817x653 pixels");
}

TEST_F(PictureExport, LoopsFlowFromTheirLastFrameIntoTheirFirst)
{
    // A steady stream from a fixed point, looped over 20 of its 40 frames: seeds resting
    // in a small cluster (the same pixels however many still rest) fly out of the
    // picture within 20 frames.
    doc.DeleteAllObjects();
    CTxObject& stream = *doc.AddObjectFromPoints({{0, 0}, {0, 0.001}});
    stream.ClearSeeds();
    // k % 5 - 2 and k / 5 % 5 - 2 spread the 200 seeds over 5 × 5 offsets from -2 to 2 around
    // SHAPE_BIAS.
    for (std::uint32_t k = 0; k < 200; ++k)
        stream.AddSeed(SHAPE_BIAS + k % 5 - 2, SHAPE_BIAS + k / 5 % 5 - 2);
    stream.m_nSeedNumber = 200;
    stream.m_nSpringExplode = 4;
    stream.m_nExplode = 60;
    stream.m_nExplodeRange = 359;
    CExportRequest request {.target = Path("loop").toStdString(), .format = EMovieFormat::PngSequence, .first = 0,
                            .last = 39, .loopFrames = 20};
    const auto render = [&](double time, QImage& picture) {
        // The renderer is given the loop length and last frame, so one picture can show seeds from
        // more than one pass of the loop.
        renderer.RenderMovieFrame(doc, time, false, {request.loopFrames, request.last});
        return ReadMoviePicture(kWidth, kHeight, false, readBack, picture);
    };
    std::string error;
    ASSERT_EQ(ExportMovie(doc, request, render, {}, error), EExportResult::Done) << error;
    std::vector<QImage> frames;
    for (int f = 0; f < 20; ++f)
        frames.emplace_back(QImage(Path(QString("loop/frame_%1.png").arg(f, 5, 10, QChar('0')))).convertToFormat(QImage::Format_RGB32));
    // The loop length, not last, sets the frame count: 20 PNGs, 0 to 19.
    ASSERT_FALSE(QFile::exists(Path("loop/frame_00020.png")));
    double largestStep = 0;
    for (int f = 0; f + 1 < 20; ++f)
        largestStep = std::max(largestStep, MeanDifference(frames[f], frames[f + 1]));
    EXPECT_GT(largestStep, 0);
    // The step from the last frame back to the first is no larger than any step inside the loop,
    // so playing it in a cycle shows no jump.
    EXPECT_LE(MeanDifference(frames[19], frames[0]), largestStep);
    // Frame 0 already shows the stream under way: frame 20's seeds lie in it.
    EXPECT_GT(MeanDifference(frames[0], Render(0, false)), 1.0);

    // SWF and Lottie cannot draw two moments in one picture.
    request.format = EMovieFormat::Lottie;
    // The same loop request is refused for Lottie, since it would need two moments in one picture.
    EXPECT_NE(CheckExportRequest(doc, request).find("cannot: choose a picture format"), std::string::npos);
}
