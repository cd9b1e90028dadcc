// Lottie files as players see them: rlottie draws them next to the stage's movie frames,
// and an evaluator of Lottie's own interpolation reads their keys back.
#include "export/KeyframeFit.h"
#include "export/LottieMovie.h"
#include "export/LottieProperties.h"
#include "export/VectorPlan.h"
#include "model/DocumentFile.h"
#include "model/ObjectLook.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"
#include "support/EveryKindScene.h"
#include "support/RecordingReporter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <rlottie.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <zlib.h>

namespace {

// Loads a named sample from the samples folder into a fresh document. A failed load only records a
// non-fatal expectation, so the document is returned anyway and the test goes on with whatever was
// read.
std::unique_ptr<CTalvexDoc> LoadSample(const char* name)
{
    // A fresh reporter is used for each load, so messages from one sample never mix with
    // another's.
    auto doc = std::make_unique<CTalvexDoc>();
    CRecordingReporter reporter;
    EXPECT_EQ(LoadDocumentFile(*doc, QDir(TALVEX_SAMPLES_DIR).filePath(name).toStdString(), reporter),
              ELoadResult::Loaded);
    return doc;
}

// Builds the scene that holds one object of every kind, then gives it the requested stage size and
// a dark background.
std::unique_ptr<CTalvexDoc> EveryKind(int width, int height)
{
    auto doc = std::make_unique<CTalvexDoc>();
    BuildEveryKind(*doc);
    doc->m_nWidth = width;
    doc->m_nHeight = height;
    // The colour test keeps blue 60 from here and changes only red and green, then expects the
    // bytes 8, 10 and 60 back from the exported background.
    doc->m_byBgRed = 30;
    doc->m_byBgGreen = 20;
    doc->m_byBgBlue = 60;
    return doc;
}

// Seeds that have not left the path by the last frame ride it together.
std::unique_ptr<CTalvexDoc> RidersOnAPath()
{
    // A single object drawn from two points, with 300 seeds over 100 frames. The layer-sharing
    // test expects its seeds to fold into more than one layer but fewer than 300.
    auto doc = std::make_unique<CTalvexDoc>();
    doc->m_nLength = 100;
    doc->AddObjectFromPoints({{-250, -150}, {-200, 150}})->m_nSeedNumber = 300;
    return doc;
}

// Exports every frame from 0 through the last with no progress callback. On failure the error text
// is reported and an empty string comes back; it parses to an empty JSON object, which the
// callers' isEmpty and size checks then catch.
std::string Export(const CTalvexDoc& doc, bool bTransparent)
{
    std::string error;
    const auto json = BuildLottieMovie(doc, 0, doc.m_nLength - 1, bTransparent, {}, error);
    EXPECT_TRUE(json) << error;
    return json.value_or(std::string());
}

// A value of a Lottie property at frame t, as players interpolate it: between keys, the
// time share is mapped through the easing curve's x (solved here by bisection) to its y.
double Evaluate(const QJsonObject& property, double t)
{
    // Only the first component of an array value is read, so callers pass the separate x and y
    // position properties rather than a combined point.
    const auto number
        = [](const QJsonValue& value) { return value.isArray() ? value.toArray()[0].toDouble() : value.toDouble(); };
    // "a" set to 0 marks a static property whose "k" holds the value itself rather than a list of
    // keys.
    if (property["a"].toInt() == 0)
        return number(property["k"]);
    const QJsonArray keys = property["k"].toArray();
    // Before the first key the property holds that key's start value.
    if (t <= keys.first()["t"].toDouble())
        return number(keys.first()["s"]);
    // Scans for the first segment whose end key comes after t; segments that end at or before t
    // are skipped.
    for (qsizetype k = 0; k + 1 < keys.size(); ++k) {
        const QJsonObject key = keys[k].toObject(), next = keys[k + 1].toObject();
        const double t0 = key["t"].toDouble(), t1 = next["t"].toDouble();
        if (t >= t1)
            continue;
        const double v0 = number(key["s"]), v1 = number(next["s"]);
        // A hold key keeps its start value until the next key, with no easing.
        if (key["h"].toInt() == 1)
            return v0;
        // One coordinate of a cubic Bezier from 0 to 1 with control values p1 and p2; it is used
        // for x to find the curve parameter and for y to find the eased share.
        const auto bezier = [](double p1, double p2, double u) {
            return 3 * u * (1 - u) * (1 - u) * p1 + 3 * u * u * (1 - u) * p2 + u * u * u;
        };
        // Both easing handles of a segment are read from its starting key: "o" leaves this key and
        // "i" arrives at the next.
        const double x1 = number(key["o"].toObject()["x"]), y1 = number(key["o"].toObject()["y"]);
        const double x2 = number(key["i"].toObject()["x"]), y2 = number(key["i"].toObject()["y"]);
        // For example, t = 5 between keys at frames 0 and 20 gives a share of 0.25 of the
        // segment's time.
        const double share = (t - t0) / (t1 - t0);
        double low = 0, high = 1;
        // Sixty halvings narrow the parameter far below double precision. The bisection relies on
        // the curve's x growing with the parameter, which holds while both handle x values lie
        // within 0 to 1.
        for (int i = 0; i < 60; ++i)
            (bezier(x1, x2, (low + high) / 2) < share ? low : high) = (low + high) / 2;
        return v0 + (v1 - v0) * bezier(y1, y2, (low + high) / 2);
    }
    // Past the start of the last key, the last key's value holds.
    return number(keys.last()["s"]);
}

// rlottie's picture of frame `frame`, premultiplied like the stage's transparent frames.
QImage RenderWithPlayer(const std::string& json, int frame)
{
    // rlottie takes a cache key along with the data; folding the JSON's length into it keeps
    // different exports in one run from sharing a key in most cases.
    const auto animation = rlottie::Animation::loadFromData(json, "movie" + std::to_string(json.size()), "");
    // A file rlottie cannot parse gives a null image, which callers test through isNull or a size
    // check.
    if (!animation)
        return {};
    std::size_t width = 0, height = 0;
    animation->size(width, height);
    // The picture takes the size written in the file, not the document's, so the size assertions
    // compare what the player itself reads.
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    // rlottie draws onto whatever the surface holds, so it starts fully transparent.
    picture.fill(0);
    // The surface wraps the image's own pixels, with bytes per line as the stride, so rlottie
    // writes straight into the QImage.
    rlottie::Surface surface(reinterpret_cast<std::uint32_t*>(picture.bits()), width, height,
                             static_cast<std::size_t>(picture.bytesPerLine()));
    animation->renderSync(static_cast<std::size_t>(frame), surface);
    return picture;
}

// The stage's movie frames of a document, as exports render them.
class CStagePictures
{
public:
    // Creates a headless GL context of the document's size before the shared GL state and the
    // movie projection are set, since both act on the current context.
    CStagePictures(const CTalvexDoc& doc, bool bTransparent, EEdges edges = EEdges::Exact)
        : m_doc(doc), m_bTransparent(bTransparent)
    {
        m_renderer.SetEdges(edges);
        std::string error;
        m_gl = CHeadlessGl::Create(doc.m_nWidth, doc.m_nHeight, error);
        EXPECT_TRUE(m_gl) << error;
        CStageRenderer::InitGlState();
        CStageRenderer::UpdateMovieProjection(doc.m_nWidth, doc.m_nHeight);
    }

    // Renders one frame of the document and reads it back into a new image. The read-back buffer
    // is kept between calls and reused.
    QImage operator()(int frame)
    {
        m_renderer.RenderMovieFrame(m_doc, frame, m_bTransparent);
        QImage picture;
        EXPECT_TRUE(ReadMoviePicture(m_doc.m_nWidth, m_doc.m_nHeight, m_bTransparent, m_readBack, picture));
        return picture;
    }

private:
    // Held by reference, so the document must outlive this object.
    const CTalvexDoc& m_doc;
    bool m_bTransparent;
    // Members are destroyed in reverse order of declaration, so this context outlives the renderer
    // declared after it.
    std::unique_ptr<CHeadlessGl> m_gl;
    CStageRenderer m_renderer;
    std::vector<unsigned char> m_readBack;
};

struct CComparison
{
    double mean = 0;     // of the largest channel difference, alpha included
    double farShare = 0; // pixels off by more than anti-aliasing explains
};

// Walks the pixels of the first image, reading the same position in the second. The mean is the
// average over all pixels of each pixel's largest channel difference. For example, (10, 20, 30,
// 255) against (12, 20, 25, 250) differs by 5.
CComparison Compare(const QImage& a, const QImage& b)
{
    CComparison result;
    // Both images are premultiplied first, so transparent pixels compare as equal whatever colour
    // they hide.
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pa.height(); ++y) {
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            result.mean += d;
            // Counts pixels whose largest channel difference is more than 96 of 255; it becomes a
            // share after the division below.
            result.farShare += d > 96;
        }
    }
    const double pixels = static_cast<double>(pa.width()) * pa.height();
    result.mean /= pixels;
    result.farShare /= pixels;
    return result;
}

} // namespace

// Exports each scene and reads every seed's position keys back with the player's easing, then
// checks them frame by frame against the model's seed states. Outside a layer's frames the seed
// must lie off the stage. Seeds without a layer must stay off the stage, or share a placed seed's
// exact track.
TEST(LottieExport, KeysKeepEverySeedWithinAQuarterPixel)
{
    std::vector<std::unique_ptr<CTalvexDoc>> scenes;
    scenes.push_back(EveryKind(640, 480));
    scenes.push_back(RidersOnAPath());
    for (const char* sample : {"fireworks.tlvx", "snowfall.tlvx", "confetti.tlvx", "comet.tlvx", "text.tlvx"})
        scenes.push_back(LoadSample(sample));
    for (const auto& scene : scenes) {
        const QJsonObject movie = QJsonDocument::fromJson(QByteArray::fromStdString(Export(*scene, false))).object();
        // Spawned bursts are objects of their own in the file.
        const std::unique_ptr<CTalvexDoc> bursts = BurstsAsObjects(*scene, scene->m_nLength - 1);
        // When the burst expansion yields a document, it is what the export wrote, so the model
        // positions are read from it instead of the scene.
        const CTalvexDoc* doc = bursts ? bursts.get() : scene.get();
        ASSERT_FALSE(movie.isEmpty());
        // The file runs at 50/3 frames per second, about 16.67, and its out point equals the
        // document's length.
        EXPECT_DOUBLE_EQ(movie["fr"].toDouble(), 50.0 / 3);
        EXPECT_EQ(movie["op"].toInt(), doc->m_nLength);
        // Model coordinates centre on the stage with y up, while Lottie's origin is the top-left
        // corner with y down. On a 640 by 480 stage, a seed at (100, 50) stands at (420, 190) in
        // the file.
        const double halfWidth = doc->m_nWidth * 0.5, halfHeight = doc->m_nHeight * 0.5;
        double farthest = 0, farthestTurn = 0;
        int layers = 0, turnedFrames = 0;
        for (std::size_t o = 0; o < doc->m_objects.size(); ++o) {
            const CTxObject& object = *doc->m_objects[o];
            QJsonArray seeds;
            // The asset whose id is "s" followed by the object's index holds that object's seed
            // layers.
            for (const QJsonValue& asset : movie["assets"].toArray()) {
                if (asset["id"].toString() == "s" + QString::number(o))
                    seeds = asset["layers"].toArray();
            }
            // Seed states are gathered for every frame up front, so both the layer checks and the
            // track comparison below read the same numbers.
            std::vector<CSeedStates> states(static_cast<std::size_t>(doc->m_nLength));
            std::vector<std::vector<double>> xs(states.size()), ys(states.size());
            for (std::size_t f = 0; f < xs.size(); ++f) {
                object.GetSeedStates(static_cast<int>(f), states[f]);
                xs[f] = states[f].m_x;
                ys[f] = states[f].m_y;
            }
            std::vector<bool> placed(static_cast<std::size_t>(object.GetDrawnSeedCount()));
            for (const QJsonValue& value : seeds) {
                const QJsonObject layer = value.toObject();
                // Trail copies follow their seed's layer, its keys later by their delay.
                const int copy = (layer["ind"].toInt() - 1) / object.GetDrawnSeedCount();
                const int seed = (layer["ind"].toInt() - 1) % object.GetDrawnSeedCount();
                ASSERT_TRUE(seed >= 0 && copy <= CObjectLook::Of(object).trailCopies);
                // Only trail copies start late: a positive start time marks a copy, never an
                // original seed.
                EXPECT_EQ(layer["st"].toDouble() > 0, copy > 0);
                if (copy > 0)
                    continue;
                placed[static_cast<std::size_t>(seed)] = true;
                const QJsonObject transform = layer["ks"].toObject();
                const QJsonObject position = transform["p"].toObject();
                const QJsonArray anchor = transform["a"].toObject()["k"].toArray();
                const int ip = layer["ip"].toInt(), op = layer["op"].toInt();
                for (int f = 0; f < doc->m_nLength; ++f) {
                    const double x = xs[static_cast<std::size_t>(f)][static_cast<std::size_t>(seed)] + halfWidth;
                    const double y = halfHeight - ys[static_cast<std::size_t>(f)][static_cast<std::size_t>(seed)];
                    if (f >= ip && f < op) {
                        const double off = std::hypot(Evaluate(position["x"].toObject(), f) - x,
                                                      Evaluate(position["y"].toObject(), f) - y);
                        farthest = std::max(farthest, off);
                        // A seed's own turn, clockwise in the file, moves the look's
                        // farthest point (less than half the layer's side) as little.
                        const CSeedStates& seedStates = states[static_cast<std::size_t>(f)];
                        const auto k = static_cast<std::size_t>(seed);
                        if (!seedStates.IsUniform()) {
                            // The reach is half the layer's width less 3, so the arc length below
                            // bounds how far the look's outer point drifts from a turning error. A
                            // 1 degree error on a 40-wide layer moves it by about 0.30 pixels.
                            const double reach = layer["w"].toDouble() / 2 - 3;
                            const double turn
                                = std::remainder(Evaluate(transform["r"].toObject(), f) + seedStates.m_angle[k], 360);
                            farthestTurn = std::max(farthestTurn, std::abs(turn) * 3.14159265358979 / 180 * reach);
                            ++turnedFrames;
                        }
                        continue;
                    }
                    // Outside the layer's frames nothing of the seed can show.
                    const double left = x - anchor[0].toDouble(), top = y - anchor[1].toDouble();
                    EXPECT_TRUE(left + layer["w"].toDouble() <= 0 || left >= doc->m_nWidth
                                || top + layer["h"].toDouble() <= 0 || top >= doc->m_nHeight)
                        << "seed " << seed << " frame " << f;
                }
                ++layers;
            }
            // A seed without a layer never stands in the movie, or stands exactly where a
            // placed seed of its vector object stands in every frame.
            const auto track = [&](std::size_t seed) {
                std::vector<double> xy;
                for (std::size_t f = 0; f < xs.size(); ++f)
                    xy.insert(xy.end(), {xs[f][seed], ys[f][seed]});
                return xy;
            };
            std::set<std::vector<double>> placedTracks;
            for (std::size_t seed = 0; seed < placed.size(); ++seed) {
                if (placed[seed])
                    placedTracks.insert(track(seed));
            }
            for (std::size_t seed = 0; seed < placed.size(); ++seed) {
                // A vector object may leave out seeds whose track exactly repeats a placed seed's,
                // since a layer drawn once shows both.
                if (placed[seed] || (object.m_bVectorSeed && placedTracks.count(track(seed))))
                    continue;
                for (std::size_t f = 0; f < xs.size(); ++f)
                    EXPECT_TRUE(std::abs(xs[f][seed]) > halfWidth || std::abs(ys[f][seed]) > halfHeight);
            }
        }
        EXPECT_GT(layers, 0);
        // Bounds hold over every seed of a scene, so a single stray frame fails the scene.
        EXPECT_LE(farthest, kLottiePositionTolerance);
        EXPECT_LE(farthestTurn, kLottiePositionTolerance);
        // Turned frames are expected only for a scene of three objects whose first carries a spin
        // setting in its reserved text; more than 1000 must be counted there.
        const bool bTurning
            = doc->m_objects.size() == 3 && doc->m_objects[0]->m_strReserved.find("spin") != std::string::npos;
        if (bTurning) {
            EXPECT_GT(turnedFrames, 1000) << "confetti turns";
        }
    }
}

TEST(LottieExport, APlayerDrawsWhatTheStageDraws)
{
    // Each case pairs a document with its transparency and the stage's edge mode. All cases but
    // the single spinning picture compare against smooth edges.
    struct Case
    {
        const char* name;
        std::unique_ptr<CTalvexDoc> doc;
        bool bTransparent;
        // The default stage, but for a picture magnified six times, whose outer texels
        // the smooth stage fades into the clear around it where players hold them.
        EEdges edges = EEdges::Smooth;
    };
    std::vector<Case> cases;
    cases.push_back({"every kind", EveryKind(640, 480), false});
    cases.push_back({"transparent", EveryKind(640, 480), true});
    cases.push_back({"odd size", LoadSample("confetti.tlvx"), false});
    // An odd stage size, set after loading, checks that the export and the player keep sizes that
    // do not divide evenly.
    cases.back().doc->m_nWidth = 333;
    cases.back().doc->m_nHeight = 247;
    cases.push_back({"sparkles", LoadSample("sparkles.tlvx"), false});
    cases.push_back({"riders sharing layers", RidersOnAPath(), false});
    // Snow that drifts in a noise field, hangs and twinkles (each seed's layer opacity).
    cases.push_back({"stirred snow", LoadSample("snowfall.tlvx"), false});
    // Each object's extensions are read, changed and written back as a whole, so settings they
    // already held are kept.
    for (const auto& object : cases.back().doc->m_objects) {
        CObjectExtensions extensions = object->GetExtensions();
        for (const auto& [key, value] : {std::pair {"turb", "8"}, {"turbscale", "60"}, {"twinkle", "60"}, {"drag", "5"}})
            extensions.Set(key, value);
        object->SetExtensions(extensions);
    }
    // Pictures that turn about their middles: every kind, and one large picture alone.
    cases.push_back({"spinning pictures", EveryKind(640, 480), false});
    for (const auto& object : cases.back().doc->m_objects) {
        if (!object->m_bVectorSeed)
            object->m_strReserved = "talvex:1;spin=12";
    }
    // One opaque white 8 by 8 picture, scaled to 120 with no gravity, seen alone on a black 100 by
    // 100 stage over 20 frames while it spins.
    cases.push_back({"one spinning picture", std::make_unique<CTalvexDoc>(), false, EEdges::Exact});
    {
        CTalvexDoc& doc = *cases.back().doc;
        doc.m_nWidth = doc.m_nHeight = 100;
        doc.m_byBgRed = doc.m_byBgGreen = doc.m_byBgBlue = 0;
        doc.m_nLength = 20;
        // The object's seeds are cleared and replaced by a single seed, so only one picture is
        // drawn.
        CTxObject& picture = *doc.AddObjectFromPoints({{-24, 24}, {-23.999, 24}});
        picture.ClearSeeds();
        picture.AddSeed(SHAPE_BIAS, SHAPE_BIAS);
        picture.m_nSeedNumber = 1;
        picture.m_nGravity = 0;
        for (auto& segment : picture.m_segments)
            segment->m_nScaleX = segment->m_nScaleY = 120;
        picture.m_bVectorSeed = 0;
        picture.m_nImageSize = 8;
        // Every byte is 255, so the picture is opaque white whatever the channel order.
        picture.m_pImageBits.assign(8 * 8 * 4, 255);
        picture.m_strReserved = "talvex:1;spin=37";
    }
    // Halos behind every seed: radial gradient fills.
    cases.push_back({"glowing sparkles", LoadSample("sparkles.tlvx"), false});
    for (const auto& object : cases.back().doc->m_objects) {
        CObjectExtensions extensions = object->GetExtensions();
        extensions.Set("glow", "300");
        extensions.Set("glowalpha", "60");
        object->SetExtensions(extensions);
    }
    // Sparks that cool by their own age and fly at speeds of their own (not added up:
    // the player ignores blend modes), launched over many frames.
    cases.push_back({"ageing sparks", LoadSample("fireworks.tlvx"), false});
    for (const auto& object : cases.back().doc->m_objects) {
        CObjectExtensions extensions = object->GetExtensions();
        extensions.Set("blend", "normal");
        object->SetExtensions(extensions);
        object->m_nSpringExplode = 8;
    }

    // Against the smooth stage (the default): edges of small seeds, drawn as outlines by
    // the player and as discs or masks by the stage, make up most of what differs.
    constexpr double kMeanBound = 6.0;       // of 255, the largest channel's difference
    constexpr double kFarShareBound = 0.015; // pixels off by more than 96
    for (const Case& c : cases) {
        const CTalvexDoc& doc = *c.doc;
        CStagePictures stage(doc, c.bTransparent, c.edges);
        const std::string json = Export(doc, c.bTransparent);
        // Frames at one fifth, one half and four fifths of the length; for a length of 100 these
        // are 20, 50 and 80.
        for (const int frame : {doc.m_nLength / 5, doc.m_nLength / 2, doc.m_nLength * 4 / 5}) {
            const QImage played = RenderWithPlayer(json, frame);
            ASSERT_EQ(played.size(), QSize(doc.m_nWidth, doc.m_nHeight)) << c.name;
            const CComparison own = Compare(played, stage(frame));
            EXPECT_LE(own.mean, kMeanBound) << c.name << " frame " << frame;
            EXPECT_LE(own.farShare, kFarShareBound) << c.name << " frame " << frame;
            // Closer to its own frame than to its neighbours.
            for (const int neighbour : {frame - 1, frame + 1})
                EXPECT_LT(own.mean, Compare(played, stage(neighbour)).mean) << c.name << " frame " << frame;
        }
        if (c.bTransparent) {
            // A transparent export leaves the top-left corner of frame 0 clear.
            EXPECT_EQ(qAlpha(RenderWithPlayer(json, 0).pixel(0, 0)), 0);
        }
        // Only the glowing sparkles case begins with 'g', and its halos must be written as
        // gradient fills.
        if (c.name[0] == 'g') {
            EXPECT_NE(json.find("\"ty\":\"gf\""), std::string::npos);
        }
        // Only the ageing sparks case begins with 'a'.
        if (c.name[0] == 'a') { // each group of seeds launched together has a look of its own
            EXPECT_NE(json.find("\"id\":\"l4g19\""), std::string::npos) << "the first burst's";
        }
    }
}

// Checks overlapping translucent puffs and an object hidden before its start against the smooth
// stage, with a tighter mean bound than the other comparisons.
TEST(LottieExport, RlottiePlaysTranslucentAndLateObjectsAsTheSmoothStage)
{
    // Smoke's translucent puffs add up where they overlap; the Logo reveal's burst is
    // hidden before its start, and rlottie, played in order from frame 0, must still
    // show it when its time comes.
    constexpr double kMeanBound = 1.5;
    const struct
    {
        const char* sample;
        std::vector<int> frames;
        bool bInOrder;
    } cases[] = {{"smoke.tlvx", {40, 100, 140}, false}, {"logo.tlvx", {113}, true}};
    // For smoke each listed frame is rendered directly. For the Logo reveal every frame from 0 up
    // to the listed one is played on the same animation, as a player would run it.
    for (const auto& c : cases) {
        const auto doc = LoadSample(c.sample);
        CStagePictures stage(*doc, false, EEdges::Smooth);
        const std::string json = Export(*doc, false);
        const auto animation = rlottie::Animation::loadFromData(json, c.sample, "");
        ASSERT_TRUE(animation);
        // One image and surface serve every frame, so each render starts from a cleared image.
        QImage played(doc->m_nWidth, doc->m_nHeight, QImage::Format_ARGB32_Premultiplied);
        rlottie::Surface surface(reinterpret_cast<std::uint32_t*>(played.bits()), played.width(), played.height(),
                                 static_cast<std::size_t>(played.bytesPerLine()));
        for (const int frame : c.frames) {
            for (int f = c.bInOrder ? 0 : frame; f <= frame; ++f) {
                // rlottie draws over the surface's pixels, so each frame is cleared first.
                played.fill(0);
                animation->renderSync(static_cast<std::size_t>(f), surface);
            }
            EXPECT_LE(Compare(played, stage(frame)).mean, kMeanBound) << c.sample << " frame " << frame;
        }
    }
}

// Writes a minimal Lottie file by hand: one shape layer holding two groups, each a 10 by 10 white
// square whose keyed position moves in x from 50 to 250 over 20 frames. The two squares differ
// only in their easing, and one easing table serves both, so the curves must stay apart in the
// file.
TEST(LottieExport, CurvesThatPrintAlikeStayApartInRlottie)
{
    // Two squares ease in x with curves whose handles print alike to two decimals, cut
    // to 19 characters ("0.67_-12.34_0.33_0." for both): rlottie would ease the second
    // with the first's curve.
    constexpr int kSize = 240;
    std::ostringstream out;
    CJsonWriter json(out);
    // One table serves both squares' properties, which is where two curves that print alike could
    // merge.
    CLottieEasings easings;
    const double outY[] = {0.05, 0.95};
    std::vector<std::vector<CKeyframe>> keys;
    json.BeginObject();
    json.Field("v", std::string("5.7.0"));
    for (const auto& [key, value] : {std::pair {"ip", 0}, {"op", 20}, {"w", kSize}, {"h", kSize}})
        json.Field(key, value);
    json.Field("fr", 25);
    json.Key("layers");
    json.BeginArray();
    json.BeginObject();
    json.Field("ty", 4);
    json.Field("ip", 0);
    json.Field("op", 20);
    json.Field("st", 0);
    json.Key("ks");
    json.BeginObject();
    json.EndObject();
    json.Key("shapes");
    json.BeginArray();
    for (std::size_t square = 0; square < 2; ++square) {
        // The squares differ only in the third field, 0.05 for the first and 0.95 for the second.
        // Their rows, 60 and 180, keep them apart on the 240 by 240 canvas.
        CKeyframe from {0, {50, 60.0 + 120 * square}, {outY[square], outY[square]}, {-12.34, -12.34}};
        CKeyframe to {20, {250, 60.0 + 120 * square}, {0, 0}, {1, 1}};
        keys.push_back({from, to});
        json.BeginObject();
        json.Field("ty", std::string("gr"));
        json.Key("it");
        json.BeginArray();
        json.BeginObject();
        json.Field("ty", std::string("rc"));
        WriteLottieProperty(json, easings, "p", {keys.back(), 0, 2, 2});
        WriteLottieStatic(json, "s", {10, 10});
        WriteLottieStatic(json, "r", {0});
        json.EndObject();
        json.BeginObject();
        json.Field("ty", std::string("fl"));
        WriteLottieStatic(json, "c", {1, 1, 1, 1});
        WriteLottieStatic(json, "o", {100});
        json.EndObject();
        json.BeginObject();
        json.Field("ty", std::string("tr"));
        json.EndObject();
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndArray();
    json.EndObject();

    const QJsonDocument written = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()));
    const QJsonArray groups = written["layers"][0]["shapes"].toArray();
    constexpr int kFrame = 1;
    // Frame 1 is early in the segment, where the two easings differ most clearly.
    const QImage played = RenderWithPlayer(out.str(), kFrame);
    ASSERT_FALSE(played.isNull());
    for (qsizetype square = 0; square < 2; ++square) {
        const QJsonObject position = groups[square]["it"][0]["p"].toObject();
        // Where the square's middle stands, by its columns' coverage along its row.
        const int row = 60 + 120 * static_cast<int>(square);
        double weight = 0, sum = 0;
        // The alpha-weighted mean of column centres gives the square's middle. A square fully
        // covering columns 45 to 54 has a middle at 50.0.
        for (int x = 0; x < kSize; ++x) {
            weight += qAlpha(played.pixel(x, row));
            sum += qAlpha(played.pixel(x, row)) * (x + 0.5);
        }
        ASSERT_GT(weight, 0) << square;
        // Each square must stand where its own keys say, within a pixel, which fails if rlottie
        // eased it with the other square's curve.
        EXPECT_NEAR(sum / weight, Evaluate(position, kFrame), 1.0) << square;
    }
    // The evaluated keys must themselves differ by about 24.4 pixels at frame 1, so the check
    // above can tell the two curves apart.
    EXPECT_NEAR(Evaluate(groups[0]["it"][0]["p"].toObject(), kFrame)
                    - Evaluate(groups[1]["it"][0]["p"].toObject(), kFrame),
                -24.4, 0.5)
        << "the curves differ by this much at frame 1";
}

TEST(LottieExport, SeedsThatRideTogetherShareALayer)
{
    // 300 seeds share one path, so they should fold into some layers shared by several seeds
    // rather than one layer each.
    const auto doc = RidersOnAPath();
    const QJsonObject movie = QJsonDocument::fromJson(QByteArray::fromStdString(Export(*doc, false))).object();
    const QJsonArray assets = movie["assets"].toArray();
    const auto seeds = std::find_if(assets.begin(), assets.end(), [](const QJsonValue& asset) {
        return asset["id"].toString() == "s0";
    });
    ASSERT_NE(seeds, assets.end());
    const qsizetype layers = seeds->toObject()["layers"].toArray().size();
    EXPECT_GT(layers, 1);
    EXPECT_LT(layers, 300);
}

TEST(LottieExport, RefusesWhatItCannotHoldAndStopsWhenAsked)
{
    // A start frame past the end frame must be refused with an error message.
    const auto doc = EveryKind(200, 100);
    std::string error;
    EXPECT_FALSE(BuildLottieMovie(*doc, 5, 4, false, {}, error));
    EXPECT_FALSE(error.empty());
    // A width of 0 must be refused, and the message must give the size as it stands: 0 by 100.
    doc->m_nWidth = 0;
    EXPECT_FALSE(BuildLottieMovie(*doc, 0, 4, false, {}, error));
    EXPECT_NE(error.find("0x100"), std::string::npos);
    // The width is restored so that the stop and count checks below export a valid document.
    doc->m_nWidth = 200;
    // A stop is heard after the first seed, not after hundreds (a cancel ends at once).
    int calls = 0;
    const auto stop = [&calls](int, int) {
        ++calls;
        return false;
    };
    // The callback returns false at its first call, so the export must stop at once and fail. The
    // error was left set by the previous call, so the empty check also shows that a stop clears
    // it.
    EXPECT_FALSE(BuildLottieMovie(*doc, 0, 40, false, stop, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(calls, 1);
    int seedsSeen = 0;
    // Returns true at every call, so the export runs to the end; the counter counts the calls.
    const auto count = [&seedsSeen](int, int) { return ++seedsSeen > 0; };
    ASSERT_TRUE(BuildLottieMovie(*doc, 0, 40, false, count, error));
    // Calls come per seed, not per frame, so more than 40 are seen over 41 frames.
    EXPECT_GT(seedsSeen, 40); // every seed reports, whatever the frames
}

TEST(KeyframeFit, ACubicOfTheFrameTakesOneSegment)
{
    struct Case
    {
        const char* name;
        double (*value)(double t);
        std::size_t keys;
    };
    // The expected key counts: a constant takes one key, and a line, a quadratic and a cubic each
    // take two keys, that is, a single eased segment.
    const Case cases[] = {
        {"constant", [](double) { return 12.5; }, 1},
        {"line", [](double t) { return 4 - 3 * t; }, 2},
        {"drop", [](double t) { return 10 + 2 * t + 0.35 * t * t; }, 2},
        {"cubic", [](double t) { return 0.002 * t * t * t - 0.3 * t * t + t; }, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> samples;
        for (int t = 0; t <= 90; ++t)
            samples.push_back(c.value(t));
        // Samples start at frame 10, so the keys span frames 10 to 100 for 91 samples.
        const auto keys = FitKeyframes(samples, 1, 10, {});
        ASSERT_EQ(keys.size(), c.keys) << c.name;
        EXPECT_EQ(keys.front().frame, 10);
        EXPECT_EQ(keys.back().frame, c.keys == 1 ? 10 : 100) << c.name;
    }

    // A square-root spread takes more, each frame within the tolerance.
    std::vector<double> samples;
    for (int t = 0; t <= 200; ++t)
        samples.push_back(300 * std::sqrt(t) + t);
    // The square root bends too sharply near 0 for one segment, so between 3 and 11 keys are
    // expected.
    const auto keys = FitKeyframes(samples, 1, 0, {});
    EXPECT_GT(keys.size(), 2u);
    EXPECT_LT(keys.size(), 12u);
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        // Every frame of each segment, both ends included, is eased back and must lie within 0.25
        // of its sample.
        for (int f = keys[k].frame; f <= keys[k + 1].frame; ++f) {
            const double share = static_cast<double>(f - keys[k].frame) / (keys[k + 1].frame - keys[k].frame);
            EXPECT_NEAR(EaseBetween(keys[k], keys[k + 1], 0, share), samples[static_cast<std::size_t>(f)], 0.25) << f;
        }
    }
}

TEST(LottieExport, TranslucentSeedsCarryTheirAlphaAndColoursMapBackToTheirBytes)
{
    // Overlapping translucent seeds add up, as on the smooth stage: the alpha is the seed
    // shape's fill opacity, and no layer is a matte (rlottie would show a matted layer
    // only from the frame playback began in).
    auto doc = EveryKind(320, 240);
    // Thirty frames keep the export short; red and green are changed for the colour check at the
    // end.
    doc->m_nLength = 30;
    doc->m_byBgRed = 8;
    doc->m_byBgGreen = 10;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(Export(*doc, false)));
    const QJsonArray layers = json["layers"].toArray();
    for (const QJsonValue layer : layers) {
        // No layer may be a matte or be matted, and no layer carries its own opacity, so
        // translucency comes only from the seed shapes' fills.
        EXPECT_FALSE(layer.toObject().contains("tt"));
        EXPECT_FALSE(layer.toObject().contains("td"));
        EXPECT_FALSE(layer.toObject()["ks"].toObject().contains("o"));
    }
    for (const QJsonValue asset : json["assets"].toArray()) {
        if (asset["id"].toString() != "l0")
            continue;
        const QJsonArray items = asset["layers"][0]["shapes"][0]["it"].toArray();
        // The fill is the second-to-last item of the first seed layer's group, ahead of the
        // group's transform.
        const QJsonObject fill = items[items.size() - 2].toObject();
        EXPECT_EQ(fill["ty"].toString(), "fl");
        // An alpha byte of 150 is written as a percentage: 150 * 100 / 255, about 58.82.
        EXPECT_NEAR(fill["o"]["k"].toDouble(), 150 * 100.0 / 255, 0.01);
    }

    // Colours come back as their bytes whether a player rounds down or to the nearest.
    const QJsonArray background = layers.last().toObject()["shapes"].toArray()[1].toObject()["c"].toObject()["k"].toArray();
    const int bytes[] = {8, 10, 60};
    for (int c = 0; c < 3; ++c) {
        // Each channel must give back its byte both when multiplied by 255 and floored, and when
        // rounded to the nearest.
        EXPECT_EQ(static_cast<int>(std::floor(background[c].toDouble() * 255)), bytes[c]) << c;
        EXPECT_EQ(std::lround(background[c].toDouble() * 255), bytes[c]) << c;
    }
    for (int byte = 0; byte < 256; ++byte) {
        // Every byte, as written to four decimals, must survive both readings. For example, a
        // written 0.5020 times 255 is 128.01, which floors and rounds to 128.
        const double written = std::round(LottieColor(byte) * 1e4) / 1e4; // as written, 4 decimals
        EXPECT_EQ(static_cast<int>(std::floor(written * 255)), byte);
        EXPECT_EQ(std::lround(written * 255), byte);
    }
}

TEST(LottieExport, DotLottieZipsTheAnimationWithItsManifest)
{
    const auto doc = EveryKind(640, 480);
    doc->m_nLength = 40;
    const std::string json = Export(*doc, true);
    std::string error;
    // The packing must hold exactly two files, the animation and its manifest, and compress well.
    const auto zip = PackDotLottie(json, error);
    ASSERT_TRUE(zip) << error;

    // Read back through the central directory, as unzip does.
    const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>((*zip)[at] | (*zip)[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GE(zip->size(), 22u);
    // With no archive comment, the 22-byte end-of-central-directory record is the last thing in
    // the file.
    const std::size_t end = zip->size() - 22;
    ASSERT_EQ(u32(end), 0x06054b50u);
    std::map<std::string, std::string> files;
    // Offset 16 of the end record holds where the central directory begins, and offset 10 holds
    // how many entries it lists.
    std::size_t entry = u32(end + 16);
    for (std::size_t i = 0; i < u16(end + 10); ++i) {
        ASSERT_EQ(u32(entry), 0x02014b50u);
        // Each central entry gives the compressed size at offset 20, the full size at 24 and the
        // name length at 28; the name follows its 46-byte fixed part.
        const std::size_t packed = u32(entry + 20), size = u32(entry + 24), nameLength = u16(entry + 28);
        const std::string name(zip->begin() + static_cast<std::ptrdiff_t>(entry + 46),
                               zip->begin() + static_cast<std::ptrdiff_t>(entry + 46 + nameLength));
        const std::size_t local = u32(entry + 42);
        ASSERT_EQ(u32(local), 0x04034b50u);
        // The data follows the 30-byte local header plus its own name and extra fields, whose
        // lengths sit at offsets 26 and 28 of that header.
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        std::string bytes(size, '\0');
        z_stream stream {};
        // Negative window bits ask zlib for raw deflate with no wrapper, the form ZIP stores.
        ASSERT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
        stream.next_in = const_cast<Bytef*>(zip->data() + data);
        stream.avail_in = static_cast<uInt>(packed);
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
        stream.avail_out = static_cast<uInt>(size);
        EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << name;
        inflateEnd(&stream);
        // The inflated bytes must match the CRC-32 kept at offset 16 of the central entry.
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size)), u32(entry + 16))
            << name;
        files[name] = bytes;
        // Steps past the fixed part, the name, the extra field and the comment to reach the next
        // entry.
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["a/movie.json"], json);
    const QJsonObject manifest = QJsonDocument::fromJson(QByteArray::fromStdString(files["manifest.json"])).object();
    EXPECT_EQ(manifest["version"].toString(), "2"); // the layout current players read natively
    EXPECT_EQ(manifest["animations"].toArray()[0].toObject()["id"].toString(), "movie");
    // The packed file must be less than a quarter of the JSON's size, so the files are compressed,
    // not stored.
    EXPECT_LT(zip->size(), json.size() / 4);
}

TEST(LottieExport, CarriesBlendTintAndHiddenBeforeStart)
{
    // A picture of four colours and alphas, tinted from gold to a fading orange; a
    // vector object that glows (add) and appears at frame 5.
    CTalvexDoc doc;
    doc.m_nWidth = doc.m_nHeight = 200;
    doc.m_nLength = 40;
    doc.m_byBgRed = 20;
    doc.m_byBgGreen = 10;
    doc.m_byBgBlue = 40;
    CTxObject& sparks = *doc.AddObjectFromPoints({{-60, 40}, {60, -40}});
    // A 2 by 2 picture of four texels with differing colours and alphas stands in for vector
    // seeds.
    sparks.m_bVectorSeed = 0;
    sparks.m_nImageSize = 2;
    sparks.m_pImageBits = {255, 255, 255, 255, 200, 255, 100, 255, 255, 255, 255, 128, 100, 200, 255, 255};
    // The first segment lasts 30 frames, which the test frames 2, 15, 29 and 35 fall on both sides
    // of.
    sparks.m_segments[0]->m_nFrames = 30;
    const std::uint8_t colors[2][4] = {{255, 210, 60, 255}, {255, 90, 20, 70}};
    for (int r = 0; r < 2; ++r) {
        CTxSegInfo& record = *sparks.m_segments[static_cast<std::size_t>(r)];
        record.m_byRed = colors[r][0];
        record.m_byGreen = colors[r][1];
        record.m_byBlue = colors[r][2];
        record.m_byAlpha = colors[r][3];
        record.m_nScaleX = record.m_nScaleY = 40;
    }
    // The frame path is rebuilt after the segments change, so the edits take effect.
    sparks.RebuildFramePath();
    // Fails at once when an extension key or value is not accepted.
    const auto set = [](CTxObject& object, const char* key, const char* value) {
        CObjectExtensions extensions = object.GetExtensions();
        ASSERT_TRUE(extensions.Set(key, value));
        object.SetExtensions(extensions);
    };
    // The tint as a player shows it (rlottie ignores blend modes: the glow comes later).
    const std::string untinted = Export(doc, false);
    set(sparks, "tint", "1");
    const std::string tintedOnly = Export(doc, false);
    // Both smooth the picture.
    CStagePictures stage(doc, false, EEdges::Smooth);
    for (const int frame : {2, 15, 29, 35}) {
        const QImage played = RenderWithPlayer(tintedOnly, frame);
        ASSERT_FALSE(played.isNull());
        const QImage own = stage(frame);
        const CComparison tinted = Compare(played, own);
        EXPECT_LE(tinted.mean, 6.0) << frame;
        EXPECT_LT(tinted.mean, Compare(RenderWithPlayer(untinted, frame), own).mean) << frame;
    }

    // The glow is the second object, so its seed layers sit in asset "s1".
    CTxObject& glow = *doc.AddObjectFromPoints({{0, -60}, {0, 60}});
    glow.m_nStartFrame = 5;
    set(glow, "blend", "add");
    set(glow, "before", "hide");
    const std::string json = Export(doc, false);

    // The glow's layers screen (the nearest lottie-web draws to add), from its start
    // frame on.
    const QJsonDocument file = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    for (const QJsonValue layer : file["layers"].toArray()) {
        if (layer["refId"].toString() == "s1") {
            // Blend mode 2 is screen; only layers referring to the glow's seeds carry a blend
            // mode, and they start at its start frame, 5.
            EXPECT_EQ(layer["bm"].toInt(), 2);
            EXPECT_EQ(layer["ip"].toInt(), 5);
        } else {
            EXPECT_FALSE(layer.toObject().contains("bm"));
        }
    }
    for (const QJsonValue asset : file["assets"].toArray()) {
        if (asset["id"].toString() != "s1")
            continue;
        // Every seed layer inside the glow's asset carries the same blend mode.
        for (const QJsonValue seed : asset["layers"].toArray())
            EXPECT_EQ(seed["bm"].toInt(), 2);
    }
}

TEST(LottieExport, APictureTurnsAboutItsMiddle)
{
    // A turning picture's layer stands at the picture's middle, about which it turns; the
    // look centres the picture on the layer's anchor.
    CTalvexDoc doc;
    doc.m_nLength = 12;
    // Six seeds of a 2 by 2 white picture with spin and size variation set, over 12 frames.
    CTxObject& object = *doc.AddObjectFromPoints({{-50, 0}, {50, 20}});
    object.m_nSeedNumber = 6;
    object.m_bVectorSeed = 0;
    object.m_nImageSize = 2;
    object.m_pImageBits.assign(2 * 2 * 4, 255);
    object.m_strReserved = "talvex:1;spin=25;sizevar=30";
    const QJsonObject movie = QJsonDocument::fromJson(QByteArray::fromStdString(Export(doc, false))).object();
    ASSERT_FALSE(movie.isEmpty());
    int checked = 0;
    for (const QJsonValue& asset : movie["assets"].toArray()) {
        if (asset["id"].toString() != "s0")
            continue;
        for (const QJsonValue& value : asset["layers"].toArray()) {
            const QJsonObject layer = value.toObject();
            // Layer indices start at 1; here each layer stands for one seed, with no trail copies.
            const auto seed = static_cast<std::size_t>(layer["ind"].toInt() - 1);
            const QJsonObject position = layer["ks"].toObject()["p"].toObject();
            for (int f = layer["ip"].toInt(); f < layer["op"].toInt(); ++f) {
                CSeedStates states;
                object.GetSeedStates(f, states);
                // The position stands off the seed's stage point by 10 times its horizontal scale
                // in x and 10 times its vertical scale in y, both added.
                EXPECT_NEAR(Evaluate(position["x"].toObject(), f),
                            states.m_x[seed] + doc.m_nWidth / 2.0 + 10 * states.ScaleX(seed), 0.25);
                EXPECT_NEAR(Evaluate(position["y"].toObject(), f),
                            doc.m_nHeight / 2.0 - states.m_y[seed] + 10 * states.ScaleY(seed), 0.25);
                ++checked;
            }
        }
    }
    // Six seeds over 12 frames allow at most 72 checks; more than 20 ensures the layers and their
    // frames were actually found.
    EXPECT_GT(checked, 20);
}
