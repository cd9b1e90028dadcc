#pragma once

#include "toolkit/CommandIds.h"

#include <QDesktopServices>
#include <QMainWindow>

#include <functional>

class CCommandActions;
class CDocumentController;
class CEditorExport;
class CHelpWindow;
class CObjectCommands;
class CObjectsPanel;
class CPropertiesPanel;
class CDocumentHistory;
class CSceneCommands;
class CSelection;
class CTimeline;
class CTalvexDoc;
class CTalvexView;
class CUserPrompts;
class QLabel;
class QMenu;

// The main window: menus, the file and stage toolbars, the status bar, the stage and the
// Objects and Properties panels beside it. It owns the history and the selection beside
// the document and connects whatever shows the document to the history's one signal.
// Commands are routed here: file commands to the document flow, scene and object commands
// to their classes, playback and tools to the view; each first commits a value still
// being typed.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    CMainFrame(CTalvexDoc& doc, CUserPrompts& prompts);
    ~CMainFrame() override;

    CTalvexView* View() const { return m_pView; }
    CDocumentHistory& History() const { return *m_pHistory; }
    CSelection& Selection() const { return *m_pSelection; }
    CTimeline* Timeline() const { return m_pTimeline; }
    CPropertiesPanel* Properties() const { return m_pProperties; }
    CObjectsPanel* Objects() const { return m_pObjects; }
    CDocumentController& Controller() const { return *m_pController; }
    CCommandActions& Actions() const { return *m_pActions; }
    QMenu* FileMenu() const { return m_pFileMenu; }

    // The help to open: "help.chm" beside the executable, else the HTML manual we ship
    // (installed, or built into the program).
    static QString HelpPath();
    // Shows the HTML manual in a window of our own; a "help.chm" goes to the desktop's
    // handler, and when there is none the user is told where it is.
    void OnHelp();
    CHelpWindow* HelpWindow() const { return m_pHelpWindow; }
    std::function<bool(const QUrl&)> m_openUrl = QDesktopServices::openUrl;
    void OnAbout();
    // File > New from Sample: the sample dialog, then the chosen scene as a new document.
    void OnNewFromSample();

    // The toolbars are fixed: no menu offers to hide them.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A document dropped anywhere in the window opens, also over a text field.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    // Edit > Duplicate Offset: how far copies lie from their originals.
    void AddDuplicateOffsetMenu(QMenu& edit);
    void CreateToolBars();
    void CreateStatusBar();
    void CreateContextMenu();
    void BindCommands();
    void UpdateRecentFileMenu();
    void UpdateToolChecks();
    // Undo and Redo name their steps, and are greyed with nothing to undo or redo.
    void UpdateUndoItems();
    // The object commands are greyed without a selected object (or a place to move it to,
    // or an object on the clipboard).
    void UpdateObjectItems();
    // What is still being edited becomes part of the document before a command runs: a
    // value typed but not confirmed is committed, a drag ends.
    void CommitPendingEdits();
    // Opens a recent or dropped document, after what is still being edited.
    void OpenDocument(const QString& path);
    CUserPrompts& m_prompts;
    CCommandActions* m_pActions;
    CDocumentController* m_pController;
    CDocumentHistory* m_pHistory;
    CSelection* m_pSelection;
    CTalvexView* m_pView;
    CSceneCommands* m_pScene;
    CTimeline* m_pTimeline = nullptr;
    CEditorExport* m_pExport = nullptr;
    CHelpWindow* m_pHelpWindow = nullptr;
    CPropertiesPanel* m_pProperties = nullptr;
    CObjectsPanel* m_pObjects = nullptr;
    CObjectCommands* m_pObjectCommands = nullptr;
    QLabel* m_pToolHint = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QList<QAction*> m_recentFileActions;
};
