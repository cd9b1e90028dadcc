/*
 * Lays out the seed shape dialog, which edits the object's own seed shape in place and not a copy.
 * The vector side has the mode boxes, the shape buttons and a canvas bound to m_seedShape. The
 * raster side has the size list, the colour and alpha loaders, and their previews. The two radio
 * buttons write m_bVectorSeed, and UpdateShapeTypeControls enables one side and disables the
 * other, with m_vectorSide, gathered in the constructor, as its list of vector controls. Loading a
 * picture replaces the object's shared holders instead of changing them, and OK has the object
 * build its raster seed pixels from the chosen size and pictures.
 */
#include "editors/SeedShapeDlg.h"

#include "editors/ImageFile.h"
#include "editors/ImagePreview.h"
#include "editors/ShapeCanvas.h"
#include "model/RasterImage.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The size list: entry i holds pictures of 2^(i + 1) pixels a side.
const char* const kSizes[] = {"2*2", "4*4", "8*8", "16*16", "32*32", "64*64", "128*128"};

// Shifting 2 left by the index gives the side length: entry 0 gives 2 and entry 6 gives 128, which
// matches the kSizes texts.
int SizeOfEntry(int index)
{
    return 2 << index;
}

} // namespace

CSeedShapeDlg::CSeedShapeDlg(CUserPrompts& prompts)
    : CShapeEditorDlg(prompts, "Set seed shape dialog", 309, 354,
                      {".ssf", "Seed shape files (*.ssf)", "Seed shape files (*.ssf)"})
{
    AddButton(1, "OK", 100, 333, 50, 14, true);
    AddButton(2, "Cancel", 163, 333, 50, 14);
    AddCanvas(1022, 7, 7, 295, 152);
    AddModeBox(1023, "Rectangle", CShapeCanvas::ModeRectangle, 13, 225, 52, 10);
    AddModeBox(1024, "Ellipse", CShapeCanvas::ModeEllipse, 70, 225, 44, 10);
    AddModeBox(1025, "Polygon", CShapeCanvas::ModePolygon, 13, 249, 44, 10);
    AddModeBox(1026, "N-Polygon", CShapeCanvas::ModeNPolygon, 13, 237, 52, 10);
    AddModeBox(1027, "Star", CShapeCanvas::ModeStar, 70, 237, 32, 10);
    AddModeBox(1028, "Square", CShapeCanvas::ModeSquare, 70, 248, 40, 10);
    AddShapeButtons({13, 291, 50, 14}, {13, 273, 50, 14}, {13, 308, 50, 14});
    AddModeBox(1036, "Delete", CShapeCanvas::ModeDelete, 13, 261, 40, 10);
    m_pLoadColor = AddButton(1055, "Load jpg image", 158, 234, 70, 14);
    m_pLoadAlpha = AddButton(1056, "Load alpha image", 158, 266, 70, 14);
    m_pColorPreview = new CImagePreview(this);
    m_pColorPreview->setObjectName("preview1057");
    m_pColorPreview->setAccessibleName("True color image");
    Place(m_pColorPreview, 232, 184, 64, 64);
    m_pAlphaPreview = new CImagePreview(this);
    m_pAlphaPreview->setObjectName("preview1058");
    m_pAlphaPreview->setAccessibleName("Alpha mask");
    Place(m_pAlphaPreview, 232, 260, 64, 64);
    m_pSizeList = AddComboBox(1059, "Select image size", 158, 184, 70, 14); // the list drops down below
    for (const char* size : kSizes)
        m_pSizeList->addItem(size);
    AddLabel("Select image size", 158, 174, 69, 10);
    AddLabel("True color image", 232, 174, 65, 8);
    AddLabel("Alpha mask", 232, 250, 41, 8);
    AddGroupBox("Set jpg/jpeg image as seed shape", 152, 163, 150, 166);
    AddGroupBox("Set vector graphic as seed shape", 7, 209, 139, 120);
    m_pVector = AddRadioButton(1060, "Vector seed shape", 14, 176, 80, 10);
    m_pRaster = AddRadioButton(1061, "Raster seed shape", 14, 187, 79, 10);
    AddGroupBox("Object shape type", 7, 163, 139, 38);

    // The vector side is the mode boxes, then the three shape buttons with ids 1033 to 1035 (found
    // by their "button" object names), then the canvas.
    m_vectorSide.assign(ModeBoxes().begin(), ModeBoxes().end());
    for (const int id : {1033, 1034, 1035})
        m_vectorSide.push_back(findChild<QPushButton*>(QString("button%1").arg(id)));
    m_vectorSide.push_back(Canvas());

    connect(m_pVector, &QRadioButton::clicked, this, [this] { OnShapeType(true); });
    connect(m_pRaster, &QRadioButton::clicked, this, [this] { OnShapeType(false); });
    connect(m_pSizeList, &QComboBox::activated, this, &CSeedShapeDlg::OnSizeSelected);
    connect(m_pLoadColor, &QPushButton::clicked, this, &CSeedShapeDlg::OnLoadColorImage);
    connect(m_pLoadAlpha, &QPushButton::clicked, this, &CSeedShapeDlg::OnLoadAlphaImage);
}

void CSeedShapeDlg::OnInitDialog()
{
    CShapeEditorDlg::OnInitDialog();
    // Without an object, nothing is bound and the controls keep their defaults.
    if (!m_pObject)
        return;
    m_nMode = CShapeCanvas::ModeEllipse;
    UpdateControls();
    // The canvas edits the object's seed shape directly, so drawing changes the object before OK.
    SetEditedShape(&m_pObject->m_seedShape);
    UpdateShapeTypeControls();
    // setChecked does not emit clicked, so setting the radio buttons here does not run OnShapeType
    // and does not emit ValueEdited while the dialog opens.
    m_pRaster->setChecked(m_pObject->m_bVectorSeed == 0);
    m_pVector->setChecked(m_pObject->m_bVectorSeed != 0);
    // A stored size with no entry in the list, for example 100, leaves entry at -1, and the combo
    // box then shows no selection.
    int entry = -1;
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) {
        if (SizeOfEntry(i) == m_pObject->m_nImageSize)
            entry = i;
    }
    m_pSizeList->setCurrentIndex(entry);
}

void CSeedShapeDlg::UpdateControls()
{
    UpdateModeBoxes();
    if (!m_pObject)
        return;
    // The previews get plain pointers to the holders. They must be pointed at the holders again
    // after a load replaces one, which is why both load handlers end here.
    m_pColorPreview->m_pImage = m_pObject->m_pColorImage.get();
    m_pAlphaPreview->m_pImage = m_pObject->m_pAlphaImage.get();
    // The alpha preview falls back to the colour picture's alpha when the object has no mask
    // picture.
    m_pAlphaPreview->m_pAlphaOf = m_pObject->m_pColorImage.get();
    m_pColorPreview->Redraw();
    m_pAlphaPreview->Redraw();
}

void CSeedShapeDlg::UpdateShapeTypeControls()
{
    const bool bVector = m_pObject->m_bVectorSeed != 0;
    for (QWidget* control : m_vectorSide)
        control->setEnabled(bVector);
    // The canvas is redrawn only when it becomes the enabled side.
    if (bVector)
        Canvas()->RedrawCanvas();
    // The raster controls take the opposite state, so exactly one side is enabled at a time.
    for (QWidget* control : std::initializer_list<QWidget*> {m_pLoadColor, m_pLoadAlpha, m_pColorPreview,
                                                             m_pAlphaPreview, m_pSizeList})
        control->setEnabled(!bVector);
}

void CSeedShapeDlg::OnShapeType(bool bVector)
{
    if (!m_pObject)
        return;
    m_pObject->m_bVectorSeed = bVector ? 1 : 0;
    UpdateShapeTypeControls();
    emit ValueEdited();
}

// activated passes the chosen row. The range check keeps SizeOfEntry to the rows of kSizes.
void CSeedShapeDlg::OnSizeSelected(int index)
{
    // The raster pixels are rebuilt by OK, not here.
    if (m_pObject && index >= 0 && index < static_cast<int>(std::size(kSizes)))
        m_pObject->m_nImageSize = SizeOfEntry(index);
}

void CSeedShapeDlg::OnLoadColorImage()
{
    if (!m_pObject)
        return;
    // Holders share their pictures with the undo history: a new picture replaces them.
    if (const auto path = m_prompts.ChooseOpenPath(ImageFileFilter())) {
        // A new holder is filled and swapped in only when the load succeeds. A failed or cancelled
        // load leaves the current holder, and the copy in the undo history, untouched.
        auto picture = std::make_shared<CRasterImage>();
        if (LoadRasterImage(*picture, *path, m_prompts))
            m_pObject->m_pColorImage = std::move(picture);
    }
    UpdateControls();
}

void CSeedShapeDlg::OnLoadAlphaImage()
{
    if (!m_pObject)
        return;
    // The mask is edited on a copy, so the shared holder is never changed in place.
    CRasterImage mask = *m_pObject->m_pAlphaImage;
    if (const auto path = m_prompts.ChooseOpenPath(ImageFileFilter()))
        LoadRasterImage(mask, *path, m_prompts);
    // Also when the file dialog was cancelled.
    mask.ConvertToGrey();
    // The object gets a new holder only when the mask actually changed; an unchanged mask keeps
    // its holder.
    if (!(mask == *m_pObject->m_pAlphaImage))
        m_pObject->m_pAlphaImage = std::make_shared<CRasterImage>(std::move(mask));
    UpdateControls();
}

void CSeedShapeDlg::OnValidOk()
{
    // The raster seed pixels are built only here, so size choices and loaded pictures reach them
    // only when the user presses OK.
    if (m_pObject)
        m_pObject->BuildImageBits();
}
