#include "app/ObjectCommands.h"
#include "model/DocumentFile.h"
#include "model/ObjectArrangement.h"
#include "panels/ObjectList.h"
#include "panels/ObjectsPanel.h"
#include "panels/PropertiesPanel.h"
#include "support/ActiveWindow.h"
#include "support/EditorTest.h"
#include "toolkit/Clipboard.h"
#include "toolkit/DocumentController.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ObjectEditGuard.h"
#include "toolkit/ValueField.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

constexpr int kEye = CObjectsPanel::kEyeColumn;
constexpr int kLock = CObjectsPanel::kLockColumn;
constexpr int kName = CObjectsPanel::kNameColumn;

// The editor with three objects drawn by the mouse: object i runs from (-100, y_i) to
// (100, y_i), with y 100, 0 and -100, and has 10 + i seeds.
class ObjectsPanel : public CEditorTest
{
protected:
    void SetUp() override
    {
        CEditorTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            Click(At(-100, kY[i]));
            Click(At(100, kY[i]));
            Press(At(100, kY[i]), Qt::RightButton);
            Doc().m_objects[static_cast<std::size_t>(i)]->m_nSeedNumber = 10 + i;
        }
        History().Reset();
        CClipboard::Instance().Clear();
    }

    CObjectsPanel& Panel() { return *m_app->Frame().Objects(); }
    CObjectList& List() { return *Panel().List(); }
    CDocumentHistory& History() { return m_app->Frame().History(); }
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            names.append(List().topLevelItem(row)->text(kName));
        return names;
    }
    QPoint Cell(int row, int column) { return List().visualRect(List().model()->index(row, column)).center(); }
    void ClickCell(int row, int column)
    {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, Cell(row, column));
    }
    // Drops row `from` at `at` in the list, as a drag from the list delivers it.
    void DropRow(int from, QPoint at)
    {
        std::unique_ptr<QMimeData> mime(List().model()->mimeData({List().model()->index(from, 0)}));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &drop);
    }
    void Key(QWidget& window, const char* key)
    {
        ASSERT_TRUE(MakeActive(window));
        const QKeySequence sequence(key);
        QTest::keyClick(&window, sequence[0].key(), sequence[0].keyboardModifiers());
    }
    std::vector<std::uint8_t> Bytes() { return History().Snapshot(); }

    static constexpr double kY[3] = {100, 0, -100};
};

} // namespace

TEST_F(ObjectsPanel, RowsFollowTheStackingOrderAndTheSelectionBothWays)
{
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 3"}));
    EXPECT_EQ(List().accessibleName(), "Objects");
    EXPECT_EQ(List().topLevelItem(0)->data(kEye, Qt::AccessibleTextRole).toString(), "Shown");
    EXPECT_EQ(List().topLevelItem(0)->data(kLock, Qt::AccessibleTextRole).toString(), "Unlocked");
    EXPECT_EQ(List().topLevelItem(0)->data(kName, Qt::AccessibleDescriptionRole).toString(), "Vector seeds");

    // A click on a row picks the object's first key; the Properties panel shows it.
    ClickCell(2, kName);
    EXPECT_EQ(Selection().ObjectIndex(), 2);
    EXPECT_EQ(Selection().Key(), 0);
    EXPECT_EQ(m_app->Frame().Properties()->findChild<CValueField*>("Seednumber")->text(), "12");

    // A key picked on the stage selects its row.
    Command(ID_TOOL_MOVE_KEY);
    Click(At(-100, kY[1]));
    EXPECT_EQ(Selection().ObjectIndex(), 1);
    EXPECT_EQ(List().currentItem(), List().topLevelItem(1));
    EXPECT_EQ(History().Steps().StepCount(), 0u);
}

TEST_F(ObjectsPanel, RenameHideLockAndReorderAreOneStepEachAndSurviveSaving)
{
    const std::vector<std::uint8_t> start = Bytes();
    // Rename in place: a click, a double click (as the display sends them), typing, Return.
    ClickCell(1, kName);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, Cell(1, kName));
    auto* editor = List().findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Rocket");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits what was typed once the key has been handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ObjectName(Doc(), 1) == "Rocket"; }, 20000));
    EXPECT_EQ(History().UndoText(), "Undo Rename object");

    ClickCell(0, kEye);
    EXPECT_TRUE(IsObjectHidden(*Doc().m_objects[0]));
    EXPECT_EQ(List().topLevelItem(0)->data(kEye, Qt::AccessibleTextRole).toString(), "Hidden");
    EXPECT_EQ(History().UndoText(), "Undo Hide object");
    ClickCell(2, kLock);
    EXPECT_TRUE(IsObjectLocked(*Doc().m_objects[2]));
    EXPECT_EQ(History().UndoText(), "Undo Lock object");

    // Object 3 dragged onto the upper half of the first row goes in front of all.
    const CTxObject* third = Doc().m_objects[2].get();
    DropRow(2, Cell(0, kName) - QPoint(0, 3));
    EXPECT_EQ(Doc().m_objects[0].get(), third);
    EXPECT_EQ(Names(), (QStringList {"Object 3", "Object 1", "Rocket"}));
    EXPECT_EQ(History().UndoText(), "Undo Move in stacking order");
    EXPECT_EQ(History().Steps().StepCount(), 4u);
    // Back below the lower half of the last row.
    DropRow(0, Cell(2, kName) + QPoint(0, 3));
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Rocket", "Object 3"}));
    History().Undo();
    const std::vector<std::uint8_t> edited = Bytes();

    QTemporaryDir dir;
    const QString path = dir.filePath("objects.tlvx");
    ASSERT_TRUE(SaveDocumentFile(Doc(), path.toStdString(), *m_prompts));
    for (int i = 0; i < 4; ++i)
        History().Undo();
    EXPECT_EQ(Bytes(), start);
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 3"}));

    ASSERT_TRUE(m_app->Frame().Controller().OpenDocumentFile(path));
    EXPECT_EQ(Bytes(), edited);
    // Unnamed objects are numbered in file order when a document opens.
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Rocket"}));
    EXPECT_TRUE(IsObjectHidden(*Doc().m_objects[1]));
    EXPECT_TRUE(IsObjectLocked(*Doc().m_objects[0]));
}

TEST_F(ObjectsPanel, AnEmptyNameGivesTheDefaultBackAndTheRowMenuHidesAndLocks)
{
    SetObjectName(*Doc().m_objects[0], "Spark");
    History().Reset();
    ClickCell(0, kName);
    ASSERT_TRUE(MakeActive(m_app->Frame()));
    List().setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return List().hasFocus(); }, 20000));
    QTest::keyClick(&List(), Qt::Key_F2);
    auto* editor = List().findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Doc().m_objects[0]->m_strReserved.empty(); }, 20000));
    EXPECT_EQ(Names().first(), "Object 1");

    m_prompts->m_menuChoice = "Hide";
    emit List().customContextMenuRequested(Cell(1, kName));
    m_prompts->m_menuChoice = "Lock";
    emit List().customContextMenuRequested(Cell(1, kName));
    EXPECT_TRUE(IsObjectHidden(*Doc().m_objects[1]));
    EXPECT_TRUE(IsObjectLocked(*Doc().m_objects[1]));
    EXPECT_TRUE(m_prompts->m_menuEnabledItems.last().startsWith("Rename|Show|Lock|Cu&t"));
}

TEST_F(ObjectsPanel, LockedAndHiddenObjectsRefuseMovePathKey)
{
    Command(ID_TOOL_MOVE_KEY);
    const auto dragKey = [this](int object) {
        Selection().Clear();
        DragFromTo(At(-100, kY[object]), At(-60, kY[object] + 30));
        return Doc().m_objects[static_cast<std::size_t>(object)]->GetKeyX(0);
    };
    ClickCell(0, kLock);
    ClickCell(1, kEye);
    EXPECT_EQ(dragKey(0), -100);
    EXPECT_EQ(dragKey(1), -100);
    EXPECT_EQ(Selection().Key(), -1);
    ClickCell(0, kLock);
    EXPECT_EQ(dragKey(0), -60);
}

TEST_F(ObjectsPanel, CopyInOneWindowPastesInAnotherAndInFrontWithAnOffsetInItsOwn)
{
    ClickCell(1, kName);
    Key(m_app->Frame(), "Ctrl+C");
    EXPECT_TRUE(CClipboard::Instance().MimeData()->hasFormat(CObjectCommands::kMimeType));
    EXPECT_EQ(CClipboard::Instance().MimeData()->text(), "Talvex object \"Object 2\": 4 keys, 11 vector seeds, from frame 0");

    // Another window, another document: the same object, in place.
    CTalvexApp other(std::make_unique<CScriptedPrompts>());
    ASSERT_TRUE(other.InitInstance({}));
    other.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.Frame(), 20000));
    Key(other.Frame(), "Ctrl+V");
    ASSERT_EQ(other.Document().m_objects.size(), 1u);
    CTxObject& pasted = *other.Document().m_objects[0];
    EXPECT_EQ(ObjectName(other.Document(), 0), "Object 2 copy");
    EXPECT_EQ(other.Frame().Selection().ObjectIndex(), 0);
    // Field for field the object copied, under the name it showed there.
    SetObjectName(pasted, "Object 2");
    CTalvexDoc& doc = Doc();
    EXPECT_EQ(WriteObjectDocument(other.Document(), 0), WriteObjectDocument(doc, 1));
    other.Document().SetModifiedFlag(false);

    // In its own document a paste lies directly in front of its original, picked, 20
    // units further each time.
    const double x = doc.m_objects[1]->GetKeyX(0), y = doc.m_objects[1]->GetKeyY(0);
    for (int n = 1; n <= 2; ++n) {
        Key(m_app->Frame(), "Ctrl+V");
        ASSERT_EQ(doc.m_objects.size(), 3u + n);
        const auto at = static_cast<std::size_t>(n);
        EXPECT_EQ(Selection().ObjectIndex(), n);
        EXPECT_EQ(ObjectName(doc, at), "Object 2 copy");
        EXPECT_EQ(ObjectName(doc, at + 1), "Object 2");
        EXPECT_EQ(doc.m_objects[at]->GetKeyX(0), x + 20 * n);
        EXPECT_EQ(doc.m_objects[at]->GetKeyY(0), y - 20 * n);
        EXPECT_EQ(History().UndoText(), "Undo Paste");
    }
    // The objects around keep the names they showed.
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2 copy", "Object 2 copy", "Object 2", "Object 3"}));
    // In place: on its original, in front of it.
    Key(m_app->Frame(), "Ctrl+Shift+V");
    EXPECT_EQ(History().UndoText(), "Undo Paste in Place");
    EXPECT_EQ(doc.m_objects[3]->GetKeyX(0), x);
    EXPECT_EQ(ObjectName(doc, 4), "Object 2");
    History().Undo();
    History().Undo();
    History().Undo();
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 3"}));
}

TEST_F(ObjectsPanel, CutDuplicateDeleteAndTheStackingKeys)
{
    CTxObject& raster = *Doc().m_objects[1];
    raster.m_bVectorSeed = 0;
    auto picture = std::make_shared<CRasterImage>();
    raster.SetSeedPictures({picture, picture});
    History().Reset();
    ClickCell(1, kName);
    EXPECT_EQ(List().topLevelItem(1)->data(kName, Qt::AccessibleDescriptionRole).toString(), "Picture seeds");

    Key(m_app->Frame(), "Ctrl+D");
    ASSERT_EQ(Doc().m_objects.size(), 4u);
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2 copy", "Object 2", "Object 3"}));
    EXPECT_EQ(Doc().m_objects[1]->GetSeedPictures().color, picture);
    EXPECT_EQ(Doc().m_objects[1]->GetKeyX(0), -80);
    EXPECT_EQ(Selection().ObjectIndex(), 1);
    EXPECT_EQ(History().UndoText(), "Undo Duplicate");

    Key(m_app->Frame(), "Ctrl+]");
    EXPECT_EQ(Names().first(), "Object 2 copy");
    Key(m_app->Frame(), "Ctrl+]"); // already in front: nothing
    Key(m_app->Frame(), "Ctrl+[");
    Key(m_app->Frame(), "Ctrl+[");
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 2 copy", "Object 3"}));
    EXPECT_EQ(History().UndoText(), "Undo Send Backward");

    // Delete asks as the Delete object tool does; No keeps the object.
    Key(m_app->Frame(), "Del");
    EXPECT_EQ(m_prompts->m_questions.last(), "Really want to delete this object?");
    EXPECT_EQ(Doc().m_objects.size(), 4u);
    m_prompts->m_answers.push_back(CUserPrompts::EAnswer::Yes);
    Key(m_app->Frame(), "Del");
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 3"}));
    EXPECT_EQ(Selection().ObjectIndex(), -1);

    ClickCell(0, kName);
    const std::vector<std::uint8_t> before = WriteDocumentState(Doc());
    Key(m_app->Frame(), "Ctrl+X");
    // The others keep the names they showed.
    EXPECT_EQ(Names(), (QStringList {"Object 2", "Object 3"}));
    EXPECT_EQ(History().UndoText(), "Undo Cut");
    // Cut then Paste gives the same object back: its name, place and row, and no name
    // written into it; the next paste is a copy in front of it.
    Key(m_app->Frame(), "Ctrl+V");
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 2", "Object 3"}));
    EXPECT_EQ(WriteDocumentState(Doc()), before);
    EXPECT_EQ(Selection().ObjectIndex(), 0);
    Key(m_app->Frame(), "Ctrl+V");
    EXPECT_EQ(Names(), (QStringList {"Object 1 copy", "Object 1", "Object 2", "Object 3"}));
}

TEST_F(ObjectsPanel, TheExportDialogSaysHowManyHiddenObjectsAreLeftOut)
{
    QStringList said;
    m_prompts->m_runDialog = [&said](QDialog& dialog) {
        const QLabel* label = dialog.findChild<QLabel*>("hiddenObjects");
        said.append(label->isVisibleTo(&dialog) ? label->text() : QString());
        dialog.reject();
    };
    for (const int row : {-1, 0, 2}) {
        if (row >= 0)
            ClickCell(row, kEye);
        Command(ID_EXPORT_MOVIE);
    }
    EXPECT_EQ(said, (QStringList {"", "1 hidden object is left out.", "2 hidden objects are left out."}));
}

TEST_F(ObjectsPanel, TextsOfOtherProgramsSurviveEveryEditButTheUsersOwnAfterAQuestion)
{
    const std::string foreign = "OtherApp:{\"id\":7}";
    Doc().m_objects[1]->m_strReserved = foreign;
    Doc().m_objects[2]->m_strReserved = "talvex:2;future=1;spin=5";
    History().Reset();
    const CTxObject* other = Doc().m_objects[1].get();
    const CTxObject* later = Doc().m_objects[2].get();

    // Reordering, duplicating, pasting, hiding and showing another object, and deleting
    // one, write nothing into them, and no default name shifts.
    ClickCell(2, kName);
    Key(m_app->Frame(), "Ctrl+]");
    ClickCell(0, kName);
    Key(m_app->Frame(), "Ctrl+[");
    Key(m_app->Frame(), "Ctrl+D");
    Key(m_app->Frame(), "Ctrl+C");
    Key(m_app->Frame(), "Ctrl+V"); // in front of the copied row
    ClickCell(1, kEye);
    ClickCell(1, kEye);
    m_prompts->m_answers.push_back(CUserPrompts::EAnswer::Yes);
    Key(m_app->Frame(), "Del");
    EXPECT_EQ(Names(), (QStringList {"Object 3", "Object 1 copy", "Object 1", "Object 2"}));
    EXPECT_EQ(other->m_strReserved, foreign);
    EXPECT_EQ(later->m_strReserved, "talvex:2;future=1;spin=5");
    EXPECT_TRUE(m_prompts->m_questions.filter("another program").isEmpty());

    // Renaming it is the user's edit: asked first; No keeps the text.
    const auto rename = [this](int row, const QString& name) {
        ClickCell(row, kName);
        QTest::keyClick(&List(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(0);
    };
    ASSERT_EQ(Doc().m_objects[3].get(), other);
    rename(3, "Mine");
    EXPECT_EQ(m_prompts->m_questions.last(), kForeignTextQuestion);
    EXPECT_EQ(Doc().m_objects[3]->m_strReserved, foreign);
    EXPECT_EQ(Names()[3], "Object 2");
    m_prompts->m_answers.push_back(CUserPrompts::EAnswer::Yes);
    rename(3, "Mine");
    EXPECT_EQ(Doc().m_objects[3]->m_strReserved, "talvex:1;name=Mine");
    History().Undo();
    EXPECT_EQ(Doc().m_objects[3]->m_strReserved, foreign);

    // A later version's text keeps its number and the keys this one does not know.
    ASSERT_EQ(Doc().m_objects[0]->m_nSeedNumber, 12);
    rename(0, "Later");
    EXPECT_EQ(Doc().m_objects[0]->m_strReserved, "talvex:2;name=Later;spin=5;future=1");
}

TEST_F(ObjectsPanel, UndoAndRedoKeepTheSelectionOnItsObjectOrOnNone)
{
    const CTxObject* third = Doc().m_objects[2].get();
    ClickCell(2, kName);
    Key(m_app->Frame(), "Ctrl+]");
    ASSERT_EQ(Selection().ObjectIndex(), 1);
    Key(m_app->Frame(), "Ctrl+Z");
    // Another state's objects: the same one, back in its place, stays selected.
    EXPECT_EQ(Selection().Object()->m_nSeedNumber, 12);
    EXPECT_EQ(Selection().ObjectIndex(), 2);
    EXPECT_EQ(List().currentItem(), List().topLevelItem(2));
    Key(m_app->Frame(), "Ctrl+Y");
    EXPECT_EQ(Selection().ObjectIndex(), 1);
    EXPECT_NE(Doc().m_objects[1].get(), third); // a new state, the same object
    EXPECT_EQ(Doc().m_objects[1]->m_nSeedNumber, 12);

    // A paste undone is gone, and so is the selection: the next Delete finds nothing.
    Key(m_app->Frame(), "Ctrl+C");
    Key(m_app->Frame(), "Ctrl+V");
    ASSERT_EQ(Selection().ObjectIndex(), 1); // in front of its original
    Key(m_app->Frame(), "Ctrl+Z");
    EXPECT_EQ(Selection().ObjectIndex(), -1);
    const qsizetype asked = m_prompts->m_questions.size();
    Key(m_app->Frame(), "Del");
    EXPECT_EQ(m_prompts->m_questions.size(), asked);
    EXPECT_EQ(Doc().m_objects.size(), 3u);

    // A deleted object brought back by Undo is not selected again by its old place.
    ClickCell(0, kName);
    m_prompts->m_answers.push_back(CUserPrompts::EAnswer::Yes);
    Key(m_app->Frame(), "Del");
    Key(m_app->Frame(), "Ctrl+Z");
    EXPECT_EQ(Doc().m_objects.size(), 3u);
    EXPECT_EQ(Selection().ObjectIndex(), -1);
}

TEST_F(ObjectsPanel, ANameBeingTypedIsTakenByEveryCommand)
{
    const auto type = [this](int row, const QString& name) -> QLineEdit* {
        ClickCell(row, kName);
        QTest::keyClick(&List(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, name);
        }
        return editor;
    };
    ASSERT_TRUE(MakeActive(m_app->Frame()));
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.tlvx");
    m_prompts->m_paths.push_back(path);
    QLineEdit* editor = type(1, "Typed");
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    CTalvexDoc saved;
    ASSERT_EQ(LoadDocumentFile(saved, path.toStdString(), *m_prompts), ELoadResult::Loaded);
    EXPECT_EQ(ObjectName(saved, 1), "Typed");
    EXPECT_FALSE(Doc().IsModified());

    // The stacking keys move the object under its new name.
    editor = type(2, "Moved");
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Moved", "Typed"}));

    // The undo keys take the name as a step, then undo it: Redo gives it back.
    editor = type(0, "Undone");
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Names()[0], "Object 1");
    EXPECT_EQ(History().RedoText(), "Redo Rename object");
}

TEST_F(ObjectsPanel, OpenThenSaveWritesTheSameBytes)
{
    // A file with a key marked on its second object and a text of another program.
    Doc().m_objects[1]->SelectKey(3);
    Doc().m_objects[2]->m_strReserved = "OtherApp:42";
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.tlvx");
    const std::vector<std::uint8_t> bytes = WriteDocumentBytes(Doc());
    ASSERT_TRUE(WriteFileAtomically(path.toStdString(), bytes));
    const auto saved = [&path] {
        std::vector<std::uint8_t> read;
        EXPECT_TRUE(ReadFileBytes(path.toStdString(), read));
        return read;
    };

    ASSERT_TRUE(m_app->Frame().Controller().OpenDocumentFile(path));
    EXPECT_EQ(Doc().m_objects[1]->GetSelectedKey(), 3);
    Key(m_app->Frame(), "Ctrl+S");
    EXPECT_EQ(saved(), bytes);
    // An edit undone puts the same state back, the marked key with it.
    {
        const CDocumentHistory::CScope step(History(), "Wider");
        Doc().m_nWidth = 640;
    }
    Key(m_app->Frame(), "Ctrl+Z");
    Key(m_app->Frame(), "Ctrl+S");
    EXPECT_EQ(saved(), bytes);
    // A key the user picks is the one a file keeps from then on.
    ClickCell(0, kName);
    EXPECT_EQ(Doc().m_objects[0]->GetSelectedKey(), 0);
    EXPECT_EQ(Doc().m_objects[1]->GetSelectedKey(), -1);
}

TEST_F(ObjectsPanel, ALockedObjectTakesNoEditButUnlockHideAndReorder)
{
    ClickCell(1, kLock);
    ClickCell(1, kName);
    const std::vector<std::uint8_t> locked = Bytes();
    const std::size_t steps = History().Steps().StepCount();
    int dialogs = 0;
    m_prompts->m_runDialog = [&dialogs](QDialog& dialog) {
        ++dialogs;
        dialog.reject();
    };
    const qsizetype asked = m_prompts->m_questions.size();
    Key(m_app->Frame(), "Ctrl+X");
    Key(m_app->Frame(), "Del");
    Command(ID_SET_OBJECT_PROPERTY);
    Command(ID_SET_SEED_DISTRIBUTION);
    auto* seeds = m_app->Frame().Properties()->findChild<CValueField*>("Seednumber");
    seeds->setFocus();
    seeds->selectAll();
    QTest::keyClicks(seeds, "99");
    QTest::keyClick(seeds, Qt::Key_Return);
    EXPECT_EQ(seeds->text(), "11");
    ClickCell(1, kName);
    QTest::keyClick(&List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);
    EXPECT_EQ(Bytes(), locked);
    EXPECT_EQ(History().Steps().StepCount(), steps);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(m_prompts->m_questions.size(), asked);
    EXPECT_EQ(m_prompts->m_told.count(kLockedObjectWord), 6);

    // Moving, hiding and unlocking it are edits of the list, not of the object.
    Key(m_app->Frame(), "Ctrl+]");
    EXPECT_EQ(Names().first(), "Object 2");
    ClickCell(0, kEye);
    EXPECT_TRUE(IsObjectHidden(*Doc().m_objects[0]));
    ClickCell(0, kLock);
    ClickCell(0, kName);
    Key(m_app->Frame(), "Ctrl+X");
    EXPECT_EQ(Names(), (QStringList {"Object 1", "Object 3"}));
}

TEST_F(ObjectsPanel, StartsTallEnoughForEightRows)
{
    for (int i = 0; i < 5; ++i)
        Doc().AddObjectFromPoints({{-50.0 * i, 0}, {50, 10}});
    History().Reset();
    ASSERT_EQ(List().topLevelItemCount(), 8);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_app->Frame(), 20000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return List().viewport()->height() >= 8 * List().sizeHintForRow(0); }, 20000))
        << List().viewport()->height() << " for rows of " << List().sizeHintForRow(0);
}

TEST_F(ObjectsPanel, TheDuplicateOffsetIsChosenAndRemembered)
{
    const auto offsetAction = [this](const QString& text) -> QAction* {
        for (QAction* action : m_app->Frame().menuBar()->actions()[1]->menu()->actions()) {
            if (action->menu() && action->menu()->accessibleName() == "Duplicate Offset") {
                for (QAction* choice : action->menu()->actions()) {
                    if (choice->text() == text)
                        return choice;
                }
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(offsetAction("20 Units") && offsetAction("20 Units")->isChecked());
    offsetAction("In Place")->trigger();
    ClickCell(1, kName);
    Key(m_app->Frame(), "Ctrl+D");
    EXPECT_EQ(Doc().m_objects[1]->m_keyX, Doc().m_objects[2]->m_keyX);
    EXPECT_EQ(Doc().m_objects[1]->m_keyY, Doc().m_objects[2]->m_keyY);

    m_app->Frame().close();
    m_app = std::make_unique<CTalvexApp>(std::make_unique<CScriptedPrompts>());
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_TRUE(offsetAction("In Place")->isChecked());
}
