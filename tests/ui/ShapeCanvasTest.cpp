#include "editors/ShapeCanvas.h"
#include "model/TxObject.h"
#include "support/DialogDriver.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>

#include <climits>
#include <functional>

namespace {

using EAnswer = CUserPrompts::EAnswer;

// A canvas of 302 x 202 outer pixels (shape origin at canvas point (151, 101)) on a shape.
class ShapeCanvas : public ::testing::Test
{
protected:
    ShapeCanvas()
    {
        m_canvas.m_pShape = &m_shape;
        m_canvas.setGeometry(0, 0, 302, 202);
        m_canvas.show();
        m_canvas.RedrawCanvas();
    }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Canvas points count from inside the 1-pixel edge.
        const QPointF at(p + QPoint(1, 1));
        QMouseEvent event(type, at, m_canvas.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&m_canvas, &event);
    }
    void Press(QPoint p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Click(QPoint p) { Press(p), Release(p); }
    void RightClick(QPoint p) { Send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton); }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Release(to);
    }
    QColor Pixel(int x, int y) const { return m_canvas.Picture().pixelColor(x, y); }
    QPoint Canvas(std::uint32_t x, std::uint32_t y) const
    {
        return QPoint(StoredToCanvas(x, m_canvas.width()), StoredToCanvas(y, m_canvas.height()));
    }

    // The text dialog answers `text` in its font, and OK.
    void AnswerText(const QString& text)
    {
        m_prompts.m_runDialog = [text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edit1049")->setText(text);
            ::Press(dialog, 1);
        };
    }
    // The polygon sides dialog answers `sides`, or Cancel for 0.
    void AnswerSides(int sides)
    {
        m_prompts.m_runDialog = [sides](QDialog& dialog) {
            if (sides == 0) {
                ::Press(dialog, 2);
                return;
            }
            dialog.findChild<QLineEdit*>("edit1029")->setText(QString::number(sides));
            ::Press(dialog, 1);
        };
    }

    CScriptedPrompts m_prompts;
    CTxShape m_shape;
    CShapeCanvas m_canvas {m_prompts};
};

} // namespace

TEST_F(ShapeCanvas, GroundGridAxesAndTheDefaultCircle)
{
    EXPECT_EQ(m_canvas.accessibleName(), "Shape canvas");
    const int w = 300, h = 200;
    ASSERT_EQ(m_canvas.Picture().size(), QSize(w, h));
    EXPECT_EQ(Pixel(w / 2 + 12, 5), CShapeCanvas::kBackground);
    for (const int x : {w / 2 + 25, w / 2 - 25, w / 2 + 150 - 25})
        EXPECT_EQ(Pixel(x, 5), CShapeCanvas::kGrid) << x;
    EXPECT_EQ(Pixel(5, h / 2 + 50), CShapeCanvas::kGrid);
    EXPECT_EQ(Pixel(w / 2, 5), CShapeCanvas::kAxes);
    EXPECT_EQ(Pixel(5, h / 2), CShapeCanvas::kAxes);
    // The circle of diameter 20 around the origin (151, 101): box 141..160 x 91..110.
    EXPECT_EQ(Pixel(154, 104), CShapeCanvas::kFill);
    EXPECT_EQ(Pixel(141, 101), CShapeCanvas::kOutline);
    EXPECT_EQ(Pixel(162, 101), CShapeCanvas::kBackground); // right edge left out
    // Its handle: the frame around the second corner (161, 91).
    EXPECT_EQ(Pixel(156, 86), CShapeCanvas::kHandle);
    EXPECT_EQ(Pixel(165, 86), CShapeCanvas::kHandle);
    EXPECT_EQ(Pixel(166, 86), CShapeCanvas::kBackground);
}

TEST_F(ShapeCanvas, DragsAddBoxesLongerThanThreePixels)
{
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModeSquare;
    Drag({100, 100}, {60, 130});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Rectangle), 1);
    EXPECT_EQ(Canvas(m_shape.m_rectX1[0], m_shape.m_rectY1[0]), QPoint(100, 100));
    EXPECT_EQ(Canvas(m_shape.m_rectX2[0], m_shape.m_rectY2[0]), QPoint(130, 130));

    m_canvas.m_nMode = CShapeCanvas::ModeEllipse;
    Drag({20, 20}, {23, 60});
    Drag({20, 20}, {60, 17});
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Ellipse), 0);
    Drag({20, 20}, {24, 16});
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Ellipse), 1);
    m_canvas.m_nMode = CShapeCanvas::ModeRectangle;
    Drag({200, 20}, {180, 60});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Rectangle), 2);
    EXPECT_EQ(Canvas(m_shape.m_rectX2[1], m_shape.m_rectY2[1]), QPoint(180, 60));
    EXPECT_EQ(Pixel(190, 40), CShapeCanvas::kFill);

    // Released far outside, a box ends at the canvas's edge.
    Drag({250, 150}, {950, 850});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Rectangle), 3);
    EXPECT_EQ(Canvas(m_shape.m_rectX2[2], m_shape.m_rectY2[2]), QPoint(299, 199));
}

TEST_F(ShapeCanvas, PolygonsCloseOnARightClick)
{
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModePolygon;
    Click({10, 10});
    Click({50, 10});
    RightClick({0, 0});
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 0);
    EXPECT_TRUE(m_canvas.m_pendingX.empty());

    Click({10, 10});
    Click({50, 10});
    m_canvas.m_nMode = CShapeCanvas::ModeEllipse; // pending vertices wait for the mode to return
    m_canvas.m_nMode = CShapeCanvas::ModePolygon;
    Click({30, 50});
    RightClick({0, 0});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 1);
    const CTxShapePolygon& triangle = m_shape.m_polygons[0];
    EXPECT_EQ(triangle.GetVertexCount(), 3);
    EXPECT_EQ(triangle.m_bStar, 0);
    EXPECT_EQ(Canvas(triangle.m_x[2], triangle.m_y[2]), QPoint(30, 50));
    EXPECT_EQ(Pixel(30, 25), CShapeCanvas::kFill);
}

TEST_F(ShapeCanvas, StarsAndNPolygonsAskForTheirSides)
{
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModeStar;
    AnswerSides(0);
    for (const QPoint p : {QPoint(100, 100), QPoint(100, 60), QPoint(100, 80)})
        Click(p);
    EXPECT_EQ(m_canvas.m_nStarStage, 0);
    EXPECT_FALSE(m_shape.HasAnyElement());

    AnswerSides(5);
    Click({100, 100});
    m_canvas.m_nMode = CShapeCanvas::ModeRectangle; // the star's clicks wait
    m_canvas.m_nMode = CShapeCanvas::ModeStar;
    Click({100, 60});
    EXPECT_EQ(m_canvas.m_nStarStage, 2);
    Click({100, 80});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 1);
    EXPECT_EQ(m_shape.m_polygons[0].GetVertexCount(), 10);
    EXPECT_EQ(Canvas(m_shape.m_polygons[0].m_x[0], m_shape.m_polygons[0].m_y[0]), QPoint(100, 140));

    m_canvas.m_nMode = CShapeCanvas::ModeNPolygon;
    AnswerSides(4);
    Drag({200, 100}, {240, 100});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 2);
    EXPECT_EQ(m_shape.m_polygons[1].GetVertexCount(), 4);
    // A click without a drag makes one of a grid cell's radius, its first corner up.
    Click({200, 100});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 3);
    EXPECT_EQ(Canvas(m_shape.m_polygons[2].m_x[0], m_shape.m_polygons[2].m_y[0]), QPoint(200, 75));
}

TEST_F(ShapeCanvas, DoubleClicksAreTwoClicks)
{
    // Qt sends press, release, press, double-click, release.
    const auto doubleClick = [this](QPoint p) {
        Click(p);
        Press(p);
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Release(p);
    };
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModePolygon;
    doubleClick({10, 10});
    EXPECT_EQ(m_canvas.m_pendingX.size(), 2u);
    m_canvas.m_pendingX.clear();
    m_canvas.m_pendingY.clear();

    // A star's outer point cannot lie on its centre: a double-click sets the centre only.
    m_canvas.m_nMode = CShapeCanvas::ModeStar;
    AnswerSides(5);
    doubleClick({100, 100});
    EXPECT_EQ(m_canvas.m_nStarStage, 1);
    Click({100, 60});
    Click({100, 80});
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Polygon), 1);
}

TEST_F(ShapeCanvas, APromptEndsTheGesture)
{
    // The release of a press that asked something goes to the prompt, not the canvas.
    struct Case { int mode; std::function<void()> script; };
    const Case cases[] = {
        {CShapeCanvas::ModeDelete, [this] { m_prompts.m_answers = {EAnswer::No}; }},
        {CShapeCanvas::ModeText, [this] { m_prompts.m_runDialog = [](QDialog& dialog) { ::Press(dialog, 2); }; }},
    };
    for (const Case& c : cases) {
        m_canvas.m_nMode = c.mode;
        c.script();
        Press({161, 91}); // on the default circle's handle
        EXPECT_FALSE(m_canvas.m_bButtonDown) << c.mode;
        m_canvas.m_nMode = CShapeCanvas::ModeRectangle;
        const QImage before = m_canvas.Picture();
        Send(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(m_canvas.Picture(), before) << c.mode; // no dotted box follows the mouse
        Release({60, 60});
        EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Rectangle), 0) << c.mode;
    }
}

TEST_F(ShapeCanvas, HostileShapesDrawWithinBounds)
{
    // Points at the far ends of 32 bits, and a font height of INT_MIN: drawn without
    // overflow (the sanitizers stop on one), far points beyond the canvas.
    m_shape.RemoveAllElements();
    CTxShapePolygon polygon;
    polygon.AddVertex(0xFFFFFFFFu, 0xFFFFFFFFu);
    polygon.AddVertex(0, 0xFFFFFFFFu);
    polygon.AddVertex(SHAPE_BIAS, SHAPE_BIAS);
    m_shape.AddPolygon(std::move(polygon));
    CTxFontDesc font;
    font.lfHeight = INT_MIN;
    m_shape.AddText("far", {0xFFFFFFFFu, 0}, font);
    font.lfHeight = INT_MAX;
    m_shape.AddText(std::string(1 << 20, 'W'), {SHAPE_BIAS, SHAPE_BIAS}, font);
    m_canvas.RedrawCanvas();
    EXPECT_EQ(StoredToCanvas(0xFFFFFFFFu, 302), static_cast<int>(kFarCanvas));
    EXPECT_EQ(StoredToCanvas(-1e300, 302), -static_cast<int>(kFarCanvas));
    EXPECT_EQ(m_shape.m_texts[1].size(), 1u << 20); // the stored text stays whole
}

TEST_F(ShapeCanvas, DeleteOffersEveryElementUnderTheClick)
{
    // A rectangle whose handle lies on the default circle's handle (161, 91).
    m_shape.AddRectangle(CanvasToStored({120, 120}, 302, 202), CanvasToStored({162, 92}, 302, 202));
    m_canvas.m_nMode = CShapeCanvas::ModeDelete;
    m_prompts.m_answers = {EAnswer::Yes, EAnswer::No};
    Click({161, 91});
    EXPECT_EQ(m_prompts.m_questions, QStringList({"Really want to delete this element?", "Really want to delete this element?"}));
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Ellipse), 0);
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Rectangle), 1);
    // Outside every handle nothing is asked.
    Click({10, 10});
    EXPECT_EQ(m_prompts.m_questions.size(), 2);
    // A text is picked by its letters as well as by its handle.
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -30;
    m_shape.AddText("WORD", CanvasToStored({20, 120}, 302, 202), font);
    m_prompts.m_answers = {EAnswer::Yes};
    Click({60, 135}); // on the letters, far from the handle at their top-left
    EXPECT_EQ(m_prompts.m_questions.size(), 3);
    EXPECT_EQ(m_shape.GetElementCount(EShapeElement::Text), 0);
}

TEST_F(ShapeCanvas, TextsAndSeedMarks)
{
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModeText;
    AnswerText("Жук 蟲");
    Click({20, 20});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Text), 1);
    EXPECT_EQ(m_shape.m_texts[0], "Жук 蟲");
    EXPECT_EQ(m_shape.m_fonts[0].lfHeight, -20);
    // Texts are areas: their glyphs are filled as shapes are, before seed marks and after.
    const auto glyphPixels = [this] {
        int count = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 120; ++x)
                count += Pixel(x, y) == CShapeCanvas::kFill;
        return count;
    };
    EXPECT_GT(glyphPixels(), 20);
    const int glyphs = glyphPixels();

    CTxObject object;
    object.ClearSeeds();
    object.AddSeed(SHAPE_BIAS, SHAPE_BIAS);
    object.m_nSeedNumber = 2; // the second has no position: it shows at the origin too
    m_canvas.m_pObject = &object;
    m_canvas.m_bShowSeeds = true;
    m_canvas.RedrawCanvas();
    EXPECT_EQ(Pixel(150, 100), CShapeCanvas::kSeedMark);
    EXPECT_EQ(Pixel(152, 102), CShapeCanvas::kSeedMark);
    EXPECT_EQ(Pixel(151, 101), CShapeCanvas::kBackground);
    m_canvas.RedrawCanvas();
    EXPECT_EQ(glyphPixels(), glyphs);
}

TEST_F(ShapeCanvas, ATextCanBeCentredOnThePointClicked)
{
    m_shape.RemoveAllElements();
    m_canvas.m_nMode = CShapeCanvas::ModeText;
    AnswerText("LOGO");
    m_canvas.m_bCentreTexts = true;
    Click({150, 100});
    ASSERT_EQ(m_shape.GetElementCount(EShapeElement::Text), 1);
    // Its glyphs lie around the click, as much left as right and above as below.
    int left = 302, right = 0, top = 202, bottom = 0;
    for (int y = 0; y < 202; ++y) {
        for (int x = 0; x < 302; ++x) {
            if (Pixel(x, y) != CShapeCanvas::kFill)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_NEAR((left + right) / 2.0, 150, 4);
    EXPECT_NEAR((top + bottom) / 2.0, 100, 5);
}

TEST_F(ShapeCanvas, MoveDragsAnElementByItsHandleItsLettersOrItsInside)
{
    // The default circle (handle at 161, 91), a word and a triangle.
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -30;
    m_shape.AddText("WORD", CanvasToStored({20, 120}, 302, 202), font);
    m_shape.AddPolygon(*BuildNPolygon({240, 150}, {240, 130}, 302, 202, 3));
    const CTxShape before = m_shape;
    int edits = 0;
    m_canvas.m_onEdited = [&edits] { ++edits; };
    m_canvas.m_nMode = CShapeCanvas::ModeMove;
    const auto moved = [](std::uint32_t a, std::uint32_t b) { return static_cast<std::int64_t>(b) - a; };

    Drag({161, 91}, {171, 96});
    EXPECT_EQ(moved(before.m_ellipseX1[0], m_shape.m_ellipseX1[0]), moved(before.m_ellipseX2[0], m_shape.m_ellipseX2[0]));
    EXPECT_GT(moved(before.m_ellipseX2[0], m_shape.m_ellipseX2[0]), 0);
    EXPECT_GT(moved(before.m_ellipseY2[0], m_shape.m_ellipseY2[0]), 0);
    Drag({60, 135}, {60, 105}); // the word, by its letters
    EXPECT_EQ(m_shape.m_textX[0], before.m_textX[0]);
    EXPECT_LT(m_shape.m_textY[0], before.m_textY[0]);
    Drag({240, 148}, {200, 148}); // the triangle, from inside
    for (std::size_t v = 0; v < 3; ++v)
        EXPECT_LT(m_shape.m_polygons[0].m_x[v], before.m_polygons[0].m_x[v]);
    EXPECT_EQ(m_shape.m_polygons[0].m_y, before.m_polygons[0].m_y);
    EXPECT_EQ(edits, 3);
    // Nothing under the press: nothing moves.
    const CTxShape now = m_shape;
    Drag({5, 5}, {50, 50});
    EXPECT_EQ(m_shape, now);
}
