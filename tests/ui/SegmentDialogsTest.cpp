/*
 * Tests for the segment property dialog, the segment colour strip dialog and the editor commands
 * that open them, all driven through their widgets. A scripted prompts object stands in for every
 * user answer: m_runDialog scripts nested dialogs, and the questions, notices and colours shown
 * are recorded on it. SegmentProperty shows the dialog on a local record that the dialog edits in
 * place, so tests read results straight from m_segment. SegmentColor builds a two-anchor path with
 * a chosen number of frame positions and checks scrolling and painting. SegmentCommands runs the
 * menu commands on a three-anchor object in the object-editing tool.
 */
#include "dialogs/ColorSwatch.h"
#include "dialogs/SegmentColorDlg.h"
#include "dialogs/SegmentColorStrip.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QScrollBar>

namespace {

class SegmentProperty : public ::testing::Test
{
protected:
    SegmentProperty()
    {
        // The dialog edits this record directly, and the shown field text is derived from it. With
        // first frame 20 and a default record, the frame line reads "Start frame:20 End frame:70",
        // so the end frame is the first frame plus m_nFrames.
        m_dialog.m_pSegment = &m_segment;
        m_dialog.m_nFirstFrame = 20;
        m_dialog.show();
    }

    // Synchro starts checked on every opening, so the first click turns it off and the next turns
    // it on.
    void ClickSynchro() { QTest::mouseClick(m_dialog.findChild<QCheckBox*>("check1075"), Qt::LeftButton); }

    CScriptedPrompts m_prompts;
    CTxSegInfo m_segment;
    // Declared after m_prompts so that member initialisation order has the prompts built before
    // the dialog takes them.
    CSegmentPropertyDlg m_dialog {m_prompts};
};

} // namespace

TEST_F(SegmentProperty, ArrowsStopAtTheLimits)
{
    // With synchro on, a step on X would also rewrite Y, and the frame checks below would mix the
    // two fields.
    ClickSynchro(); // off: X and Y move alone
    struct CLimit { int fieldId, barId, lo, hi; };
    // Each entry pairs a field with its spin bar and the limits the arrows keep. Scale X and scale
    // Y run 0..200, alpha 0..255 and frames 3..500.
    for (const CLimit limit : {CLimit {1015, 1017, 0, 200}, CLimit {1016, 1018, 0, 200}, CLimit {1020, 1021, 0, 255},
                               CLimit {1013, 1014, 3, 500}}) {
        struct Step { int from; bool bUp; int to; };
        // Four probes per field: a step down at the low limit stays there, a step up from it adds
        // one, a step up at the high limit stays there, and a step down from it subtracts one.
        for (const Step step : {Step {limit.lo, false, limit.lo}, Step {limit.lo, true, limit.lo + 1},
                                Step {limit.hi, true, limit.hi}, Step {limit.hi, false, limit.hi - 1}}) {
            // A fresh record for every probe, so an earlier step cannot leak into this one.
            m_segment = CTxSegInfo();
            m_segment.m_nScaleX = m_segment.m_nScaleY = m_segment.m_nFrames = m_segment.m_byAlpha = 0;
            // Only the member under test takes the start value. The default branch serves the
            // frame field 1013.
            const auto set = [&](int value) {
                switch (limit.fieldId) {
                case 1015: m_segment.m_nScaleX = value; break;
                case 1016: m_segment.m_nScaleY = value; break;
                case 1020: m_segment.m_byAlpha = static_cast<std::uint8_t>(value); break;
                default: m_segment.m_nFrames = value; break;
                }
            };
            set(step.from);
            if (step.bUp)
                SpinUp(m_dialog, limit.barId);
            else
                SpinDown(m_dialog, limit.barId);
            // The field text is compared, so the clamped value must also reach the display. For
            // example, frames at 3 with a step down must still read "3".
            EXPECT_EQ(FieldText(m_dialog, limit.fieldId), QString::number(step.to)) << limit.fieldId << " " << step.from;
        }
    }
    // The last anchor's record holds one frame.
    m_segment.m_nFrames = 1;
    // A count below the arrows' lower limit of 3 is left alone by a step down and grows normally
    // on a step up: 1 stays 1, then becomes 2.
    SpinDown(m_dialog, 1014);
    EXPECT_EQ(m_segment.m_nFrames, 1);
    SpinUp(m_dialog, 1014);
    EXPECT_EQ(m_segment.m_nFrames, 2);
}

TEST_F(SegmentProperty, TypedValuesKeepTheArrowsLimitsAndSynchro)
{
    // Selecting all first makes the typed text replace the field's content, and Return commits it.
    // A failed ASSERT inside the lambda returns only from the lambda.
    const auto type = [this](int id, const char* text) {
        auto* field = m_dialog.findChild<CValueField*>(QString("field%1").arg(id));
        ASSERT_NE(field, nullptr) << id;
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type(1015, "150");
    EXPECT_EQ(m_segment.m_nScaleX, 150);
    EXPECT_EQ(m_segment.m_nScaleY, 150); // Synchro XY
    // -5 clamps to 0, and synchro then copies that 0 to X.
    type(1016, "-5");
    EXPECT_EQ(m_segment.m_nScaleY, 0);
    EXPECT_EQ(m_segment.m_nScaleX, 0);
    type(1020, "300");
    EXPECT_EQ(m_segment.m_byAlpha, 255);
    // A typed 2 is below the minimum and becomes 3. The end frame follows as 20 + 3 = 23.
    type(1013, "2");
    EXPECT_EQ(m_segment.m_nFrames, 3);
    EXPECT_EQ(FieldText(m_dialog, 1013), "3");
    EXPECT_EQ(FieldText(m_dialog, 1074), "Start frame:20 End frame:23");
}

TEST_F(SegmentProperty, ColourPickerOpensOnTheSegmentsColour)
{
    m_segment.m_byRed = 10;
    m_segment.m_byGreen = 20;
    m_segment.m_byBlue = 30;
    ::Press(m_dialog, 1012);
    // The picker is seeded with the record's own colour, and the prompts log each colour it is
    // opened on.
    EXPECT_EQ(m_prompts.m_colorsShown, QList<QColor> {QColor(10, 20, 30)});
}

TEST_F(SegmentProperty, SynchroCopiesOnlyOnTheNextChange)
{
    EXPECT_TRUE(m_dialog.findChild<QCheckBox*>("check1075")->isChecked());
    // The default scale is 30, so one step up gives 31 on both axes while synchro is on.
    SpinUp(m_dialog, 1017);
    EXPECT_EQ(m_segment.m_nScaleX, 31);
    EXPECT_EQ(m_segment.m_nScaleY, 31);
    ClickSynchro();
    EXPECT_FALSE(m_dialog.m_bSynchroXY);
    // Set behind the dialog's back. With synchro off, the next step on X moves only X.
    m_segment.m_nScaleX = 39;
    SpinUp(m_dialog, 1017);
    EXPECT_EQ(m_segment.m_nScaleX, 40);
    EXPECT_EQ(m_segment.m_nScaleY, 31);
    // Turning synchro back on copies nothing yet. Y stays 31 until a scale changes.
    ClickSynchro();
    EXPECT_EQ(m_segment.m_nScaleY, 31);
    // A step on Y, 31 to 30, is then copied to X, so the copy goes from the changed field to the
    // other one.
    SpinDown(m_dialog, 1018);
    EXPECT_EQ(m_segment.m_nScaleY, 30);
    EXPECT_EQ(m_segment.m_nScaleX, 30);
    // Every opening starts with synchro on.
    ClickSynchro();
    // Closing and reopening resets synchro to on, even though it was left off.
    m_dialog.reject();
    m_dialog.show();
    EXPECT_TRUE(m_dialog.m_bSynchroXY);
}

TEST_F(SegmentProperty, AlphaButtonsColourAndTextLine)
{
    EXPECT_EQ(m_dialog.findChild<QLabel*>("field1074")->text(), "Start frame:20 End frame:70");
    EXPECT_EQ(m_dialog.findChild<QLabel*>("field1074")->accessibleName(), "Start frame:20 End frame:70");
    Press(m_dialog, 1076);
    EXPECT_EQ(m_segment.m_byAlpha, 0);
    Press(m_dialog, 1077);
    EXPECT_EQ(m_segment.m_byAlpha, 255);

    auto* swatch = dynamic_cast<CColorSwatch*>(m_dialog.findChild<QWidget*>("swatch1011"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->Picture().pixelColor(2, 2), QColor(255, 0, 0));
    // The first pick answers nothing, as a cancelled picker would, and leaves the red record
    // untouched. The second answers black.
    m_prompts.m_colors = {std::nullopt, QColor(0, 0, 0)};
    Press(m_dialog, 1012);
    EXPECT_EQ(m_segment.m_byRed, 255);
    EXPECT_EQ(swatch->Picture().pixelColor(2, 2), QColor(255, 0, 0));
    Press(m_dialog, 1012);
    // Comparing the whole record checks that nothing besides the colour and the alpha set above
    // has moved.
    EXPECT_EQ(m_segment, (CTxSegInfo {50, 30, 30, 0, 0, 0, 255}));
    EXPECT_EQ(swatch->Picture().pixelColor(2, 2), QColor(0, 0, 0));
}

namespace {

// The strip dialog on an object of `frames` frame positions (two records).
class SegmentColor : public ::testing::Test
{
protected:
    // One segment of frames - 1 plus its end gives `frames` positions. Open(101), for example,
    // sets 100 frames. RebuildFramePath must follow the change, or the strip would show the old
    // positions.
    void Open(int frames)
    {
        m_object.BuildPathFromPoints({{0, 0}, {100, 0}});
        m_object.m_segments[0]->m_nFrames = frames - 1;
        m_object.RebuildFramePath();
        m_dialog.m_pObject = &m_object;
        m_dialog.show();
        m_bar = m_dialog.findChild<QScrollBar*>("scroll1031");
    }

    int Scroll(int from, QAbstractSlider::SliderAction action)
    {
        // The position is set on the dialog rather than on the bar, so each action starts from a
        // known cell. The check then ties the strip's first cell to the dialog's position.
        m_dialog.m_nScrollPos = from;
        m_bar->triggerAction(action);
        EXPECT_EQ(m_dialog.Strip()->m_nFirstCell, m_dialog.m_nScrollPos);
        return m_dialog.m_nScrollPos;
    }

    CScriptedPrompts m_prompts;
    CTxObject m_object;
    CSegmentColorDlg m_dialog {m_prompts};
    QScrollBar* m_bar = nullptr;
};

} // namespace

TEST_F(SegmentColor, ScrollCodes)
{
    Open(300);
    // The last scroll position leaves the final visible cell on position 299.
    const int end = 300 - m_dialog.Strip()->VisibleCells();
    ASSERT_GT(end, 10);
    EXPECT_EQ(m_bar->maximum(), end);
    using A = QAbstractSlider;
    // A page is 4 cells, and a page that would pass the limit is refused rather than cut short:
    // from end-3 nothing moves, from end-4 it lands on end. A single step stops at the limit. The
    // same holds at 0.
    EXPECT_EQ(Scroll(end - 3, A::SliderPageStepAdd), end - 3);
    EXPECT_EQ(Scroll(end - 4, A::SliderPageStepAdd), end);
    EXPECT_EQ(Scroll(end, A::SliderSingleStepAdd), end);
    EXPECT_EQ(Scroll(end - 1, A::SliderSingleStepAdd), end);
    EXPECT_EQ(Scroll(3, A::SliderPageStepSub), 3);
    EXPECT_EQ(Scroll(4, A::SliderPageStepSub), 0);
    EXPECT_EQ(Scroll(0, A::SliderSingleStepSub), 0);
    // A thumb drag goes through the bar's value, and the dialog's position follows it.
    m_bar->setSliderPosition(7); // a thumb drag
    EXPECT_EQ(m_dialog.m_nScrollPos, 7);
    EXPECT_EQ(m_bar->value(), 7);
}

TEST_F(SegmentColor, ShortPathNeverScrolls)
{
    Open(20);
    // All 20 positions already fit with room to spare, so every action leaves the position at 0.
    ASSERT_LT(20 - m_dialog.Strip()->VisibleCells(), -4);
    using A = QAbstractSlider;
    for (const auto action : {A::SliderPageStepAdd, A::SliderSingleStepAdd, A::SliderPageStepSub, A::SliderSingleStepSub})
        EXPECT_EQ(Scroll(0, action), 0) << action;
}

TEST_F(SegmentColor, CellsMarkersAndClicks)
{
    Open(101);
    m_object.m_segments[1]->m_byGreen = 255;
    m_object.m_segments[1]->m_byAlpha = 0;
    CSegmentColorStrip& strip = *m_dialog.Strip();
    EXPECT_EQ(strip.accessibleName(), "Segment color strip");
    strip.RedrawStrip();
    const QImage& picture = strip.Picture();
    const int h = strip.height();
    // Cell 50 halfway: colour and alpha halfway between the records.
    EXPECT_EQ(picture.pixelColor(5 * 50 + 1, h - 4), QColor(255, m_object.GetSeedGreen(50), 0));
    const int alpha = m_object.GetSeedAlpha(50);
    EXPECT_EQ(picture.pixelColor(5 * 50 + 1, 3 * h / 4 + 1), QColor(alpha, alpha, alpha));
    EXPECT_EQ(picture.pixelColor(5 * 50 + 4, h - 4), QColor(127, 192, 127)); // the gap
    // The first anchor's marker: its colour, a light top edge, the alpha band.
    EXPECT_EQ(picture.pixelColor(h / 8, h / 2), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(0, h / 2), QColor(220, 220, 220));
    EXPECT_EQ(picture.pixelColor(h / 8, 3 * h / 4 - 1), QColor(64, 64, 64));
    EXPECT_EQ(picture.pixelColor(h / 8, 3 * h / 16 + 1), QColor(255, 255, 255));

    // Anchors 3 positions apart overlap: one click edits both, in order.
    m_object.m_segments[0]->m_nFrames = 3;
    m_object.RebuildFramePath();
    strip.RedrawStrip();
    ASSERT_GT(h / 4, 16);
    std::vector<int> firstFrames;
    // The scripted dialog logs which anchor it was opened for, then presses button 1.
    m_prompts.m_runDialog = [&](QDialog& dialog) {
        firstFrames.push_back(dynamic_cast<CSegmentPropertyDlg&>(dialog).m_nFirstFrame);
        ::Press(dialog, 1);
    };
    const QPoint origin = strip.contentsRect().topLeft();
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, origin + QPoint(16, h / 2));
    EXPECT_EQ(firstFrames, (std::vector<int> {0, 3}));

    // A changed frame count rebuilds the path, and the strip shows the anchor moved.
    m_prompts.m_runDialog = [](QDialog& dialog) {
        SpinUp(dialog, 1014);
        ::Press(dialog, 1);
    };
    // x = 1 lies only on the first marker. One step up turns 3 frames into 4, the path then has 5
    // positions, and the second anchor's marker, now centred at 5*4 + h/8, shows its yellow.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, origin + QPoint(1, h / 2));
    EXPECT_EQ(m_object.m_segments[0]->m_nFrames, 4);
    EXPECT_EQ(m_object.GetFrameCount(), 5);
    EXPECT_EQ(strip.Picture().pixelColor(5 * 4 + h / 8, h / 2), QColor(255, 255, 0));
}

namespace {

class SegmentCommands : public CEditorTest
{
protected:
    void SetUp() override
    {
        CEditorTest::SetUp();
        Doc().AddObjectFromPoints({{0, 0}, {90, 0}, {180, 0}}); // anchors at keys 0, 3, 6
        Command(ID_TOOL_EDIT_OBJECT);
    }
};

} // namespace

TEST_F(SegmentCommands, SegmentPropertyEditsTheKeysSegmentAndRebuilds)
{
    CTxObject& object = *Doc().m_objects[0];
    const CTxSegInfo* edited = nullptr;
    int firstFrame = -1;
    // The script keeps the segment and first frame the dialog was opened on, adds a frame, then
    // presses button 2.
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto& segmentDialog = dynamic_cast<CSegmentPropertyDlg&>(dialog);
        edited = segmentDialog.m_pSegment;
        firstFrame = segmentDialog.m_nFirstFrame;
        SpinUp(dialog, 1014);
        ::Press(dialog, 2);
    };
    m_prompts->m_menuChoice = "Set Segment Property";
    Press(At(90, 0), Qt::RightButton);
    // The key at 90 is the second anchor, so its own record is edited. It starts at frame 50,
    // after the first segment's 50 frames.
    EXPECT_EQ(edited, object.GetSegment(1));
    EXPECT_EQ(firstFrame, 50);
    EXPECT_EQ(object.m_segments[1]->m_nFrames, 51);
    // 50 + 51 frames plus the last anchor's single frame gives 102.
    EXPECT_EQ(object.GetFrameCount(), 102);
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_EQ(Selection().Key(), -1);
    EXPECT_TRUE(Doc().IsModified());

    // A control key is no anchor; with no picked key at all there is only a message.
    m_prompts->m_menuChoice.clear();
    Doc().SetModifiedFlag(false);
    // Without a menu choice the right-click only picks the control key at 30. Dropping it then
    // leaves the command with no key, so it shows a notice and opens no dialog.
    Press(At(30, 0), Qt::RightButton);
    Selection().DropKey();
    edited = nullptr;
    Command(ID_SET_SEGMENT_PROPERTY);
    EXPECT_EQ(edited, nullptr);
    EXPECT_EQ(m_prompts->m_notices,
              std::vector<std::string> {"Cannot edit the first segment information of the selected path."});
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SegmentCommands, AllSegmentColorDropsThePickedKey)
{
    bool bStrip = false;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        // Records whether the dialog run was the strip dialog, then confirms it unchanged.
        bStrip = dynamic_cast<CSegmentColorDlg*>(&dialog) != nullptr;
        ::Press(dialog, 1);
    };
    m_prompts->m_menuChoice = "Set All Segment Color";
    const bool bModified = Doc().IsModified();
    Press(At(0, 0), Qt::RightButton);
    EXPECT_TRUE(bStrip);
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_EQ(Selection().ObjectIndex(), 0); // still the object worked on
    EXPECT_EQ(Doc().IsModified(), bModified); // OK without a change changes nothing
}
