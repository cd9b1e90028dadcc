#pragma once

#include "model/ValueLimits.h"

#include <QElapsedTimer>
#include <QScrollBar>

// What the user did to a value: a spin bar action, an arrow key or wheel step on its
// field (as the bar's arrows), or a number typed into the field.
enum class ESpinAction
{
    LineUp,   // the up arrow
    LineDown, // the down arrow
    Page,     // a click beside the thumb
    Thumb,    // a drag of the thumb
    Typed,    // a number committed in the field
};

struct CValueEdit
{
    ESpinAction action;
    std::int64_t typed = 0; // for Typed
    bool bRun = false;      // one of a run (wheel notches, a held key, a scrub) that undo takes as one step
    bool bRunStart = false; // the first of a run that begins here (a key pressed, not repeated)
    bool bRepeat = false;   // a held key's repeat: the run goes on, however long the repeat took
};

// A short vertical scroll bar beside a value field. It holds no value of its own: it
// reports each action, and the dialog changes the value. An arrow held down steps
// faster after a while.
class CSpinBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CSpinBar(QWidget* parent = nullptr);

    // Arrow steps for one repeat of an arrow held for `heldMs`.
    static int StepsPerRepeat(qint64 heldMs);

signals:
    void Spun(ESpinAction action);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnAction(int action);

    QElapsedTimer m_held; // since the press that holds an arrow down
};

// One arrow step of a value within the limit: the up arrow adds 1 below hi, the down
// arrow subtracts 1 above lo. A value outside the range only moves towards it. Returns
// whether the value changed.
template <typename T> bool SpinStep(T& value, ESpinAction action, CValueLimit limit)
{
    if (action == ESpinAction::LineUp && value < limit.hi) {
        ++value;
        return true;
    }
    if (action == ESpinAction::LineDown && value > limit.lo) {
        --value;
        return true;
    }
    return false;
}

// An arrow step, or a typed number held within the same limit.
template <typename T> bool ApplyValueEdit(T& value, const CValueEdit& edit, CValueLimit limit)
{
    if (edit.action != ESpinAction::Typed)
        return SpinStep(value, edit.action, limit);
    const T typed = limit.Clamp<T>(edit.typed);
    const bool bChanged = typed != value;
    value = typed;
    return bChanged;
}
