// A full redraw of the shape canvas at 500 x 250 pixels holding 200 mixed elements:
// ellipses, rectangles, 10-point stars and texts. Mouse moves redraw it each time.
// A redraw of a hostile shape file's content: a megabyte of text, in a huge font, and
// points at the far ends of 32 bits (it must stay well under 50 ms).
// And spraying 1000 seeds into a circle, a rectangle, a word and a picture's outlines,
// against the literal method that redraws after every seed; and outlining a picture
// riddled with holes.
#include "editors/ShapeCanvas.h"
#include "model/MaskOutline.h"
#include "model/ShapeGeometry.h"
#include "model/TxObject.h"
#include "model/TxShape.h"
#include "support/LiteralSpray.h"
#include "toolkit/MessageBoxPrompts.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <climits>
#include <random>

namespace {

CTxShape MixedShape(int width, int height)
{
    CTxShape shape;
    shape.RemoveAllElements();
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), size(5, 40);
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -14;
    for (int i = 0; i < 50; ++i) {
        const CCanvasPoint a {x(random), y(random)};
        const CCanvasPoint b {a.x + size(random), a.y + size(random)};
        shape.AddEllipse(CanvasToStored(a, width, height), CanvasToStored(b, width, height));
        shape.AddRectangle(CanvasToStored(b, width, height), CanvasToStored(a, width, height));
        if (auto star = BuildStar(a, {a.x, a.y - size(random)}, {a.x + 3, a.y}, width, height, 10))
            shape.AddPolygon(std::move(*star));
        shape.AddText("Seed " + std::to_string(i), CanvasToStored(b, width, height), font);
    }
    return shape;
}

void CanvasRedraw(benchmark::State& state)
{
    CMessageBoxPrompts prompts(nullptr);
    CShapeCanvas canvas(prompts);
    canvas.setGeometry(0, 0, 502, 252); // a 500 x 250 drawing area inside the edge
    CTxShape shape = MixedShape(canvas.width(), canvas.height());
    canvas.m_pShape = &shape;
    canvas.show();
    for (auto _ : state)
        canvas.RedrawCanvas();
    state.SetItemsProcessed(state.iterations() * 200);
}

void CanvasRedrawHostile(benchmark::State& state)
{
    CMessageBoxPrompts prompts(nullptr);
    CShapeCanvas canvas(prompts);
    canvas.setGeometry(0, 0, 502, 252);
    CTxShape shape;
    CTxFontDesc font;
    font.lfHeight = INT_MIN;
    shape.AddText(std::string(1 << 20, 'W'), {SHAPE_BIAS, SHAPE_BIAS}, font);
    CTxShapePolygon far;
    far.AddVertex(0xFFFFFFFFu, 0);
    far.AddVertex(0, 0xFFFFFFFFu);
    far.AddVertex(SHAPE_BIAS, SHAPE_BIAS);
    shape.AddPolygon(std::move(far));
    canvas.m_pShape = &shape;
    canvas.show();
    for (auto _ : state)
        canvas.RedrawCanvas();
}

enum class EArea
{
    Circle,    // the default
    Rectangle, // a large one
    Text,      // a word in a large bold font
    Picture,   // the outlines of a painted logo with holes
};

// The polygons of a word's letters painted into a picture the size of the drawing area.
void AddPictureArea(CTxShape& shape, int width, int height)
{
    QImage picture(width - 2, height - 2, QImage::Format_Grayscale8);
    picture.fill(0);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setFont(QFont("DejaVu Sans", 90, QFont::Bold));
    painter.drawText(picture.rect(), Qt::AlignCenter, "LOGO");
    painter.end();
    std::vector<std::uint8_t> mask;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            mask.push_back(qGray(picture.pixel(x, y)) >= 128);
    for (const auto& outline : OutlineMask(mask, picture.width(), picture.height())) {
        CTxShapePolygon polygon;
        for (const CGridPoint& corner : outline) {
            const CSeedPoint stored = CanvasToStored({corner.x, corner.y}, width, height);
            polygon.AddVertex(stored.x, stored.y);
        }
        shape.AddPolygon(std::move(polygon));
    }
}

// The seed distribution canvas (335 x 146 dialog units come to about 560 x 240 pixels).
void Spray(benchmark::State& state, bool bLiteral, EArea area)
{
    CMessageBoxPrompts prompts(nullptr);
    CShapeCanvas canvas(prompts);
    canvas.setGeometry(0, 0, 562, 242);
    CTxShape shape;
    if (area != EArea::Circle)
        shape.RemoveAllElements();
    if (area == EArea::Rectangle)
        shape.AddRectangle({SHAPE_BIAS - 250, SHAPE_BIAS - 100}, {SHAPE_BIAS + 250, SHAPE_BIAS + 100});
    if (area == EArea::Text) {
        CTxFontDesc font;
        font.SetFaceName("DejaVu Sans");
        font.lfHeight = -120;
        font.lfWeight = 700;
        shape.AddText("SEED", {SHAPE_BIAS - 200, SHAPE_BIAS - 80}, font);
    }
    if (area == EArea::Picture)
        AddPictureArea(shape, canvas.width(), canvas.height());
    CTxObject object;
    object.m_nSeedNumber = 1000;
    canvas.m_pShape = &shape;
    canvas.m_pObject = &object;
    canvas.m_bShowSeeds = true;
    canvas.show();
    canvas.RedrawCanvas();
    std::uint32_t generatorSeed = 1;
    for (auto _ : state) {
        if (bLiteral)
            benchmark::DoNotOptimize(LiteralSpray(canvas, generatorSeed++));
        else
            canvas.SpraySeeds(generatorSeed++);
    }
    state.SetItemsProcessed(state.iterations() * object.m_nSeedNumber);
}

void SprayCircle(benchmark::State& state) { Spray(state, false, EArea::Circle); }
void SprayCircleLiterally(benchmark::State& state) { Spray(state, true, EArea::Circle); }
void SprayRectangle(benchmark::State& state) { Spray(state, false, EArea::Rectangle); }
void SprayRectangleLiterally(benchmark::State& state) { Spray(state, true, EArea::Rectangle); }
void SprayText(benchmark::State& state) { Spray(state, false, EArea::Text); }
void SprayTextLiterally(benchmark::State& state) { Spray(state, true, EArea::Text); }
void SprayPicture(benchmark::State& state) { Spray(state, false, EArea::Picture); }
void SprayPictureLiterally(benchmark::State& state) { Spray(state, true, EArea::Picture); }

} // namespace

// Outlining a 629 x 272 picture with a hole at every other pixel: one piece, 42,000 holes.
void OutlineSieve(benchmark::State& state)
{
    constexpr int width = 629, height = 272;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 1);
    for (int y = 1; y < height - 1; y += 2)
        for (int x = 1; x < width - 1; x += 2)
            mask[static_cast<std::size_t>(y) * width + x] = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(OutlineMask(mask, width, height));
}

BENCHMARK(CanvasRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlineSieve)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasRedrawHostile)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayCircleLiterally)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayRectangleLiterally)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayText)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayTextLiterally)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(SprayPictureLiterally)->Unit(benchmark::kMillisecond);
