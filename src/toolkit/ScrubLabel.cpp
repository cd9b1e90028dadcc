/*
 * Turns left-button drags on a label into step edits, framed by start and end signals so a
 * listener can take the drag as one run.
 */
#include "toolkit/ScrubLabel.h"

#include <QMouseEvent>

#include <utility>

CScrubLabel::CScrubLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::SizeHorCursor);
    setToolTip("Drag to change");
}

void CScrubLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    m_bScrubbing = true;
    m_nLastX = static_cast<int>(event->position().x());
    emit ScrubStarted();
}

void CScrubLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bScrubbing)
        return QLabel::mouseMoveEvent(event);
    const int x = static_cast<int>(event->position().x());
    // Steps are taken whole and the remainder is kept: with 4 pixels a step, a move of 10 emits
    // two steps and leaves m_nLastX 2 pixels short of x.
    while (std::abs(x - m_nLastX) >= kPixelsPerStep) {
        const bool bUp = x > m_nLastX;
        m_nLastX += bUp ? kPixelsPerStep : -kPixelsPerStep;
        emit Edited({bUp ? ESpinAction::LineUp : ESpinAction::LineDown, 0, true});
    }
}

void CScrubLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a drag only if one had started.
    if (std::exchange(m_bScrubbing, false))
        emit ScrubEnded();
    QLabel::mouseReleaseEvent(event);
}
