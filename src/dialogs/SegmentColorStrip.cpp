/*
 * Paints an object's frames as a strip of 5-pixel cells on a green ground. Each cell shows the
 * frame's seed alpha as grey over its seed colour in the lowest quarter. Each anchor gets a raised
 * marker in its record's colour, an alpha bar above it and its frame number. Cells start at
 * m_nFirstCell, which the owning dialog sets before calling RedrawStrip. A left click on a marker
 * calls m_editSegment for that anchor, then rebuilds the object's path and redraws.
 */
#include "dialogs/SegmentColorStrip.h"

#include "model/TxObject.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Cells are 5 pixels apart but filled 4 wide, leaving a 1-pixel gap between frames.
constexpr int kCell = 5;
const QColor kGround(127, 192, 127);
const QColor kLight(220, 220, 220);
const QColor kShadow(64, 64, 64);
const QColor kNumber(192, 252, 255);

// Turns an alpha of 0..255 into a grey of the same level.
QColor Grey(int level)
{
    return QColor(level, level, level);
}

} // namespace

CSegmentColorStrip::CSegmentColorStrip(QWidget* parent) : CSelfDrawnControl(parent)
{
    setAccessibleName("Segment color strip");
    // Arial where it is installed; fontconfig gives its metric twin or a sans face otherwise.
    m_font.setFamily("Arial");
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
}

QRect CSegmentColorStrip::MarkerRect(int j) const
{
    const int h = height();
    // With height 44 the marker starts at y 11 and is 11 wide and 22 tall, ending at the colour
    // row (33).
    return QRect(kCell * (j - m_nFirstCell), h / 4, h / 4, 3 * h / 4 - h / 4);
}

void CSegmentColorStrip::DrawPicture(QImage& picture)
{
    picture.fill(kGround);
    if (!m_pObject)
        return;
    const CTxObject& object = *m_pObject;
    const int n = object.GetFrameCount();
    const int h = height();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Cells right of the picture fall away.
    const int cells = std::min(n, picture.width() / kCell + 1);
    for (int k = 0; k < cells; ++k) {
        const int f = object.m_nStartFrame + m_nFirstCell + k;
        // A 3-pixel alpha row sits above the colour, which runs to the bottom.
        painter.fillRect(kCell * k, 3 * h / 4, 4, 3, Grey(object.GetSeedAlpha(f)));
        painter.fillRect(kCell * k, 3 * h / 4 + 3, 4, h / 4 - 3,
                         QColor(object.GetSeedRed(f), object.GetSeedGreen(f), object.GetSeedBlue(f)));
    }
    painter.setFont(m_font);
    painter.setPen(kNumber);
    for (int k = 0; k < n; ++k) {
        const QRect marker = MarkerRect(k);
        // Markers only move right as k grows, so the first one past the right edge ends the loop.
        if (marker.left() >= picture.width())
            break;
        // Markers scrolled off the left edge are skipped but the loop goes on.
        if (marker.right() < 0 || !object.IsAnchorSample(k))
            continue;
        const CTxSegInfo& record = *object.GetSegmentAtSample(k);
        painter.fillRect(marker, QColor(record.m_byRed, record.m_byGreen, record.m_byBlue));
        // A raised 3-D frame inside the marker.
        painter.fillRect(marker.left(), marker.top(), marker.width(), 1, kLight);
        painter.fillRect(marker.left(), marker.top(), 1, marker.height(), kLight);
        painter.fillRect(marker.left(), marker.bottom(), marker.width(), 1, kShadow);
        painter.fillRect(marker.right(), marker.top(), 1, marker.height(), kShadow);
        // The record's alpha as a grey bar above the marker, between 3h/16 and 5h/16.
        painter.fillRect(marker.left(), 3 * h / 16, h / 4, h / 8, Grey(record.m_byAlpha));
        // A wide rectangle keeps long numbers from being clipped at the marker's width.
        painter.drawText(QRect(marker.left(), 0, 1000, h), Qt::AlignLeft | Qt::AlignTop, QString::number(k));
    }
}

void CSegmentColorStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pObject) {
        // Click position in the same coordinates MarkerRect uses.
        const QPoint p = event->position().toPoint() - contentsRect().topLeft();
        // Overlapping markers each open in turn; the count is read afresh, since an edit
        // changes the path.
        for (int j = 0; j < m_pObject->GetFrameCount(); ++j) {
            if (!m_pObject->IsAnchorSample(j) || !MarkerRect(j).contains(p))
                continue;
            if (m_editSegment)
                m_editSegment(j);
            // Rebuilt after each edit, since a changed frame count moves the following anchors.
            m_pObject->RebuildFramePath();
            RedrawStrip();
        }
    }
    // The base class still gets every press, handled or not.
    CSelfDrawnControl::mousePressEvent(event);
}
