/*
 * Drives the seed distribution dialog, and the edit-object command that opens it, and checks where
 * sprayed seeds land on the shape canvas. The fixture attaches one object to a shown dialog and
 * gives it a generator seed that the test can change. Tests edit the dialog's shape copy, redraw
 * the canvas, press controls through the dialog driver and read the seeds back from the object.
 * Seed marks drawn on the canvas take part in a spray, so any test that compares two sprays first
 * restores the same seeds and redraws. Scripted prompts supply file paths, answers and cancels,
 * and record the notices and filters that the tests check.
 */
#include "editors/SeedDistributionDlg.h"
#include "editors/ShapeCanvas.h"
#include "model/DocumentFile.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "support/LiteralSpray.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>

#include <random>

namespace {

using EAnswer = CUserPrompts::EAnswer;

// The dialog is shown from the constructor with the object already attached, so each test starts
// from the default shape copy.
class SeedDistribution : public ::testing::Test
{
protected:
    SeedDistribution()
    {
        m_dialog.m_pObject = &m_object;
        // The lambda reads m_generatorSeed at spray time, not when it is set. A test can therefore
        // change the member between presses and get a different spray, as the first test does with
        // 99.
        m_dialog.m_sprayGeneratorSeed = [this] { return m_generatorSeed; };
        m_dialog.show();
    }

    // Tests change this copy and then call RedrawCanvas before spraying, so the canvas picture
    // matches the shape.
    CTxShape& Shape() { return m_dialog.m_shapeCopy; }
    // Converts a canvas pixel to stored coordinates for the canvas's current size, so a shape can
    // sit at a fixed spot on screen, such as its top-left corner.
    CSeedPoint Stored(int x, int y) const
    {
        return CanvasToStored({x, y}, m_dialog.Canvas()->width(), m_dialog.Canvas()->height());
    }
    // Returns the stored point dx, dy away from SHAPE_BIAS, which the conversions in the glyph and
    // picture tests map to the canvas centre.
    CSeedPoint Offset(int dx, int dy) const { return {SHAPE_BIAS + dx, SHAPE_BIAS + dy}; }

    // Puts seeds back and redraws: the first seed of a spray avoids the seed marks shown.
    void Restore(const std::vector<CSeedPoint>& seeds)
    {
        // Cleared first so the object ends up with exactly these seeds, in this order, whatever a
        // spray left behind.
        m_object.ClearSeeds();
        for (const CSeedPoint& seed : seeds)
            m_object.AddSeed(seed.x, seed.y);
        m_dialog.Canvas()->RedrawCanvas();
    }

    // A fixed value keeps sprays repeatable within a test.
    std::uint32_t m_generatorSeed = 1234;
    CScriptedPrompts m_prompts;
    CTxObject m_object;
    // Declared after m_prompts because members are built in declaration order, and the dialog
    // takes the prompts by reference when it is constructed.
    CSeedDistributionDlg m_dialog {m_prompts};
};

} // namespace

TEST_F(SeedDistribution, SprayIntoTheDefaultCircle)
{
    // In the starting state, field 1047 shows 50 and check1039 is on. Pressing 1046 then yields
    // exactly 50 seeds, each within 10 stored units of 10000 on both axes.
    EXPECT_EQ(FieldText(m_dialog, 1047), "50");
    EXPECT_TRUE(m_dialog.findChild<QCheckBox*>("check1039")->isChecked());
    // The seeds before any spray are kept so that each later spray can start from the same canvas
    // picture.
    const auto before = SeedsOf(m_object);
    Press(m_dialog, 1046);
    ASSERT_EQ(m_object.GetSeedCount(), 50);
    for (int k = 0; k < 50; ++k) {
        EXPECT_NEAR(static_cast<double>(m_object.m_seedX[static_cast<std::size_t>(k)]), 10000.0, 10.0);
        EXPECT_NEAR(static_cast<double>(m_object.m_seedY[static_cast<std::size_t>(k)]), 10000.0, 10.0);
    }
    // From the same picture, the same generator seed gives the same positions; another
    // gives others.
    const auto first = SeedsOf(m_object);
    // Restored before each repeat, because the marks left by the previous spray would otherwise
    // change the picture that the next spray reads.
    Restore(before);
    Press(m_dialog, 1046);
    EXPECT_EQ(SeedsOf(m_object), first);
    Restore(before);
    // Only the generator seed differs from the first repeat, so any change in positions comes from
    // it.
    m_generatorSeed = 99;
    Press(m_dialog, 1046);
    EXPECT_NE(SeedsOf(m_object), first);
}

TEST_F(SeedDistribution, RectangleOutlinesTakeNoSeeds)
{
    // Drops the starting circle so the rectangle is the only element.
    Shape().RemoveAllElements();
    Shape().AddRectangle(Offset(-50, -20), Offset(50, 20));
    m_dialog.Canvas()->RedrawCanvas();
    Press(m_dialog, 1046);
    ASSERT_EQ(m_object.GetSeedCount(), 50);
    for (int k = 0; k < 50; ++k) {
        const auto x = m_object.m_seedX[static_cast<std::size_t>(k)], y = m_object.m_seedY[static_cast<std::size_t>(k)];
        // Strict bounds 50 and 20 units around the centre: a seed on the outline pixels themselves
        // fails, so only interior pixels pass.
        EXPECT_GT(x, 9950u);
        EXPECT_LT(x, 10050u);
        EXPECT_GT(y, 9980u);
        EXPECT_LT(y, 10020u);
    }
}

TEST_F(SeedDistribution, ATextAloneTakesEverySeedInItsGlyphs)
{
    Shape().RemoveAllElements();
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -60;
    font.lfWeight = 700;
    Shape().AddText("Hi", Offset(-40, -30), font);
    // Raised to 400 before spraying, so many seeds must all fall on the two glyphs, and the spray
    // must post no notice.
    m_object.m_nSeedNumber = 400;
    CShapeCanvas& canvas = *m_dialog.Canvas();
    canvas.RedrawCanvas();
    Press(m_dialog, 1046);
    EXPECT_TRUE(m_prompts.m_notices.empty());
    ASSERT_EQ(m_object.GetSeedCount(), 400);
    // The canvas's own picture of the text, without seed marks: every seed on a glyph.
    canvas.m_bShowSeeds = false;
    canvas.RedrawCanvas();
    const QImage glyphs = canvas.Picture();
    canvas.m_bShowSeeds = true;
    const int w = canvas.width(), h = canvas.height();
    for (const CSeedPoint& seed : SeedsOf(m_object)) {
        // Maps a stored point to a canvas pixel by subtracting SHAPE_BIAS and adding half the
        // canvas size. For example, seed.x = SHAPE_BIAS + 5 on a 400-wide canvas gives pixel 205.
        const int x = static_cast<int>(seed.x) - SHAPE_BIAS + w / 2, y = static_cast<int>(seed.y) - SHAPE_BIAS + h / 2;
        EXPECT_EQ(glyphs.pixelColor(x, y), CShapeCanvas::kFill) << x << "," << y;
    }
}

TEST_F(SeedDistribution, PicturesAndDrawingsBecomeAreasToSprayInto)
{
    QTemporaryDir dir;
    CShapeCanvas& canvas = *m_dialog.Canvas();
    // A picture of exactly the drawing area (the canvas less a pixel of border and a
    // pixel of margin each side) is taken as it is, one pixel a canvas pixel.
    const QSize room(canvas.width() - 4, canvas.height() - 4);
    // Each case pairs a picture to import with a pixel test that says where a seed may land.
    struct Case
    {
        const char* name;
        QImage picture;
        std::function<bool(QRgb)> solid; // where seeds may land
    };
    // An ARGB picture, where only pixels with alpha of at least 128 count as solid.
    QImage logo(room, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QPoint(room.width() / 3, room.height() / 2), 50, 50); // a ring...
        painter.setBrush(Qt::transparent);
        // Source mode writes the transparent brush as it is instead of blending it over the red,
        // so the inner disc really becomes transparent. The faint square is then stored with alpha
        // 100, below the threshold.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawEllipse(QPoint(room.width() / 3, room.height() / 2), 25, 25); // ...with a hole
        painter.setBrush(QColor(0, 0, 255, 100));                                   // too faint to count
        painter.drawRect(room.width() / 2 + 40, 20, 80, 80);
    }
    QImage ink(room, QImage::Format_RGB32); // no alpha: its dark pixels count
    ink.fill(Qt::white);
    {
        QPainter painter(&ink);
        // Black text on white: pixels with qGray below 128 are the only places seeds may take.
        painter.setFont(QFont("DejaVu Sans", 40, QFont::Bold));
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), room), Qt::AlignCenter, "INK");
    }
    const Case cases[] = {
        {"logo", logo, [](QRgb pixel) { return qAlpha(pixel) >= 128; }},
        {"ink", ink, [](QRgb pixel) { return qGray(pixel) < 128; }},
    };
    for (const Case& c : cases) {
        // Each picture is saved to a file because the import reads a path from the scripted
        // prompts.
        const QString path = QDir(dir.path()).filePath(QString(c.name) + ".png");
        ASSERT_TRUE(c.picture.save(path));
        Shape().RemoveAllElements();
        m_prompts.m_paths = {path};
        Press(m_dialog, CSeedDistributionDlg::kImportId);
        // The import must have traced at least one polygon from the picture's solid pixels.
        ASSERT_GT(Shape().m_polygons.size(), 0u) << c.name;
        m_object.m_nSeedNumber = 500;
        Press(m_dialog, 1046);
        ASSERT_EQ(m_object.GetSeedCount(), 500) << c.name;
        int inHole = 0;
        for (const CSeedPoint& seed : SeedsOf(m_object)) {
            // The canvas's pixel, less the margin before the picture.
            const int x = static_cast<int>(seed.x) - SHAPE_BIAS + canvas.width() / 2 - 1;
            const int y = static_cast<int>(seed.y) - SHAPE_BIAS + canvas.height() / 2 - 1;
            // A seed outside the picture would make pixel() read out of range, so the bounds are
            // asserted first.
            ASSERT_TRUE(c.picture.rect().contains(x, y)) << c.name;
            EXPECT_TRUE(c.solid(c.picture.pixel(x, y))) << c.name << " " << x << "," << y;
            // Counts seeds closer than 24 pixels to the ring centre, one pixel inside the 25-pixel
            // hole so that its edge does not count. The count must be zero for each picture.
            inHole += std::hypot(x - room.width() / 3, y - room.height() / 2) < 24;
        }
        EXPECT_EQ(inHole, 0) << c.name;
    }

    // An SVG drawing of two squares: two polygons; a file that is no drawing says so.
    const QString svg = QDir(dir.path()).filePath("squares.svg");
    // Two dark squares, 60 and 50 units wide, should become one polygon each, the first with 4
    // corners.
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
               R"(<rect x="10" y="10" width="60" height="60" fill="#222"/>)"
               R"(<rect x="120" y="20" width="50" height="50" fill="#222"/></svg>)");
    file.close();
    Shape().RemoveAllElements();
    m_prompts.m_paths = {svg};
    Press(m_dialog, CSeedDistributionDlg::kImportId);
    ASSERT_EQ(Shape().m_polygons.size(), 2u);
    EXPECT_EQ(Shape().m_polygons[0].GetVertexCount(), 4);

    // A drawing draws nothing from other files, by any path; embedded pictures stay.
    QImage dark(40, 40, QImage::Format_RGB32);
    dark.fill(Qt::black);
    const QString other = QDir(dir.path()).filePath("other.png");
    ASSERT_TRUE(dark.save(other));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dark.save(&buffer, "PNG");
    const QString linking = QDir(dir.path()).filePath("linking.svg");
    // The drawing is written twice. The first pass refers to other.png three ways: a relative
    // href, a file URL and an absolute path. The second pass inlines the same picture as base64
    // PNG data. Only the inlined picture adds a polygon, giving 2 against the rectangle's 1.
    for (const bool bEmbedded : {false, true}) {
        // WriteOnly truncates the file, so each pass replaces the previous drawing.
        QFile drawing(linking);
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                      R"(width="200" height="100"><rect x="10" y="10" width="60" height="60" fill="#222"/>)");
        if (bEmbedded)
            drawing.write(R"(<image x="120" y="20" width="50" height="50" xlink:href="data:image/png;base64,)"
                          + png.toBase64() + R"("/>)");
        else
            drawing.write(R"(<image x="120" y="20" width="50" height="50" href="other.png"/>)"
                          R"(<image x="120" y="20" width="50" height="50" xlink:href="file://)"
                          + other.toUtf8() + R"("/><image x="120" y="20" width="50" height="50" xlink:href=")"
                          + other.toUtf8() + R"("/>)");
        drawing.write("</svg>");
        drawing.close();
        Shape().RemoveAllElements();
        m_prompts.m_paths = {linking};
        Press(m_dialog, CSeedDistributionDlg::kImportId);
        EXPECT_EQ(Shape().m_polygons.size(), bEmbedded ? 2u : 1u) << bEmbedded;
    }

    // Strokes one and two pixels wide are filled, every pixel of them and nothing else, so
    // seeds land on them; the drawing takes the place of the starting circle.
    const QString thin = QDir(dir.path()).filePath("thin.svg");
    {
        QFile drawing(thin);
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        // The drawing has a 1-wide and a 2-wide vertical bar and a 1-high horizontal bar. Its size
        // equals room, so one drawing unit is one canvas pixel.
        drawing.write(QString(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2">)"
                              R"(<rect x="40" y="20" width="1" height="150"/><rect x="90" y="20" width="2" height="150"/>)"
                              R"(<rect x="140" y="60" width="150" height="1"/></svg>)")
                          .arg(room.width())
                          .arg(room.height())
                          .toUtf8());
    }
    // Reset to the default shape, which holds the starting circle, so the ellipse count below
    // shows that the import replaced it.
    Shape() = CTxShape();
    m_prompts.m_paths = {thin};
    Press(m_dialog, CSeedDistributionDlg::kImportId);
    EXPECT_EQ(Shape().GetElementCount(EShapeElement::Ellipse), 0);
    ASSERT_EQ(Shape().m_polygons.size(), 3u);
    // Seeds are cleared before the redraw so no seed mark covers or adds fill pixels in the
    // picture compared below.
    m_object.ClearSeeds();
    canvas.RedrawCanvas();
    const QImage filled = canvas.Picture();
    // True on the bars' pixels: columns 40, 90 and 91 for rows 20 to 169, and row 60 for columns
    // 140 to 289.
    const auto stroke = [](int x, int y) { // in the picture's pixels
        return ((x == 40 || x == 90 || x == 91) && y >= 20 && y < 170) || (y == 60 && x >= 140 && x < 290);
    };
    int wrong = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x)
            wrong += (filled.pixel(x, y) == CShapeCanvas::kFill.rgb()) != stroke(x - 1, y - 1);
    EXPECT_EQ(wrong, 0);
    m_object.m_nSeedNumber = 300;
    Press(m_dialog, 1046);
    ASSERT_EQ(m_object.GetSeedCount(), 300);
    for (const CSeedPoint& seed : SeedsOf(m_object)) {
        const int x = static_cast<int>(seed.x) - SHAPE_BIAS + canvas.width() / 2 - 1;
        const int y = static_cast<int>(seed.y) - SHAPE_BIAS + canvas.height() / 2 - 1;
        EXPECT_TRUE(stroke(x, y)) << x << "," << y;
    }

    // Outlining shows its progress; Cancel leaves the shape as it was.
    Shape().RemoveAllElements();
    // Makes the scripted progress cancel at its first step. It is reset to -1 afterwards so that
    // later imports run to the end.
    m_prompts.m_nCancelAtStep = 1;
    m_prompts.m_paths = {other};
    Press(m_dialog, CSeedDistributionDlg::kImportId);
    EXPECT_EQ(m_prompts.m_progressTexts.last(), "Outlining the picture...");
    EXPECT_TRUE(Shape().m_polygons.empty());
    m_prompts.m_nCancelAtStep = -1;

    // This file is never written, so loading fails, the polygon count stays, and a notice names
    // the SVG drawing.
    m_prompts.m_paths = {QDir(dir.path()).filePath("nothing.svg")};
    const std::size_t before = Shape().m_polygons.size();
    Press(m_dialog, CSeedDistributionDlg::kImportId);
    EXPECT_EQ(Shape().m_polygons.size(), before);
    ASSERT_FALSE(m_prompts.m_notices.empty());
    EXPECT_NE(m_prompts.m_notices.back().find("Cannot load the SVG drawing"), std::string::npos);
}

TEST_F(SeedDistribution, FastSprayMatchesTheLiteralOne)
{
    // Each case has a builder applied to a fresh default shape, a seed count and a generator seed.
    struct Case { const char* name; std::function<void(CTxShape&)> draw; int seeds; std::uint32_t generatorSeed; };
    const Case cases[] = {
        {"circle", [](CTxShape&) {}, 200, 7},
        {"large rectangle with a text over it",
         [this](CTxShape& shape) {
             shape.AddRectangle(Offset(-200, -80), Offset(200, 80));
             CTxFontDesc font;
             font.SetFaceName("DejaVu Sans");
             font.lfHeight = -40;
             shape.AddText("Seeds", Offset(-60, -20), font);
         },
         1000, 42},
        // A rectangle under the counter in the top-left corner.
        {"rectangle under the counter", [this](CTxShape& shape) { shape.AddRectangle(Stored(0, 0), Stored(120, 30)); },
         300, 3},
    };
    for (const Case& c : cases) {
        // A fresh default shape on each pass, so earlier cases leave nothing behind; the builders
        // add to it.
        m_dialog.m_shapeCopy = CTxShape();
        c.draw(m_dialog.m_shapeCopy);
        m_object.m_nSeedNumber = c.seeds;
        CShapeCanvas& canvas = *m_dialog.Canvas();
        const auto before = SeedsOf(m_object);
        // Redraws with the current seeds so both sprays read the same picture. The same seeds are
        // restored again between the two sprays.
        Restore(before);
        // Must succeed, since the comparison needs the fast spray's positions.
        ASSERT_TRUE(canvas.SpraySeeds(c.generatorSeed)) << c.name;
        const auto fast = SeedsOf(m_object);
        Restore(before);
        // LiteralSpray must give the same positions, in the same order, from the same picture and
        // generator seed.
        EXPECT_EQ(LiteralSpray(canvas, c.generatorSeed), fast) << c.name;
    }
}

TEST_F(SeedDistribution, SeedNumberArrows)
{
    // Two presses up from 19999 stop at 20000, and two presses down from 4 stop at 3. The arrows
    // clamp to 3..20000, and the field shows the clamped value.
    m_object.m_nSeedNumber = 19999;
    SpinUp(m_dialog, 1048);
    SpinUp(m_dialog, 1048);
    EXPECT_EQ(m_object.m_nSeedNumber, 20000);
    EXPECT_EQ(FieldText(m_dialog, 1047), "20000");
    m_object.m_nSeedNumber = 4;
    SpinDown(m_dialog, 1048);
    SpinDown(m_dialog, 1048);
    EXPECT_EQ(m_object.m_nSeedNumber, 3);

    // More seeds than sprayed positions: the rest stand at the origin until the next spray.
    m_object.m_nSeedNumber = 50;
    // After spraying 50, ten arrow presses raise m_nSeedNumber to 60 without spraying.
    // GetSeedCount still follows the sprayed positions, so indexes 50 to 59 read 10000.
    Press(m_dialog, 1046);
    for (int i = 0; i < 10; ++i)
        SpinUp(m_dialog, 1048);
    EXPECT_EQ(m_object.m_nSeedNumber, 60);
    EXPECT_EQ(m_object.GetSeedCount(), 50);
    EXPECT_EQ(m_object.GetSeedX(55), 10000.0);
    EXPECT_EQ(m_object.GetSeedY(59), 10000.0);
}

TEST_F(SeedDistribution, NothingToSprayIntoKeepsTheSeeds)
{
    const auto before = SeedsOf(m_object);
    // The Yes answers the confirmation that clearing asks for.
    m_prompts.m_answers = {EAnswer::Yes};
    Press(m_dialog, 1035); // "Clear all"
    EXPECT_FALSE(Shape().HasAnyElement());
    Press(m_dialog, 1046);
    // Spraying with no elements only posts this notice.
    EXPECT_EQ(m_prompts.m_notices, std::vector<std::string> {"Please draw some shapes to distribute object seeds."});
    EXPECT_EQ(SeedsOf(m_object), before);

    // A shape wholly outside the drawing area takes no seeds: a message, in bounded
    // time, and the seeds stay.
    Shape().AddRectangle(Offset(5000, 5000), Offset(5100, 5100));
    m_dialog.Canvas()->RedrawCanvas();
    Press(m_dialog, 1046);
    ASSERT_EQ(m_prompts.m_notices.size(), 2u);
    EXPECT_NE(m_prompts.m_notices[1].find("cannot be sprayed"), std::string::npos);
    EXPECT_EQ(SeedsOf(m_object), before);
}

TEST_F(SeedDistribution, DistributionFilesLoadAsSeedShapes)
{
    QTemporaryDir dir;
    Shape().AddRectangle(Offset(1, 2), Offset(30, 40));
    // A path with no extension: saving through 1033 appends .sdf, which the rename relies on.
    m_prompts.m_paths = {QDir(dir.path()).filePath("cloud")};
    Press(m_dialog, 1033);
    // Renamed to .ssf so that LoadShapeFile reads it. Equality with the dialog's shape shows that
    // the saved distribution loads back as the same shape.
    ASSERT_TRUE(QFile::rename(QDir(dir.path()).filePath("cloud.sdf"), QDir(dir.path()).filePath("cloud.ssf")));
    CTxShape seedShape;
    // A separate prompts object collects any load messages without touching the dialog's prompts.
    CScriptedPrompts reporter;
    EXPECT_EQ(LoadShapeFile(seedShape, QDir(dir.path()).filePath("cloud.ssf").toStdString(), reporter),
              ELoadResult::Loaded);
    EXPECT_EQ(seedShape, Shape());
    EXPECT_EQ(m_prompts.m_filters.back(), "Seed distribution files (*.sdf)");
}

namespace {

// Drives whole commands through a document using the editor test support, and adds nothing of its
// own.
class SeedDistributionCommand : public CEditorTest
{
};

} // namespace

TEST_F(SeedDistributionCommand, CancelKeepsTheSprayedSeeds)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    CTxObject& object = *Doc().m_objects[0];
    const auto before = SeedsOf(object);
    // The scripted run sprays and then presses 2, the Cancel of this test's name. The sprayed
    // seeds still count afterwards.
    m_prompts->m_runDialog = [](QDialog& dialog) {
        ::Press(dialog, 1046);
        ::Press(dialog, 2);
    };
    // Choosing the edit-object tool, setting the menu choice and right-clicking at the object's
    // point opens the dialog.
    Command(ID_TOOL_EDIT_OBJECT);
    m_prompts->m_menuChoice = "Set Seed Distribution";
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(object.GetSeedCount(), 50);
    EXPECT_NE(SeedsOf(object), before);
    // After the command, no object stays selected and the document is marked modified.
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SeedDistributionCommand, OkKeepsTheShapesWithTheObjectForTheNextOpening)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    CTxObject& object = *Doc().m_objects[0];
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -40;
    CTxShape shown;
    // Opens the dialog once through the command. shown records the shape copy the dialog starts
    // with, then inside acts on the dialog. The handler captures inside by reference, which holds
    // because the handler runs before open returns.
    const auto open = [&](const std::function<void(CSeedDistributionDlg&)>& inside) {
        m_prompts->m_runDialog = [&](QDialog& dialog) {
            auto& distribution = static_cast<CSeedDistributionDlg&>(dialog);
            shown = distribution.m_shapeCopy;
            inside(distribution);
        };
        Command(ID_TOOL_EDIT_OBJECT);
        m_prompts->m_menuChoice = "Set Seed Distribution";
        Press(At(0, 0), Qt::RightButton);
    };
    // A word, sprayed, then OK: the next opening shows it again.
    CTxShape word;
    word.RemoveAllElements();
    word.AddText("LOGO", {SHAPE_BIAS - 60, SHAPE_BIAS - 20}, font);
    open([&](CSeedDistributionDlg& dialog) {
        dialog.m_shapeCopy = word;
        ::Press(dialog, 1046);
        ::Press(dialog, 1);
    });
    EXPECT_EQ(shown, CTxShape()) << "the starting circle the first time";
    // Pressing OK with a non-default shape stores that shape in the object's reserved text under
    // dshape=.
    EXPECT_NE(object.m_strReserved.find("dshape="), std::string::npos);
    // Reopened and cancelled only to read what the dialog shows.
    open([](CSeedDistributionDlg& dialog) { ::Press(dialog, 2); });
    EXPECT_EQ(shown, word);
    // Back to the starting circle: nothing kept, the text empty again.
    open([](CSeedDistributionDlg& dialog) {
        dialog.m_shapeCopy = CTxShape();
        ::Press(dialog, 1);
    });
    // OK with the default shape clears the reserved text.
    EXPECT_EQ(object.m_strReserved, "");
    // More than the reserved text holds: said, and nothing kept.
    CTxShape huge;
    // The fixed seed 5 gives the same 12000 triangles on every run, each corner within 5000 units
    // of the centre.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::uint32_t> place(SHAPE_BIAS - 5000, SHAPE_BIAS + 5000);
    for (int i = 0; i < 12000; ++i) {
        CTxShapePolygon triangle;
        for (int corner = 0; corner < 3; ++corner)
            triangle.AddVertex(place(random), place(random));
        huge.AddPolygon(std::move(triangle));
    }
    open([&](CSeedDistributionDlg& dialog) {
        dialog.m_shapeCopy = huge;
        ::Press(dialog, 1);
    });
    // The reserved text was already empty from the step before and must stay empty.
    EXPECT_EQ(object.m_strReserved, "");
    ASSERT_FALSE(m_prompts->m_notices.empty());
    EXPECT_NE(m_prompts->m_notices.back().find("too large to keep"), std::string::npos);
}
