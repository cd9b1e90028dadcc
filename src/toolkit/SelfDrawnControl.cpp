#include "toolkit/SelfDrawnControl.h"

#include <QPainter>

CSelfDrawnControl::CSelfDrawnControl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void CSelfDrawnControl::DrawIntoPicture()
{
    const QSize size = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_RGB32);
    if (!m_picture.isNull())
        DrawPicture(m_picture);
}

void CSelfDrawnControl::Redraw()
{
    DrawIntoPicture();
    // The copy to the screen, now.
    repaint();
}

void CSelfDrawnControl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    DrawIntoPicture();
}

void CSelfDrawnControl::paintEvent(QPaintEvent* event)
{
    // A paint request of the window system draws as well, so the first show has the picture.
    if (m_picture.size() != contentsRect().size())
        DrawIntoPicture();
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_picture);
}
