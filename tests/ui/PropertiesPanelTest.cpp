#include "panels/PropertiesPanel.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ScrubLabel.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QWheelEvent>

namespace {

// The editor with a path drawn by the mouse, and its Properties panel.
class PropertiesPanel : public CEditorTest
{
protected:
    void SetUp() override
    {
        CEditorTest::SetUp();
        for (const int x : {-100, 0, 100})
            Click(At(x, 0));
        Press(At(0, 0), Qt::RightButton);
    }

    CPropertiesPanel& Panel() { return *m_app->Frame().Properties(); }
    CDocumentHistory& History() { return m_app->Frame().History(); }
    CTxObject& Object() { return *Doc().m_objects[0]; }
    CValueField* Field(const char* name) { return Panel().findChild<CValueField*>(name); }
    CScrubLabel* Label(const QString& text)
    {
        for (CScrubLabel* label : Panel().findChildren<CScrubLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
    void Type(CValueField* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void Wheel(QWidget* widget, int notches)
    {
        QWheelEvent wheel(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    void Scrub(CScrubLabel* label, int dx)
    {
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        for (int x = 2; x != 2 + dx; x += dx > 0 ? 1 : -1) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x + (dx > 0 ? 1 : -1), 2), label->mapToGlobal(QPointF(x, 2)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(label, &move);
        }
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(2 + dx, 2));
    }
    void PickKey(double x, double y)
    {
        Command(ID_TOOL_MOVE_KEY);
        Click(At(x, y));
    }
};

} // namespace

TEST_F(PropertiesPanel, FollowsThePickedKeyAndSaysHowToSelect)
{
    EXPECT_EQ(Panel().accessibleName(), "Properties");
    EXPECT_TRUE(Panel().isVisible());
    const auto hints = [this] {
        int shown = 0;
        for (const QLabel* label : Panel().findChildren<QLabel*>())
            shown += label->isVisible() && label->text() == "Click a path key with Edit object or Move path key";
        return shown;
    };
    EXPECT_EQ(Panel().ObjectIndex(), -1);
    EXPECT_FALSE(Field("Gravity")->isEnabled());
    EXPECT_EQ(hints(), 2);
    EXPECT_EQ(Field("Gravity")->accessibleName(), "Gravity");

    PickKey(100, 0);
    EXPECT_EQ(Panel().ObjectIndex(), 0);
    EXPECT_EQ(Panel().SegmentIndex(), Object().GetSelectedKey() / 3);
    EXPECT_TRUE(Field("Gravity")->isEnabled());
    EXPECT_EQ(hints(), 0);
    EXPECT_EQ(Field("Gravity")->text(), "5");
    EXPECT_EQ(Panel().findChild<QLabel*>("objectMeaning")->text(),
              QString("50 seeds, 1 launched per frame: the last leaves at frame 49; the path ends at frame %1.")
                  .arg(Object().GetFrameCount() - 1));

    // A new document selects nothing.
    m_prompts->m_answers = {CUserPrompts::EAnswer::No};
    Command(ID_FILE_NEW);
    EXPECT_EQ(Panel().ObjectIndex(), -1);
    EXPECT_EQ(hints(), 2);
}

TEST_F(PropertiesPanel, TypedSteppedAndScrubbedValuesAreOneUndoStepEach)
{
    PickKey(-100, 0);
    const std::size_t steps = History().Steps().StepCount();
    CValueField* gravity = Field("Gravity");
    Type(gravity, "500");
    EXPECT_EQ(Object().m_nGravity, 100); // held to the dialogs' limits
    EXPECT_EQ(gravity->text(), "100");
    EXPECT_EQ(History().Steps().StepCount(), steps + 1);
    EXPECT_EQ(History().UndoText(), "Undo Gravity");

    QTest::keyClick(gravity, Qt::Key_Down);
    EXPECT_EQ(Object().m_nGravity, 99);
    EXPECT_EQ(History().Steps().StepCount(), steps + 2);

    // Three wheel notches, then a scrub of 12 pixels (3 steps): one step each.
    Wheel(Field("Wind"), 3);
    EXPECT_EQ(Object().m_nWind, 3);
    EXPECT_EQ(History().Steps().StepCount(), steps + 3);
    Scrub(Label("Explode"), -12);
    EXPECT_EQ(Object().m_nExplode, 27);
    EXPECT_EQ(History().Steps().StepCount(), steps + 4);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_nExplode, 30);
    EXPECT_EQ(Field("Explode")->text(), "30"); // the panel shows what undo restored
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_nWind, 0);
}

TEST_F(PropertiesPanel, SceneValuesAreValidatedInline)
{
    QLabel* error = Panel().findChild<QLabel*>("sceneError");
    Type(Field("Moviewidth"), "5000");
    EXPECT_EQ(Doc().m_nWidth, 550);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Please enter an integer between 5 and 1000.");
    EXPECT_TRUE(m_prompts->m_notices.empty());
    Type(Field("Moviewidth"), "640");
    EXPECT_EQ(Doc().m_nWidth, 640);
    EXPECT_FALSE(error->isVisible());

    m_prompts->m_colors = {QColor(1, 2, 3)};
    ::QTest::mouseClick(Panel().findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(m_prompts->m_colorsShown, QList<QColor> {QColor(255, 255, 255)});
    EXPECT_EQ(Doc().m_byBgBlue, 3);
}

TEST_F(PropertiesPanel, SegmentValuesRebuildThePath)
{
    PickKey(100, 0); // the last anchor: its segment ends the path
    PickKey(0, 0);
    ASSERT_EQ(Panel().SegmentIndex(), 1);
    const int frames = Object().GetFrameCount();
    Type(Field("Segmentnumber"), "20");
    EXPECT_EQ(Object().GetSegment(1)->m_nFrames, 20);
    EXPECT_NE(Object().GetFrameCount(), frames);
    EXPECT_EQ(Object().GetFrameCount(), Object().GetPathSampleCount());
    Type(Field("SeedscaleX"), "77");
    EXPECT_EQ(Object().GetSegment(1)->m_nScaleY, 77); // Synchro XY
    Panel().findChild<QSpinBox*>()->setValue(1);
    EXPECT_EQ(Field("SeedscaleX")->text(), QString::number(Object().GetSegment(0)->m_nScaleX));
}

TEST_F(PropertiesPanel, ChangesRedrawTheStageAndAgreeWithTheDialogs)
{
    PickKey(0, 0);
    int drawnGravity = 0;
    QObject::connect(View(), &CTalvexView::Drawn, [this, &drawnGravity] { drawnGravity = Object().m_nGravity; });
    Type(Field("Gravity"), "-40");
    EXPECT_TRUE(QTest::qWaitFor([&drawnGravity] { return drawnGravity == -40; }, 20000));

    // The dialog opens on the panel's value; the panel shows what the dialog changed.
    QString shown;
    m_prompts->m_runDialog = [&shown](QDialog& dialog) {
        shown = FieldText(dialog, 1000);
        SpinUp(dialog, 1010);
        ::Press(dialog, 1);
    };
    m_prompts->m_menuChoice = "Set Object Property";
    Command(ID_TOOL_EDIT_OBJECT);
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(shown, "-40");
    EXPECT_EQ(Field("Gravity")->text(), "-39");
}
