#pragma once

#include "toolkit/SpinBar.h"

#include <QLineEdit>

// The number field beside a spin bar. Typed numbers count once Enter is pressed or the
// field is left; the Up and Down keys and the mouse wheel step it as the bar's arrows
// do. It holds no value of its own: it reports each edit, and the dialog changes the
// value within its limits and shows what was stored. The document's undo and redo keys
// reach the document; with typing not yet committed they drop the typing first.
class CValueField : public QLineEdit
{
    Q_OBJECT

public:
    explicit CValueField(QWidget* parent = nullptr);

    // Shows the stored value (unless the user is typing in the field).
    void ShowValue(std::int64_t value);
    // Shows no value, dropping what was typed: there is nothing to edit.
    void ShowNothing();
    // Only a focused field takes the wheel (in a scrolling panel, the wheel scrolls).
    void SetWheelNeedsFocus(bool bNeedsFocus) { m_bWheelNeedsFocus = bNeedsFocus; }
    // Layouts give the field room for the widest value of the limit.
    void SetWidestValue(CValueLimit limit);
    // Reports a typed number that differs from the value shown; shows the value again
    // for text that is no number.
    void Commit();

signals:
    void Edited(const CValueEdit& edit);
    // After Enter committed what was typed.
    void EnterPressed();

protected:
    // Space is no number: a field not being typed into lets the window's Space (play) run.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_shown;
    int m_nWheelAngle = 0; // eighths of a degree not yet stepped
    bool m_bWheelNeedsFocus = false;
};
