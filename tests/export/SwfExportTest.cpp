#include "SwfReader.h"

#include "export/LottieMovie.h"
#include "export/SwfMovie.h"
#include "export/SwfShapes.h"
#include "export/VectorPlan.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two objects that throw their seeds from a path, 20 frames long.
void MakeScene(CTalvexDoc& doc)
{
    doc.m_nWidth = 300;
    doc.m_nHeight = 200;
    doc.m_nLength = 20;
    doc.m_byBgRed = 10;
    doc.m_byBgGreen = 20;
    doc.m_byBgBlue = 30;
    doc.AddObjectFromPoints({{-100, 0}, {100, 50}})->m_nSeedNumber = 30;
    doc.AddObjectFromPoints({{0, -80}, {50, 80}})->m_nSeedNumber = 5;
}

CSwfFile BuildAndRead(const CTalvexDoc& doc, int first, int last, bool bTransparent)
{
    std::string error;
    const auto bytes = BuildSwfMovie(doc, first, last, bTransparent, {}, error);
    EXPECT_TRUE(bytes.has_value()) << error;
    const auto file = ReadSwf(bytes.value_or(std::vector<std::uint8_t> {}));
    EXPECT_TRUE(file.has_value());
    return file.value_or(CSwfFile {});
}

std::vector<const CSwfTag*> TagsOf(const CSwfFile& file, int code)
{
    std::vector<const CSwfTag*> tags;
    for (const CSwfTag& tag : file.tags) {
        if (tag.code == code)
            tags.push_back(&tag);
    }
    return tags;
}

} // namespace

TEST(SwfExport, HeaderNamesSizeRateFramesAndBackground)
{
    CTalvexDoc doc;
    MakeScene(doc);
    const CSwfFile file = BuildAndRead(doc, 4, 15, false);
    EXPECT_EQ(file.version, 10);
    EXPECT_EQ(file.xMin, 0);
    EXPECT_EQ(file.xMax, 300 * 20);
    EXPECT_EQ(file.yMin, 0);
    EXPECT_EQ(file.yMax, 200 * 20);
    EXPECT_EQ(file.rate, (16u << 8) | 171u); // 16.668 frames per second
    EXPECT_EQ(file.frames, 12u);
    ASSERT_FALSE(file.tags.empty());
    EXPECT_EQ(file.tags[0].code, SWF_FILE_ATTRIBUTES);
    const auto background = TagsOf(file, SWF_SET_BACKGROUND_COLOR);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->body, (std::vector<std::uint8_t> {10, 20, 30}));
    EXPECT_EQ(TagsOf(file, SWF_SHOW_FRAME).size(), 12u);
    // Each sprite plays as many frames as the movie.
    for (const CSwfTag* sprite : TagsOf(file, SWF_DEFINE_SPRITE)) {
        int frames = 0;
        for (const CSwfTag& tag : ReadSprite(*sprite).second)
            frames += tag.code == SWF_SHOW_FRAME;
        EXPECT_EQ(frames, 12);
    }

    // The opaque movie covers the stage with its background at the bottom; a transparent
    // one leaves the stage bare.
    const auto bottom = DisplayListAt(file.tags, 0).at(1);
    EXPECT_EQ(bottom.character, 1u);
    EXPECT_EQ(TagsOf(file, SWF_DEFINE_SHAPE3).front()->body[0], 1);
    const CSwfFile bare = BuildAndRead(doc, 4, 15, true);
    EXPECT_EQ(TagsOf(bare, SWF_DEFINE_SHAPE3).size(), 2u); // the two seed shapes only
    for (const auto& [depth, place] : DisplayListAt(bare.tags, 0))
        EXPECT_NE(place.character, 1u) << depth;
}

TEST(SwfExport, PlacesEverySeedWhereTheEngineDoes)
{
    CTalvexDoc doc;
    MakeScene(doc);
    for (auto& segment : doc.m_objects[1]->m_segments)
        segment->m_byAlpha = 100;
    const int first = 2, shown = 7; // movie frame 9
    const int f = first + shown;
    const CSwfFile file = BuildAndRead(doc, first, 19, false);
    std::map<std::uint32_t, std::vector<CSwfTag>> sprites;
    for (const CSwfTag* tag : TagsOf(file, SWF_DEFINE_SPRITE))
        sprites.insert(ReadSprite(*tag));
    ASSERT_EQ(sprites.size(), 2u);

    // Sprites are defined in the order of the objects; the first object stays in front.
    const auto root = DisplayListAt(file.tags, shown);
    std::vector<CPlacement> objectSprites;
    for (const auto& [depth, place] : root) {
        if (sprites.count(place.character))
            objectSprites.push_back(place);
    }
    ASSERT_EQ(objectSprites.size(), 2u);
    std::sort(objectSprites.begin(), objectSprites.end(),
              [](const CPlacement& a, const CPlacement& b) { return a.character < b.character; });
    EXPECT_GT(objectSprites[0].depth, objectSprites[1].depth);

    for (std::size_t o = 0; o < 2; ++o) {
        const CTxObject& object = *doc.m_objects[o];
        const CPlacement& sprite = objectSprites[o];
        // The object's colour and alpha of this frame, exactly.
        EXPECT_EQ(sprite.add[0], object.GetSeedRed(f));
        EXPECT_EQ(sprite.add[1], object.GetSeedGreen(f));
        EXPECT_EQ(sprite.add[2], object.GetSeedBlue(f));
        EXPECT_EQ(sprite.add[3] + 255 * sprite.mult[3] / 256, object.GetSeedAlpha(f));
        EXPECT_EQ(sprite.mult[0], 0);
        // The sprite's colour and alpha reach each seed, placed inside without a colour
        // of its own: overlapping translucent seeds add up as on the smooth stage, so
        // the sprite is never cached as a bitmap (which flattens it) nor a "layer".
        EXPECT_EQ(sprite.blendMode, 0u);
        EXPECT_EQ(sprite.bitmapCache, 0u) << o;

        const auto seeds = DisplayListAt(sprites.at(sprite.character), shown);
        const int count = object.GetDrawnSeedCount();
        ASSERT_EQ(seeds.size(), static_cast<std::size_t>(count));
        double largest = 0;
        for (int g = first; g <= 19; ++g)
            largest = std::max({largest, std::abs(object.GetSeedScaleX(g)), std::abs(object.GetSeedScaleY(g))});
        for (const int k : {0, 1, count - 1}) {
            double x = 0, y = 0;
            object.GetSeedPosition(f, k, x, y);
            // The first seed is in front.
            const CPlacement& seed = seeds.at(static_cast<std::uint32_t>(count - k));
            EXPECT_NEAR(seed.x / 20.0, x + 150, 0.05) << o << " " << k;
            EXPECT_NEAR(seed.y / 20.0, 100 - y, 0.05) << o << " " << k;
            EXPECT_NEAR(seed.scaleX / 65536.0 * largest, object.GetSeedScaleX(f), 1e-4);
            EXPECT_NEAR(seed.scaleY / 65536.0 * largest, object.GetSeedScaleY(f), 1e-4);
            EXPECT_FALSE(seed.flags & 0x08);
            EXPECT_EQ(seed.blendMode, 0u);
        }
    }
}

TEST(SwfExport, RasterSeedsAreBitmapsWithPremultipliedAlpha)
{
    CTalvexDoc doc;
    MakeScene(doc);
    CTxObject& object = *doc.m_objects[1];
    object.m_bVectorSeed = 0;
    object.m_nImageSize = 2;
    object.m_pImageBits = {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0, 255, 255, 255, 51};
    const CSwfFile file = BuildAndRead(doc, 0, 3, true);
    const auto bitmaps = TagsOf(file, SWF_DEFINE_BITS_LOSSLESS2);
    ASSERT_EQ(bitmaps.size(), 1u);
    const auto& body = bitmaps[0]->body;
    EXPECT_EQ(body[2], 5); // 32-bit ARGB
    EXPECT_EQ(body[3] | body[4] << 8, 2);
    EXPECT_EQ(body[5] | body[6] << 8, 2);
    const auto pixels = Inflate(body.data() + 7, body.size() - 7, 16);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t> {128, 128, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 51, 51, 51, 51}));
}

TEST(SwfExport, RefusesWhatTheFormatCannotHold)
{
    CTalvexDoc doc;
    MakeScene(doc);
    std::string error;
    doc.m_nLength = 70000;
    EXPECT_FALSE(BuildSwfMovie(doc, 0, 65535, false, {}, error));
    EXPECT_NE(error.find("65535 frames"), std::string::npos);
    doc.m_nWidth = 60'000'000; // beyond the twips a frame size holds
    EXPECT_FALSE(BuildSwfMovie(doc, 0, 9, false, {}, error));
    EXPECT_NE(error.find("60000000x200"), std::string::npos);

    // Stopping says nothing.
    doc.m_nWidth = 300;
    EXPECT_FALSE(BuildSwfMovie(doc, 0, 9, false, [](int done, int) { return done < 3; }, error));
    EXPECT_TRUE(error.empty());
}

TEST(SwfExport, OutlinesTurnOneWayAndCoverWhatTheFansCover)
{
    CTxShape shape;
    shape.RemoveElement(EShapeElement::Ellipse, 0); // the default circle
    shape.AddRectangle({SHAPE_BIAS + 10, SHAPE_BIAS + 10}, {SHAPE_BIAS - 10, SHAPE_BIAS - 10}); // drawn backwards
    // A star around its centre: its fan tiles it.
    CTxShapePolygon star;
    star.m_bStar = true;
    for (int n = 0; n < 10; ++n) {
        const double r = n % 2 ? 4 : 10, a = n * 3.14159265 / 5;
        star.AddVertex(static_cast<std::uint32_t>(std::lround(SHAPE_BIAS + r * std::cos(a))),
                       static_cast<std::uint32_t>(std::lround(SHAPE_BIAS + r * std::sin(a))));
    }
    shape.AddPolygon(star);
    // An L: the fan from its first corner covers more than the L, as the stage fills it.
    CTxShapePolygon ell;
    for (const auto& [x, y] : {std::pair {-10, -10}, {-4, -10}, {-4, 4}, {6, 4}, {6, 10}, {-10, 10}})
        ell.AddVertex(SHAPE_BIAS + x, SHAPE_BIAS + y);
    shape.AddPolygon(ell);

    const auto outlines = SeedOutlines(shape, 1.0);
    ASSERT_EQ(outlines.size(), 6u); // the rectangle, the star, the L's four triangles
    EXPECT_EQ(outlines[0].size(), 4u);
    EXPECT_EQ(outlines[1].size(), 10u);
    double fanArea = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const auto& outline = outlines[i];
        const double area = TwiceArea(outline);
        EXPECT_GT(area, 0) << i;
        if (i >= 2) {
            EXPECT_EQ(outline.size(), 3u);
            EXPECT_EQ(outline[0].x, -10); // from the first corner
            fanArea += area;
        }
    }
    // Twice the L's 6 x 14 + 16 x 6 = 180 square pixels, and the notch the fan spans.
    EXPECT_GT(fanArea, 2 * 180);
    // In twips, every outline keeps its area and its turn.
    const auto twips = SwfOutlines(outlines);
    ASSERT_EQ(twips.size(), outlines.size());
    EXPECT_EQ(twips[2][0].x, SwfTwips(-10));
}

TEST(SwfExport, CarriesBlendTintAndHiddenBeforeStart)
{
    CTalvexDoc doc;
    MakeScene(doc);
    CTxObject& glow = *doc.m_objects[0];
    CTxObject& picture = *doc.m_objects[1];
    picture.m_bVectorSeed = 0;
    picture.m_nImageSize = 1;
    picture.m_pImageBits = {255, 255, 255, 255};
    for (auto& segment : picture.m_segments) {
        segment->m_byRed = 255;
        segment->m_byGreen = 128;
        segment->m_byBlue = 0;
        segment->m_byAlpha = 51;
    }
    const auto set = [](CTxObject& object, const char* key, const char* value) {
        CObjectExtensions extensions = object.GetExtensions();
        ASSERT_TRUE(extensions.Set(key, value));
        object.SetExtensions(extensions);
    };
    set(glow, "blend", "screen");
    set(glow, "before", "hide");
    glow.m_nStartFrame = 3;
    set(picture, "tint", "1");
    set(picture, "blend", "add");

    const CSwfFile file = BuildAndRead(doc, 0, 5, false);
    // Each sprite's seeds, placed in its first frame.
    std::map<std::uint32_t, std::uint32_t> blendOfSprite;
    for (const CSwfTag* tag : TagsOf(file, SWF_DEFINE_SPRITE)) {
        const auto [id, tags] = ReadSprite(*tag);
        const auto seeds = DisplayListAt(tags, 0);
        ASSERT_FALSE(seeds.empty());
        for (const auto& [depth, place] : seeds)
            EXPECT_EQ(place.blendMode, seeds.begin()->second.blendMode) << "every seed of a sprite blends alike";
        blendOfSprite[id] = seeds.begin()->second.blendMode;
    }
    const auto spriteOf = [&](const std::map<std::uint32_t, CPlacement>& list, bool bVector) {
        for (const auto& [depth, place] : list) {
            if (blendOfSprite.count(place.character) && (blendOfSprite[place.character] == 4) == bVector)
                return place;
        }
        ADD_FAILURE() << "no sprite";
        return CPlacement {};
    };
    // Screen (4) and add (8), seed by seed.
    ASSERT_EQ(blendOfSprite.size(), 2u);
    for (const auto& [id, blend] : blendOfSprite)
        EXPECT_TRUE(blend == 4 || blend == 8) << blend;
    const auto before = DisplayListAt(file.tags, 2), after = DisplayListAt(file.tags, 3);
    // Hidden until its start frame, then in its colour.
    EXPECT_EQ(spriteOf(before, true).mult[3], 0);
    EXPECT_EQ(spriteOf(after, true).mult[3], 256);
    EXPECT_EQ(spriteOf(after, true).add[0], glow.GetSeedRed(3));
    // The picture times the segment colour and alpha.
    const CPlacement tinted = spriteOf(after, false);
    EXPECT_EQ(tinted.mult[0], 256);
    EXPECT_EQ(tinted.mult[1], 129);
    EXPECT_EQ(tinted.mult[2], 0);
    EXPECT_EQ(tinted.mult[3], 51);
}

TEST(SwfExport, SeedsOfTheirOwnScaleTurnAndAgeArePlacedSoEach)
{
    CTalvexDoc doc;
    MakeScene(doc);
    CTxObject& object = *doc.m_objects[0];
    object.m_segments.front()->m_byRed = 255;
    object.m_segments.back()->m_byRed = 0;
    object.m_strReserved = "talvex:1;spin=10;sizevar=20;angle=random;life=age";
    const int first = 2, shown = 9; // movie frame 11
    const int f = first + shown;
    const CSwfFile file = BuildAndRead(doc, first, 19, false);
    CSeedStates states;
    object.GetSeedStates(f, states);
    const double largest = LargestSeedScale(object, first, 19);

    const auto root = DisplayListAt(file.tags, shown);
    for (const CSwfTag* tag : TagsOf(file, SWF_DEFINE_SPRITE)) {
        const auto [id, tags] = ReadSprite(*tag);
        const auto seeds = DisplayListAt(tags, shown);
        if (seeds.size() != static_cast<std::size_t>(object.GetDrawnSeedCount()))
            continue; // the other object
        // Seeds of their own colour: the sprite is not coloured.
        for (const auto& [depth, sprite] : root) {
            if (sprite.character == id) {
                EXPECT_EQ(sprite.mult[3], 256);
            }
        }
        for (const int k : {0, 3, 10, 29}) {
            const CPlacement& seed = seeds.at(static_cast<std::uint32_t>(object.GetDrawnSeedCount() - k));
            const auto at = static_cast<std::size_t>(k);
            // Counter-clockwise on the stage: the file's y runs down.
            const double angle = std::atan2(-seed.rotate0, seed.scaleX) * 180 / 3.14159265358979;
            EXPECT_NEAR(std::remainder(angle - states.m_angle[at], 360), 0, 0.01) << k;
            EXPECT_NEAR(std::hypot(seed.scaleX, seed.rotate0) / 65536.0 * largest, states.m_scaleX[at], 1e-4) << k;
            EXPECT_NEAR(std::hypot(seed.scaleY, seed.rotate1) / 65536.0 * largest, states.m_scaleY[at], 1e-4) << k;
            EXPECT_EQ(seed.add[0], states.m_color[at][0]) << k;
        }
        EXPECT_NE(seeds.at(30).add[0], seeds.at(1).add[0]) << "the first and last seed differ in age";
        return;
    }
    ADD_FAILURE() << "no sprite of the object's seeds";
}

TEST(VectorExports, ACraftedStartFrameNeverHangsThem)
{
    // Seeds that age from a start frame at the end of the int range: the ages along the
    // path end at the last int.
    CTalvexDoc doc;
    doc.m_nLength = 10;
    CTxObject& object = *doc.AddObjectFromPoints({{0, 0}, {50, 0}, {100, 20}});
    object.m_nSeedNumber = 4;
    object.m_nStartFrame = INT32_MAX - 5;
    object.m_strReserved = "talvex:1;life=age";
    EXPECT_GT(LargestSeedScale(object, 0, 9), 0);
    std::string error;
    EXPECT_TRUE(BuildSwfMovie(doc, 0, 9, false, {}, error)) << error;
    EXPECT_TRUE(BuildLottieMovie(doc, 0, 9, false, {}, error)) << error;
}

TEST(SwfExport, APictureTurnsAboutItsMiddle)
{
    CTalvexDoc doc;
    MakeScene(doc);
    CTxObject& object = *doc.m_objects[1];
    object.m_bVectorSeed = 0;
    object.m_nImageSize = 2;
    object.m_pImageBits.assign(2 * 2 * 4, 255);
    object.m_strReserved = "talvex:1;spin=25";
    const int shown = 6;
    const CSwfFile file = BuildAndRead(doc, 0, 19, false);
    CSeedStates states;
    object.GetSeedStates(shown, states);
    const double largest = LargestSeedScale(object, 0, 19);
    const double middle = 20 * 10 * largest; // of the picture's shape, in twips
    for (const CSwfTag* tag : TagsOf(file, SWF_DEFINE_SPRITE)) {
        const auto [id, tags] = ReadSprite(*tag);
        const auto seeds = DisplayListAt(tags, shown);
        if (seeds.size() != static_cast<std::size_t>(object.GetDrawnSeedCount()))
            continue; // the other object
        for (int k = 0; k < object.GetDrawnSeedCount(); ++k) {
            const CPlacement& seed = seeds.at(static_cast<std::uint32_t>(k + 1)); // later seeds nearer
            const auto at = static_cast<std::size_t>(k);
            ASSERT_NE(states.m_angle[at], 0);
            const double x = (seed.scaleX + seed.rotate1) / 65536.0 * middle + seed.x;
            const double y = (seed.rotate0 + seed.scaleY) / 65536.0 * middle + seed.y;
            EXPECT_NEAR(x, 20 * (states.m_x[at] + doc.m_nWidth / 2.0 + 10 * states.ScaleX(at)), 2) << k;
            EXPECT_NEAR(y, 20 * (doc.m_nHeight / 2.0 - states.m_y[at] + 10 * states.ScaleY(at)), 2) << k;
        }
        return;
    }
    ADD_FAILURE() << "no sprite of the object's seeds";
}

TEST(SwfExport, HalosAndTrailCopiesArePlacementsBehindTheSeeds)
{
    CTalvexDoc doc;
    MakeScene(doc);
    CTxObject& object = *doc.m_objects[0];
    object.m_strReserved = "talvex:1;trail=3;traillen=6;glow=300;glowalpha=50";
    const int first = 2, shown = 7; // movie frame 9
    const int f = first + shown;
    const CSwfFile file = BuildAndRead(doc, first, 19, false);
    const int count = object.GetDrawnSeedCount();
    for (const CSwfTag* tag : TagsOf(file, SWF_DEFINE_SPRITE)) {
        const auto [id, tags] = ReadSprite(*tag);
        const auto placed = DisplayListAt(tags, shown);
        if (placed.size() != static_cast<std::size_t>(5 * count))
            continue; // the other object
        // Bands of depths from the bottom: the halos, copies 3, 2 and 1, the seeds.
        const auto at = [&](int band, int k) { return placed.at(static_cast<std::uint32_t>(band * count + count - k)); };
        CSeedStates now, earlier, next;
        object.GetSeedStates(static_cast<double>(f), now, next);
        object.GetSeedStates(static_cast<double>(f - 2), earlier, next); // copy 1: 6 / 3 frames back
        for (const int k : {0, 4, 12}) {
            const auto seed = static_cast<std::size_t>(k);
            EXPECT_NEAR(at(4, k).x / 20.0, now.m_x[seed] + 150, 0.05) << k;
            // The halo stands with its seed, multiplies its white by the seed's colour and
            // alpha times the glow's alpha.
            EXPECT_EQ(at(0, k).x, at(4, k).x) << k;
            EXPECT_NE(at(0, k).character, at(4, k).character);
            EXPECT_EQ(at(0, k).mult[3], std::lround(now.Color(seed)[3] * 0.5 * 256 / 255)) << k;
            // Copy 1 shows the seed two frames back, at 3/4 of its alpha, where it flies.
            EXPECT_NEAR(at(3, k).x / 20.0, earlier.m_x[seed] + 150, 0.05) << k;
            const bool bFlying = f - 2 > object.GetSeedLaunchFrame(k);
            EXPECT_EQ(at(3, k).add[3] + 255, bFlying ? std::lround(earlier.Color(seed)[3] * 0.75) : 0) << k;
        }
        return;
    }
    ADD_FAILURE() << "no sprite of the object's seeds, halos and trail";
}
