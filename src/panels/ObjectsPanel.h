#pragma once

#include <QDockWidget>

class CDocumentHistory;
class CObjectList;
class CSelection;
class CTalvexDoc;
class CUserPrompts;
class QAction;
class QTreeWidgetItem;
struct CDocumentChange;

// "Objects": one row per object in stacking order, the object in front at the top, with
// its eye (shown or hidden), its lock, a mark of its seed kind and its name, edited in
// place. A click selects the object (its first key is picked); a pick on the stage
// selects its row. Dragging a row moves the object in the stacking order. Every change
// is one undo step; the rows show what the document and the selection hold.
class CObjectsPanel : public QDockWidget
{
    Q_OBJECT

public:
    enum EColumn { kEyeColumn, kLockColumn, kNameColumn };

    CObjectsPanel(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                  QWidget* parent = nullptr);

    CObjectList* List() const { return m_pList; }
    // The commands on the selected object, offered on a row's context menu too.
    void SetRowActions(const QList<QAction*>& actions) { m_rowActions = actions; }
    // The rows as the document holds them now.
    void Refresh();
    // The panel's height that shows `rows` rows whole.
    int HeightForRows(int rows) const;

private:
    void ShowRow(int row);
    void ShowSelection();
    void OnClicked(QTreeWidgetItem* item, int column);
    void OnRenamed(QTreeWidgetItem* item, int column);
    void OnContextMenu(const QPoint& pos);
    // Switches key "hidden" or "locked" of object `row`: one undo step.
    void Toggle(int row, const char* key);
    void Move(int from, int to);

    CTalvexDoc& m_doc;
    CSelection& m_selection;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;
    CObjectList* m_pList;
    QList<QAction*> m_rowActions;
    bool m_bShowing = false; // rows are being filled from the document: no edits
};
