#pragma once

#include "toolkit/SelfDrawnControl.h"

#include <QFont>

#include <functional>

class CTxObject;

// An object's path as a strip of 5-pixel cells, one per frame position from
// m_nFirstCell on, each with the seed alpha (grey) and colour of its frame; every anchor
// has a marker in its record's colour, numbered with its frame position.
class CSegmentColorStrip : public CSelfDrawnControl
{
public:
    explicit CSegmentColorStrip(QWidget* parent = nullptr);

    CTxObject* m_pObject = nullptr;
    int m_nFirstCell = 0;
    // Edits the record that begins at anchor frame position j; set by the dialog.
    std::function<void(int j)> m_editSegment;

    void RedrawStrip() { Redraw(); }
    int VisibleCells() const { return (width() - 2) / 5; }

protected:
    void DrawPicture(QImage& picture) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The marker of anchor frame position j, in picture coordinates.
    QRect MarkerRect(int j) const;

    QFont m_font;
};
