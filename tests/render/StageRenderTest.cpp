#include "model/TalvexDoc.h"
#include "stage/render/HeadlessGl.h"
#include "draw/SeedMask.h"
#include "stage/render/StageRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct CRgb
{
    int r, g, b;
};

// One headless context for the whole suite, with the stage's fixed state.
class StageRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_gl = CHeadlessGl::Create(kWidth, kHeight, error).release();
        ASSERT_NE(s_gl, nullptr) << error;
        CStageRenderer::BuildGlyphLists();
        CStageRenderer::InitGlState();
    }

    static void TearDownTestSuite()
    {
        delete s_gl;
        s_gl = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_gl, nullptr);
        m_view.m_transform.m_nOuterWidth = m_view.m_transform.m_nClientWidth = kWidth;
        m_view.m_transform.m_nOuterHeight = m_view.m_transform.m_nClientHeight = kHeight;
    }

    QImage Render()
    {
        CStageRenderer::UpdateProjection(m_view.m_transform);
        CStageRenderer renderer;
        renderer.RenderFrame(m_doc, m_view);
        return s_gl->ReadImage();
    }

    // The pixel covering scene point (x, y) at zoom 1 and pan 0.
    static CRgb At(const QImage& image, double x, double y)
    {
        const QRgb pixel = image.pixel(static_cast<int>(std::floor(kWidth / 2 + x)),
                                       static_cast<int>(std::floor(kHeight / 2 - y)));
        return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    }

    static bool Near(const CRgb& a, const CRgb& b, int slack = 2)
    {
        return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
    }

    // Runs of `colour` along the image row through scene y, over all columns.
    static int RunsInRow(const QImage& image, double y, const CRgb& colour)
    {
        int runs = 0;
        bool bInRun = false;
        for (int column = 0; column < kWidth; ++column) {
            const bool bMatch = Near(At(image, column - kWidth / 2 + 0.5, y), colour);
            runs += bMatch && !bInRun;
            bInRun = bMatch;
        }
        return runs;
    }

    static int RunsInColumn(const QImage& image, double x, const CRgb& colour)
    {
        int runs = 0;
        bool bInRun = false;
        for (int row = 0; row < kHeight; ++row) {
            const bool bMatch = Near(At(image, x, kHeight / 2 - row - 0.5), colour);
            runs += bMatch && !bInRun;
            bInRun = bMatch;
        }
        return runs;
    }

    // Whether a pixel of `colour` lies in the row through y, from column x0 to x1 (scene units).
    static bool AnyInRow(const QImage& image, int x0, int x1, double y, const CRgb& colour)
    {
        for (int x = x0; x <= x1; ++x) {
            if (Near(At(image, x + 0.5, y), colour))
                return true;
        }
        return false;
    }

    // An object resting on `from` with its path to `to`, one seed on the object itself,
    // drawn at natural size.
    CTxObject* AddObject(CTxPoint from, CTxPoint to, int seeds = 1)
    {
        CTxObject* object = m_doc.AddObjectFromPoints({from, to});
        for (auto& segment : object->m_segments)
            segment->m_nScaleX = segment->m_nScaleY = 50;
        object->ClearSeeds();
        object->AddSeed(SHAPE_BIAS, SHAPE_BIAS);
        object->m_nSeedNumber = seeds;
        return object;
    }

    static CHeadlessGl* s_gl;
    CTalvexDoc m_doc;
    CStageViewState m_view;
};

CHeadlessGl* StageRender::s_gl = nullptr;

const CRgb kWhite {255, 255, 255};
const CRgb kOutline {128, 128, 128};
const CRgb kAxis {128, 128, 204};
const CRgb kGrid {204, 204, 204};
const CRgb kSelected {230, 51, 51};
const CRgb kUnselected {51, 51, 230};
const CRgb kAnchor {51, 77, 204};
const CRgb kControl {204, 77, 51};
const CRgb kSeedRed {255, 0, 0};

} // namespace

TEST_F(StageRender, NewDocumentOutlineGridAndCounter)
{
    const QImage image = Render();
    // Between grid lines, a row crosses the outline twice, the vertical axis once and
    // 10 grid lines on each side (the 11th lies on the outline).
    EXPECT_EQ(RunsInRow(image, -110.5, kOutline), 2);
    EXPECT_EQ(RunsInRow(image, -110.5, kAxis), 1);
    EXPECT_EQ(RunsInRow(image, -110.5, kGrid), 20);
    EXPECT_EQ(RunsInColumn(image, 110.5, kOutline), 2);
    EXPECT_EQ(RunsInColumn(image, 110.5, kAxis), 1);
    EXPECT_EQ(RunsInColumn(image, 110.5, kGrid), 14);
    // The outline runs from (-275, -200) to (275, 200), give or take the rasteriser's pixel.
    for (const double x : {-275.5, 274.5}) {
        EXPECT_TRUE(Near(At(image, x, 50.5), kOutline) || Near(At(image, x + 1, 50.5), kOutline)) << x;
        EXPECT_TRUE(Near(At(image, x + (x < 0 ? -1.5 : 1.5), 50.5), kWhite)) << x;
    }
    for (const double y : {-200.5, 199.5}) {
        EXPECT_TRUE(Near(At(image, 60.5, y), kOutline) || Near(At(image, 60.5, y + 1), kOutline)) << y;
        EXPECT_TRUE(Near(At(image, 60.5, y + (y < 0 ? -1.5 : 1.5)), kWhite)) << y;
    }

    // The counter sits just above the outline's top-left corner and changes with the frame.
    const QImage counter = image.copy(kWidth / 2 - 275, kHeight / 2 - 230, 200, 28);
    int textPixels = 0;
    for (int y = 0; y < counter.height(); ++y)
        for (int x = 0; x < counter.width(); ++x)
            textPixels += qRed(counter.pixel(x, y)) < 200;
    EXPECT_GT(textPixels, 40);
    m_view.m_nCurFrame = 7;
    EXPECT_NE(Render().copy(kWidth / 2 - 275, kHeight / 2 - 230, 200, 28), counter);
}

TEST_F(StageRender, NarrowMovieHasNoVerticalGridLines)
{
    m_doc.m_nWidth = 40;
    const QImage image = Render();
    EXPECT_EQ(RunsInRow(image, -110.5, kGrid), 0);
    EXPECT_EQ(RunsInRow(image, -110.5, kOutline), 2);
    EXPECT_EQ(RunsInRow(image, -110.5, kAxis), 1);
    EXPECT_EQ(RunsInColumn(image, 10.5, kGrid), 14);
}

TEST_F(StageRender, FrameMarkersShowSelectionAndCurrentFrame)
{
    CTxObject* first = AddObject({-100, 60}, {-50, 60}, 0);
    first->m_nStartFrame = 10;
    AddObject({-100, -60}, {-50, -60}, 0);
    m_view.m_nSelObject = 0;
    m_view.m_nCurFrame = 5;

    // Frame position 1 lies at x = -99; its marker square reaches 2 units out, or 3 when current.
    QImage image = Render();
    EXPECT_TRUE(Near(At(image, -99 + 2.5, 60 + 0.5), kSelected) || Near(At(image, -99 + 1.5, 60 + 0.5), kSelected));
    EXPECT_TRUE(Near(At(image, -99 + 0.5, -58 + 0.5), kUnselected) || Near(At(image, -99 + 0.5, -59 + 0.5), kUnselected));

    // Frame 11 is the first object's position 1: its square grows to half-size 3, 2 pixels wide.
    m_view.m_nCurFrame = 11;
    image = Render();
    int selected = 0;
    for (double x = -99 - 4.5; x <= -99 + 4.5; x += 1)
        selected += Near(At(image, x, 60 + 3.5), kSelected) || Near(At(image, x, 60 - 3.5), kSelected);
    EXPECT_GE(selected, 5);
    // The second object starts at frame 0: frame 11 is its position 11, nothing larger at position 1.
    EXPECT_TRUE(Near(At(image, -99 + 0.5, -60 + 3.5), kWhite));
}

TEST_F(StageRender, KeysShowDiamondsAndSquares)
{
    AddObject({-150, 30.5}, {150, 30.5}, 0); // keys at x = -150, -50, 50, 150, between grid lines
    CStageViewState& view = m_view;
    view.m_nCurFrame = 500; // no current-frame marker in sight
    const QImage image = Render();
    // Anchor diamonds of radius 7 and 9: their left tips.
    EXPECT_TRUE(AnyInRow(image, -150 - 10, -150 - 8, 30.5, kAnchor));
    EXPECT_TRUE(AnyInRow(image, 150 + 8, 150 + 10, 30.5, kAnchor));
    EXPECT_FALSE(AnyInRow(image, -150 - 14, -150 - 11, 30.5, kAnchor));
    // Control squares of half-size 5: their top edges, beside the grid line through them.
    for (const double x : {-50.0, 50.0}) {
        EXPECT_TRUE(AnyInRow(image, x - 4, x - 2, 35.5, kControl)) << x;
        EXPECT_FALSE(AnyInRow(image, x - 4, x - 2, 38.5, kControl)) << x;
    }
}

TEST_F(StageRender, DefaultCircleFollowsTheScale)
{
    struct Case { int scaleX, scaleY; int width, height; };
    for (const Case c : {Case {50, 50, 20, 20}, Case {100, 50, 40, 20}}) {
        m_doc.DeleteAllObjects();
        CTxObject* object = AddObject({60, 60}, {100, 60});
        object->m_segments[0]->m_nScaleX = c.scaleX;
        object->m_segments[0]->m_nScaleY = c.scaleY;
        const QImage image = Render();
        int width = 0, height = 0;
        for (double x = 60 - 30.5; x < 60 + 30; x += 1)
            width += Near(At(image, x, 60.5), kSeedRed, 8);
        for (double y = 60 - 30.5; y < 60 + 30; y += 1)
            height += Near(At(image, 60.5, y), kSeedRed, 8);
        EXPECT_NEAR(width, c.width, 1) << c.scaleX;
        EXPECT_NEAR(height, c.height, 1) << c.scaleX;
    }
}

TEST_F(StageRender, TransparentSeedHidesLaterSeedsAndTextureShowsItsColours)
{
    CTxObject* hidden = AddObject({60, 60}, {100, 60});
    AddObject({60, 60}, {100, 60});
    // Away from the frame markers, which show through a transparent seed.
    EXPECT_TRUE(Near(At(Render(), 65.5, 55.5), kSeedRed));
    hidden->m_segments[0]->m_byAlpha = 0;
    EXPECT_TRUE(Near(At(Render(), 65.5, 55.5), kWhite));

    m_doc.DeleteAllObjects();
    CTxObject* textured = AddObject({60, 60}, {100, 60});
    textured->m_bVectorSeed = 0;
    textured->m_nImageSize = 2;
    // Top row green, bottom row blue; the picture hangs below the seed position.
    textured->m_pImageBits = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const QImage image = Render();
    EXPECT_TRUE(Near(At(image, 70.5, 55.5), {0, 255, 0}));
    EXPECT_TRUE(Near(At(image, 70.5, 45.5), {0, 0, 255}));
    EXPECT_TRUE(Near(At(image, 70.5, 62.5), kWhite));

    // Buffers shorter than the size announces, down to none at all, show as transparent.
    for (const int size : {2, 4, 0}) {
        textured->m_nImageSize = size;
        textured->m_pImageBits.clear();
        EXPECT_TRUE(Near(At(Render(), 70.5, 55.5), kWhite)) << size;
    }
}

TEST(StageGrid, OnlyLinesInsideTheViewAreVisited)
{
    struct Case { int count; double lo, hi; int first, last; };
    const Case cases[] = {
        {11, -400, 400, 1, 11},                 // the whole movie in view
        {11, 30, 400, 2, 11},                   // the first line lies left of the view
        {11, -400, -30, 1, 0},                  // none on this side
        {42949672, -400, 400, 1, 16},           // a huge movie: only what the view shows
        {42949672, 1e9, 1.00001e9, 40000000, 40000400},
        {0, -400, 400, 1, 0},
    };
    for (const Case& c : cases) {
        const CGridSpan span = VisibleGridLines(c.count, c.lo, c.hi);
        EXPECT_EQ(span.first, c.first) << c.count << " " << c.lo;
        EXPECT_EQ(span.last, c.last) << c.count << " " << c.lo;
    }
}

TEST_F(StageRender, HugeMovieShowsItsGridAroundTheCentre)
{
    // Any movie larger than the view shows the same grid in it.
    m_doc.m_nWidth = m_doc.m_nHeight = 1000;
    const QImage larger = Render();
    EXPECT_EQ(RunsInRow(larger, 10.5, kGrid), 2 * (kWidth / 2 / 25) - 1);
    m_doc.m_nWidth = m_doc.m_nHeight = 2147483647;
    EXPECT_EQ(Render(), larger);
}

TEST_F(StageRender, PathBeingDrawnIsDashedAndTheZoomBoxFollowsTheDrag)
{
    const CRgb newPath {26, 191, 26};
    // From scene (-200, 110.5) to the pointer at window pixel (600, 189), scene (200, 111).
    m_view.m_newPathX = {-200};
    m_view.m_newPathY = {110.5};
    m_view.m_ptLast = {600, 189};
    QImage image = Render();
    int on = 0, runs = 0;
    bool bInRun = false;
    for (double x = -199.5; x < 200; x += 1) {
        const bool bGreen = Near(At(image, x, 110.5), newPath, 3) || Near(At(image, x, 111.5), newPath, 3);
        on += bGreen;
        runs += bGreen && !bInRun;
        bInRun = bGreen;
    }
    // Pattern 0x0F0F: four pixels on, four off, with a pixel of slack per run.
    EXPECT_NEAR(on, 200, 2 + runs);
    EXPECT_NEAR(runs, 50, 5); // the rasteriser shifts the stipple phase now and then
    m_view.m_nTool = ToolPan; // only Draw path shows it
    EXPECT_FALSE(AnyInRow(Render(), -150, -140, 110.5, newPath));

    m_view.m_nTool = ToolWindowZoom;
    m_view.m_bDragging = true;
    m_view.m_ptZoomStart = {100, 100}; // scene (-300, 200)
    m_view.m_ptZoomEnd = {700, 450};   // scene (300, -150)
    m_doc.m_nWidth = 40;               // no vertical grid lines in the way
    image = Render();
    // The box takes the colour the grid left behind.
    EXPECT_TRUE(AnyInRow(image, -301, -299, -60.5, kGrid));
    EXPECT_TRUE(AnyInRow(image, 299, 301, -60.5, kGrid));
    m_view.m_bDragging = false;
    EXPECT_FALSE(AnyInRow(Render(), -301, -299, -60.5, kGrid));
}

TEST_F(StageRender, ZeroSeedsShowOnlyThePath)
{
    AddObject({60, 60}, {100, 60}, 0);
    const QImage image = Render();
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            red += Near({qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y))}, kSeedRed, 30);
    EXPECT_EQ(red, 0);
    EXPECT_TRUE(Near(At(image, 60.5, 62.5), kUnselected) || Near(At(image, 60.5, 61.5), kUnselected));
}

TEST_F(StageRender, SeedShapesOfManyElementsAreDrawnWithinABound)
{
    // 100,000 ellipses (1.6 million vertices a seed) on 1,000 seeds: a small file that
    // would ask for 1.6 billion vertices.
    CTxObject* object = m_doc.AddObjectFromPoints({{-100, 0}, {100, 0}});
    object->m_seedShape.RemoveAllElements();
    for (std::uint32_t i = 0; i < 100000; ++i)
        object->m_seedShape.AddEllipse({10000 + i % 50, 10000}, {10010 + i % 50, 10010});
    object->m_nSeedNumber = 1000;
    object->RebuildFramePath();
    m_view.m_nCurFrame = 10;
    CStageRenderer::UpdateProjection(m_view.m_transform);
    CStageRenderer renderer;
    renderer.RenderFrame(m_doc, m_view);
    EXPECT_EQ(renderer.LeftOutSeeds(), 1000u - CStageRenderer::kMaxSeedVerticesPerFrame / 1'600'000);
    EXPECT_NE(CStageRenderer::LeftOutSeedsMessage(renderer.LeftOutSeeds()).find("not drawn"), std::string::npos);

    // Within the bound nothing is left out.
    object->m_nSeedNumber = 2;
    renderer.RenderFrame(m_doc, m_view);
    EXPECT_EQ(renderer.LeftOutSeeds(), 0u);

    // Smooth seeds draw one mask of the shape per frame, from fewer pixels when its
    // elements are this many and this large, and still show.
    for (auto& segment : object->m_segments)
        segment->m_nScaleX = segment->m_nScaleY = 2500; // 50 times natural size
    renderer.SetEdges(EEdges::Smooth);
    renderer.RenderFrame(m_doc, m_view);
    double x = 0, y = 0;
    object->GetSeedPosition(10, 0, x, y);
    EXPECT_FALSE(Near(At(s_gl->ReadImage(), x + 0.5, y + 0.5), kWhite));
    CSeedTriangles triangles;
    triangles.Build(object->m_seedShape, 50, 50);
    CSeedMask mask;
    mask.Build(triangles, 1, 1);
    EXPECT_LT(mask.Side(), CSeedMask::kMaxSide);
    EXPECT_FALSE(mask.IsEmpty());
}
