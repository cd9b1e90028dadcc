/*
 * Lays out the seed distribution dialog on the shared shape editor, with each control placed in
 * dialog units under its numeric id. The canvas edits m_shapeCopy, a copy owned by the dialog, and
 * never the object's shapes directly. OnInitDialog fills that copy from the shapes kept with the
 * object, and OnImport appends the outlines of a picture's area. OnSpray scatters the object's
 * seeds into the shapes, and OnValidOk writes the shapes back to the object. The seed number and
 * the sprayed positions act on the object at once, while the shapes reach it only through OK.
 */
#include "editors/SeedDistributionDlg.h"

#include "editors/DistributionImport.h"
#include "editors/DistributionKeep.h"
#include "editors/ShapeCanvas.h"
#include "model/TxObject.h"
#include "model/ValueLimits.h"
#include "toolkit/SpinBar.h"
#include "toolkit/UserPrompts.h"
#include "toolkit/ValueField.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <ctime>

// The spray generator's default seed is the current time in whole seconds. A test can replace
// m_sprayGeneratorSeed with its own function.
CSeedDistributionDlg::CSeedDistributionDlg(CUserPrompts& prompts)
    : CShapeEditorDlg(prompts, "Set seed distribution Dialog", 349, 219,
                      // The load filter's spelling is the program's own.
                      {".sdf", "Seed distribution files (*.sdf)", "Seed distrubition files (*.sdf)"}),
      m_sprayGeneratorSeed([] { return static_cast<std::uint32_t>(std::time(nullptr)); })
{
    AddButton(1, "OK", 118, 198, 50, 14, true);
    AddButton(2, "Cancel", 181, 198, 50, 14);
    AddCanvas(1037, 7, 7, 335, 146);
    AddModeBox(1038, "Rectangle", CShapeCanvas::ModeRectangle, 7, 158, 47, 10);
    AddModeBox(1039, "Ellipse", CShapeCanvas::ModeEllipse, 58, 158, 39, 10);
    AddModeBox(1040, "Polygon", CShapeCanvas::ModePolygon, 101, 158, 40, 10);
    AddModeBox(1041, "N-Polygon", CShapeCanvas::ModeNPolygon, 7, 177, 47, 10);
    AddModeBox(1042, "Star", CShapeCanvas::ModeStar, 58, 177, 28, 10);
    AddModeBox(1043, "Square", CShapeCanvas::ModeSquare, 101, 177, 36, 10);
    AddShapeButtons({292, 156, 50, 14}, {292, 175, 50, 14}, {239, 156, 50, 14});
    AddModeBox(1044, "Delete", CShapeCanvas::ModeDelete, 146, 177, 36, 10);
    AddModeBox(1045, "Text", CShapeCanvas::ModeText, 146, 158, 28, 10);
    // Beyond the original template: shapes, words and pictures' outlines are moved.
    AddModeBox(kMoveId, "Move", CShapeCanvas::ModeMove, 75, 200, 36, 10);
    QPushButton* spray = AddButton(1046, "Spray seed", 186, 156, 50, 14);
    // Beyond the original template: a word placed on a point, such as a logo's middle.
    QCheckBox* centre = AddCheckBox(kCentreTextsId, "Centre texts", 239, 200, 60, 10);
    centre->setToolTip("A new text is centred on the point clicked, instead of hanging from it");
    // The checkbox only sets a flag on the canvas; the dialog keeps no copy of its state.
    connect(centre, &QCheckBox::toggled, this, [this](bool bOn) { Canvas()->m_bCentreTexts = bOn; });
    QPushButton* import = AddButton(kImportId, "Picture or SVG...", 7, 198, 64, 14);
    import->setToolTip("Add the opaque area of a picture, or the filled paths of an SVG drawing, as shapes");
    AddLabel("Seed number", 186, 178, 45, 8);
    // Edits from the field and from its spin arrows both go through OnSeedNumber, which applies
    // them within ValueLimits::kSeedNumber.
    m_pSeedNumber = AddSpinValue(1047, 1048, "Seed number", {239, 178, 28, 8}, {268, 174, 10, 15}, ValueLimits::kSeedNumber,
                                 [this](const CValueEdit& edit) { OnSeedNumber(edit); });

    connect(spray, &QPushButton::clicked, this, &CSeedDistributionDlg::OnSpray);
    connect(import, &QPushButton::clicked, this, &CSeedDistributionDlg::OnImport);
}

void CSeedDistributionDlg::OnInitDialog()
{
    CShapeEditorDlg::OnInitDialog();
    // Ellipse becomes the starting mode before UpdateControls runs, so the mode boxes show it
    // checked.
    m_nMode = CShapeCanvas::ModeEllipse;
    UpdateControls();
    // The shapes the object keeps, or the starting circle.
    m_shapeCopy = m_pObject ? KeptDistribution(*m_pObject).value_or(CTxShape()) : CTxShape();
    // The canvas is given the object so that it can draw the object's seeds over the shapes.
    Canvas()->m_pObject = m_pObject;
    Canvas()->m_bShowSeeds = true;
    // This comes last, once m_shapeCopy holds its final value; the canvas keeps a pointer to this
    // member.
    SetEditedShape(&m_shapeCopy);
}

void CSeedDistributionDlg::OnValidOk()
{
    // The shapes are written only here, on OK, so Cancel leaves the previously kept text as it
    // was.
    if (m_pObject)
        KeepDistribution(*m_pObject, m_shapeCopy, m_prompts);
}

void CSeedDistributionDlg::UpdateControls()
{
    UpdateModeBoxes();
    if (m_pObject)
        m_pSeedNumber->ShowValue(m_pObject->m_nSeedNumber);
}

void CSeedDistributionDlg::OnSeedNumber(const CValueEdit& edit)
{
    // The count only: the positions stay until the next spray.
    if (m_pObject)
        ApplyValueEdit(m_pObject->m_nSeedNumber, edit, ValueLimits::kSeedNumber);
    // Shows the value as it was stored after the limits were applied.
    UpdateControls();
}

void CSeedDistributionDlg::OnImport()
{
    const auto path = m_prompts.ChooseOpenPath(DistributionImportFilter());
    if (!path)
        return;
    // The canvas's current size in pixels is passed, so the picture is fitted into the area the
    // user sees.
    const auto polygons = ImportDistributionArea(*path, Canvas()->width(), Canvas()->height(), m_prompts);
    if (!polygons)
        return;
    // The picture takes the place of the starting circle; beside shapes of the user's own
    // it is added.
    if (m_shapeCopy == CTxShape())
        m_shapeCopy.RemoveAllElements();
    for (const CTxShapePolygon& polygon : *polygons)
        m_shapeCopy.AddPolygon(polygon);
    // The redraw shows the new polygons, and ValueEdited tells the dialog's listeners that the
    // shape changed.
    Canvas()->RedrawCanvas();
    emit ValueEdited();
}

void CSeedDistributionDlg::OnSpray()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each spray asks m_sprayGeneratorSeed for a fresh seed for the generator.
    Canvas()->SpraySeeds(m_sprayGeneratorSeed());
    Canvas()->RedrawCanvas();
    QApplication::restoreOverrideCursor();
    // ValueEdited is emitted after the redraw, once the object holds the new positions.
    emit ValueEdited();
}
