#pragma once

#include <QTreeWidget>

// A list whose rows are dragged to another place within it: the view moves nothing
// itself, it says which row goes where, and whoever owns the rows moves them.
class CObjectList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CObjectList(QWidget* parent = nullptr);

    // The row index at which row `from`, dropped at `pos` of the viewport, is to stand.
    int DropRow(int from, const QPoint& pos) const;
    // A name being typed in place counts, as a typed value does when a command runs.
    void CommitEditing();

signals:
    void RowMoved(int from, int to);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The dragged row, when the drag came from this list.
    int DraggedRow(const QMimeData* mime) const;
};
