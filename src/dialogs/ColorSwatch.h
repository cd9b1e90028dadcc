/*
 * Paints its entire picture in the colour m_clr, so a new colour shows only once the picture is
 * drawn again.
 */
#pragma once

#include "toolkit/SelfDrawnControl.h"

#include <QColor>

// A control filled with one colour.
class CColorSwatch : public CSelfDrawnControl
{
public:
    explicit CColorSwatch(QWidget* parent = nullptr) : CSelfDrawnControl(parent) {}

    QColor m_clr = Qt::black;

protected:
    void DrawPicture(QImage& picture) override { picture.fill(m_clr); }
};
