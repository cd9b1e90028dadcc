#pragma once

#include "toolkit/SelfDrawnControl.h"

// The explode direction and range as a white pie sector over cross-hairs: 0 degrees
// points right, 90 up, and the sector opens counter-clockwise from D - R/2 to D + R/2.
class CExplodeIndicator : public CSelfDrawnControl
{
public:
    explicit CExplodeIndicator(QWidget* parent = nullptr);

    int m_nDirection = 0; // degrees
    int m_nRange = 0;     // degrees

protected:
    void DrawPicture(QImage& picture) override;
};
