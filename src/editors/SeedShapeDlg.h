#pragma once

#include "editors/ShapeEditorDlg.h"

class CImagePreview;
class CTxObject;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Set seed shape dialog": the object's seeds drawn with its vector seed shape, edited on
// the canvas, or with a raster picture from a colour picture and an alpha mask. Every
// change acts on the object at once; OK also builds the raster seed pixels.
class CSeedShapeDlg : public CShapeEditorDlg
{
public:
    explicit CSeedShapeDlg(CUserPrompts& prompts);

    CTxObject* m_pObject = nullptr;

protected:
    void OnInitDialog() override;
    void OnValidOk() override;
    // The mode boxes, and both previews repainted.
    void UpdateControls() override;

private:
    // Enables the vector or the raster side after m_bVectorSeed.
    void UpdateShapeTypeControls();
    void OnShapeType(bool bVector);
    void OnSizeSelected(int index);
    void OnLoadColorImage();
    void OnLoadAlphaImage();

    QRadioButton* m_pVector;
    QRadioButton* m_pRaster;
    QComboBox* m_pSizeList;
    QPushButton* m_pLoadColor;
    QPushButton* m_pLoadAlpha;
    std::vector<QWidget*> m_vectorSide;
    CImagePreview* m_pColorPreview;
    CImagePreview* m_pAlphaPreview;
};
