/*
 * Assembles the editor's main window and wires its parts together. The constructor makes the
 * command actions, document controller, history, selection, stage view and scene commands, lays
 * out the stage above the timeline, and docks the objects and properties panels. It then builds
 * the menus, toolbars, status bar and context menu and binds each command. The history's
 * DocumentChanged reaches the selection first, then the view, the window's modified mark and the
 * enabled state of the edit items. Every bound command, and each open, close or dropped document,
 * first commits what is being typed, so it acts on the values shown. Settings keep the layout,
 * geometry, view switches and duplicate offset between runs.
 */
#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "app/EditorExport.h"
#include "app/HelpWindow.h"
#include "app/ObjectCommands.h"
#include "app/Resources.h"
#include "app/SampleDialog.h"
#include "app/SampleScenes.h"
#include "app/SceneCommands.h"
#include "model/TalvexDoc.h"
#include "panels/ObjectList.h"
#include "panels/ObjectsPanel.h"
#include "panels/PropertiesPanel.h"
#include "stage/TalvexView.h"
#include "stage/Timeline.h"
#include "stage/ToolCommands.h"
#include "toolkit/CommandActions.h"
#include "toolkit/CommandTable.h"
#include "toolkit/DocumentController.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/Selection.h"
#include "toolkit/UserPrompts.h"
#include "toolkit/ValueField.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QUrl>

#include <functional>

namespace {

// Shown whenever the status bar would otherwise be empty.
const QString kReady = "Ready";
// The resource path used when no manual file is found near the program.
const QString kEmbeddedManual = ":/help/index.html";
const QString kLayoutKey = "MainFrame/layout";     // docks and toolbars
const QString kGeometryKey = "MainFrame/geometry"; // size, place, maximized
const QString kSmoothEdgesKey = "View/smoothEdges";
const QString kShowGridKey = "View/grid";
const QString kClipToMovieKey = "View/clipToMovie";
const QString kDuplicateOffsetKey = "Edit/duplicateOffset";

// Returns the first local .tlvx file among the dragged URLs, matched without regard to case, or an
// empty string when there is none.
QString DroppedDocument(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(".tlvx", Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// The comma expression runs InitTalvexResources just before CCommandActions is constructed.
CMainFrame::CMainFrame(CTalvexDoc& doc, CUserPrompts& prompts)
    : m_prompts(prompts), m_pActions((InitTalvexResources(), new CCommandActions(this))),
      m_pController(new CDocumentController(doc, prompts, this)), m_pHistory(new CDocumentHistory(doc, prompts, this)),
      m_pSelection(new CSelection(doc, this)), m_pView(new CTalvexView(doc, *m_pSelection, *m_pHistory, prompts)),
      m_pScene(new CSceneCommands(doc, *m_pSelection, *m_pHistory, prompts, this))
{
    // The selection follows the document first: whatever shows it reads it mended.
    connect(m_pHistory, &CDocumentHistory::DocumentChanged, m_pSelection, &CSelection::Mend);
    // Connected after Mend, and Qt calls slots in connection order, so the view always reads the
    // mended selection.
    connect(m_pHistory, &CDocumentHistory::DocumentChanged, m_pView, &CTalvexView::OnDocumentChanged);

    // The stage, and the timeline under it.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pView, 1);
    m_pTimeline = new CTimeline(doc, *m_pView, *m_pSelection, *m_pHistory, central);
    layout->addWidget(m_pTimeline);
    setCentralWidget(central);
    // The path is asked of the controller at each export, so a save under a new name is followed.
    m_pExport = new CEditorExport(doc, *m_pView, prompts, [this] { return m_pController->PathName(); });
    // Parented to the window, so Qt deletes it with the window.
    m_pExport->setParent(this);
    connect(m_pExport, &CEditorExport::Exported, this,
            [this](const QString& target) { statusBar()->showMessage("Exported " + target, 5000); });
    setWindowIcon(QIcon(":/icons/talvex.svg"));
    setAcceptDrops(true);
    // An application-wide filter lets eventFilter see drags over any child widget, not only over
    // the frame itself.
    qApp->installEventFilter(this);
    m_pProperties = new CPropertiesPanel(doc, *m_pSelection, *m_pHistory, prompts, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pProperties);
    // As in compositors: a value entered, the stage's keys (Space, the arrows) work at once.
    connect(m_pProperties, &CPropertiesPanel::TypingDone, m_pView, [this] { m_pView->setFocus(); });
    // The objects above their properties.
    m_pObjects = new CObjectsPanel(doc, *m_pSelection, *m_pHistory, prompts, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pObjects);
    splitDockWidget(m_pObjects, m_pProperties, Qt::Vertical);
    m_pObjectCommands = new CObjectCommands(doc, *m_pSelection, *m_pHistory, prompts, this);
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateContextMenu();
    BindCommands();
    setWindowTitle(m_pController->WindowTitle());
    // The last size and state; the first time, most of the screen: room for a movie of
    // common size beside the panel.
    if (!restoreGeometry(QSettings().value(kGeometryKey).toByteArray())) {
        const QRect screen = this->screen()->availableGeometry();
        resize(std::min(screen.width() * 9 / 10, 1600), std::min(screen.height() * 9 / 10, 1100));
    }

    connect(m_pController, &CDocumentController::TitleChanged, this, &QWidget::setWindowTitle);
    // A new or opened document starts a new history; a save marks the saved state.
    connect(m_pController, &CDocumentController::DocumentReplaced, m_pHistory, &CDocumentHistory::Reset);
    connect(m_pController, &CDocumentController::Saved, m_pHistory, &CDocumentHistory::MarkSaved);
    // The title marks unsaved changes; the Edit menu names the steps.
    connect(m_pHistory, &CDocumentHistory::DocumentChanged, this, [this, &doc] {
        setWindowModified(doc.IsModified());
        UpdateUndoItems();
    });
    // Called once here, so the Undo and Redo items carry their text before any change.
    UpdateUndoItems();
    connect(m_pController, &CDocumentController::DocumentReplaced, m_pObjectCommands,
            &CObjectCommands::OnDocumentReplaced);
    connect(m_pHistory, &CDocumentHistory::DocumentChanged, this, &CMainFrame::UpdateObjectItems);
    connect(m_pSelection, &CSelection::Changed, this, &CMainFrame::UpdateObjectItems);
    connect(m_pObjectCommands, &CObjectCommands::ClipboardChanged, this, &CMainFrame::UpdateObjectItems);
    // Set once at start; afterwards document, selection and clipboard changes keep it current.
    UpdateObjectItems();
    connect(m_pController, &CDocumentController::RecentFilesChanged, this, &CMainFrame::UpdateRecentFileMenu);
    // The Play button's check follows the view's playback state.
    connect(m_pView, &CTalvexView::PlayingChanged, m_pActions->Action(ID_PLAY), &QAction::setChecked);
    // The first time, a handful of object rows above the values, once the window is laid out.
    if (!restoreState(QSettings().value(kLayoutKey).toByteArray()))
        QTimer::singleShot(0, this, [this] { resizeDocks({m_pObjects}, {m_pObjects->HeightForRows(8)}, Qt::Vertical); });
    connect(m_pView, &CTalvexView::ToolChanged, this, &CMainFrame::UpdateToolChecks);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateMenus()
{
    m_pFileMenu = menuBar()->addMenu("&File");
    m_pActions->FillMenu(m_pFileMenu, FileMenuLayout());
    QMenu* edit = menuBar()->addMenu("&Edit");
    m_pActions->FillMenu(edit, EditMenuLayout());
    AddDuplicateOffsetMenu(*edit);
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(m_pObjects->toggleViewAction());
    view->addAction(m_pProperties->toggleViewAction());
    QAction* timeline = view->addAction("Timeline");
    timeline->setCheckable(true);
    timeline->setChecked(true);
    // The timeline starts shown, and its state is not saved.
    connect(timeline, &QAction::toggled, m_pTimeline, &QWidget::setVisible);
    // Ways of showing the stage, each remembered.
    const auto addSwitch = [this, view](const QString& text, const QString& key, bool bDefault,
                                        const std::function<void(bool)>& apply) {
        // Each switch reads its saved value (or the default) and applies it at once, so the view
        // starts in that state. Each toggle then saves and applies the new value.
        QAction* action = view->addAction(text);
        action->setCheckable(true);
        action->setChecked(QSettings().value(key, bDefault).toBool());
        apply(action->isChecked());
        connect(action, &QAction::toggled, this, [key, apply](bool bOn) {
            QSettings().setValue(key, bOn);
            apply(bOn);
        });
    };
    addSwitch("Smooth Edges", kSmoothEdgesKey, true,
              [this](bool bOn) { m_pView->SetEdges(bOn ? EEdges::Smooth : EEdges::Exact); });
    addSwitch("Grid", kShowGridKey, true, [this](bool bOn) { m_pView->SetGridShown(bOn); });
    addSwitch("Clip to Movie", kClipToMovieKey, false, [this](bool bOn) { m_pView->SetClipToMovie(bOn); });
    QMenu* help = menuBar()->addMenu("&Help");
    m_pActions->FillMenu(help, HelpMenuLayout());
    // Menu items show no icons; separators are skipped.
    for (QMenu* menu : {m_pFileMenu, edit, view, help}) {
        menu->setAccessibleName(PlainMenuText(menu->title()));
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                action->setIconVisibleInMenu(false);
        }
    }
    // Fills in the recent files now that the File menu exists.
    UpdateRecentFileMenu();
}

void CMainFrame::AddDuplicateOffsetMenu(QMenu& edit)
{
    // How far Duplicate and Paste move a copy from its original, remembered.
    QMenu* offsets = edit.addMenu("Duplicate &Offset");
    offsets->setAccessibleName("Duplicate Offset");
    // The group makes the four offsets exclusive.
    auto* group = new QActionGroup(offsets);
    // A saved value other than 0, 10, 20 or 50 checks no item and leaves the commands' own offset
    // unchanged.
    const int chosen = QSettings().value(kDuplicateOffsetKey, static_cast<int>(CObjectCommands::kDefaultOffset)).toInt();
    for (const int units : {0, 10, 20, 50}) {
        QAction* action = offsets->addAction(units == 0 ? QString("In Place") : QString("%1 Units").arg(units));
        action->setCheckable(true);
        group->addAction(action);
        const auto choose = [this, units] {
            QSettings().setValue(kDuplicateOffsetKey, units);
            m_pObjectCommands->SetOffset(units);
        };
        connect(action, &QAction::triggered, this, choose);
        if (units == chosen) {
            action->setChecked(true);
            // The saved choice is applied at start, not only when it is clicked.
            m_pObjectCommands->SetOffset(units);
        }
    }
}

void CMainFrame::CreateToolBars()
{
    const auto makeToolBar = [this](const QString& name, const std::vector<ECommandId>& layout) {
        QToolBar* toolbar = addToolBar(name);
        toolbar->setObjectName(name);
        toolbar->setAccessibleName(name);
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        toolbar->setIconSize(QSize(20, 20));
        m_pActions->FillToolBar(toolbar, layout);
    };
    makeToolBar("File toolbar", FileToolbarLayout());
    makeToolBar("Stage toolbar", StageToolbarLayout());

    // One exclusive group, so checking a tool unchecks the others.
    auto* tools = new QActionGroup(this);
    for (const auto& [id, tool] : kToolCommands) {
        QAction* action = m_pActions->Action(id);
        action->setCheckable(true);
        tools->addAction(action);
    }
    m_pActions->Action(ID_PLAY)->setCheckable(true);
    // Space plays and stops from anywhere in the window but a text being typed into (a
    // field with typing takes it as a letter first).
    auto* play = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(play, &QShortcut::activated, m_pActions->Action(ID_PLAY), &QAction::trigger);
    // The checks start from the view's current tool.
    UpdateToolChecks();
    // The focused stage's keys, named where the commands show.
    for (const auto& key : CTalvexView::StageKeys()) {
        QAction* action = m_pActions->Action(key.command);
        // Each stage key is appended to its command's tooltip.
        action->setToolTip(TooltipWithKey(action->toolTip(), QKeySequence(key.key)));
    }
}

void CMainFrame::CreateContextMenu()
{
    m_pContextMenu = new QMenu("POP_MENU", this);
    m_pActions->FillMenu(m_pContextMenu, ContextMenuLayout());
    m_pView->m_showContextMenu = [this](const QPoint& globalPos, bool bAnchorKey) {
        // Set Segment Property is enabled only while the menu opens over an anchor key, and is
        // enabled again once PopupMenu returns.
        m_pActions->Action(ID_SET_SEGMENT_PROPERTY)->setEnabled(bAnchorKey);
        m_prompts.PopupMenu(*m_pContextMenu, globalPos);
        m_pActions->Action(ID_SET_SEGMENT_PROPERTY)->setEnabled(true);
    };
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setAccessibleName("Status bar");
    // What the active tool does and how to finish it, beside the messages.
    m_pToolHint = new QLabel(m_pView->Hint(), bar);
    m_pToolHint->setObjectName("toolHint");
    m_pToolHint->setAccessibleName("Tool hint");
    bar->addPermanentWidget(m_pToolHint);
    // The hint is refreshed when the tool changes and after each drawing of the view.
    const auto showHint = [this] { m_pToolHint->setText(m_pView->Hint()); };
    connect(m_pView, &CTalvexView::ToolChanged, this, showHint);
    connect(m_pView, &CTalvexView::Drawn, this, showHint);
    connect(m_pView, &CTalvexView::Told, bar, [bar](const QString& text) { bar->showMessage(text, 5000); });
    // The lock states of the keyboard are not observable here: the panes stay dim.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(indicator, bar);
        pane->setEnabled(false);
        pane->setAccessibleName(indicator);
        bar->addPermanentWidget(pane);
    }
    bar->showMessage(kReady);
    // When a timed message clears, Ready comes back.
    connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
        if (message.isEmpty())
            bar->showMessage(kReady);
    });
}

void CMainFrame::BindCommands()
{
    // Every command but Undo and Redo works on what the user sees, typed values included.
    const auto bind = [this](ECommandId id, std::function<void()> handler) {
        // The handler is moved into the action's function and runs after CommitPendingEdits.
        m_pActions->Bind(id, [this, handler = std::move(handler)] {
            CommitPendingEdits();
            handler();
        });
    };
    CDocumentController& controller = *m_pController;
    bind(ID_FILE_NEW, [&controller] { controller.OnFileNew(); });
    bind(ID_FILE_OPEN, [&controller] { controller.OnFileOpen(); });
    bind(ID_FILE_NEW_FROM_SAMPLE, [this] { OnNewFromSample(); });
    bind(ID_FILE_SAVE, [&controller] { controller.OnFileSave(); });
    bind(ID_FILE_SAVE_AS, [&controller] { controller.OnFileSaveAs(); });
    bind(ID_APP_EXIT, [this] { close(); });
    bind(ID_APP_ABOUT, [this] { OnAbout(); });
    bind(ID_HELP_CONTENT, [this] { OnHelp(); });
    bind(ID_EXPORT_SWF, [this] { m_pExport->OnExportSwf(); });
    bind(ID_EXPORT_MOVIE, [this] { m_pExport->OnExportMovie(); });

    // A typed value's undo keys drop its typing (the field takes them); a name typed in
    // the Objects panel is a step of its own, taken before it is undone.
    m_pActions->Bind(ID_EDIT_UNDO, [this] {
        m_pObjects->List()->CommitEditing();
        m_pHistory->Undo();
    });
    m_pActions->Bind(ID_EDIT_REDO, [this] {
        m_pObjects->List()->CommitEditing();
        m_pHistory->Redo();
    });
    // The scene commands stop playback and drop the points of a path being drawn.
    const auto bindScene = [this, &bind](ECommandId id, void (CSceneCommands::*command)()) {
        bind(id, [this, command] {
            m_pView->StopPlayback();
            m_pView->ClearNewPath();
            (m_pScene->*command)();
        });
    };
    bindScene(ID_SET_BG_COLOR, &CSceneCommands::OnSetBackgroundColor);
    bindScene(ID_SET_MOVIE_PARAMETER, &CSceneCommands::OnSetMovieParameter);
    // The context menu's commands: playback goes on behind their dialogs.
    bind(ID_SET_OBJECT_PROPERTY, [this] { m_pScene->OnSetObjectProperty(); });
    bind(ID_SET_SEED_SHAPE, [this] { m_pScene->OnSetSeedShape(); });
    bind(ID_SET_SEED_DISTRIBUTION, [this] { m_pScene->OnSetSeedDistribution(); });
    bind(ID_SET_ALL_SEGMENT_COLOR, [this] { m_pScene->OnSetAllSegmentColor(); });
    bind(ID_SET_SEGMENT_PROPERTY, [this] { m_pScene->OnSetSegmentProperty(); });
    bind(ID_VIEW_RESET, [this] { m_pView->ResetView(); });
    bind(ID_PLAY, [this] { m_pView->OnPlay(); });
    bind(ID_REWIND, [this] { m_pView->OnRewind(); });
    bind(ID_FORWARD, [this] { m_pView->OnForward(); });
    bind(ID_BACKWARD, [this] { m_pView->OnBackward(); });
    for (const auto& [id, tool] : kToolCommands)
        bind(id, [this, tool = tool] { m_pView->OnToolCommand(tool); });
    CObjectCommands& objects = *m_pObjectCommands;
    bind(ID_EDIT_CUT, [&objects] { objects.OnCut(); });
    bind(ID_EDIT_COPY, [&objects] { objects.OnCopy(); });
    bind(ID_EDIT_PASTE, [&objects] { objects.OnPaste(); });
    bind(ID_EDIT_PASTE_IN_PLACE, [&objects] { objects.OnPaste(true); });
    bind(ID_EDIT_DUPLICATE, [&objects] { objects.OnDuplicate(); });
    bind(ID_EDIT_DELETE, [&objects] { objects.OnDelete(); });
    bind(ID_BRING_FORWARD, [&objects] { objects.OnBringForward(); });
    bind(ID_SEND_BACKWARD, [&objects] { objects.OnSendBackward(); });
    // The Objects panel gets these same QAction objects, so it shares their handlers and enabled
    // states.
    QList<QAction*> rowActions;
    for (const ECommandId id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_PASTE_IN_PLACE, ID_EDIT_DUPLICATE,
                                ID_EDIT_DELETE, ID_BRING_FORWARD, ID_SEND_BACKWARD})
        rowActions.append(m_pActions->Action(id));
    m_pObjects->SetRowActions(rowActions);
    // Print, Next Pane and Previous Pane: their keys are taken and do nothing; the stage
    // has no page to print.
}

void CMainFrame::CommitPendingEdits()
{
    // Only a focused, modified value field is committed; fields without focus are left as they
    // are.
    if (auto* field = qobject_cast<CValueField*>(QApplication::focusWidget()); field && field->isModified())
        field->Commit();
    // Next the name being typed in the list, then the stage's gesture in progress.
    m_pObjects->List()->CommitEditing();
    m_pView->FinishGesture();
}

void CMainFrame::UpdateUndoItems()
{
    const auto show = [this](ECommandId id, const QString& text, bool bEnabled) {
        QAction* action = m_pActions->Action(id);
        // The table's menu text names the keys after its tab.
        action->setText("&" + text + "\t" + QString(FindCommand(id).menuText).section('\t', 1));
        action->setEnabled(bEnabled);
    };
    show(ID_EDIT_UNDO, m_pHistory->UndoText(), m_pHistory->CanUndo());
    show(ID_EDIT_REDO, m_pHistory->RedoText(), m_pHistory->CanRedo());
}

void CMainFrame::UpdateObjectItems()
{
    // A negative index means no object is selected.
    const int object = m_pSelection->ObjectIndex();
    for (const ECommandId id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DUPLICATE, ID_EDIT_DELETE})
        m_pActions->Action(id)->setEnabled(object >= 0);
    // Bring Forward needs an index above 0 and Send Backward one below the last. With three
    // objects, index 0 can only go backward and index 2 only forward.
    m_pActions->Action(ID_BRING_FORWARD)->setEnabled(object > 0);
    m_pActions->Action(ID_SEND_BACKWARD)
        ->setEnabled(object >= 0 && object + 1 < static_cast<int>(m_pController->Document().m_objects.size()));
    for (const ECommandId id : {ID_EDIT_PASTE, ID_EDIT_PASTE_IN_PLACE})
        m_pActions->Action(id)->setEnabled(m_pObjectCommands->CanPaste());
}

void CMainFrame::UpdateToolChecks()
{
    for (const auto& [id, tool] : kToolCommands)
        m_pActions->Action(id)->setChecked(m_pView->Tool() == tool);
}

void CMainFrame::UpdateRecentFileMenu()
{
    QAction* placeholder = m_pActions->Action(ID_FILE_MRU_FILE1);
    // The actions added last time are removed and deleted through the event loop, so an action
    // whose triggered handler is still running is not destroyed under it.
    for (QAction* action : m_recentFileActions) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentFileActions.clear();
    const QStringList& files = m_pController->RecentFiles().Files();
    // The disabled placeholder shows only while the list is empty. The files go before it,
    // numbered from 1 as menu accelerators.
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        // Copied, so each action's lambda keeps its own path.
        const QString path = files[i];
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), this);
        action->setStatusTip(FindCommand(ID_FILE_MRU_FILE1).prompt);
        connect(action, &QAction::triggered, this, [this, path] { OpenDocument(path); });
        m_pFileMenu->insertAction(placeholder, action);
        m_recentFileActions.append(action);
    }
}

void CMainFrame::OnNewFromSample()
{
    CSampleDialog dialog(*m_pView, this);
    // A cancelled dialog or a negative choice does nothing. Otherwise the index picks the sample
    // from SampleScenes.
    if (m_prompts.RunDialog(dialog) != QDialog::Accepted || dialog.Chosen() < 0)
        return;
    m_pController->NewFromBytes(SampleScenes()[static_cast<std::size_t>(dialog.Chosen())].Bytes());
}

void CMainFrame::OnAbout()
{
    CAboutDialog about(this);
    about.exec();
}

QString CMainFrame::HelpPath()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    // The first existing candidate wins: help.chm beside the program, then help/index.html there,
    // then ../share/talvex/help/index.html.
    for (const QString& candidate : {dir.filePath("help.chm"), dir.filePath("help/index.html"),
                                     dir.filePath("../share/talvex/help/index.html")}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    // The manual built into the program.
    return kEmbeddedManual;
}

void CMainFrame::OnHelp()
{
    const QString path = HelpPath();
    // Any path but a .chm, the embedded manual included, opens in the help window, which is
    // created once and kept.
    if (!path.endsWith(".chm")) {
        if (!m_pHelpWindow)
            m_pHelpWindow = new CHelpWindow(this);
        // A resource path becomes a qrc URL (":/help/index.html" becomes "qrc:/help/index.html");
        // a file becomes a file URL.
        m_pHelpWindow->ShowPage(path.startsWith(":") ? QUrl("qrc" + path) : QUrl::fromLocalFile(path));
        return;
    }
    // A compiled help file is for the desktop's viewer.
    if (!m_openUrl(QUrl::fromLocalFile(path)))
        m_prompts.Notify(QString("The help could not be opened: no program on this desktop shows it.\n"
                                 "The manual is %1")
                             .arg(QDir::toNativeSeparators(path))
                             .toStdString());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Typed values are committed first, so the save question covers them.
    CommitPendingEdits();
    // A false answer keeps the window open and saves no layout.
    if (!m_pController->SaveModified()) {
        event->ignore();
        return;
    }
    m_pView->StopPlayback();
    // Layout and geometry are saved only when the window really closes.
    QSettings().setValue(kLayoutKey, saveState());
    QSettings().setValue(kGeometryKey, saveGeometry());
    event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only drag enter, drag move and drop are handled; every other event passes on.
    const bool bDrag = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    if (!bDrag && event->type() != QEvent::Drop)
        return false;
    // Only over this window, and not while a dialog works on the document.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedDocument(drop->mimeData());
    // Drags that carry no .tlvx file pass to the widget unchanged.
    if (path.isEmpty())
        return false;
    // Accepting on enter and move shows the drop as allowed, and only the drop opens the file.
    // Returning true keeps the child widget from handling the event.
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        OpenDocument(path);
    return true;
}

void CMainFrame::OpenDocument(const QString& path)
{
    // Commits typing first, so the document holds the typed values before the controller replaces
    // it.
    CommitPendingEdits();
    m_pController->OpenDocumentFile(path);
}
