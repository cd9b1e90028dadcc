/*
 * Builds the parts that both shape editors share: one canvas, a set of mode check boxes, and Save,
 * Load and Clear buttons, all working on a single shape that the dialog reaches only through a
 * pointer. Clicking a mode box records its mode and calls UpdateControls. By default that checks
 * this box alone and passes the mode to the canvas. SetEditedShape needs AddCanvas to have run
 * first, because it uses m_pCanvas. Canvas edits, loads and clears all emit ValueEdited.
 */
#include "editors/ShapeEditorDlg.h"

#include "editors/ShapeCanvas.h"
#include "model/DocumentFile.h"
#include "toolkit/SavePath.h"
#include "toolkit/UserPrompts.h"

#include <QCheckBox>
#include <QPushButton>

CShapeEditorDlg::CShapeEditorDlg(CUserPrompts& prompts, const QString& caption, int width, int height,
                                 CShapeFileKind files)
    : CTxDialog(prompts, caption, width, height), m_files(std::move(files))
{
}

void CShapeEditorDlg::AddCanvas(int id, int x, int y, int w, int h)
{
    // The dialog is the canvas's Qt parent, so the canvas is deleted along with the dialog.
    m_pCanvas = new CShapeCanvas(m_prompts, this);
    m_pCanvas->setObjectName(QString("canvas%1").arg(id));
    Place(m_pCanvas, x, y, w, h);
}

QCheckBox* CShapeEditorDlg::AddModeBox(int id, const QString& text, int mode, int x, int y, int w, int h)
{
    QCheckBox* box = AddCheckBox(id, text, x, y, w, h);
    // m_modeBoxes and m_boxModes are parallel: index i pairs a box with its mode, and
    // UpdateModeBoxes reads both at the same index.
    m_modeBoxes.push_back(box);
    m_boxModes.push_back(mode);
    // The mode is captured by value, so each box always selects the mode it was created with.
    connect(box, &QCheckBox::clicked, this, [this, mode] {
        m_nMode = mode;
        UpdateControls();
    });
    return box;
}

void CShapeEditorDlg::AddShapeButtons(QRect save, QRect load, QRect clear)
{
    connect(AddButton(1033, "Save shape", save.x(), save.y(), save.width(), save.height()), &QPushButton::clicked, this,
            &CShapeEditorDlg::OnSaveShape);
    connect(AddButton(1034, "Load shape", load.x(), load.y(), load.width(), load.height()), &QPushButton::clicked, this,
            &CShapeEditorDlg::OnLoadShape);
    connect(AddButton(1035, "Clear all", clear.x(), clear.y(), clear.width(), clear.height()), &QPushButton::clicked,
            this, &CShapeEditorDlg::OnClearAll);
}

void CShapeEditorDlg::SetEditedShape(CTxShape* shape)
{
    // Every change on the canvas shows on the stage at once.
    m_pCanvas->m_onEdited = [this] { emit ValueEdited(); };
    // The dialog and the canvas get the same pointer, so the file buttons act on the shape the
    // canvas draws.
    m_pShape = shape;
    m_pCanvas->m_pShape = shape;
    m_pCanvas->RedrawCanvas();
}

void CShapeEditorDlg::UpdateModeBoxes()
{
    for (std::size_t i = 0; i < m_modeBoxes.size(); ++i)
        m_modeBoxes[i]->setChecked(m_boxModes[i] == m_nMode);
    // This is the only place where the canvas's mode follows the dialog's.
    m_pCanvas->m_nMode = m_nMode;
}

QString CShapeEditorDlg::WithExtension(const QString& path) const
{
    // With ".ssf", "tree" becomes "tree.ssf", but "tree.SSF" becomes "tree.SSF.ssf".
    return path.endsWith(m_files.extension, Qt::CaseSensitive) ? path : path + m_files.extension;
}

void CShapeEditorDlg::OnSaveShape()
{
    // As the name is looked for when loading: in the case of the extension.
    if (const auto chosen = ChooseSavePathWithExtension(m_prompts, m_files.saveFilter, QString(), m_files.extension,
                                                        Qt::CaseSensitive)) {
        const QString& path = *chosen;
        // With no shape set, a chosen path is accepted and nothing is written or reported.
        if (m_pShape && !SaveShapeFile(*m_pShape, path.toStdString()))
            m_prompts.Notify(("Cannot save seed shape file:\n " + path).toStdString());
    }
    m_pCanvas->RedrawCanvas();
}

void CShapeEditorDlg::OnLoadShape()
{
    if (const auto chosen = m_prompts.ChooseOpenPath(m_files.loadFilter)) {
        // An opened name gets the extension too, so "tree" loads "tree.ssf".
        const QString path = WithExtension(*chosen);
        // A wrong magic or a malformed file reports itself and leaves the shape as it was.
        if (m_pShape && LoadShapeFile(*m_pShape, path.toStdString(), m_prompts) == ELoadResult::CannotOpen)
            m_prompts.Notify(("Cannot load seed shape file:\n " + path).toStdString());
        // This is emitted after any chosen path, even when nothing was loaded.
        emit ValueEdited();
    }
    m_pCanvas->RedrawCanvas();
}

void CShapeEditorDlg::OnClearAll()
{
    // A refused or shapeless clear returns before redrawing or emitting.
    if (!m_pShape || !m_prompts.AskYesNo("Really want to erase all shape elements?"))
        return;
    m_pShape->RemoveAllElements();
    m_pCanvas->RedrawCanvas();
    emit ValueEdited();
}
