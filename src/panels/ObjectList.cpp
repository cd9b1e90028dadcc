#include "panels/ObjectList.h"

#include "toolkit/DocumentUndoKeys.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

const QString kRowMimeType = "application/x-talvex-object-row";

// The list a drag came from: the process and the list, so that no other list's rows
// (another window's) are taken for ours.
QByteArray ListId(const CObjectList* list)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ":"
           + QByteArray::number(reinterpret_cast<quintptr>(list));
}

// The name typed in place: the document's undo keys reach the window's commands, which
// take the name first, instead of undoing letters.
class CNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        PassDocumentUndoKeys(editor, [] { return false; }, [] {});
        return editor;
    }
};

} // namespace

CObjectList::CObjectList(QWidget* parent) : QTreeWidget(parent)
{
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setItemDelegate(new CNameDelegate(this));
}

void CObjectList::CommitEditing()
{
    if (state() != EditingState)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        if (QWidget* editor = indexWidget(currentIndex().siblingAtColumn(column))) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
    }
}

QStringList CObjectList::mimeTypes() const
{
    return {kRowMimeType};
}

QMimeData* CObjectList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(kRowMimeType, ListId(this) + ":" + QByteArray::number(indexOfTopLevelItem(items.first())));
    return mime;
}

int CObjectList::DraggedRow(const QMimeData* mime) const
{
    if (!mime || !mime->hasFormat(kRowMimeType))
        return -1;
    const QByteArray data = mime->data(kRowMimeType);
    const QByteArray id = ListId(this) + ":";
    if (!data.startsWith(id))
        return -1;
    bool bOk = false;
    const int row = data.mid(id.size()).toInt(&bOk);
    return bOk && row >= 0 && row < topLevelItemCount() ? row : -1;
}

int CObjectList::DropRow(int from, const QPoint& pos) const
{
    // Above the middle of a row: before it; below: after it; below every row: last.
    const QModelIndex index = indexAt(pos);
    int before = topLevelItemCount();
    if (index.isValid())
        before = pos.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
    return before > from ? before - 1 : before;
}

void CObjectList::dragEnterEvent(QDragEnterEvent* event)
{
    if (DraggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
    event->acceptProposedAction();
}

void CObjectList::dragMoveEvent(QDragMoveEvent* event)
{
    if (DraggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    // The base draws where the row would land.
    QTreeWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

void CObjectList::dropEvent(QDropEvent* event)
{
    const int from = DraggedRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    // A copy for the drag: the view must not remove the rows it dragged, their owner
    // moves them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    const int to = DropRow(from, event->position().toPoint());
    if (to != from)
        emit RowMoved(from, to);
}
