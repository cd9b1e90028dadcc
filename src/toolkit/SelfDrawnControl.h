#pragma once

#include <QFrame>
#include <QImage>

// A control with a sunken 1-pixel edge that draws itself: into an off-screen picture of
// its interior, 32-bit RGB so that colours hold exactly, then onto the screen in one step,
// so that repeated redraws do not flicker.
class CSelfDrawnControl : public QFrame
{
public:
    explicit CSelfDrawnControl(QWidget* parent = nullptr);

    // Draws the picture anew and shows it at once.
    void Redraw();
    // The picture as last drawn: the interior, top-left pixel at (0, 0).
    const QImage& Picture() const { return m_picture; }

protected:
    // Draws into the picture, which has the interior's size; width() and height() give
    // the outer size, edge included.
    virtual void DrawPicture(QImage& picture) = 0;

    void paintEvent(QPaintEvent* event) override;
    // A new size draws a new picture at once: the picture always has the control's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawIntoPicture();

    QImage m_picture;
};
