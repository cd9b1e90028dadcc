// Movie frames of small scenes: smooth edges against exact ones, and the properties
// beyond the document format (blend, tint, before) against the same scene without them.
#include "model/ShapeGeometry.h"
#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "stage/render/MoviePicture.h"
#include "stage/render/StageRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr int kSide = 100; // the movie, and the picture, in pixels

// One headless GL context is created once for the whole suite, with the movie projection set to
// the kSide square. Each test builds its scenes in its own document of that size on a black
// background.
class SeedLook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_gl = CHeadlessGl::Create(kSide, kSide, error).release();
        // A failed assertion in SetUpTestSuite only leaves that function, so SetUp checks the
        // pointer again to stop each test.
        ASSERT_NE(s_gl, nullptr) << error;
        CStageRenderer::InitGlState();
        CStageRenderer::UpdateMovieProjection(kSide, kSide);
    }

    static void TearDownTestSuite()
    {
        delete s_gl;
        s_gl = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_gl, nullptr);
        m_doc.m_nWidth = m_doc.m_nHeight = kSide;
        m_doc.m_byBgRed = m_doc.m_byBgGreen = m_doc.m_byBgBlue = 0;
    }

    // Draws the given movie frame with a fresh renderer in the given edge mode, then reads back a
    // kSide-square picture.
    QImage Render(EEdges edges, int frame = 0)
    {
        CStageRenderer renderer;
        renderer.SetEdges(edges);
        renderer.RenderMovieFrame(m_doc, frame);
        QImage picture;
        std::vector<unsigned char> buffer;
        EXPECT_TRUE(ReadMoviePicture(kSide, kSide, false, buffer, picture));
        return picture;
    }

    // One seed at `at`, resting there for a while (or riding to `to`), in an opaque colour
    // at natural size.
    CTxObject* AddSeed(CTxPoint at, QRgb color, std::optional<CTxPoint> to = std::nullopt)
    {
        // By default the second point lies 0.001 to the right, so the seed barely moves over the
        // path.
        CTxObject* object = m_doc.AddObjectFromPoints({at, to.value_or(CTxPoint {at.x + 0.001, at.y})});
        for (auto& segment : object->m_segments) {
            segment->m_nScaleX = segment->m_nScaleY = 50;
            segment->m_byRed = static_cast<std::uint8_t>(qRed(color));
            segment->m_byGreen = static_cast<std::uint8_t>(qGreen(color));
            segment->m_byBlue = static_cast<std::uint8_t>(qBlue(color));
            segment->m_byAlpha = 255;
        }
        // Replaces the generated seeds with a single seed at SHAPE_BIAS and sets the count to 1 to
        // match.
        object->ClearSeeds();
        object->AddSeed(SHAPE_BIAS, SHAPE_BIAS);
        object->m_nSeedNumber = 1;
        return object;
    }

    // Reads the object's extensions, sets one key and writes them back. A key that is refused
    // fails the test.
    static void SetKey(CTxObject& object, const char* key, const char* value)
    {
        CObjectExtensions extensions = object.GetExtensions();
        ASSERT_TRUE(extensions.Set(key, value));
        object.SetExtensions(extensions);
    }

    static CHeadlessGl* s_gl;
    CTalvexDoc m_doc;
    QImage m_first, m_second; // each object of a case alone
};

CHeadlessGl* SeedLook::s_gl = nullptr;

// The pixel of scene point (x, y).
QRgb At(const QImage& image, double x, double y)
{
    // The scene origin is the picture's centre, with y up. For example, (0.3, 0.4) maps to pixel
    // (floor 50.3, floor 49.6) = (50, 49).
    return image.pixel(static_cast<int>(std::floor(kSide / 2 + x)), static_cast<int>(std::floor(kSide / 2 - y)));
}

double MeanRed(const QImage& image, int x0, int y0, int side)
{
    double sum = 0;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            sum += qRed(image.pixel(x, y));
    return sum / (side * side);
}

// Pixels that differ between two pictures, and pixels where `mask` holds.
int Differing(const QImage& a, const QImage& b, const std::function<bool(int, int)>& where = {})
{
    int count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            count += where ? where(x, y) : a.pixel(x, y) != b.pixel(x, y);
    return count;
}

bool IsBlack(QRgb pixel)
{
    // Compares only the colour bits and ignores alpha.
    return (pixel & 0xFFFFFF) == 0;
}

} // namespace

TEST_F(SeedLook, SmoothSeedsHaveSoftEdgesAndTheExactBrightness)
{
    // A circle (drawn per pixel), a star (drawn from a mask) and a picture, each away
    // from the pixel grid.
    struct Case
    {
        const char* name;
        std::function<void(CTxObject&)> make;
    };
    const Case cases[] = {
        {"circle", [](CTxObject&) {}},
        {"star",
         [](CTxObject& object) {
             object.m_seedShape.RemoveAllElements();
             object.m_seedShape.AddPolygon(*BuildStar({50, 50}, {50, 38}, {54, 50}, 100, 100, 5));
         }},
        {"picture",
         [](CTxObject& object) {
             object.m_bVectorSeed = 0;
             object.m_nImageSize = 2;
             // Every byte starts at 255, then the second and third byte of each four-byte pixel
             // are set to 0.
             object.m_pImageBits.assign(2 * 2 * 4, 255);
             for (std::size_t p = 0; p < object.m_pImageBits.size(); p += 4)
                 object.m_pImageBits[p + 1] = object.m_pImageBits[p + 2] = 0;
         }},
    };
    for (const Case& c : cases) {
        m_doc.DeleteAllObjects();
        // The seed is off the pixel grid at (0.3, 0.4), so its edges fall inside pixels.
        c.make(*AddSeed({0.3, 0.4}, qRgb(255, 0, 0)));
        const QImage exact = Render(EEdges::Exact);
        const QImage smooth = Render(EEdges::Smooth);
        int softEdges = 0, exactEdges = 0;
        // Counts pixels in the middle 60x60 with red strictly between 10 and 245, that is, partly
        // covered. Exact edges must give none and smooth edges more than 10.
        for (int y = 20; y < 80; ++y) {
            for (int x = 20; x < 80; ++x) {
                softEdges += qRed(smooth.pixel(x, y)) > 10 && qRed(smooth.pixel(x, y)) < 245;
                exactEdges += qRed(exact.pixel(x, y)) > 10 && qRed(exact.pixel(x, y)) < 245;
            }
        }
        EXPECT_EQ(exactEdges, 0) << c.name;
        EXPECT_GT(softEdges, 10) << c.name;
        // The picture hangs below and right of its seed; the shapes lie around it.
        const int x0 = c.name[0] == 'p' ? 40 : 30, y0 = c.name[0] == 'p' ? 40 : 30;
        // Mean red over a 40-pixel square must agree within 2 levels, so smoothing spreads the
        // light but keeps its total.
        EXPECT_NEAR(MeanRed(smooth, x0, y0, 40), MeanRed(exact, x0, y0, 40), 2.0) << c.name;
    }
}

TEST_F(SeedLook, EachPropertyChangesExactlyItsPixels)
{
    // Two overlapping circles; a white picture; an object that starts later.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<bool(int, int, const QImage& plain, const QImage& changed)> expected;
    };
    // Pixels lit by both circles when each circle is drawn alone.
    const auto overlap = [this](int x, int y) {
        return !IsBlack(m_first.pixel(x, y)) && !IsBlack(m_second.pixel(x, y));
    };
    const Case cases[] = {
        {"add",
         [this] {
             SetKey(*m_doc.m_objects[0], "blend", "add");
             SetKey(*m_doc.m_objects[1], "blend", "add");
         },
         [&](int x, int y, const QImage&, const QImage& changed) {
             // Add sums the channels: 100+100 red gives (200, 50, 50).
             return overlap(x, y) && changed.pixel(x, y) == qRgb(200, 50, 50);
         }},
        {"screen",
         [this] {
             SetKey(*m_doc.m_objects[0], "blend", "screen");
             SetKey(*m_doc.m_objects[1], "blend", "screen");
         },
         // 1 - (1 - a)(1 - b) of 100/255 and 50/255, and 50/255 and 0.
         [&](int x, int y, const QImage&, const QImage& changed) {
             // 255*(1-(155/255)^2) is about 160.8, which gives 161 red.
             const QRgb pixel = changed.pixel(x, y);
             return overlap(x, y) && std::abs(qRed(pixel) - 161) <= 1 && std::abs(qGreen(pixel) - 50) <= 1
                    && std::abs(qBlue(pixel) - 50) <= 1;
         }},
        {"before hide",
         [this] {
             SetKey(*m_doc.m_objects[1], "before", "hide");
             m_doc.m_objects[1]->m_nStartFrame = 3;
         },
         [&](int x, int y, const QImage& plain, const QImage& changed) {
             // While hidden before its start, the second circle's changed pixels must show the
             // first circle alone.
             return !IsBlack(m_second.pixel(x, y)) && plain.pixel(x, y) != changed.pixel(x, y)
                    && changed.pixel(x, y) == m_first.pixel(x, y);
         }},
    };
    for (const Case& c : cases) {
        for (const EEdges edges : {EEdges::Exact, EEdges::Smooth}) {
            // Each circle alone, both as the format draws them, then with the property.
            m_doc.DeleteAllObjects();
            AddSeed({-6, 0}, qRgb(100, 50, 0));
            m_first = Render(edges);
            m_doc.DeleteAllObjects();
            AddSeed({6, 0}, qRgb(100, 0, 50));
            // The lone second circle starts at frame 0 so it is drawn at frame 0.
            m_doc.m_objects[0]->m_nStartFrame = 0;
            m_second = Render(edges);
            m_doc.DeleteAllObjects();
            AddSeed({-6, 0}, qRgb(100, 50, 0));
            AddSeed({6, 0}, qRgb(100, 0, 50));
            if (c.name[0] == 'b') // the same start frame without the key: the seed shows
                m_doc.m_objects[1]->m_nStartFrame = 3;
            const QImage plain = Render(edges);
            c.set();
            const QImage changed = Render(edges);
            // With smooth edges, colours mix, so only the place and the number of changes are
            // checked. With exact edges, every changed pixel must also match the case's predicted
            // value.
            if (edges == EEdges::Smooth) {
                // Soft edges mix colours: only where the change must be.
                const int outside = Differing(plain, changed, [&](int x, int y) {
                    const bool bMine = c.name[0] == 'b' ? !IsBlack(m_second.pixel(x, y)) : overlap(x, y);
                    return !bMine && plain.pixel(x, y) != changed.pixel(x, y);
                });
                EXPECT_EQ(outside, 0) << c.name << " smooth";
                EXPECT_GT(Differing(plain, changed), 20) << c.name << " smooth";
                continue;
            }
            const int changedPixels = Differing(plain, changed);
            const int expectedPixels =
                Differing(plain, changed, [&](int x, int y) { return c.expected(x, y, plain, changed); });
            EXPECT_GT(changedPixels, 20) << c.name;
            // Every pixel that changed must be one the case predicts.
            EXPECT_EQ(changedPixels, expectedPixels) << c.name;
        }
    }
}

TEST_F(SeedLook, TintedPictureTakesTheSegmentColourAndAlpha)
{
    for (const EEdges edges : {EEdges::Exact, EEdges::Smooth}) {
        m_doc.DeleteAllObjects();
        CTxObject* object = AddSeed({-10, 10}, qRgb(255, 128, 0));
        // An alpha of 128 on both segments draws the colour at half strength over black.
        object->m_segments[0]->m_byAlpha = 128;
        object->m_segments[1]->m_byAlpha = 128;
        object->m_bVectorSeed = 0;
        object->m_nImageSize = 2;
        object->m_pImageBits.assign(2 * 2 * 4, 255); // opaque white
        const QImage plain = Render(edges);
        EXPECT_EQ(At(plain, 0, 0), qRgb(255, 255, 255));
        SetKey(*object, "tint", "1");
        const QImage tinted = Render(edges);
        // Colour times white, half of it over black.
        const QRgb pixel = At(tinted, 0, 0);
        // 255*128/255 is about 128 red, 128*128/255 is about 64 green, and blue stays 0.
        EXPECT_NEAR(qRed(pixel), 128, 1);
        EXPECT_NEAR(qGreen(pixel), 64, 1);
        EXPECT_EQ(qBlue(pixel), 0);
        // Tinting must not light any pixel that was black in the plain picture.
        EXPECT_EQ(Differing(plain, tinted, [&](int x, int y) {
                      return plain.pixel(x, y) != tinted.pixel(x, y) && IsBlack(plain.pixel(x, y));
                  }),
                  0);
    }
}

namespace {

// The direction of the long axis of the red in a picture, in degrees counter-clockwise
// (scene y up), from its second moments.
double LongAxisDegrees(const QImage& image)
{
    // Red-weighted centroid, with y negated so that angles run counter-clockwise with scene y up.
    double sum = 0, mx = 0, my = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double w = qRed(image.pixel(x, y));
            sum += w, mx += w * x, my += w * -y;
        }
    mx /= sum, my /= sum;
    double xx = 0, yy = 0, xy = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double w = qRed(image.pixel(x, y)), dx = x - mx, dy = -y - my;
            xx += w * dx * dx, yy += w * dy * dy, xy += w * dx * dy;
        }
    // The principal axis from the second central moments is half of atan2(2xy, xx-yy), in degrees
    // in (-90, 90].
    return 0.5 * std::atan2(2 * xy, xx - yy) * 180 / 3.14159265358979;
}

} // namespace

TEST_F(SeedLook, SpinningSeedsTurnByTheirSpinEachFrame)
{
    // A bar of a rectangle, and a picture whose top rows are a bar, each resting on its
    // seed's position (no explosion, wind or gravity) while it turns 10 degrees a frame.
    struct Case
    {
        const char* name;
        std::function<void(CTxObject&)> make;
    };
    const Case cases[] = {
        {"rectangle",
         [](CTxObject& object) {
             object.m_seedShape.RemoveAllElements();
             // A 30x6 bar centred on the seed, with its long axis horizontal.
             object.m_seedShape.AddRectangle({SHAPE_BIAS - 15, SHAPE_BIAS - 3}, {SHAPE_BIAS + 15, SHAPE_BIAS + 3});
         }},
        {"picture",
         [](CTxObject& object) {
             object.m_bVectorSeed = 0;
             object.m_nImageSize = 8;
             object.m_pImageBits.assign(8 * 8 * 4, 0);
             for (std::size_t p = 0; p < 8 * 2 * 4; p += 4) // two rows of eight: opaque red
                 object.m_pImageBits[p] = object.m_pImageBits[p + 3] = 255;
         }},
    };
    for (const Case& c : cases) {
        for (const EEdges edges : {EEdges::Exact, EEdges::Smooth}) {
            m_doc.DeleteAllObjects();
            CTxObject* object = AddSeed({0, 0}, qRgb(255, 0, 0));
            object->m_nGravity = 0;
            c.make(*object);
            // Without spin the bar lies at 0 degrees, even at frame 4.
            const double still = LongAxisDegrees(Render(edges, 4));
            EXPECT_NEAR(still, 0, 0.5) << c.name;
            SetKey(*object, "spin", "10");
            for (const int frame : {1, 4, 7}) {
                const double turned = LongAxisDegrees(Render(edges, frame));
                // The remainder is taken modulo 180 because an axis has no direction: 70 and -110
                // are the same line.
                EXPECT_NEAR(std::remainder(turned - 10.0 * frame, 180), 0, 1.5)
                    << c.name << (edges == EEdges::Smooth ? " smooth" : " exact") << " frame " << frame;
            }
        }
    }
}

TEST_F(SeedLook, APictureTurnsAboutItsMiddle)
{
    // A 48-pixel white picture hanging from (-24, 24): in the movie's middle, where it
    // stays while it spins, in both edge modes.
    for (const EEdges edges : {EEdges::Exact, EEdges::Smooth}) {
        m_doc.DeleteAllObjects();
        // A 48-pixel picture hanging from (-24, 24) covers the centre square.
        CTxObject* object = AddSeed({-24, 24}, qRgb(255, 255, 255));
        object->m_nGravity = 0;
        for (auto& segment : object->m_segments)
            segment->m_nScaleX = segment->m_nScaleY = 120;
        object->m_bVectorSeed = 0;
        object->m_nImageSize = 8;
        object->m_pImageBits.assign(8 * 8 * 4, 255);
        SetKey(*object, "spin", "37");
        for (const int frame : {0, 1, 2, 3}) {
            const QImage picture = Render(edges, frame);
            double sum = 0, mx = 0, my = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const double w = qRed(picture.pixel(x, y));
                    // Pixel centres are at +0.5, so a picture centred on the movie has its
                    // centroid at exactly kSide/2.
                    sum += w, mx += w * (x + 0.5), my += w * (y + 0.5);
                }
            ASSERT_GT(sum, 0);
            // The centroid stays within 2.5 pixels of the middle at every frame, so the spin turns
            // the picture about its centre.
            EXPECT_NEAR(mx / sum, kSide / 2, 2.5) << (edges == EEdges::Smooth ? "smooth" : "exact") << " " << frame;
            EXPECT_NEAR(my / sum, kSide / 2, 2.5) << (edges == EEdges::Smooth ? "smooth" : "exact") << " " << frame;
        }
    }
}

TEST_F(SeedLook, HalosAndTrailsLightTheSeedsSurroundings)
{
    for (const EEdges edges : {EEdges::Exact, EEdges::Smooth}) {
        const char* mode = edges == EEdges::Smooth ? "smooth" : "exact";
        // A lone red seed 6 pixels across at (0, 0): its halo reaches 4 radii.
        m_doc.DeleteAllObjects();
        CTxObject* seed = AddSeed({0, 0}, qRgb(255, 0, 0));
        seed->m_nGravity = 0;
        for (auto& segment : seed->m_segments)
            segment->m_nScaleX = segment->m_nScaleY = 15;
        const QImage plain = Render(edges, 2);
        EXPECT_EQ(qRed(At(plain, 6, 0)), 0) << mode;
        SetKey(*seed, "glow", "400");
        SetKey(*seed, "glowalpha", "60");
        const QImage halo = Render(edges, 2);
        // Two radii out in three directions; 4.3*sqrt 2 is about 6.1.
        for (const auto& [x, y] : {std::pair {6.0, 0.0}, {0.0, -6.0}, {-4.3, 4.3}})
            EXPECT_GT(qRed(At(halo, x, y)), 20) << mode << " at " << x << ", " << y;
        EXPECT_LT(qRed(At(halo, 9, 0)), qRed(At(halo, 6, 0))) << mode;
        // 13 lies beyond the halo's reach of 12.
        EXPECT_EQ(qRed(At(halo, 13, 0)), 0) << mode;
        EXPECT_EQ(At(halo, 0, 0), At(plain, 0, 0)) << mode; // the seed lies in front

        // The same seed riding a path to the right, 5 units a frame.
        m_doc.DeleteAllObjects();
        CTxObject* rider = AddSeed({-40, 0}, qRgb(255, 0, 0), CTxPoint {40, 0});
        // An 80-unit first span over 16 frames moves 5 units a frame.
        rider->m_segments[0]->m_nFrames = 16;
        rider->RebuildFramePath();
        // No explosion or gravity, so the seed stays on the path.
        rider->m_nSpringExplode = rider->m_nExplode = rider->m_nGravity = 0;
        for (auto& segment : rider->m_segments)
            segment->m_nScaleX = segment->m_nScaleY = 15;
        const double x = rider->GetFrameX(10);
        ASSERT_NEAR(x - rider->GetFrameX(9), 5, 0.01);
        const QImage alone = Render(edges, 10);
        // 15 units back is three frames of travel behind the seed, unlit without a trail.
        EXPECT_EQ(qRed(At(alone, x - 15, 0)), 0) << mode;
        SetKey(*rider, "trail", "6");
        SetKey(*rider, "traillen", "6");
        const QImage trail = Render(edges, 10);
        // The trail lights the path behind the seed, dims farther back, and leaves the space ahead
        // dark.
        EXPECT_GT(qRed(At(trail, x - 15, 0)), 20) << mode;
        EXPECT_LT(qRed(At(trail, x - 25, 0)), qRed(At(trail, x - 15, 0))) << mode;
        EXPECT_EQ(qRed(At(trail, x + 10, 0)), 0) << mode;
    }
}
