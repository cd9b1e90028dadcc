/*
 * Drives the editor through mouse events and menu commands, with dialogs and prompts answered by
 * the test harness. It checks that the undo history records one step per gesture, dialog change or
 * spray, that the modified mark follows the saved state, and that New and Open clear the history.
 * It also checks that the timeline slider and frame box track playback, seeking and the movie's
 * length. Undo compares history snapshots as byte vectors, and the Timeline fixture exposes the
 * two timeline widgets. Each test puts its answers into `m_prompts` before the command that asks
 * for them.
 */
#include "editors/SeedDistributionDlg.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "stage/StageSurface.h"
#include "stage/Timeline.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"
#include "toolkit/DocumentHistory.h"

#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace {

using EAnswer = CUserPrompts::EAnswer;
using CBytes = std::vector<std::uint8_t>;

// The editor with a path drawn by the mouse as a user does.
class CDrawingTest : public CEditorTest
{
protected:
    // Later tests rely on these points: three left clicks lay keys along y = 0 at x -100, 0 and
    // 100, then a right press at the origin ends the gesture. They hit the object at -100 or 0 and
    // its last key at 100.
    void DrawPath()
    {
        for (const int x : {-100, 0, 100})
            Click(At(x, 0));
        Press(At(0, 0), Qt::RightButton);
    }
};

class Undo : public CDrawingTest
{
protected:
    CDocumentHistory& History() { return m_app->Frame().History(); }
    // A byte snapshot of the whole document, taken from the history. Equal vectors mean undo or
    // redo brought back exactly that state.
    CBytes Bytes() { return History().Snapshot(); }
    QString UndoItem() { return m_app->Frame().Actions().Action(ID_EDIT_UNDO)->text(); }

    // Undoes and redoes the last step, checking the document against both states.
    void ExpectUndoRedo(const CBytes& before, const CBytes& after, const QString& name)
    {
        // The expected text includes the step's name, a tab and the shortcut, so a renamed step
        // fails here before any state is compared.
        EXPECT_EQ(UndoItem(), "&Undo " + name + "\tCtrl+Z");
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Bytes(), before) << name.toStdString();
        EXPECT_EQ(m_app->Frame().Actions().Action(ID_EDIT_REDO)->text(), "&Redo " + name + "\tCtrl+Y");
        Command(ID_EDIT_REDO);
        EXPECT_EQ(Bytes(), after) << name.toStdString();
    }

};

} // namespace

// Before any edit, undo is disabled and its menu item carries no step name.
TEST_F(Undo, EachGestureIsOneStep)
{
    EXPECT_FALSE(m_app->Frame().Actions().Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_EQ(UndoItem(), "&Undo\tCtrl+Z");
    // Kept to the end: deleting the only object must give back exactly these bytes.
    const CBytes empty = Bytes();
    DrawPath();
    const CBytes drawn = Bytes();
    // Three clicks and a right press add up to a single step.
    EXPECT_EQ(History().Steps().StepCount(), 1u);
    ExpectUndoRedo(empty, drawn, "Draw path");

    // A key dragged over several moves is one step; a press without a move none.
    Command(ID_TOOL_MOVE_KEY);
    // The press, three drags and the release count as one step, so the count goes from 1 to 2.
    Press(At(100, 0));
    for (const int y : {10, 20, 30})
        Drag(At(100, y));
    Release(At(100, 30));
    EXPECT_EQ(History().Steps().StepCount(), 2u);
    const CBytes moved = Bytes();
    // A click on the key with no movement leaves the count at 2.
    Click(At(100, 30));
    EXPECT_EQ(History().Steps().StepCount(), 2u);
    ExpectUndoRedo(drawn, moved, "Move path key");

    Command(ID_TOOL_DELETE_OBJECT);
    // Queued for the question the deletion asks, and used up by the click that follows.
    m_prompts->m_answers = {EAnswer::Yes};
    Click(At(-100, 0));
    EXPECT_TRUE(Doc().m_objects.empty());
    ExpectUndoRedo(moved, empty, "Delete object");
    // One more undo after the redo in ExpectUndoRedo brings the deleted object back.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Doc().m_objects.size(), 1u);
}

TEST_F(Undo, DialogRunsAndSpraysAreSteps)
{
    DrawPath();
    const CBytes drawn = Bytes();
    Command(ID_TOOL_EDIT_OBJECT);

    // A dialog cancelled without a change is no step.
    m_prompts->m_runDialog = [](QDialog& dialog) { ::Press(dialog, 2); };
    m_prompts->m_menuChoice = "Set Object Property";
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(History().Steps().StepCount(), 1u);

    // The same press after both spin boxes change does record a step. A step therefore needs a
    // changed value, not just a run of the dialog.
    m_prompts->m_runDialog = [](QDialog& dialog) {
        SpinUp(dialog, 1010);
        SpinUp(dialog, 1011);
        ::Press(dialog, 2);
    };
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(History().Steps().StepCount(), 2u);
    const CBytes edited = Bytes();
    ExpectUndoRedo(drawn, edited, "Set Object Property");

    m_prompts->m_runDialog = [](QDialog& dialog) {
        // A fixed generator seed makes the spray repeatable. The sprayed bytes must differ from
        // the edited ones.
        dynamic_cast<CSeedDistributionDlg&>(dialog).m_sprayGeneratorSeed = [] { return 5u; };
        ::Press(dialog, 1046);
        ::Press(dialog, 1);
    };
    // Chooses which context-menu item the next right press runs.
    m_prompts->m_menuChoice = "Set Seed Distribution";
    Press(At(0, 0), Qt::RightButton);
    const CBytes sprayed = Bytes();
    EXPECT_NE(sprayed, edited);
    ExpectUndoRedo(edited, sprayed, "Set Seed Distribution");
}

TEST_F(Undo, ModifiedMarkFollowsTheSavedState)
{
    QTemporaryDir dir;
    DrawPath();
    m_prompts->m_paths = {dir.filePath("scene.tlvx")};
    // The queued path answers the save prompt, because the document has no file yet.
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(Doc().IsModified());
    m_prompts->m_colors = {QColor(1, 2, 3)};
    Command(ID_SET_BG_COLOR);
    EXPECT_TRUE(Doc().IsModified());
    Command(ID_EDIT_UNDO);
    EXPECT_FALSE(Doc().IsModified());
    // 255 is the red before the colour change, and the document matches the file again.
    EXPECT_EQ(Doc().m_byBgRed, 255);
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().m_byBgRed, 1);
    // Two undos go back past the save by also undoing the path, so the document differs from the
    // file once more.
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Doc().IsModified()); // before the save

    // Undo keeps playback, zoom and frame; New and Open start over.
    Command(ID_PLAY);
    // Redo while playing does not stop playback.
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(View()->IsPlaying());
    Command(ID_PLAY);
    // Answers the question that New raises about the unsaved changes.
    m_prompts->m_answers = {EAnswer::No};
    Command(ID_FILE_NEW);
    // New clears both the undo and the redo stacks.
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(History().CanRedo());
    DrawPath();
    m_prompts->m_answers = {EAnswer::No};
    m_prompts->m_paths = {dir.filePath("scene.tlvx")};
    Command(ID_FILE_OPEN);
    EXPECT_FALSE(History().CanUndo());
}

TEST_F(Undo, APressThatOpensAPromptIsAStepOfItsOwn)
{
    // The release of such a press goes to the prompt: the step ends with the press.
    DrawPath();
    const CBytes drawn = Bytes();
    Command(ID_TOOL_EDIT_OBJECT);
    m_prompts->m_menuChoice = "Set Object Property";
    m_prompts->m_runDialog = [](QDialog& dialog) {
        SpinUp(dialog, 1010);
        ::Press(dialog, 1);
    };
    // Opening the menu and dialog on the press must close the recording, since the release goes to
    // the prompt.
    Press(At(0, 0));
    EXPECT_FALSE(History().IsRecording());
    const CBytes edited = Bytes();
    ExpectUndoRedo(drawn, edited, "Set Object Property");

    Command(ID_TOOL_DELETE_OBJECT);
    m_prompts->m_answers = {EAnswer::Yes};
    // Deletes on the press itself after the queued Yes.
    Press(At(-100, 0));
    EXPECT_TRUE(Doc().m_objects.empty());
    ExpectUndoRedo(edited, Bytes(), "Delete object");
    // A release that does arrive later changes nothing.
    Release(At(-100, 0));
    // Three steps in all: the path, the property and the deletion. The late release adds none.
    EXPECT_EQ(History().Steps().StepCount(), 3u);
}

TEST_F(Undo, NewOpenAndSaveNeverInheritAnOpenStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.tlvx");
    DrawPath();
    m_prompts->m_paths = {path};
    Command(ID_FILE_SAVE);
    const CBytes saved = Bytes();

    // Save in the middle of a drag ends the drag first: the file holds the moved key
    // with its path rebuilt, and the rest of the drag moves nothing.
    Command(ID_TOOL_MOVE_KEY);
    // The drag is still open when Save runs.
    Press(At(100, 0));
    Drag(At(100, 20));
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(Doc().IsModified());
    CTalvexDoc onDisk;
    // The file written mid-drag holds the key and the path's last frame at the y of 20 reached so
    // far, to within 1.
    ASSERT_EQ(LoadDocumentFile(onDisk, path.toStdString(), *m_prompts), ELoadResult::Loaded);
    const CTxObject& moved = *onDisk.m_objects[0];
    EXPECT_NEAR(moved.GetKeyY(6), 20, 1);
    EXPECT_NEAR(moved.GetFrameY(moved.GetFrameCount() - 1), 20, 1);
    // After the save, the rest of the drag leaves the key at 20 and the document unmodified.
    Drag(At(100, 40));
    Release(At(100, 40));
    EXPECT_NEAR(Doc().m_objects[0]->GetKeyY(6), 20, 1);
    EXPECT_FALSE(Doc().IsModified());
    // A single undo returns to the saved bytes, so the save closed the drag as one step. The file
    // now holds the moved key, so the document counts as modified.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(), saved);
    EXPECT_TRUE(Doc().IsModified());

    // Open in the middle of a drag: the opened document starts with no step.
    Press(At(0, 0));
    Drag(At(0, 30));
    m_prompts->m_answers = {EAnswer::No};
    m_prompts->m_paths = {path};
    Command(ID_FILE_OPEN);
    const CBytes opened = Bytes();
    // The release after Open finds no step to close, so undo stays unavailable and the undo
    // command changes nothing.
    Release(At(0, 30));
    EXPECT_FALSE(History().CanUndo());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(), opened);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(Undo, RestoresScenesBeyondTheFileLimitsAndKeepsPictures)
{
    DrawPath();
    CTxObject& object = *Doc().m_objects[0];
    // Nine million frames on the records (the path is not rebuilt: only counts matter).
    object.m_segments[0]->m_nFrames = 9'999'990;
    auto picture = std::make_shared<CRasterImage>();
    picture->m_nBitmapWidth = picture->m_nBitmapHeight = 1;
    picture->m_pixels = {1, 2, 3, 4};
    object.m_pColorImage = picture;
    {
        // The change inside the block is recorded as one step with this name.
        const CDocumentHistory::CScope step(History(), "Set Segment Property");
        object.m_segments[1]->m_nFrames = 500;
    }
    EXPECT_FALSE(Doc().FitsFileLimits());
    const CBytes beyond = Bytes();
    // Undo and redo must restore a document the file format could not hold. They must also keep
    // the same picture object, which is compared by pointer.
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Bytes(), beyond);
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_EQ(Doc().m_objects[0]->m_pColorImage, picture);
    EXPECT_TRUE(Doc().IsModified());

    // Such a scene is not saved: the file Open would refuse is never written.
    QTemporaryDir dir;
    m_prompts->m_paths = {dir.filePath("big.tlvx")};
    // The save is refused with the too-large notice, no file appears and the document stays
    // modified.
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_prompts->m_notices.back(), kTooLargeToSaveMessage);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("big.tlvx")));
    EXPECT_TRUE(Doc().IsModified());
}

namespace {

class Timeline : public CDrawingTest
{
protected:
    QSlider* Slider() { return m_app->Frame().Timeline()->Slider(); }
    QSpinBox* FrameBox() { return m_app->Frame().Timeline()->FrameBox(); }
};

} // namespace

TEST_F(Timeline, FollowsPlaybackAndSeeks)
{
    EXPECT_EQ(Slider()->accessibleName(), "Frame");
    EXPECT_EQ(FrameBox()->accessibleName(), "Frame");
    // The slider runs from frame 0 to the last frame, length - 1.
    EXPECT_EQ(Slider()->maximum(), Doc().m_nLength - 1);
    DrawPath();
    for (int i = 0; i < 3; ++i)
        Command(ID_FORWARD);
    EXPECT_EQ(Slider()->value(), 3);
    EXPECT_EQ(FrameBox()->value(), 3);
    Command(ID_REWIND);
    EXPECT_EQ(Slider()->value(), 0);
    Command(ID_PLAY);
    // Plays until the slider moves, waiting at most 20000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Slider()->value() > 0; }, 20000));
    Command(ID_PLAY);
    EXPECT_EQ(Slider()->value(), View()->CurrentFrame());
    Command(ID_REWIND);

    // Seeking shows the frame that stepping there shows.
    for (int i = 0; i < 40; ++i)
        Command(ID_FORWARD);
    const QImage stepped = View()->Surface().Grab();
    Command(ID_REWIND);
    Command(ID_PLAY);
    // Setting the slider while playing stops playback and seeks there. The stage must then match
    // what 40 forward steps drew.
    Slider()->setValue(40); // as a drag does
    EXPECT_FALSE(View()->IsPlaying());
    EXPECT_EQ(View()->CurrentFrame(), 40);
    EXPECT_EQ(FrameBox()->value(), 40);
    EXPECT_EQ(View()->Surface().Grab(), stepped);
    FrameBox()->setValue(7);
    EXPECT_EQ(View()->CurrentFrame(), 7);
    EXPECT_EQ(Slider()->value(), 7);
    // An out-of-range value in the frame box ends at the last frame.
    FrameBox()->setValue(100000);
    EXPECT_EQ(View()->CurrentFrame(), Doc().m_nLength - 1);

    // The movie's length sets the range, and a shorter movie shows its last frame on the
    // stage and the timeline alike.
    FrameBox()->setValue(150);
    {
        // Shortening the movie to 100 while at frame 150 moves the stage, the slider and the box
        // to frame 99.
        const CDocumentHistory::CScope step(m_app->Frame().History(), "Movie length");
        Doc().m_nLength = 100;
    }
    EXPECT_EQ(Slider()->maximum(), 99);
    EXPECT_EQ(View()->CurrentFrame(), 99);
    EXPECT_EQ(FrameBox()->value(), 99);
}

TEST_F(Timeline, AMovieOfTheSmallestLengthStaysAtFrameZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.tlvx");
    CTalvexDoc hostile;
    // The file stores the smallest 32-bit value for size and length, and Open keeps that length.
    hostile.m_nWidth = hostile.m_nHeight = hostile.m_nLength = std::numeric_limits<std::int32_t>::min();
    ASSERT_TRUE(SaveDocumentFile(hostile, path.toStdString(), *m_prompts));
    m_prompts->m_paths = {path};
    Command(ID_FILE_OPEN);
    ASSERT_EQ(Doc().m_nLength, std::numeric_limits<std::int32_t>::min());
    // Stepping, playing, rewinding and the End key all leave the view at frame 0, and the slider's
    // maximum stays 0.
    for (const ECommandId id : {ID_FORWARD, ID_BACKWARD, ID_PLAY, ID_PLAY, ID_REWIND})
        Command(id);
    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_EQ(View()->CurrentFrame(), 0);
    EXPECT_EQ(Slider()->maximum(), 0);
    m_prompts->m_paths = {dir.filePath("out.swf")};
    // Export is refused with a notice saying the movie has no frames.
    Command(ID_EXPORT_SWF);
    ASSERT_FALSE(m_prompts->m_notices.empty());
    EXPECT_NE(m_prompts->m_notices.back().find("the movie has no frames"), std::string::npos);
}

TEST_F(Timeline, AClickOnTheGrooveGoesToTheFrameClicked)
{
    QStyleOptionSlider option;
    option.initFrom(Slider());
    // The handle's centre for a value sits half a handle width plus that value's position across
    // the track, which is the width less one handle. Clicking at frame 120's point must land
    // within 1 of it.
    const QRect handle = Slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Slider());
    const int span = Slider()->width() - handle.width();
    const int x = handle.width() / 2 + QStyle::sliderPositionFromValue(0, Slider()->maximum(), 120, span);
    QTest::mouseClick(Slider(), Qt::LeftButton, Qt::NoModifier, QPoint(x, Slider()->height() / 2));
    EXPECT_NEAR(View()->CurrentFrame(), 120, 1);
    EXPECT_EQ(Slider()->value(), View()->CurrentFrame());
}

TEST_F(Timeline, StageAndTimelineShowOneFrame)
{
    DrawPath();
    int drawn = -1;
    // Records the frame of every stage paint.
    QObject::connect(View(), &CTalvexView::Drawn, [this, &drawn] { drawn = View()->CurrentFrame(); });
    Command(ID_PLAY);
    // A repaint between ticks (an expose under load) draws the next frame early, until
    // the next tick shows it on both: wait for a tick's picture.
    ASSERT_TRUE(QTest::qWaitFor([this, &drawn] { return drawn >= 3 && Slider()->value() == drawn; }, 20000));
    // On a tick, the slider shows the frame the stage just drew.
    EXPECT_EQ(Slider()->value(), drawn); // each tick: the frame the stage drew
    Command(ID_PLAY);
    // After the stop, wait for the paint of the frame where playback halted.
    ASSERT_TRUE(QTest::qWaitFor([this, &drawn] { return drawn == View()->CurrentFrame(); }, 20000));
    EXPECT_EQ(Slider()->value(), drawn);
    const int stopped = drawn;
    Command(ID_FORWARD);
    // One forward step paints the next frame and moves the slider with it.
    EXPECT_TRUE(QTest::qWaitFor([stopped, &drawn] { return drawn == stopped + 1; }, 20000));
    EXPECT_EQ(Slider()->value(), stopped + 1);

    // A new or opened document starts at frame 0.
    QTemporaryDir dir;
    m_prompts->m_paths = {dir.filePath("scene.tlvx")};
    Command(ID_FILE_SAVE);
    for (const ECommandId id : {ID_FILE_NEW, ID_FILE_OPEN}) {
        // Starting from frame 150 shows that New and Open each reset to frame 0, not just leave it
        // there.
        View()->SeekFrame(150);
        m_prompts->m_paths = {dir.filePath("scene.tlvx")};
        Command(id);
        EXPECT_EQ(View()->CurrentFrame(), 0);
        EXPECT_EQ(Slider()->value(), 0);
    }
}
