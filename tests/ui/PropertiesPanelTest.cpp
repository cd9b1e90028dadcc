#include "model/DocumentFile.h"
#include "panels/ObjectsPanel.h"
#include "panels/PropertiesPanel.h"
#include "stage/Timeline.h"
#include "support/ActiveWindow.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ScrubLabel.h"
#include "toolkit/ValueField.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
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
    // Gives the widget the keyboard focus, as a click into it does.
    void Focus(QWidget* widget)
    {
        ASSERT_TRUE(MakeActive(m_app->Frame()));
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 20000));
    }
    // Typing without Enter: the field holds text the document does not have yet.
    void TypeOnly(CValueField* field, const QString& text)
    {
        Focus(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void Keys(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(widget, key, modifiers);
    }
    QAbstractButton* ToolbarButton(ECommandId id)
    {
        for (QToolBar* toolbar : m_app->Frame().findChildren<QToolBar*>()) {
            if (auto* button = qobject_cast<QAbstractButton*>(
                    toolbar->widgetForAction(m_app->Frame().Actions().Action(id))))
                return button;
        }
        return nullptr;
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
            shown += label->isVisible()
                     && label->text() == "Click a path key with Edit object or Move path key, or an object in Objects";
        return shown;
    };
    // The path just drawn is the object worked on; its first segment reads "1".
    EXPECT_EQ(Selection().ObjectIndex(), 0);
    EXPECT_TRUE(Field("Gravity")->isEnabled());
    auto* segment = Panel().findChild<QSpinBox*>();
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->accessibleName(), "Segment");
    EXPECT_EQ(segment->text(), "1");
    // Undone, nothing is selected and the panel says how to select.
    History().Undo();
    EXPECT_EQ(Selection().ObjectIndex(), -1);
    EXPECT_FALSE(Field("Gravity")->isEnabled());
    EXPECT_EQ(hints(), 2);
    EXPECT_EQ(segment->text(), " ");
    EXPECT_EQ(Field("Gravity")->accessibleName(), "Gravity");
    History().Redo();
    EXPECT_EQ(Selection().ObjectIndex(), -1);

    PickKey(100, 0);
    EXPECT_EQ(Selection().ObjectIndex(), 0);
    EXPECT_EQ(Selection().SegmentIndex(), Object().GetSelectedKey() / 3);
    EXPECT_TRUE(Field("Gravity")->isEnabled());
    EXPECT_EQ(hints(), 0);
    EXPECT_EQ(Field("Gravity")->text(), "5");
    EXPECT_EQ(Panel().findChild<QLabel*>("objectMeaning")->text(),
              QString("50 seeds, 1 launched per frame: the last leaves at frame 49; the path ends at frame %1.")
                  .arg(Object().GetFrameCount() - 1));

    // A new document selects nothing.
    m_prompts->m_answers = {CUserPrompts::EAnswer::No};
    Command(ID_FILE_NEW);
    EXPECT_EQ(Selection().ObjectIndex(), -1);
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
    Focus(Field("Wind"));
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
    ASSERT_EQ(Selection().SegmentIndex(), 1);
    const int frames = Object().GetFrameCount();
    Type(Field("Frames"), "20");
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

TEST_F(PropertiesPanel, TypingIsCommittedBeforeCommandsAndDroppedByTheFirstUndoKey)
{
    PickKey(-100, 0);
    CValueField* gravity = Field("Gravity");
    // Save commits what was typed: the file holds it and the title has no mark.
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.tlvx");
    m_prompts->m_paths = {path};
    TypeOnly(gravity, "33");
    Keys(gravity, Qt::Key_S, Qt::ControlModifier);
    CTalvexDoc saved;
    ASSERT_EQ(LoadDocumentFile(saved, path.toStdString(), *m_prompts), ELoadResult::Loaded);
    EXPECT_EQ(saved.m_objects[0]->m_nGravity, 33);
    EXPECT_FALSE(m_app->Frame().isWindowModified());

    // Quit commits too, so it asks about the change.
    TypeOnly(gravity, "34");
    Keys(gravity, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m_prompts->m_questions.size(), 1);
    EXPECT_TRUE(m_app->Frame().isVisible()); // Cancel: the window stays
    EXPECT_EQ(Object().m_nGravity, 34);

    // The first Ctrl+Z drops typing; the next ones are the document's, in a panel field
    // and in the timeline's frame box alike.
    TypeOnly(gravity, "35");
    Keys(gravity, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gravity->text(), "34");
    EXPECT_EQ(Object().m_nGravity, 34);
    Keys(gravity, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Object().m_nGravity, 33);
    EXPECT_EQ(gravity->text(), "33");
    Keys(gravity, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Object().m_nGravity, 34);
    QSpinBox* frameBox = m_app->Frame().Timeline()->FrameBox();
    Focus(frameBox);
    Keys(frameBox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Object().m_nGravity, 33);
    Keys(frameBox, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Object().m_nGravity, 34);
}

TEST_F(PropertiesPanel, TypingNeverOutlivesItsObject)
{
    // New from the toolbar with typing in a field: the typing counts, so New asks; the
    // field then shows nothing and losing the focus writes nowhere.
    PickKey(-100, 0);
    CValueField* gravity = Field("Gravity");
    TypeOnly(gravity, "36");
    m_prompts->m_answers = {CUserPrompts::EAnswer::No};
    QTest::mouseClick(ToolbarButton(ID_FILE_NEW), Qt::LeftButton);
    EXPECT_EQ(m_prompts->m_questions.size(), 1);
    EXPECT_TRUE(Doc().m_objects.empty());
    EXPECT_EQ(gravity->text(), "");
    View()->setFocus();
    EXPECT_TRUE(Doc().m_objects.empty());

    // Undo that takes the shown object away.
    Command(ID_TOOL_DRAW_PATH);
    for (const int x : {-100, 0, 100})
        Click(At(x, 0));
    Press(At(0, 0), Qt::RightButton);
    PickKey(-100, 0);
    TypeOnly(gravity, "37");
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Doc().m_objects.empty());
    EXPECT_EQ(gravity->text(), "");
    View()->setFocus();
    Command(ID_EDIT_REDO);
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_EQ(Object().m_nGravity, 5);
}

TEST_F(PropertiesPanel, ShowsNothingOfAnObjectThatWent)
{
    Doc().AddObjectFromPoints({{0, 100}, {90, 100}});
    PickKey(0, 100);
    ASSERT_EQ(Selection().ObjectIndex(), 1);
    EXPECT_FALSE(Panel().findChild<QLabel*>("objectMeaning")->text().isEmpty());

    // Deleted: the panel does not move on to the other object, and shows no old values.
    Command(ID_TOOL_DELETE_OBJECT);
    m_prompts->m_answers = {CUserPrompts::EAnswer::Yes};
    Click(At(0, 100));
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_EQ(Selection().ObjectIndex(), -1);
    for (const char* name : {"Gravity", "Startframe", "Frames", "Alphachannel"}) {
        EXPECT_EQ(Field(name)->text(), "") << name;
        EXPECT_FALSE(Field(name)->isEnabled()) << name;
    }
    EXPECT_EQ(Panel().findChild<QLabel*>("objectMeaning")->text(), "");

    // Undone, it is back where it was; the panel shows what the user picks.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Doc().m_objects.size(), 2u);
    PickKey(-100, 0);
    EXPECT_EQ(Field("Gravity")->text(), "5");
}

TEST_F(PropertiesPanel, FollowsDialogsWhileTheyEditAndKeepsTheObjectAfterwards)
{
    PickKey(0, 0);
    QString shownDuring;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        SpinUp(dialog, 1010);
        shownDuring = Field("Gravity")->text();
        ::Press(dialog, 1);
    };
    m_prompts->m_menuChoice = "Set Object Property";
    Command(ID_TOOL_EDIT_OBJECT);
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(shownDuring, "6");
    EXPECT_EQ(Selection().ObjectIndex(), 0);
    EXPECT_EQ(m_app->Frame().Timeline()->Marks(), Object().GetSegmentStartFrames());
    EXPECT_FALSE(m_app->Frame().Timeline()->Marks().empty());
}

TEST_F(PropertiesPanel, ShapeEditorsShowTheirChangesWhileOpen)
{
    // Each change in the seed shape and seed distribution dialogs is announced at once,
    // so the stage and the panel follow it before OK.
    int announced = 0;
    QObject::connect(&History(), &CDocumentHistory::DocumentChanged, [&announced] { ++announced; });
    std::vector<int> duringDialog;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        const int before = announced;
        m_prompts->m_answers = {CUserPrompts::EAnswer::Yes};
        ::Press(dialog, 1035); // Clear all
        duringDialog.push_back(announced - before);
        ::Press(dialog, 2);
    };
    Command(ID_TOOL_EDIT_OBJECT);
    for (const char* command : {"Set Seed Shape", "Set Seed Distribution"}) {
        m_prompts->m_menuChoice = command;
        Press(At(0, 0), Qt::RightButton);
    }
    EXPECT_EQ(duringDialog, (std::vector<int> {1, 1}));
    EXPECT_FALSE(Object().m_seedShape.HasAnyElement()); // the seed shape was edited in place
}

TEST_F(PropertiesPanel, RunsOfStepsEndWhereTheUserStopped)
{
    PickKey(0, 0);
    const auto steps = [this] { return History().Steps().StepCount(); };
    const std::size_t before = steps();

    // A held key is one step, however often it repeats.
    CValueField* wind = Field("Wind");
    Focus(wind);
    for (int i = 0; i < 20; ++i) {
        // A slow key repeat (a long first delay) does not split the run.
        if (i == 1)
            QTest::qWait(1100);
        QTest::simulateEvent(wind, true, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
    }
    QTest::simulateEvent(wind, false, Qt::Key_Up, Qt::NoModifier, QString(), false);
    EXPECT_EQ(Object().m_nWind, 20);
    EXPECT_EQ(steps(), before + 1);
    // A new press is a new step.
    QTest::keyClick(wind, Qt::Key_Up);
    EXPECT_EQ(steps(), before + 2);

    // A scrub ends at its release: a wheel notch after it is a step of its own.
    Scrub(Label("Explode"), 8);
    EXPECT_EQ(steps(), before + 3);
    Focus(Field("Explode"));
    Wheel(Field("Explode"), 1);
    EXPECT_EQ(Object().m_nExplode, 33);
    EXPECT_EQ(steps(), before + 4);

    // Up and down again: the run changed nothing, so it is no step and no mark.
    const bool bModified = Doc().IsModified();
    Focus(Field("Gravity"));
    Wheel(Field("Gravity"), 1);
    Wheel(Field("Gravity"), -1);
    EXPECT_EQ(steps(), before + 4);
    EXPECT_EQ(History().UndoText(), "Undo Explode");
    EXPECT_EQ(Doc().IsModified(), bModified);
}

TEST_F(PropertiesPanel, EnterHandsTheKeysBackToTheStageAndSpacePlaysFromAnywhereButTyping)
{
    PickKey(0, 0);
    const int frame = State().m_nCurFrame;
    // Type a value, Enter, Ctrl+Z, Space: the movie plays.
    TypeOnly(Field("Gravity"), "9");
    QTest::keyClick(Field("Gravity"), Qt::Key_Return);
    EXPECT_EQ(Object().m_nGravity, 9);
    ASSERT_TRUE(QTest::qWaitFor([this] { return View()->hasFocus(); }, 20000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Object().m_nGravity, 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(View()->IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([this, frame] { return State().m_nCurFrame != frame; }, 20000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(View()->IsPlaying());

    // From a switch or a field not being typed into, Space plays too; in a field with
    // typing it is the field's.
    for (QWidget* widget : {static_cast<QWidget*>(Panel().findChild<QComboBox*>("Blend")),
                            static_cast<QWidget*>(Field("Wind"))}) {
        Focus(widget);
        QTest::keyClick(widget, Qt::Key_Space);
        EXPECT_TRUE(View()->IsPlaying()) << widget->objectName().toStdString();
        QTest::keyClick(widget, Qt::Key_Space);
        EXPECT_FALSE(View()->IsPlaying());
    }
    TypeOnly(Field("Wind"), "1");
    QTest::keyClick(Field("Wind"), Qt::Key_Space);
    EXPECT_FALSE(View()->IsPlaying());
    EXPECT_EQ(Field("Wind")->text(), "1 ");
    QTest::keyClick(Field("Wind"), Qt::Key_Escape);
}

TEST_F(PropertiesPanel, TheWheelScrollsPastFieldsThatWereNotChosen)
{
    PickKey(0, 0);
    View()->setFocus();
    Wheel(Field("Gravity"), 2);
    EXPECT_EQ(Object().m_nGravity, 5);
    Focus(Field("Gravity"));
    Wheel(Field("Gravity"), 2);
    EXPECT_EQ(Object().m_nGravity, 7);
}

TEST_F(PropertiesPanel, ErrorsLastOnlyAsLongAsTheValueTheyAreAbout)
{
    QLabel* error = Panel().findChild<QLabel*>("sceneError");
    Type(Field("Moviewidth"), "5000");
    EXPECT_TRUE(error->isVisible());
    Type(Field("Movieheight"), "300");
    EXPECT_FALSE(error->isVisible());
    Type(Field("Moviewidth"), "5000");
    QTest::keyClick(Field("Moviewidth"), Qt::Key_Down);
    EXPECT_FALSE(error->isVisible());
}

TEST_F(PropertiesPanel, LookPropertiesAreStoredInTheObjectAndOneUndoStepEach)
{
    auto* blend = Panel().findChild<QComboBox*>("Blend");
    QCheckBox* tint = nullptr;
    QCheckBox* hide = nullptr;
    for (QCheckBox* check : Panel().findChildren<QCheckBox*>()) {
        if (check->text().startsWith("Tint"))
            tint = check;
        else if (check->text().startsWith("Hide"))
            hide = check;
    }
    ASSERT_TRUE(blend && tint && hide);
    PickKey(-100, 0);
    EXPECT_EQ(blend->currentText(), "Normal");
    const std::size_t steps = History().Steps().StepCount();

    QTest::keyClick(blend, Qt::Key_Down);
    QTest::mouseClick(tint, Qt::LeftButton);
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_EQ(Object().m_strReserved, "talvex:1;blend=add;tint=1;before=hide");
    EXPECT_EQ(History().Steps().StepCount(), steps + 3);
    EXPECT_EQ(blend->currentText(), "Add (glow)");

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_strReserved, "talvex:1;blend=add;tint=1");
    EXPECT_FALSE(hide->isChecked());
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_strReserved, ""); // all defaults: the document's own bytes
    EXPECT_EQ(blend->currentText(), "Normal");
    EXPECT_FALSE(tint->isChecked());
}

TEST_F(PropertiesPanel, MotionPropertiesAreTypedSteppedScrubbedAndOneUndoStepEach)
{
    PickKey(-100, 0);
    const QString meaning = Panel().findChild<QLabel*>("objectMeaning")->text();
    const std::size_t steps = History().Steps().StepCount();
    Type(Field("Speedvariation%"), "50");
    Type(Field("Sizevariation%"), "250"); // held within 0..100
    QTest::keyClick(Field("Spin(°/frame)"), Qt::Key_Down);
    Scrub(Label("Spin variation %"), 30);
    QTest::keyClick(Panel().findChild<QComboBox*>("Startangle"), Qt::Key_Down);
    QCheckBox* align = nullptr;
    for (QCheckBox* check : Panel().findChildren<QCheckBox*>())
        align = check->text() == "Face the direction of flight" ? check : align;
    ASSERT_NE(align, nullptr);
    QTest::mouseClick(align, Qt::LeftButton);
    QTest::keyClick(Panel().findChild<QComboBox*>("Sizeandcolorby"), Qt::Key_Down);
    EXPECT_EQ(History().Steps().StepCount(), steps + 7);
    const CObjectExtensions set = Object().GetExtensions();
    EXPECT_EQ(set.Get("speedvar"), "50");
    EXPECT_EQ(set.Get("sizevar"), "100");
    EXPECT_EQ(set.Get("spin"), "-1");
    EXPECT_GT(set.Number("spinvar"), 0);
    EXPECT_EQ(Object().m_strReserved.rfind("talvex:1;life=age;speedvar=50;sizevar=100;spin=-1;spinvar=", 0), 0u);
    EXPECT_TRUE(Object().m_strReserved.ends_with(";angle=random;align=1"));
    // The launch times the hint tells of stay as they were.
    EXPECT_EQ(Panel().findChild<QLabel*>("objectMeaning")->text(), meaning);

    // The motion that feels designed: each a value like the others, one step each.
    Type(Field("Settle(frames)"), "12");
    QTest::keyClick(Field("Drag%perframe"), Qt::Key_Up);
    Type(Field("Turbulence"), "6");
    Scrub(Label("Turbulence scale"), 20);
    Type(Field("Turbulencespeed%"), "3");
    Wheel(Field("Twinkle%"), 2);
    Type(Field("Pre-roll(frames)"), "40");
    EXPECT_EQ(History().Steps().StepCount(), steps + 7 + 6); // the wheel needs the field chosen first
    Focus(Field("Twinkle%"));
    Wheel(Field("Twinkle%"), 2);
    EXPECT_EQ(History().Steps().StepCount(), steps + 7 + 7);
    const CObjectExtensions motion = Object().GetExtensions();
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>> {
             {"settle", "12"}, {"drag", "1"}, {"turb", "6"}, {"turbspeed", "3"}, {"twinkle", "2"}, {"preroll", "40"}})
        EXPECT_EQ(motion.Get(key), value) << key;
    EXPECT_GT(motion.Number("turbscale"), 100);
    EXPECT_EQ(Field("Turbulence")->accessibleName(), "Turbulence");
    for (int i = 0; i < 7; ++i)
        Command(ID_EDIT_UNDO);

    // A new variation draws another seed, in one step of its own.
    QTest::mouseClick(Panel().findChild<QPushButton*>("NewVariation"), Qt::LeftButton);
    EXPECT_NE(Object().GetExtensions().Get("vseed"), "0");
    EXPECT_EQ(History().Steps().StepCount(), steps + 8);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().GetExtensions().Get("vseed"), "0");
    for (int i = 0; i < 7; ++i)
        Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_strReserved, "");
    EXPECT_EQ(Field("Speedvariation%")->text(), "0");
}

TEST_F(PropertiesPanel, GatherSaysUntilWhenSeedsArrive)
{
    PickKey(-100, 0);
    QCheckBox* gather = nullptr;
    for (QCheckBox* check : Panel().findChildren<QCheckBox*>())
        gather = check->text() == "Gather: fly in and settle" ? check : gather;
    ASSERT_NE(gather, nullptr);
    QTest::mouseClick(gather, Qt::LeftButton);
    EXPECT_EQ(Object().m_strReserved, "talvex:1;gather=1");
    EXPECT_EQ(Panel().findChild<QLabel*>("objectMeaning")->text(),
              QString("%1 seeds, 1 settling per frame: seeds arrive until frame %2; the path ends at frame %3.")
                  .arg(Object().GetDrawnSeedCount())
                  .arg(Object().GetLastLaunchFrame())
                  .arg(Object().GetPathEndFrame()));
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Panel().findChild<QLabel*>("objectMeaning")->text().contains("the last leaves at frame"));
}

TEST_F(PropertiesPanel, BurstsNameTheirTemplateAndRefuseAChainThatComesBack)
{
    // A second path below the first: its seeds become the bursts.
    for (const int x : {-100, 100})
        Click(At(x, -80));
    Press(At(0, -80), Qt::RightButton);
    ASSERT_EQ(Doc().m_objects.size(), 2u);
    auto* spawn = Panel().findChild<QComboBox*>("Spawn");
    auto* at = Panel().findChild<QComboBox*>("At");
    ASSERT_TRUE(spawn && at && Field("Glowsize%") && Field("Trailcopies") && Field("Seedage(frames)"));
    PickKey(-100, 0);
    EXPECT_EQ(spawn->currentText(), "None");
    const std::size_t steps = History().Steps().StepCount();

    // The unnamed object is named as the list shows it, in the same step.
    QTest::keyClick(spawn, Qt::Key_Down);
    EXPECT_EQ(Object().m_strReserved, "talvex:1;spawn=Object 2");
    EXPECT_EQ(Doc().m_objects[1]->m_strReserved, "talvex:1;name=Object 2");
    EXPECT_EQ(History().Steps().StepCount(), steps + 1);
    EXPECT_EQ(spawn->currentText(), "Object 2");
    // The Objects panel marks the template.
    auto* objects = m_app->Frame().Objects()->findChild<QTreeWidget*>("objectList");
    ASSERT_NE(objects, nullptr);
    for (int row = 0; row < 2; ++row) {
        QTreeWidgetItem* item = objects->topLevelItem(row);
        const QString description = item->data(item->columnCount() - 1, Qt::AccessibleDescriptionRole).toString();
        EXPECT_EQ(description.contains("burst template"), row == 1) << description.toStdString();
        EXPECT_EQ(item->font(item->columnCount() - 1).italic(), row == 1);
    }
    EXPECT_FALSE(Field("Seedage(frames)")->isEnabled());
    QTest::keyClick(at, Qt::Key_Down);
    EXPECT_EQ(Object().m_strReserved, "talvex:1;spawn=Object 2;spawnat=30");
    EXPECT_TRUE(Field("Seedage(frames)")->isEnabled());
    Type(Field("Seedage(frames)"), "12");
    EXPECT_EQ(Object().m_strReserved, "talvex:1;spawn=Object 2;spawnat=12");

    // The template cannot spawn its spawner back.
    PickKey(-100, -80);
    QTest::keyClick(spawn, Qt::Key_Down);
    ASSERT_EQ(m_prompts->m_notices.size(), 1u);
    EXPECT_NE(m_prompts->m_notices[0].find("cannot spawn itself"), std::string::npos);
    EXPECT_EQ(Doc().m_objects[1]->m_strReserved, "talvex:1;name=Object 2");
    EXPECT_EQ(spawn->currentText(), "None");

    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_strReserved, "");
    EXPECT_EQ(Doc().m_objects[1]->m_strReserved, "");
}

TEST_F(PropertiesPanel, PositionMovesThePathAndKeyMovesTheKey)
{
    PickKey(0, 0);
    ASSERT_TRUE(Field("PositionX") && Field("PositionY") && Field("KeyX") && Field("KeyY"));
    EXPECT_EQ(Field("PositionX")->accessibleName(), "Position X");
    const std::vector<double> keysX = Object().m_keyX, keysY = Object().m_keyY, framesX = Object().m_frameX,
                              framesY = Object().m_frameY;
    const double dx = 40 - keysX[0];
    Type(Field("PositionX"), "40");
    EXPECT_EQ(Object().GetKeyX(0), 40);
    for (std::size_t k = 0; k < keysX.size(); ++k) {
        EXPECT_NEAR(Object().m_keyX[k], keysX[k] + dx, 1e-9) << k;
        EXPECT_EQ(Object().m_keyY[k], keysY[k]) << k;
    }
    for (std::size_t f = 0; f < framesX.size(); f += 7)
        EXPECT_NEAR(Object().m_frameX[f], framesX[f] + dx, 1e-6) << f;
    QTest::keyClick(Field("PositionY"), Qt::Key_Up);
    EXPECT_EQ(Object().GetKeyY(1), keysY[1] + 1);
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Object().m_keyX, keysX);
    EXPECT_EQ(Object().m_keyY, keysY);

    // The picked key alone: the anchor clicked at (0, 0), the path rebuilt through it.
    const int key = 3; // the second anchor
    Type(Field("KeyY"), "25");
    EXPECT_EQ(Object().GetKeyY(key), 25);
    EXPECT_EQ(Object().GetKeyY(0), keysY[0]);
    EXPECT_NE(Object().m_frameY, framesY);

    // Denser clouds: the seed number takes 5000 and the file keeps it.
    Type(Field("Seednumber"), "5000");
    EXPECT_EQ(Object().m_nSeedNumber, 5000);
    QTemporaryDir dir;
    m_prompts->m_paths = {dir.filePath("dense.tlvx")};
    Command(ID_FILE_SAVE);
    CTalvexDoc saved;
    ASSERT_EQ(LoadDocumentFile(saved, dir.filePath("dense.tlvx").toStdString(), *m_prompts), ELoadResult::Loaded);
    EXPECT_EQ(saved.m_objects[0]->m_nSeedNumber, 5000);

    // Without a picked key, Key X and Y show nothing and take nothing.
    Command(ID_TOOL_MOVE_KEY);
    Click(At(0, 150)); // empty stage: the key is dropped
    EXPECT_FALSE(Field("KeyX")->isEnabled());
}
