/*
 * Tests for the document and its animated objects. They cover a fresh document's defaults, an
 * object's generated seed table and bounds, and the neutral answers that lookups give for indices
 * out of range. They also cover the keys and per-segment frame counts that come from building a
 * path through points, key deletion, key selection and moves, and a clone that serializes to the
 * same bytes. Tests that edit keys call RebuildFramePath before they read frame positions or
 * counts.
 */
#include "model/Archive.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a path through the given points on a default object and hands the caller sole ownership
// of it.
std::unique_ptr<CTxObject> PathThrough(const std::vector<CTxPoint>& points)
{
    auto object = std::make_unique<CTxObject>();
    object->BuildPathFromPoints(points);
    return object;
}

// Collects each segment's frame count in order, so a case can compare all of them against one
// vector.
std::vector<int> FrameCounts(const CTxObject& object)
{
    std::vector<int> frames;
    for (const auto& segment : object.m_segments)
        frames.push_back(segment->m_nFrames);
    return frames;
}

} // namespace

TEST(TxDocument, NewDocumentDefaults)
{
    CTalvexDoc doc;
    // The document is changed first: it gets an object, another width and blue, and the modified
    // flag. OnNewDocument must then reset each of these, not merely leave them at their
    // constructed values.
    doc.AddObjectFromPoints({{0, 0}, {1, 1}});
    doc.m_nWidth = 1;
    doc.m_byBgBlue = 3;
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nWidth, 550);
    EXPECT_EQ(doc.m_nHeight, 400);
    EXPECT_EQ(doc.m_nLength, 200);
    EXPECT_EQ(doc.m_byBgRed, 255);
    EXPECT_EQ(doc.m_byBgGreen, 255);
    EXPECT_EQ(doc.m_byBgBlue, 255);
    EXPECT_TRUE(doc.m_objects.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST(TxObject, DefaultFieldsAndSeeds)
{
    const CTxObject object;
    EXPECT_EQ(object.m_nGravity, 5);
    EXPECT_EQ(object.m_nExplodeRange, 60);
    EXPECT_EQ(object.m_nSeedNumber, 50);
    EXPECT_EQ(object.m_pImageBits, std::vector<std::uint8_t>(16384, 0));
    EXPECT_FALSE(object.m_pColorImage->HasPicture());
    EXPECT_EQ(object.GetKeyCount(), 0);
    EXPECT_EQ(object.GetSelectedKey(), -1);

    ASSERT_EQ(object.GetSeedCount(), 50);
    // Seed i uses s = i*i. X is 10000 plus cos(s) scaled by s mod 9, and Y is 10000 plus sin(s)
    // scaled by s mod 11, each truncated toward zero. For i = 0, s is 0, so both are exactly
    // 10000.
    for (int i = 0; i < 50; ++i) {
        const int s = i * i;
        EXPECT_EQ(object.m_seedX[i], static_cast<std::uint32_t>(std::trunc(10000 + std::cos(s) * (s % 9))));
        EXPECT_EQ(object.m_seedY[i], static_cast<std::uint32_t>(std::trunc(10000 + std::sin(s) * (s % 11))));
    }
    EXPECT_EQ(object.m_seedX[0], 10000u);
    EXPECT_EQ(object.m_seedY[0], 10000u);
    // The expected values are seed 20's stored X plus 0.2, and seed 19's stored Y unchanged.
    EXPECT_EQ(object.GetSeedX(20), object.m_seedX[20] + 0.2);
    EXPECT_EQ(object.GetSeedY(19), static_cast<double>(object.m_seedY[19]));

    // Bounds over all 50 seeds. The centre is the truncated midpoint: (9993+10006)/2 = 9999 and
    // (9995+10008)/2 = 10001. Both spans are 13, so the diagonal is sqrt(169+169) = sqrt(338).
    EXPECT_EQ(object.m_dwSeedMinX, 9993u);
    EXPECT_EQ(object.m_dwSeedMaxX, 10006u);
    EXPECT_EQ(object.m_dwSeedMinY, 9995u);
    EXPECT_EQ(object.m_dwSeedMaxY, 10008u);
    EXPECT_EQ(object.GetSeedCenterX(), 9999u);
    EXPECT_EQ(object.GetSeedCenterY(), 10001u);
    EXPECT_DOUBLE_EQ(object.m_dSeedDiagonal, std::sqrt(338.0));
}

TEST(TxObject, NeutralAnswersOutOfRange)
{
    CTxObject object;
    // Index -1, one past the last seed, and a far index all fall back to the neutral 10000.
    for (const int k : {-1, 50, 1000}) {
        EXPECT_EQ(object.GetSeedX(k), 10000.0);
        EXPECT_EQ(object.GetSeedY(k), 10000.0);
    }
    EXPECT_DOUBLE_EQ(object.GetSeedDistance(50), std::hypot(1.0, 1.0)); // base (10000, 10000), centre (9999, 10001)
    EXPECT_EQ(object.GetSegment(0), nullptr);
    EXPECT_EQ(object.GetSegmentStartFrame(-1), -1);
    EXPECT_EQ(object.GetSegmentAtSample(0), nullptr);
    EXPECT_FALSE(object.IsAnchorSample(0));
    EXPECT_EQ(object.GetFrameX(-1), 10000.0);
    EXPECT_FALSE(object.SelectKey(0));
    // With no keys, these edits are expected to do nothing and add no key.
    object.SetKey(0, 1, 1);
    object.OffsetKeyX(3, 1);
    object.DeleteKey(0);
    EXPECT_EQ(object.GetKeyCount(), 0);
}

TEST(TxObject, ClearSeedsThenOneSeed)
{
    CTxObject object;
    object.ClearSeeds();
    EXPECT_EQ(object.m_dwSeedMaxX, 10006u); // kept until the next AddSeed
    object.AddSeed(12345, 6789);
    EXPECT_EQ(object.m_dwSeedMinX, 12345u);
    EXPECT_EQ(object.m_dwSeedMaxX, 12345u);
    EXPECT_EQ(object.m_dwSeedMinY, 6789u);
    EXPECT_EQ(object.m_dwSeedMaxY, 6789u);
    EXPECT_EQ(object.m_dSeedDiagonal, 0.0);
}

TEST(TxObject, PathThroughThreePoints)
{
    const auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
    // Seven keys means three anchors and two control points between each pair of anchors. The
    // controls sit at one and two thirds of the span, as the next two checks show.
    EXPECT_EQ(object->GetKeyCount(), 7);
    // Each span gets 50 frames and the final anchor one frame, so the total is 50+50+1 = 101.
    EXPECT_EQ(FrameCounts(*object), (std::vector<int> {50, 50, 1}));
    EXPECT_EQ(object->GetFrameCount(), 101);
    EXPECT_EQ(object->GetKeyX(1), 100 * 0.3333333333333333);
    EXPECT_EQ(object->GetKeyX(2), 100 - 100 * 0.3333333333333333);
    EXPECT_EQ(object->GetKeyY(6), 100.0);

    struct Sample { int j; double x, y; };
    // Frame 25 is halfway along the first span, at (50, 0). Frame 75 is halfway up the second, at
    // (100, 50). Frame 500, past the end, stays on the last point.
    for (const Sample s : {Sample {0, 0, 0}, Sample {25, 50, 0}, Sample {50, 100, 0}, Sample {75, 100, 50},
                           Sample {100, 100, 100}, Sample {500, 100, 100}}) {
        EXPECT_NEAR(object->GetFrameX(s.j), s.x, 1e-9) << s.j;
        EXPECT_NEAR(object->GetFrameY(s.j), s.y, 1e-9) << s.j;
    }
    EXPECT_EQ(object->GetFrameX(-1), 10000.0);
}

TEST(TxObject, SegmentLookups)
{
    auto object = PathThrough({{0, 0}, {100, 0}, {100, 100}});
    // With start frame 10, the segments start at 10, 60 and 110. Index 3 is past the last segment
    // and gives -1.
    object->m_nStartFrame = 10;
    EXPECT_EQ(object->GetSegmentStartFrame(0), 10);
    EXPECT_EQ(object->GetSegmentStartFrame(2), 110);
    EXPECT_EQ(object->GetSegmentStartFrame(3), -1);
    // Anchor samples stay at 0, 50 and 100 whatever the start frame is, so sample indices count
    // from the object's own first frame.
    for (const int j : {0, 50, 100})
        EXPECT_TRUE(object->IsAnchorSample(j)) << j;
    for (const int j : {25, 101, -1})
        EXPECT_FALSE(object->IsAnchorSample(j)) << j;
    // Sample 25, between anchors 0 and 50, is expected to give segment 1. An anchor sample gives
    // its own segment.
    EXPECT_EQ(object->GetSegmentAtSample(25), object->GetSegment(1));
    EXPECT_EQ(object->GetSegmentAtSample(0), object->GetSegment(0));
    EXPECT_EQ(object->GetSegmentAtSample(100), object->GetSegment(2));
    EXPECT_EQ(object->GetSegmentAtSample(101), nullptr);
}

TEST(TxObject, DeleteKeyGroups)
{
    struct Case { int points; int key; std::vector<double> keysLeftX; std::vector<int> frames; int frameCount; };
    // Points at x = 0, 300, 600, ...: keys at multiples of 100.
    const Case cases[] = {
        {3, 3, {0, 100, 200, 600}, {50, 1}, 51},       // middle anchor and the two controls after it
        {3, 4, {0, 100, 200, 600}, {50, 1}, 51},       // a control point takes its anchor with it
        {3, 0, {300, 400, 500, 600}, {50, 1}, 51},     // the first anchor
        {3, 6, {0, 100, 200, 300}, {50, 50}, 51},      // the last key takes the two before it
        {2, 3, {0}, {50}, 1},                          // a 4-key path loses its last anchor
    };
    for (const auto& c : cases) {
        std::vector<CTxPoint> points;
        for (int i = 0; i < c.points; ++i)
            points.push_back({300.0 * i, 0});
        auto object = PathThrough(points);
        // A key is selected before each deletion, so the check at the end shows that deleting
        // clears the selection.
        object->SelectKey(1);
        object->DeleteKey(c.key);
        object->RebuildFramePath();
        std::vector<double> xs;
        for (int i = 0; i < object->GetKeyCount(); ++i)
            xs.push_back(std::round(object->GetKeyX(i)));
        EXPECT_EQ(xs, c.keysLeftX) << c.key;
        EXPECT_EQ(FrameCounts(*object), c.frames) << c.key;
        // For the first case, one span of 50 frames plus the last anchor's 1 gives 51.
        EXPECT_EQ(object->GetFrameCount(), c.frameCount) << c.key;
        EXPECT_EQ(object->GetSelectedKey(), -1);
    }
}

TEST(TxObject, KeySelectionAndMoves)
{
    CTalvexDoc doc;
    // A two-point path has four keys, so key 3 exists on a and key 4 does not exist on b.
    CTxObject* a = doc.AddObjectFromPoints({{0, 0}, {30, 0}});
    CTxObject* b = doc.AddObjectFromPoints({{0, 0}, {0, 30}});
    EXPECT_TRUE(a->SelectKey(3));
    EXPECT_FALSE(b->SelectKey(4));
    EXPECT_EQ(b->GetSelectedKey(), -1);
    b->SelectKey(0);
    // Clearing through the document resets the selected key of both objects.
    doc.ClearKeySelection();
    EXPECT_EQ(a->GetSelectedKey(), -1);
    EXPECT_EQ(b->GetSelectedKey(), -1);

    // Key 3, the last anchor, moves to (60, 6) and the first anchor moves by (5, -5). After the
    // rebuild, frame 0 sits on the first anchor and frame 50 on the last.
    a->SetKey(3, 60, 6);
    a->OffsetKeyX(0, 5);
    a->OffsetKeyY(0, -5);
    a->RebuildFramePath();
    EXPECT_EQ(a->GetFrameX(0), 5.0);
    EXPECT_EQ(a->GetFrameY(0), -5.0);
    EXPECT_EQ(a->GetFrameX(50), 60.0);
    EXPECT_EQ(a->GetFrameY(50), 6.0);
}

TEST(TxObject, CloneStoresTheSameBytes)
{
    // Every field away from its default, so that a field the clone forgets shows.
    auto object = PathThrough({{-40, 10}, {30, 20}, {60, -5}});
    object->m_nGravity = 7, object->m_nWind = -2, object->m_nSpringExplode = 3, object->m_nExplode = 44;
    object->m_nExplodeDirection = 120, object->m_nExplodeRange = 77, object->m_nStartFrame = 9;
    object->m_nSeedNumber = 12, object->m_dSeedDiagonal = 3.5, object->m_bVectorSeed = 0;
    object->m_nImageSize = 2;
    object->m_pImageBits.assign(16, 200);
    object->m_seedShape.AddRectangle({SHAPE_BIAS - 4, SHAPE_BIAS - 4}, {SHAPE_BIAS + 4, SHAPE_BIAS + 4});
    object->m_segments[0]->m_byRed = 17;
    object->m_strReserved = "talvex:1;name=Clone";
    // The seed added here changes the seed table and its bounds after the other edits, and the
    // clone must carry that change too.
    object->AddSeed(10003, 9998);
    // Serializes into a fresh archive and returns its bytes, so one comparison covers every stored
    // field.
    const auto bytes = [](CTxObject& o) {
        CArchive archive;
        o.Serialize(archive);
        return archive.GetBuffer();
    };
    const auto clone = object->Clone();
    EXPECT_EQ(bytes(*clone), bytes(*object));
    // The frame table and the colour seed picture are also compared directly.
    EXPECT_EQ(clone->m_frameX, object->m_frameX);
    EXPECT_EQ(clone->GetSeedPictures().color, object->GetSeedPictures().color);
}
