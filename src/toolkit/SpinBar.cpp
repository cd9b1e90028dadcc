#include "toolkit/SpinBar.h"

#include <QMouseEvent>

namespace {

// The bar rests in the middle of a range, so that both arrows and both page areas
// always respond.
constexpr int kRest = 50;

} // namespace

CSpinBar::CSpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setRange(0, 2 * kRest);
    setPageStep(10);
    setValue(kRest);
    connect(this, &QAbstractSlider::actionTriggered, this, &CSpinBar::OnAction);
}

int CSpinBar::StepsPerRepeat(qint64 heldMs)
{
    // About 20 repeats a second: 20 steps a second at first, 100 after a second, 400
    // after two.
    return heldMs < 1000 ? 1 : heldMs < 2000 ? 5 : 20;
}

void CSpinBar::mousePressEvent(QMouseEvent* event)
{
    m_held.start();
    QScrollBar::mousePressEvent(event);
}

void CSpinBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_held.invalidate();
    QScrollBar::mouseReleaseEvent(event);
}

void CSpinBar::OnAction(int action)
{
    // The scroll bar applies the action after this signal: keep it at rest.
    setSliderPosition(kRest);
    const int steps = m_held.isValid() ? StepsPerRepeat(m_held.elapsed()) : 1;
    switch (action) {
    case SliderSingleStepSub:
        for (int i = 0; i < steps; ++i)
            emit Spun(ESpinAction::LineUp);
        break;
    case SliderSingleStepAdd:
        for (int i = 0; i < steps; ++i)
            emit Spun(ESpinAction::LineDown);
        break;
    case SliderPageStepAdd:
    case SliderPageStepSub:
        emit Spun(ESpinAction::Page);
        break;
    case SliderMove:
        emit Spun(ESpinAction::Thumb);
        break;
    default:
        break;
    }
}
