/*
 * Tests the object property dialog directly and through the editor's commands. The ObjectProperty
 * fixture builds a document with one two-point object, points the dialog at it and shows it before
 * each test. The tests cover spin bar limits and stepping, typed values, keys and the wheel, the
 * ValueEdited signal, Escape, and the tab order of the direction cross. They also cover held-arrow
 * speed-up, page clicks, preset buttons and the explode indicator's picture. The CEditorTest
 * fixture then covers the context-menu path and playback behind the dialog.
 */
#include "dialogs/ExplodeIndicator.h"
#include "dialogs/ObjectPropertyDlg.h"
#include "support/ActiveWindow.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "toolkit/ValueField.h"

#include <QWheelEvent>

namespace {

// The dialog on one object of a movie of length 200, shown.
class ObjectProperty : public ::testing::Test
{
protected:
    ObjectProperty()
    {
        // A straight two-point object from the origin; its default explode of 30 is the value
        // Escape must leave in place.
        m_object = m_doc.AddObjectFromPoints({{0, 0}, {100, 0}});
        m_dialog.m_pObject = m_object;
        m_dialog.m_pDoc = &m_doc;
        // Shown in the constructor, so layout and initial values exist before each test body runs.
        m_dialog.show();
    }

    // "12" typed into Explode, not yet confirmed.
    CValueField* TypeIntoExplode()
    {
        // Key clicks reach the focused field only while the dialog is active.
        EXPECT_TRUE(MakeActive(m_dialog));
        auto* explode = m_dialog.findChild<CValueField*>("field1002");
        explode->setFocus();
        // Selecting everything makes the typed digits replace the current value.
        explode->selectAll();
        QTest::keyClicks(explode, "12");
        return explode;
    }

    CScriptedPrompts m_prompts;
    CTalvexDoc m_doc;
    CTxObject* m_object;
    // Declared after m_prompts and m_doc, so the prompts exist when the dialog is built with them
    // and the dialog is destroyed before the document.
    CObjectPropertyDlg m_dialog {m_prompts};
};

// Ties an object field, through a member pointer, to its value field, its spin bar and the
// inclusive range the arrows keep to.
struct CLimit
{
    std::int32_t CTxObject::*field;
    int fieldId, barId;
    std::int32_t lo, hi;
};

const CLimit kLimits[] = {
    {&CTxObject::m_nGravity, 1000, 1010, -100, 100},
    {&CTxObject::m_nWind, 1001, 1011, -100, 100},
    {&CTxObject::m_nExplode, 1002, 1012, 0, 100},
    {&CTxObject::m_nStartFrame, 1052, 1016, 0, 200}, // the movie length itself
    {&CTxObject::m_nSpringExplode, 1054, 1017, 0, 10},
    {&CTxObject::m_nExplodeDirection, 1005, 1008, 0, 359},
    {&CTxObject::m_nExplodeRange, 1006, 1009, 2, 359},
};

// The white pixels of the indicator's picture, at distance `radius` from the centre in
// the direction of `degrees`.
bool WhiteAt(const CExplodeIndicator& indicator, double degrees, int radius)
{
    // Centre pixel of the picture; for an even size it is the lower of the two middle pixels, so a
    // width of 100 gives 49.
    const int cx = (indicator.width() - 1) / 2, cy = (indicator.height() - 1) / 2;
    const double a = degrees * 3.1415926535898 / 180;
    // y is subtracted because image rows grow downward, so 90 degrees points up.
    const QPoint p(static_cast<int>(std::lround(cx + radius * std::cos(a))),
                   static_cast<int>(std::lround(cy - radius * std::sin(a))));
    return indicator.Picture().pixelColor(p) == QColor(Qt::white);
}

} // namespace

TEST_F(ObjectProperty, ArrowsStopAtTheLimitsAndOnlyMoveTowardsThem)
{
    for (const CLimit& limit : kLimits) {
        struct Step { std::int32_t from; bool bUp; std::int32_t to; };
        // Each limit is tried from both ends and from 50 outside the range. There, an arrow
        // pointing away from the range changes nothing, while one pointing towards it moves by
        // exactly one.
        const Step steps[] = {
            {limit.lo, false, limit.lo}, {limit.lo, true, limit.lo + 1},
            {limit.hi, true, limit.hi},  {limit.hi, false, limit.hi - 1},
            {limit.hi + 50, true, limit.hi + 50}, {limit.hi + 50, false, limit.hi + 49}, // read from a file
            {limit.lo - 50, false, limit.lo - 50}, {limit.lo - 50, true, limit.lo - 49},
        };
        for (const Step& step : steps) {
            // Set directly on the object, as a loaded file could set it; the arrow starts from the
            // stored value.
            m_object->*limit.field = step.from;
            if (step.bUp)
                SpinUp(m_dialog, limit.barId);
            else
                SpinDown(m_dialog, limit.barId);
            EXPECT_EQ(m_object->*limit.field, step.to) << limit.fieldId << " from " << step.from;
            // After each step the field shows the stored value.
            EXPECT_EQ(FieldText(m_dialog, limit.fieldId), QString::number(step.to));
        }
    }
    // The limit of the start frame follows the movie.
    m_doc.m_nLength = 5;
    m_object->m_nStartFrame = 5;
    SpinUp(m_dialog, 1016);
    EXPECT_EQ(m_object->m_nStartFrame, 5);
}

TEST_F(ObjectProperty, FieldsTakeTypedNumbersArrowKeysAndTheWheel)
{
    ASSERT_TRUE(MakeActive(m_dialog));
    auto* gravity = m_dialog.findChild<CValueField*>("field1000");
    auto* wind = m_dialog.findChild<CValueField*>("field1001");
    ASSERT_TRUE(gravity && wind);
    EXPECT_EQ(gravity->accessibleName(), "Gravity");
    gravity->setFocus();

    // Typed values count on Enter or when the field is left, held to the arrows' limits.
    struct Case { const char* typed; Qt::Key key; std::int32_t stored; };
    // Values out of range clamp to 100 or -100; the unreadable "x7" keeps the previous 100; a
    // number beyond 32 bits clamps to -100 instead of wrapping.
    for (const Case& c : {Case {"-73", Qt::Key_Return, -73}, Case {"500", Qt::Key_Tab, 100},
                          Case {"x7", Qt::Key_Return, 100}, Case {"-2147483649", Qt::Key_Return, -100}}) {
        gravity->setFocus();
        gravity->selectAll();
        QTest::keyClicks(gravity, c.typed);
        QTest::keyClick(gravity, c.key);
        EXPECT_EQ(m_object->m_nGravity, c.stored) << c.typed;
        EXPECT_EQ(gravity->text(), QString::number(c.stored)) << c.typed;
        EXPECT_TRUE(m_dialog.isVisible()); // Enter commits; it does not close the dialog
    }
    QTest::keyClick(gravity, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), wind); // Tab goes on to the next value

    // The arrow keys and the wheel step as the bar's arrows do.
    QTest::keyClick(wind, Qt::Key_Up);
    QTest::keyClick(wind, Qt::Key_Up);
    QTest::keyClick(wind, Qt::Key_Down);
    // Two steps up and one down make a single step in total.
    EXPECT_EQ(m_object->m_nWind, 1);
    // An angle delta of 240 is two wheel notches of 120, so two steps are added and 1 becomes 3.
    QWheelEvent wheel(QPointF(2, 2), wind->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(wind, &wheel);
    EXPECT_EQ(m_object->m_nWind, 3);
    EXPECT_EQ(wind->text(), "3");

    // The start frame's limit is the movie's length; a number left in a field counts on OK.
    auto* start = m_dialog.findChild<CValueField*>("field1052");
    start->setFocus();
    start->selectAll();
    // The 4000 left unconfirmed is committed by OK and clamped to the length of 200.
    QTest::keyClicks(start, "4000");
    ::Press(m_dialog, 1);
    EXPECT_EQ(m_object->m_nStartFrame, 200);
}

TEST_F(ObjectProperty, EveryChangeIsAnnouncedForTheStage)
{
    int edits = 0;
    // ValueEdited fires once per change: a spin click, a confirmed typed value and a preset button
    // make three.
    QObject::connect(&m_dialog, &CTxDialog::ValueEdited, [&edits] { ++edits; });
    SpinUp(m_dialog, 1010);
    auto* wind = m_dialog.findChild<CValueField*>("field1001");
    wind->selectAll();
    QTest::keyClicks(wind, "7");
    QTest::keyClick(wind, Qt::Key_Return);
    ::Press(m_dialog, 1069); // the "Up" preset
    EXPECT_EQ(edits, 3);
}

TEST_F(ObjectProperty, EscapeDropsWhatWasTyped)
{
    // Escape closes the dialog and drops the unconfirmed 12, leaving the default 30.
    QTest::keyClick(TypeIntoExplode(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_object->m_nExplode, 30);
}

TEST_F(ObjectProperty, ArrowsActOnTheNumberBeingTyped)
{
    CValueField* explode = TypeIntoExplode();
    // The arrow steps from the typed 12, not from the stored 30.
    SpinUp(m_dialog, 1012);
    EXPECT_EQ(m_object->m_nExplode, 13);
    EXPECT_EQ(explode->text(), "13");
    QTest::keyClick(explode, Qt::Key_Tab);
    // Leaving the field does not apply the typed text a second time.
    EXPECT_EQ(m_object->m_nExplode, 13);
}

TEST_F(ObjectProperty, TabWalksTheDirectionCrossInTemplateOrder)
{
    // The expected order among these five controls; other controls in the focus chain between them
    // are skipped.
    const QStringList cross {"button1069", "button1071", "field1005", "button1072", "button1070"};
    QStringList walked;
    QWidget* widget = m_dialog.findChild<QWidget*>("button1069");
    // The 100-step cap ends the walk if the focus chain never reaches all five.
    for (int i = 0; i < 100 && walked.size() < cross.size(); ++i, widget = widget->nextInFocusChain()) {
        if (cross.contains(widget->objectName()))
            walked.append(widget->objectName());
    }
    EXPECT_EQ(walked, cross);
}

TEST(SpinBar, HeldArrowsSpeedUp)
{
    struct Case { qint64 heldMs; int steps; };
    // While an arrow is held for under one second, each repeat steps by 1. From one second it
    // steps by 5, and from two seconds on by 20. 1000 and 2000 already belong to the faster band.
    for (const Case c : {Case {0, 1}, Case {999, 1}, Case {1000, 5}, Case {1999, 5}, Case {2000, 20}, Case {60000, 20}})
        EXPECT_EQ(CSpinBar::StepsPerRepeat(c.heldMs), c.steps) << c.heldMs;
}

TEST_F(ObjectProperty, PageClicksChangeNothingButRefresh)
{
    m_object->m_nGravity = 42;
    m_object->m_nExplodeDirection = 180;
    auto* bar = m_dialog.findChild<CSpinBar*>("spin1010");
    for (const auto action : {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                              QAbstractSlider::SliderMove}) {
        // The direction is changed behind the dialog, so a page click must refresh the fields from
        // the object without moving gravity.
        m_object->m_nExplodeDirection += 1; // shows at the next refresh
        bar->triggerAction(action);
        EXPECT_EQ(m_object->m_nGravity, 42);
        EXPECT_EQ(FieldText(m_dialog, 1000), "42");
        EXPECT_EQ(FieldText(m_dialog, 1005), QString::number(m_object->m_nExplodeDirection));
    }
}

TEST_F(ObjectProperty, PresetsAndTheIndicator)
{
    struct Preset { int id; std::int32_t CTxObject::*field; std::int32_t value; };
    for (const Preset p : {Preset {1069, &CTxObject::m_nExplodeDirection, 90},
                           Preset {1070, &CTxObject::m_nExplodeDirection, 270},
                           Preset {1071, &CTxObject::m_nExplodeDirection, 180},
                           Preset {1072, &CTxObject::m_nExplodeDirection, 0},
                           Preset {1073, &CTxObject::m_nExplodeRange, 5}, Preset {1078, &CTxObject::m_nExplodeRange, 90},
                           Preset {1082, &CTxObject::m_nExplodeRange, 359}}) {
        Press(m_dialog, p.id);
        EXPECT_EQ(m_object->*p.field, p.value) << p.id;
        EXPECT_EQ(FieldText(m_dialog, p.field == &CTxObject::m_nExplodeRange ? 1006 : 1005), QString::number(p.value));
    }
    auto* indicator = dynamic_cast<CExplodeIndicator*>(m_dialog.findChild<QWidget*>("indicator1007"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->accessibleName(), "Explode direction indicator");
    // The radius leaves a two-pixel margin inside the smaller side; samples are taken at half of
    // it, well inside the drawn area.
    const int r = std::min(indicator->width() - 1, indicator->height() - 1) / 2 - 2;
    ASSERT_GT(r, 20);

    // Direction 0 with "360": a gap of one degree opposite, white everywhere else.
    EXPECT_EQ(indicator->m_nRange, 359);
    EXPECT_FALSE(WhiteAt(*indicator, 180, r / 2));
    for (const double degrees : {0.0, 90.0, 170.0, 190.0, 270.0})
        EXPECT_TRUE(WhiteAt(*indicator, degrees, r / 2)) << degrees;

    // Direction 90, range 60: the sector points up, from 60 to 120 degrees.
    Press(m_dialog, 1069);
    Press(m_dialog, 1077);
    for (const double degrees : {65.0, 90.0, 115.0})
        EXPECT_TRUE(WhiteAt(*indicator, degrees, r / 2)) << degrees;
    for (const double degrees : {55.0, 125.0, 270.0, 0.0})
        EXPECT_FALSE(WhiteAt(*indicator, degrees, r / 2)) << degrees;
    const QImage& picture = indicator->Picture();
    // The corner holds the background colour, which differs from the grey of the cross-hair
    // checked at the top of the centre column.
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(127, 192, 127));
    EXPECT_EQ(picture.pixelColor((indicator->width() - 1) / 2, 2), QColor(127, 127, 127)); // cross-hair
}

namespace {

// Uses CEditorTest's whole application, so the dialog is reached through commands and the context
// menu.
class ObjectPropertyCommand : public CEditorTest
{
};

} // namespace

TEST_F(ObjectPropertyCommand, CancelKeepsChangesAndTheStageIsRedrawn)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    Command(ID_TOOL_EDIT_OBJECT);

    // Without a selection, nothing runs.
    bool bRan = false;
    m_prompts->m_runDialog = [&bRan](QDialog&) { bRan = true; };
    Command(ID_SET_OBJECT_PROPERTY);
    EXPECT_FALSE(bRan);
    EXPECT_FALSE(Doc().IsModified());

    m_prompts->m_runDialog = [](QDialog& dialog) {
        SpinUp(dialog, 1010);
        ::Press(dialog, 2);
    };
    // A right click on the object at (0, 0) opens the context menu, and the scripted choice picks
    // the property entry.
    m_prompts->m_menuChoice = "Set Object Property";
    int paints = 0;
    CPaintCounter counter(*View(), paints);
    Press(At(0, 0), Qt::RightButton);
    // One spin click raised gravity by one, and Cancel kept the change.
    EXPECT_EQ(Doc().m_objects[0]->m_nGravity, 6);
    // The selection is cleared once the dialog has closed.
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_TRUE(Doc().IsModified());
    // The repaint may be queued, so the test waits up to 20 seconds for the counter.
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints >= 1; }, 20000));
}

TEST_F(ObjectPropertyCommand, PlaybackTicksBehindTheDialog)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    Command(ID_TOOL_EDIT_OBJECT);
    Command(ID_PLAY);
    bool bTicked = false;
    m_prompts->m_runDialog = [this, &bTicked](QDialog& dialog) {
        // Samples the frame while the dialog is modal; a different frame later shows that playback
        // kept running.
        const int frame = View()->CurrentFrame();
        bTicked = QTest::qWaitFor([this, frame] { return View()->CurrentFrame() != frame; }, 30000);
        ::Press(dialog, 1);
    };
    m_prompts->m_menuChoice = "Set Object Property";
    Press(At(0, 0), Qt::RightButton);
    EXPECT_TRUE(bTicked);
    // Playback is still on after OK.
    EXPECT_TRUE(View()->IsPlaying());
}
