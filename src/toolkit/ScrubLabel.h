#pragma once

#include "toolkit/SpinBar.h"

#include <QLabel>

// A value's label that scrubs the value: dragging it to the right steps the value up,
// to the left down, one step every few pixels. A drag is one run of edits.
class CScrubLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kPixelsPerStep = 4;

    explicit CScrubLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void ScrubStarted();
    void ScrubEnded();
    void Edited(const CValueEdit& edit);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bScrubbing = false;
    int m_nLastX = 0; // where the last whole step was taken
};
