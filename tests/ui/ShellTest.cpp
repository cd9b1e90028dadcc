/*
 * Tests of the application shell: start-up, the main window, documents, settings and menus. Each
 * test builds a CTalvexApp with scripted prompts and starts it with InitInstance, optionally
 * passing a file path. Tests then act through the frame's command actions, files saved in a
 * temporary folder, and simulated events. SetUp clears the stored settings, so each test starts
 * from none. MakeApp replaces only the application, which lets a test close the window, build a
 * new app and check what the settings carried over. The prompts belong to the application, so
 * m_prompts must be refreshed on every MakeApp.
 */
#include "app/AboutDialog.h"
#include "app/HelpWindow.h"
#include "app/LinkLabel.h"
#include "app/MainFrame.h"
#include "app/SampleScenes.h"
#include "app/TalvexApp.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "panels/PropertiesPanel.h"
#include "stage/StageSurface.h"
#include "stage/TalvexView.h"
#include "support/RecordingReporter.h"
#include "support/ScriptedPrompts.h"
#include "toolkit/Clipboard.h"
#include "toolkit/CommandActions.h"
#include "toolkit/CommandTable.h"
#include "toolkit/DocumentController.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/RecentFileList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>

#include <set>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using EAnswer = CUserPrompts::EAnswer;

class Shell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the app exists, so the first InitInstance reads an empty store.
        QSettings().clear();
        MakeApp();
    }

    // A new application object; the settings stay.
    void MakeApp()
    {
        // The old application is destroyed before the new one is built, so at most one exists at a
        // time.
        m_app.reset();
        auto prompts = std::make_unique<CScriptedPrompts>();
        // The app takes ownership through the unique_ptr. This non-owning pointer stays valid only
        // while m_app holds that app.
        m_prompts = prompts.get();
        m_app = std::make_unique<CTalvexApp>(std::move(prompts));
    }

    // A document with one object, saved under `name` in the temporary folder.
    QString SavedScene(const QString& name, int objects = 1)
    {
        CTalvexDoc doc;
        for (int i = 0; i < objects; ++i)
            doc.AddObjectFromPoints({{0, 0}, {10.0 * i, 10}});
        CRecordingReporter reporter;
        const QString path = m_dir.filePath(name);
        // EXPECT rather than ASSERT: a failed save is reported, and the path is still returned.
        EXPECT_TRUE(SaveDocumentFile(doc, path.toStdString(), reporter));
        return path;
    }

    QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        // On a failed open the test is marked failed and an empty array comes back.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    CTalvexDoc& Doc() { return m_app->Document(); }
    CMainFrame& Frame() { return m_app->Frame(); }
    CDocumentController& Controller() { return Frame().Controller(); }
    // Triggering the action takes the same path as a menu item, toolbar button or shortcut.
    void Trigger(ECommandId id) { Frame().Actions().Action(id)->trigger(); }

    // Declared before m_app, so the application is destroyed first and the folder is removed after
    // it.
    QTemporaryDir m_dir;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CTalvexApp> m_app;
};

QStringList ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        // Hidden actions are skipped, but separators are kept and shown as "|", so a list's
        // grouping is compared too.
        if (action->isVisible() || action->isSeparator()) {
            texts.append(action->isSeparator() ? QString("|") : action->text());
        }
    }
    return texts;
}

} // namespace

TEST_F(Shell, StartsWithANewDocument)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(Frame().windowTitle(), "Untitled[*] - Talvex");
    EXPECT_TRUE(Doc().m_objects.empty());
    EXPECT_EQ(Doc().m_nWidth, 550);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(QCoreApplication::organizationName(), "Talvex");
    EXPECT_EQ(QCoreApplication::applicationName(), "Talvex");
}

TEST_F(Shell, TheWindowShowsTheMovieAndComesBackAsItWasLeft)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    // The first time: most of the screen, never more.
    const QRect screen = Frame().screen()->availableGeometry();
    // On a first start the window takes at least 80% of the screen width, capped at 1400, yet
    // never exceeds the available screen.
    EXPECT_GE(Frame().width(), std::min(screen.width() * 8 / 10, 1400));
    EXPECT_LE(Frame().frameGeometry().width(), screen.width());
    EXPECT_LE(Frame().frameGeometry().height(), screen.height());
    // The window must be shown and laid out before the stage's client size is used to fit the
    // movie.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 20000));

    // A movie larger than the stage opens zoomed out just enough to show it whole.
    CTalvexDoc large;
    large.m_nWidth = 3000;
    large.m_nHeight = 2000;
    CRecordingReporter reporter;
    ASSERT_TRUE(SaveDocumentFile(large, m_dir.filePath("large.tlvx").toStdString(), reporter));
    ASSERT_TRUE(Controller().OpenDocumentFile(m_dir.filePath("large.tlvx")));
    const CViewTransform& view = Frame().View()->ViewState().m_transform;
    // The zoom fits the 3000 x 2000 movie inside the client area but fills more than 80% of its
    // width, so it is not zoomed out further than needed.
    EXPECT_LE(3000 / view.m_dZoom, view.m_nClientWidth);
    EXPECT_LE(2000 / view.m_dZoom, view.m_nClientHeight);
    EXPECT_GT(3000 / view.m_dZoom, view.m_nClientWidth * 0.8);

    // The size the window closes with is stored and restored by the next application.
    Frame().resize(700, 500);
    EXPECT_TRUE(Frame().close());
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(Frame().size(), QSize(700, 500));
}

TEST_F(Shell, SmoothEdgesAreTheDefaultAndTheChoiceIsRemembered)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    QAction* smooth = nullptr;
    // The third menu, View, holds the edge choice.
    for (QAction* action : Frame().menuBar()->actions()[2]->menu()->actions()) {
        if (action->text() == "Smooth Edges")
            smooth = action;
    }
    ASSERT_TRUE(smooth && smooth->isCheckable());
    EXPECT_TRUE(smooth->isChecked());
    EXPECT_EQ(Frame().View()->Edges(), EEdges::Smooth);
    // A seed of the default object shows soft edges on the stage, hard ones when exact:
    // fewer colours along a row through it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 20000));
    Doc().AddObjectFromPoints({{0, 0}, {100, 0}});
    // Clearing the history keeps the added object from counting as an undoable change.
    Frame().History().Reset();
    const auto coloursThroughSeed = [this] {
        const QImage stage = Frame().View()->Surface().Grab();
        const CViewTransform& t = Frame().View()->ViewState().m_transform;
        // The scene's centre row in window pixels: half the outer height, shifted by the pan
        // scaled by the zoom. The row 3 pixels below it runs through the seed.
        const int row = static_cast<int>(std::lround(t.m_nOuterHeight / 2 - t.m_dPanY / t.m_dZoom));
        std::set<QRgb> colours;
        for (int x = 0; x < stage.width(); ++x)
            colours.insert(stage.pixel(x, row + 3));
        return colours.size();
    };
    const std::size_t smoothColours = coloursThroughSeed();
    smooth->trigger();
    EXPECT_EQ(Frame().View()->Edges(), EEdges::Exact);
    // Exact edges must give at least 3 fewer distinct colours than smooth ones, because blended
    // edge pixels add shades.
    EXPECT_LT(coloursThroughSeed() + 2, smoothColours);

    EXPECT_TRUE(Frame().close());
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(Frame().View()->Edges(), EEdges::Exact);
}

TEST_F(Shell, SettingsOfEarlierVersionsAreTakenOverOnce)
{
    // The current store is emptied and an earlier store is filled, so the first start has only the
    // earlier value to find.
    QSettings("Talvex", "Talvex").clear();
    QSettings earlier("Local AppWizard-Generated Applications", "Talvex");
    earlier.setValue("ExportMovie/format", 3);
    earlier.sync();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(QSettings().value("ExportMovie/format").toInt(), 3);
    EXPECT_TRUE(QSettings().fileName().endsWith("/Talvex/Talvex.conf")) << QSettings().fileName().toStdString();
    // After the first take-over the current store has data, so a changed earlier value is not
    // copied again and the format stays 3.
    earlier.setValue("ExportMovie/format", 5);
    earlier.sync();
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(QSettings().value("ExportMovie/format").toInt(), 3);
}

TEST_F(Shell, StartsWithAFileOrFailsWithItsMessage)
{
    const QString path = SavedScene("scene.tlvx", 2);
    ASSERT_TRUE(m_app->InitInstance({path}));
    EXPECT_EQ(Frame().windowTitle(), "scene.tlvx[*] - Talvex");
    EXPECT_EQ(Doc().m_objects.size(), 2u);

    struct Case { QString path; const char* message; };
    QFile truncated(m_dir.filePath("truncated.tlvx"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The first 20 bytes of a valid scene give a file that opens but cannot be read.
    truncated.write(Bytes(path).left(20));
    truncated.close();
    for (const Case& c : {Case {m_dir.filePath("missing.tlvx"), "Failed to open document."},
                          Case {truncated.fileName(), "Unexpected file format."}}) {
        MakeApp();
        // Each start gets fresh prompts, so the notices hold only this file's message, and
        // InitInstance reports failure.
        EXPECT_FALSE(m_app->InitInstance({c.path}));
        EXPECT_EQ(m_prompts->m_notices, std::vector<std::string> {c.message});
    }
}

TEST_F(Shell, ModifiedDocumentAsksBeforeItIsDropped)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const auto modify = [this] {
        Doc().AddObjectFromPoints({{0, 0}, {5, 5}});
        Doc().SetModifiedFlag();
    };

    modify();
    // Cancel keeps the document and its modified state as they were.
    m_prompts->m_answers = {EAnswer::Cancel};
    Trigger(ID_FILE_NEW);
    EXPECT_EQ(m_prompts->m_questions, QStringList {"Save changes to Untitled?"});
    EXPECT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_TRUE(Doc().IsModified());

    // No discards the changes without saving.
    m_prompts->m_answers = {EAnswer::No};
    Trigger(ID_FILE_NEW);
    EXPECT_TRUE(Doc().m_objects.empty());
    EXPECT_FALSE(Doc().IsModified());

    modify();
    const QString path = m_dir.filePath("kept");
    m_prompts->m_answers = {EAnswer::Yes};
    // The path is typed without an extension. The file is saved as path + ".tlvx", with the filter
    // and suggested name shown in the save dialog.
    m_prompts->m_paths = {path};
    Trigger(ID_FILE_NEW);
    EXPECT_EQ(m_prompts->m_filters.last(), "Talvex Files (*.tlvx)");
    EXPECT_EQ(m_prompts->m_suggestedNames.last(), "Untitled.tlvx");
    EXPECT_TRUE(Doc().m_objects.empty());
    CTalvexDoc saved;
    CRecordingReporter reporter;
    ASSERT_EQ(LoadDocumentFile(saved, (path + ".tlvx").toStdString(), reporter), ELoadResult::Loaded);
    EXPECT_EQ(saved.m_objects.size(), 1u);

    // Closing the window asks too; Cancel keeps it open.
    Frame().show();
    modify();
    m_prompts->m_answers = {EAnswer::Cancel};
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    m_prompts->m_answers = {EAnswer::No};
    EXPECT_TRUE(Frame().close());
}

TEST_F(Shell, FailedSaveKeepsTheDocumentModifiedAndTheOldFile)
{
    const QString path = SavedScene("scene.tlvx");
    const QByteArray before = Bytes(path);
    ASSERT_TRUE(m_app->InitInstance({path}));
    Doc().AddObjectFromPoints({{1, 1}, {2, 2}});
    Doc().SetModifiedFlag();

    // Files may not grow past 1000 bytes for a moment: the write fails half-way, as on
    // a full disk, whoever runs the test.
    rlimit saved {};
    // The save runs under a 1000-byte file size limit. SIGXFSZ is ignored so that a write past the
    // limit fails with an error instead of ending the process. Both the limit and the handler are
    // restored right after the save, before any check.
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    Trigger(ID_FILE_SAVE);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(m_prompts->m_notices, std::vector<std::string> {"Failed to save document."});
    EXPECT_TRUE(Doc().IsModified());
    // The file on disk keeps its earlier bytes, and the folder holds only the scene file, so no
    // partial or side file remains.
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList {"scene.tlvx"}); // no temporary left
}

TEST_F(Shell, FailedOpenKeepsTheScene)
{
    const QString good = SavedScene("good.tlvx");
    ASSERT_TRUE(m_app->InitInstance({good}));
    // The colour the background colour prompt will answer.
    m_prompts->m_colors = {QColor(1, 2, 3)};
    EXPECT_FALSE(Frame().isWindowModified());
    Trigger(ID_SET_BG_COLOR); // an unsaved edit, one undo step
    EXPECT_TRUE(Frame().isWindowModified()); // the title shows "good.tlvx* - Talvex"
    // A snapshot of the scene with its unsaved edit, compared after each failed open.
    const auto scene = WriteDocumentBytes(Doc());

    QFile broken(m_dir.filePath("broken.tlvx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first 100 bytes of a valid scene: a file with a proper header but truncated content.
    broken.write(Bytes(good).left(100));
    broken.close();
    const QString foreign = m_dir.filePath("other.tlvx");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a scene");
    file.close();

    // Neither a malformed file nor one with a foreign header replaces the scene; nothing
    // is asked about a scene that stays.
    struct Case { QString path; const char* message; };
    // Each failed open shows its own message and asks nothing. The scene, its title, its modified
    // state and its undo history all stay, and the failed path is kept out of the recent files.
    for (const Case& c : {Case {broken.fileName(), "Unexpected file format."},
                          Case {foreign, "This is not a valid Talvex file."}}) {
        m_prompts->m_paths = {c.path};
        Trigger(ID_FILE_OPEN);
        EXPECT_EQ(m_prompts->m_notices.back(), c.message);
        EXPECT_TRUE(m_prompts->m_questions.isEmpty());
        EXPECT_EQ(WriteDocumentBytes(Doc()), scene);
        EXPECT_EQ(Frame().windowTitle(), "good.tlvx[*] - Talvex");
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(Frame().History().CanUndo());
        EXPECT_FALSE(Controller().RecentFiles().Files().contains(QFileInfo(c.path).absoluteFilePath()));
    }
    // The save goes to the scene's own file. The foreign file is left byte for byte, and the scene
    // file holds exactly the snapshot.
    Trigger(ID_FILE_SAVE);
    EXPECT_FALSE(Frame().isWindowModified());
    EXPECT_EQ(Bytes(foreign), QByteArray("not a scene"));
    EXPECT_EQ(Bytes(good), QByteArray(reinterpret_cast<const char*>(scene.data()), static_cast<int>(scene.size())));

    // Opening the scene's own file after saving the changes into it shows what was saved.
    m_prompts->m_colors = {QColor(9, 9, 9)};
    Trigger(ID_SET_BG_COLOR);
    const auto changed = WriteDocumentBytes(Doc());
    // Yes answers the save question raised by opening over a modified scene. The changes are
    // written first, so the reopened file shows them and is unmodified.
    m_prompts->m_answers = {EAnswer::Yes};
    EXPECT_TRUE(Controller().OpenDocumentFile(good));
    EXPECT_EQ(WriteDocumentBytes(Doc()), changed);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(Shell, RecentFilesKeepFourAndSurviveARestart)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    QStringList opened;
    for (int i = 0; i < 5; ++i) {
        // Prepending keeps `opened` newest first. After five opens, dropping the oldest leaves the
        // four the list keeps.
        opened.prepend(SavedScene(QString("scene%1.tlvx").arg(i)));
        ASSERT_TRUE(Controller().OpenDocumentFile(opened.first()));
    }
    opened.removeLast();
    EXPECT_EQ(Controller().RecentFiles().Files(), opened);

    QStringList menuEntries;
    for (QAction* action : Frame().FileMenu()->actions()) {
        // Recent entries are the File menu items titled "&" plus a digit, as in "&1 " followed by
        // the native path.
        if (action->text().startsWith('&') && action->text().at(1).isDigit())
            menuEntries.append(action->text());
    }
    EXPECT_EQ(menuEntries.size(), 4);
    EXPECT_EQ(menuEntries.first(), "&1 " + QDir::toNativeSeparators(opened.first()));

    // A new application reads the same four paths, in the same order, from the settings.
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(Controller().RecentFiles().Files(), opened);
}

TEST_F(Shell, MenusAndToolbarsFollowTheCommandTable)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const QList<QAction*> menus = Frame().menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_EQ(menus[3]->text(), "&Help");
    EXPECT_EQ(ActionTexts(menus[0]->menu()->actions()),
              (QStringList {"&New\tCtrl+N", "New from Sample...", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...",
                            "Export swf file...",
                            "Export movie...", "|",
                            "Recent File", "|", "E&xit"}));
    EXPECT_EQ(ActionTexts(menus[1]->menu()->actions()),
              (QStringList {"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "|", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                            "Paste in P&lace\tCtrl+Shift+V", "&Duplicate\tCtrl+D", "&Delete\tDel", "|",
                            "Bring &Forward\tCtrl+]", "Send &Backward\tCtrl+[", "Duplicate &Offset"}));
    EXPECT_EQ(ActionTexts(menus[2]->menu()->actions()),
              (QStringList {"Objects", "Properties", "Timeline", "Smooth Edges", "Grid", "Clip to Movie"}));
    EXPECT_EQ(ActionTexts(menus[3]->menu()->actions()), (QStringList {"&About Talvex...", "Help Content..."}));

    const QList<QToolBar*> toolbars = Frame().findChildren<QToolBar*>();
    ASSERT_EQ(toolbars.size(), 2);
    QStringList tips;
    for (const QToolBar* toolbar : toolbars) {
        for (QAction* action : toolbar->actions()) {
            // Toolbar buttons are named by their widgets' accessible names. "||" marks where one
            // toolbar ends in the list.
            tips.append(action->isSeparator() ? QString("|") : toolbar->widgetForAction(action)->accessibleName());
        }
        tips.append("||");
    }
    EXPECT_EQ(tips, (QStringList {"New", "Open", "Save", "Export Flash swf file", "Export movie", "|", "Set background color",
                                  "Set movie parameter", "|", "About", "||", "Pan", "Zoom", "Window zoom", "Reset", "|",
                                  "Edit object", "Draw path", "Move path key", "Move object", "Delete path key",
                                  "Delete object", "|", "Play movie", "Rewind", "Forward", "Backward", "||"}));

    // Tooltips name the keys.
    EXPECT_EQ(Frame().Actions().Action(ID_FILE_NEW)->toolTip(), "New (Ctrl+N)");
    EXPECT_EQ(Frame().Actions().Action(ID_TOOL_PAN)->toolTip(), "Pan");
    EXPECT_EQ(Frame().Actions().Action(ID_HELP_CONTENT)->shortcut(), QKeySequence("F1"));

    // Each command's status tip is its prompt from the command table.
    for (const CCommandInfo& command : CommandTable()) {
        QAction* action = Frame().Actions().Action(command.id);
        EXPECT_EQ(action->statusTip(), command.prompt) << command.id;
    }
    EXPECT_EQ(Frame().Actions().Action(ID_FILE_OPEN)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(Frame().Actions().Action(ID_EDIT_UNDO)->shortcuts().size(), 2);
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
    // Draw path is the starting tool, and choosing another tool unchecks it.
    EXPECT_TRUE(Frame().Actions().Action(ID_TOOL_DRAW_PATH)->isChecked());
    Trigger(ID_TOOL_PAN);
    EXPECT_TRUE(Frame().Actions().Action(ID_TOOL_PAN)->isChecked());
    EXPECT_FALSE(Frame().Actions().Action(ID_TOOL_DRAW_PATH)->isChecked());
    EXPECT_EQ(Frame().View()->Tool(), ToolPan);
}

TEST_F(Shell, PanelLayoutSurvivesARestart)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    // The panel's own toggle action hides it. The hidden state must be restored by the next
    // application.
    QAction* toggle = Frame().Properties()->toggleViewAction();
    EXPECT_TRUE(Frame().Properties()->isVisible());
    toggle->trigger();
    EXPECT_FALSE(Frame().Properties()->isVisible());
    EXPECT_TRUE(Frame().close());
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_FALSE(Frame().Properties()->isVisible());
    Frame().Properties()->toggleViewAction()->trigger();
    EXPECT_TRUE(Frame().Properties()->isVisible());
}

TEST_F(Shell, NewFromSampleOpensAnUntitledCopy)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 20000));
    QStringList titles;
    int drawn = 0;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            titles.append(list->item(i)->text());
            // Each picture is the scene's own frame: more than one colour.
            const QImage picture = list->item(i)->icon().pixmap(176, 128).toImage();
            int seedPixels = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    seedPixels += picture.pixel(x, y) != picture.pixel(0, 0);
            }
            drawn += seedPixels > 50;
        }
        list->setCurrentRow(6);
        EXPECT_EQ(dialog.findChild<QLabel*>("sampleDescription")->text(), SampleScenes()[6].description);
        // The chosen picture is not tinted.
        const QIcon chosen = list->item(6)->icon();
        // The selected-mode pixmap must equal the normal one.
        EXPECT_EQ(chosen.pixmap(176, 128, QIcon::Selected).toImage(), chosen.pixmap(176, 128).toImage());
        dialog.accept();
    };
    Trigger(ID_FILE_NEW_FROM_SAMPLE);
    EXPECT_EQ(titles.size(), static_cast<qsizetype>(SampleScenes().size()));
    EXPECT_EQ(drawn, static_cast<int>(SampleScenes().size()));
    CTalvexDoc sample;
    CRecordingReporter reporter;
    ASSERT_EQ(ReadDocumentBytes(sample, SampleScenes()[6].Bytes(), reporter), ELoadResult::Loaded);
    // The new document matches sample 6 byte for byte once written, yet it stays untitled.
    EXPECT_EQ(WriteDocumentBytes(Doc()), WriteDocumentBytes(sample));
    EXPECT_EQ(Frame().windowTitle(), "Untitled[*] - Talvex");
    // Saving asks for a name: the sample itself is never written.
    Trigger(ID_FILE_SAVE);
    // Saving an untitled copy opens the save dialog with the untitled name, so no sample file is
    // ever written.
    EXPECT_EQ(m_prompts->m_suggestedNames.last(), "Untitled.tlvx");
}

TEST_F(Shell, EditingKeysWithNothingSelectedDoNothing)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    Doc().AddObjectFromPoints({{0, 0}, {5, 5}});
    CClipboard::Instance().Clear();
    // Each shortcut is sent as its first key with its modifiers. With nothing selected, none of
    // them may remove or add an object.
    for (const char* key : {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+D", "Del", "F6", "Shift+F6", "Ctrl+P"}) {
        const QKeySequence sequence(key);
        QTest::keyClick(&Frame(), sequence[0].key(), sequence[0].keyboardModifiers());
    }
    EXPECT_EQ(Doc().m_objects.size(), 1u);
    EXPECT_TRUE(m_prompts->m_notices.empty() || m_prompts->m_notices.front().find("PixelFormat") != std::string::npos);
}

TEST_F(Shell, DroppedDocumentOpens)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const QString path = SavedScene("dropped.tlvx", 3);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // Dropped over the stage, through the window as the display delivers it; Qt delivers
    // a drop only to the widget that accepted the drag's entry.
    Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 20000));
    // The centre of the stage in window coordinates. The events go to the window handle, so Qt
    // itself finds the widget under the point.
    const QPoint over = Frame().View()->mapTo(&Frame(), Frame().View()->rect().center());
    QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().windowHandle(), &enter);
    // The entry must be accepted, or Qt would not deliver the drop that follows.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().windowHandle(), &drop);
    EXPECT_EQ(Doc().m_objects.size(), 3u);
    EXPECT_EQ(Frame().windowTitle(), "dropped.tlvx[*] - Talvex");

    // Over a text field, it opens too, and the field keeps its text.
    const QString other = SavedScene("other.tlvx", 2);
    mime.setUrls({QUrl::fromLocalFile(other)});
    auto* field = Frame().Properties()->findChild<QLineEdit*>("Moviewidth");
    const QString text = field->text();
    // The drop over the properties field must open the file rather than insert its path into the
    // field.
    const QPoint overField = field->mapTo(&Frame(), field->rect().center());
    QDragEnterEvent enterField(overField, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().windowHandle(), &enterField);
    QDropEvent dropField(overField, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame().windowHandle(), &dropField);
    EXPECT_EQ(Doc().m_objects.size(), 2u);
    EXPECT_EQ(field->text(), text);
}

TEST_F(Shell, SaveAsAsksBeforeTheAddedExtensionReplacesAFile)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const QString victim = SavedScene("victim.tlvx", 3);
    Doc().AddObjectFromPoints({{0, 0}, {5, 5}});
    // Typed without the extension: the file it names after all is asked about.
    m_prompts->m_paths = {m_dir.filePath("victim"), m_dir.filePath("fresh")};
    m_prompts->m_answers = {EAnswer::No};
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(m_prompts->m_questions, QStringList {"victim.tlvx already exists.\nDo you want to replace it?"});
    EXPECT_EQ(m_prompts->m_suggestedNames.last(), m_dir.filePath("victim.tlvx")); // chosen again
    CTalvexDoc kept;
    CRecordingReporter reporter;
    ASSERT_EQ(LoadDocumentFile(kept, victim.toStdString(), reporter), ELoadResult::Loaded);
    EXPECT_EQ(kept.m_objects.size(), 3u);
    EXPECT_EQ(Controller().PathName(), m_dir.filePath("fresh.tlvx"));

    // Answering Yes replaces the file, and the document takes the existing path.
    m_prompts->m_paths = {m_dir.filePath("victim")};
    m_prompts->m_answers = {EAnswer::Yes};
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(Controller().PathName(), victim);
}

TEST_F(Shell, AboutBoxLinkAndHelp)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    CAboutDialog about;
    EXPECT_EQ(about.windowTitle(), "About Talvex");
    CLinkLabel* link = about.LinkLabel();
    EXPECT_EQ(link->Url(), CAboutDialog::kWebAddress);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(about.cursor().shape(), Qt::PointingHandCursor);
    const QFont font = CLinkLabel::LinkFont();
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(font.underline());

    QString opened;
    // The link opens its address through this hook, which the test replaces to capture the
    // request.
    link->m_openUrl = [&opened](const QString& url) { opened = url; };
    about.show();
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(opened, CAboutDialog::kWebAddress);
    const QImage picture = link->grab().toImage();
    bool bBlue = false;
    // The link text must have at least one pure blue pixel.
    for (int y = 0; y < picture.height() && !bBlue; ++y) {
        for (int x = 0; x < picture.width() && !bBlue; ++x)
            bBlue = picture.pixelColor(x, y) == QColor(0, 0, 255);
    }
    EXPECT_TRUE(bBlue);

    // Without a manual beside the executable, Help shows the built-in one in a window of
    // its own: no browser needed.
    EXPECT_EQ(CMainFrame::HelpPath(), ":/help/index.html");
    // Any desktop open request fails the test, since the built-in manual must be shown in its own
    // window.
    Frame().m_openUrl = [](const QUrl&) {
        ADD_FAILURE() << "the HTML manual went to the desktop";
        return false;
    };
    Trigger(ID_HELP_CONTENT);
    ASSERT_NE(Frame().HelpWindow(), nullptr);
    EXPECT_TRUE(Frame().HelpWindow()->isVisible());
    EXPECT_EQ(Frame().HelpWindow()->Browser()->documentTitle(), "Talvex Help");
    EXPECT_TRUE(m_prompts->m_notices.empty());

    // A "help.chm" beside the executable (not in the current folder) goes to the desktop;
    // without a program to show it, the user is told where it is.
    const QString chm = QDir(QCoreApplication::applicationDirPath()).filePath("help.chm");
    QFile file(chm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(CMainFrame::HelpPath(), chm);
    // With a desktop program the file opens silently. Without one there is exactly one notice, and
    // it holds the file's native path.
    for (const bool bOpened : {true, false}) {
        m_prompts->m_notices.clear();
        QUrl asked;
        Frame().m_openUrl = [&](const QUrl& url) {
            asked = url;
            return bOpened;
        };
        Trigger(ID_HELP_CONTENT);
        EXPECT_EQ(asked, QUrl::fromLocalFile(chm));
        ASSERT_EQ(m_prompts->m_notices.size(), bOpened ? 0u : 1u);
        if (!bOpened) {
            EXPECT_NE(m_prompts->m_notices[0].find(QDir::toNativeSeparators(chm).toStdString()), std::string::npos);
        }
    }
    // Removed so that later tests find only the built-in manual again.
    QFile::remove(chm);
    // The toolbars are fixed: no menu offers to hide them.
    EXPECT_EQ(Frame().createPopupMenu(), nullptr);
}

TEST_F(Shell, GridAndClipToMovieAreViewSwitchesThatAreRemembered)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const auto viewAction = [this](const QString& text) -> QAction* {
        for (QAction* action : Frame().menuBar()->actions()[2]->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };
    QAction* grid = viewAction("Grid");
    QAction* clip = viewAction("Clip to Movie");
    ASSERT_TRUE(grid && clip && grid->isCheckable() && clip->isCheckable());
    EXPECT_TRUE(grid->isChecked());
    EXPECT_FALSE(clip->isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), 20000));
    // A cloud that rests right of the movie.
    Doc().AddObjectFromPoints({{Doc().m_nWidth * 0.75, 0}, {Doc().m_nWidth * 0.75 + 1, 0}});
    Frame().History().Reset();
    // Pixels of the grid's grey, and pixels off the background outside the movie.
    const auto count = [this] {
        const QImage stage = Frame().View()->Surface().Grab();
        const QRgb background = qRgb(Doc().m_byBgRed, Doc().m_byBgGreen, Doc().m_byBgBlue);
        int gridPixels = 0, outside = 0;
        for (int y = 0; y < stage.height(); ++y) {
            for (int x = 0; x < stage.width(); ++x) {
                double sx = 0, sy = 0;
                Frame().View()->ViewState().m_transform.WindowToScene(x, y, sx, sy);
                const QRgb pixel = stage.pixel(x, y);
                // Grid pixels are counted by their grey. Pixels more than 2 units beyond the
                // movie's half width that are not background are counted as drawn outside.
                gridPixels += pixel == qRgb(204, 204, 204);
                outside += std::abs(sx) > Doc().m_nWidth / 2.0 + 2 && pixel != background;
            }
        }
        return std::pair {gridPixels, outside};
    };
    const auto [gridShown, seedsOutside] = count();
    EXPECT_GT(gridShown, 100);
    grid->trigger();
    clip->trigger();
    const auto [gridHidden, pathOnlyOutside] = count();
    EXPECT_EQ(gridHidden, 0);
    // With clipping on, the seeds outside the movie are hidden and only the path remains, so more
    // than 50 fewer pixels outside may differ from the background.
    EXPECT_LT(pathOnlyOutside + 50, seedsOutside) << "the seeds outside the movie are not drawn, the path is";

    EXPECT_TRUE(Frame().close());
    MakeApp();
    ASSERT_TRUE(m_app->InitInstance({}));
    // Both switches come back from the settings as they were left.
    EXPECT_FALSE(viewAction("Grid")->isChecked());
    EXPECT_TRUE(viewAction("Clip to Movie")->isChecked());
}

TEST(Manual, EveryContentsLinkAndPictureIsThere)
{
    // The built-in manual whole: each section the contents name, each picture it shows.
    QFile file(":/help/index.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(manual.trimmed().endsWith("</html>"));
    const QRegularExpression link("href=\"#([a-z]+)\""), picture("src=\"(pictures/[^\"]+)\"");
    int links = 0;
    // Each contents link "#name" must have a matching id in the same page, and there must be at
    // least 15 links.
    for (auto match = link.globalMatch(manual); match.hasNext(); ++links) {
        const QString anchor = match.next().captured(1);
        EXPECT_TRUE(manual.contains("id=\"" + anchor + "\"")) << anchor.toStdString();
    }
    EXPECT_GE(links, 15);
    for (auto match = picture.globalMatch(manual); match.hasNext();) {
        const QString path = match.next().captured(1);
        // Picture paths are checked against the manual's folder on disk, not against the
        // resources.
        EXPECT_TRUE(QFile::exists(QDir(TALVEX_MANUAL_DIR).filePath(path))) << path.toStdString();
    }
}
