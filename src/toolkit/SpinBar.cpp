#include "SpinBar.h"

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

void CSpinBar::OnAction(int action)
{
    // The scroll bar applies the action after this signal: keep it at rest.
    setSliderPosition(kRest);
    switch (action) {
    case SliderSingleStepSub:
        emit Spun(ESpinAction::LineUp);
        break;
    case SliderSingleStepAdd:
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
