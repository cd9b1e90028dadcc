/*
 * Shows the document's objects as rows of an object list and turns clicks, renames, context menus
 * and row drags into document edits, each inside a history scope named for its undo step. Refresh
 * rebuilds the rows whenever the history reports a change other than a save, and ShowSelection
 * mirrors the selection into the list. m_bShowing is set while the panel writes rows or the
 * current item, so the itemChanged and currentItemChanged signals its own writes cause are not
 * taken for user edits. Toggle and OnRenamed run the foreign-text check, and OnRenamed also the
 * lock check, before writing.
 */
#include "panels/ObjectsPanel.h"

#include "engine/DrawnClouds.h"
#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "panels/ObjectList.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ObjectEditGuard.h"
#include "toolkit/Selection.h"
#include "toolkit/UserPrompts.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>

namespace {

// The icons of the eye, lock and seed-kind marks, one pair per column.
struct CRowIcons
{
    QIcon shown {":/icons/eye.svg"}, hidden {":/icons/eye-closed.svg"};
    QIcon locked {":/icons/lock.svg"}, unlocked {":/icons/lock-open.svg"};
    QIcon vector {":/icons/seeds-vector.svg"}, picture {":/icons/seeds-picture.svg"};
};

const CRowIcons& Icons()
{
    // Built on the first call and shared by every row and every panel.
    static const CRowIcons icons;
    return icons;
}

// Width of the eye and lock columns, and the header's smallest section, so no section narrows
// below an icon.
constexpr int kIconColumnWidth = 24;

} // namespace

CObjectsPanel::CObjectsPanel(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                             QWidget* parent)
    : QDockWidget("Objects", parent), m_doc(doc), m_selection(selection), m_history(history), m_prompts(prompts),
      m_pList(new CObjectList(this))
{
    setObjectName("ObjectsDock");
    setAccessibleName("Objects");
    m_pList->setObjectName("objectList");
    m_pList->setAccessibleName("Objects");
    m_pList->setColumnCount(3);
    m_pList->setHeaderHidden(true);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only from a double click on the name, F2 or the menu's Rename, so a click on
    // an icon column never opens an editor.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_pList->header();
    // The name column, last, takes the width left after the two fixed icon columns.
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(kIconColumnWidth);
    for (const int column : {kEyeColumn, kLockColumn}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, kIconColumnWidth);
    }
    setWidget(m_pList);

    connect(m_pList, &QTreeWidget::itemClicked, this, &CObjectsPanel::OnClicked);
    // itemChanged also fires when ShowRow writes text, icons or fonts; OnRenamed ignores those
    // through m_bShowing.
    connect(m_pList, &QTreeWidget::itemChanged, this, &CObjectsPanel::OnRenamed);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == kNameColumn)
            m_pList->editItem(item, kNameColumn);
    });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = m_pList->indexOfTopLevelItem(item);
        // Skipped while rows are filled and when the row already holds the selected object, so the
        // panel's own setCurrentItem does not pick key 0 over the key already chosen.
        if (!m_bShowing && row >= 0 && row != m_selection.ObjectIndex())
            m_selection.Pick(row, 0);
    });
    connect(m_pList, &CObjectList::RowMoved, this, &CObjectsPanel::Move);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CObjectsPanel::OnContextMenu);
    auto* rename = new QAction("Rename", m_pList);
    rename->setShortcut(Qt::Key_F2);
    // F2 renames only while the list itself has focus, not anywhere in the window.
    rename->setShortcutContext(Qt::WidgetShortcut);
    m_pList->addAction(rename);
    connect(rename, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* item = m_pList->currentItem())
            m_pList->editItem(item, kNameColumn);
    });

    connect(&m_history, &CDocumentHistory::DocumentChanged, this, [this](const CDocumentChange& change) {
        // A save alters nothing the rows show.
        if (change.scope != CDocumentChange::EScope::Saved)
            Refresh();
    });
    connect(&m_selection, &CSelection::Changed, this, &CObjectsPanel::ShowSelection);
    Refresh();
}

// Example: 16 px text and 16 px small icons give rows of 22; three rows with a 1 px frame and a 20
// px title bar make 66 + 2 + 20 + 8 = 96.
int CObjectsPanel::HeightForRows(int rows) const
{
    // A row holds a line of text or a small icon, with a little room.
    const int row = std::max(m_pList->fontMetrics().height(), style()->pixelMetric(QStyle::PM_SmallIconSize)) + 6;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return rows * row + 2 * m_pList->frameWidth() + title + 8;
}

// Items are reused: surplus ones are deleted from the end, missing ones appended in one call, and
// every row is then rewritten, so the list holds one item per object in document order.
void CObjectsPanel::Refresh()
{
    m_bShowing = true;
    const int count = static_cast<int>(m_doc.m_objects.size());
    while (m_pList->topLevelItemCount() > count)
        delete m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> added;
    for (int row = m_pList->topLevelItemCount(); row < count; ++row) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                       | Qt::ItemIsDropEnabled);
        added.append(item);
    }
    m_pList->addTopLevelItems(added);
    for (int row = 0; row < count; ++row)
        ShowRow(row);
    m_bShowing = false;
    ShowSelection();
}

void CObjectsPanel::ShowRow(int row)
{
    // The earlier flag is kept and restored, so a call from Refresh leaves it set until Refresh
    // ends.
    const bool bShowing = std::exchange(m_bShowing, true);
    const CTxObject& object = *m_doc.m_objects[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    const CRowIcons& icons = Icons();
    const bool bHidden = IsObjectHidden(object);
    const bool bLocked = IsObjectLocked(object);
    const QString name = QString::fromStdString(ObjectName(m_doc, static_cast<std::size_t>(row)));
    item->setIcon(kEyeColumn, bHidden ? icons.hidden : icons.shown);
    item->setData(kEyeColumn, Qt::AccessibleTextRole, bHidden ? "Hidden" : "Shown");
    item->setToolTip(kEyeColumn, bHidden ? "Hidden: click to show" : "Shown: click to hide");
    item->setIcon(kLockColumn, bLocked ? icons.locked : icons.unlocked);
    item->setData(kLockColumn, Qt::AccessibleTextRole, bLocked ? "Locked" : "Unlocked");
    item->setToolTip(kLockColumn, bLocked ? "Locked: click to unlock" : "Click to lock against picking and moving");
    // A burst template is drawn only where another object spawns it: shown in italics.
    const bool bTemplate = IsBurstTemplate(m_doc, object);
    const QString kind = QString(object.m_bVectorSeed ? "Vector seeds" : "Picture seeds")
                         + (bTemplate ? ", burst template: drawn only where another object spawns it" : "");
    item->setIcon(kNameColumn, object.m_bVectorSeed ? icons.vector : icons.picture);
    item->setText(kNameColumn, name);
    item->setToolTip(kNameColumn, QString("%1 (%2)").arg(name, kind.toLower()));
    item->setData(kNameColumn, Qt::AccessibleDescriptionRole, kind);
    // Italics are set or cleared each time, as a reused item may have shown another object before.
    QFont font = item->font(kNameColumn);
    font.setItalic(bTemplate);
    item->setFont(kNameColumn, font);
    // A hidden object's name is drawn in the disabled text colour.
    item->setForeground(kNameColumn, bHidden ? m_pList->palette().brush(QPalette::Disabled, QPalette::Text)
                                             : m_pList->palette().brush(QPalette::Text));
    m_bShowing = bShowing;
}

void CObjectsPanel::ShowSelection()
{
    const bool bShowing = std::exchange(m_bShowing, true);
    const int row = m_selection.ObjectIndex();
    // A selection index of -1, or one past the rows, gets no item and clears the list's current
    // row.
    QTreeWidgetItem* item = row >= 0 ? m_pList->topLevelItem(row) : nullptr;
    if (item) {
        // Set only when different; the currentItemChanged it emits is kept by m_bShowing from
        // picking anew.
        if (m_pList->currentItem() != item)
            m_pList->setCurrentItem(item);
        m_pList->scrollToItem(item);
    } else {
        m_pList->setCurrentItem(nullptr);
        m_pList->clearSelection();
    }
    m_bShowing = bShowing;
}

void CObjectsPanel::OnClicked(QTreeWidgetItem* item, int column)
{
    const int row = m_pList->indexOfTopLevelItem(item);
    // A click on the name column does nothing here; selection follows through currentItemChanged.
    if (column == kEyeColumn)
        Toggle(row, "hidden");
    else if (column == kLockColumn)
        Toggle(row, "locked");
}

void CObjectsPanel::Toggle(int row, const char* key)
{
    // indexOfTopLevelItem gives -1 for an item not in the list, which stops here.
    if (row < 0 || row >= static_cast<int>(m_doc.m_objects.size()))
        return;
    CTxObject& object = *m_doc.m_objects[static_cast<std::size_t>(row)];
    const bool bHidden = QByteArray(key) == "hidden";
    // bOn is the new value, the opposite of the current one: a hidden object clicked gives bOn
    // false and the step "Show object".
    const bool bOn = !(bHidden ? IsObjectHidden(object) : IsObjectLocked(object));
    const QString name = bHidden ? (bOn ? "Hide object" : "Show object") : (bOn ? "Lock object" : "Unlock object");
    const CDocumentHistory::CScope step(m_history, name, {}, CDocumentChange::Object(row));
    // There is no lock check here, so the eye and the lock switch on a locked object too, and a
    // locked object can be unlocked.
    if (MayReplaceForeignText(object, m_prompts))
        SetObjectFlag(object, key, bOn);
}

void CObjectsPanel::OnRenamed(QTreeWidgetItem* item, int column)
{
    const int row = m_pList->indexOfTopLevelItem(item);
    // Changes made by ShowRow and changes to the icon columns are not renames.
    if (m_bShowing || column != kNameColumn || row < 0 || row >= static_cast<int>(m_doc.m_objects.size()))
        return;
    // An empty name gives the object its default name back.
    const std::string typed = item->text(kNameColumn).trimmed().toStdString();
    // Both an empty entry and the default name store an empty name, so the object keeps no name of
    // its own.
    const std::string name = typed == DefaultObjectName(m_doc, static_cast<std::size_t>(row)) ? std::string() : typed;
    CTxObject& object = *m_doc.m_objects[static_cast<std::size_t>(row)];
    // A locked object refuses the rename, and the ShowRow below puts the old name back in the row.
    if (!RefusesLockedObject(object, m_prompts)) {
        const CDocumentHistory::CScope step(m_history, "Rename object", {}, CDocumentChange::Object(row));
        if (MayReplaceForeignText(object, m_prompts))
            SetObjectName(object, name);
    }
    // A rename that changed nothing made no step: the row shows the name again.
    ShowRow(row);
}

void CObjectsPanel::Move(int from, int to)
{
    // Every row between from and to changes place, so the change covers all objects; to has
    // already been adjusted by DropRow for the row taken out.
    const CDocumentHistory::CScope step(m_history, "Move in stacking order", {}, CDocumentChange::Objects());
    MoveObject(m_doc, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

void CObjectsPanel::OnContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = m_pList->itemAt(pos);
    if (!item)
        return;
    const int row = m_pList->indexOfTopLevelItem(item);
    // Making the row current selects its object, so the shared row actions act on the row that was
    // clicked.
    m_pList->setCurrentItem(item);
    const CTxObject& object = *m_doc.m_objects[static_cast<std::size_t>(row)];
    QMenu menu("Object", this);
    menu.addAction("Rename", this, [this, item] { m_pList->editItem(item, kNameColumn); });
    menu.addAction(IsObjectHidden(object) ? "Show" : "Hide", this, [this, row] { Toggle(row, "hidden"); });
    menu.addAction(IsObjectLocked(object) ? "Unlock" : "Lock", this, [this, row] { Toggle(row, "locked"); });
    // The separator appears only when commands have been given through SetRowActions.
    if (!m_rowActions.isEmpty()) {
        menu.addSeparator();
        menu.addActions(m_rowActions);
    }
    m_prompts.PopupMenu(menu, m_pList->viewport()->mapToGlobal(pos));
}
