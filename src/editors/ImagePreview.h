#pragma once

#include "toolkit/SelfDrawnControl.h"

class CRasterImage;

// A picture holder's picture, stretched over the control with whole pixels.
class CImagePreview : public CSelfDrawnControl
{
public:
    explicit CImagePreview(QWidget* parent = nullptr) : CSelfDrawnControl(parent) {}

    const CRasterImage* m_pImage = nullptr; // not owned; nothing shown without it
    // An alpha mask's preview: without a mask, the seed takes the alpha of the colour
    // picture, which then shows here as grey levels.
    const CRasterImage* m_pAlphaOf = nullptr;

protected:
    void DrawPicture(QImage& picture) override;
};
