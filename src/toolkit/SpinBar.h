#pragma once

#include <QScrollBar>

// What the user did on a spin bar.
enum class ESpinAction
{
    LineUp,   // the up arrow
    LineDown, // the down arrow
    Page,     // a click beside the thumb
    Thumb,    // a drag of the thumb
};

// A short vertical scroll bar beside a value field. It holds no value of its own: it
// reports each action, and the dialog changes the value.
class CSpinBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CSpinBar(QWidget* parent = nullptr);

signals:
    void Spun(ESpinAction action);

private:
    void OnAction(int action);
};

// One arrow step of a value within lo..hi: the up arrow adds 1 below hi, the down arrow
// subtracts 1 above lo. A value outside the range only moves towards it. Returns whether
// the value changed.
template <typename T> bool SpinStep(T& value, ESpinAction action, T lo, T hi)
{
    if (action == ESpinAction::LineUp && value < hi) {
        ++value;
        return true;
    }
    if (action == ESpinAction::LineDown && value > lo) {
        --value;
        return true;
    }
    return false;
}
