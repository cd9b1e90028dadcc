#pragma once

#include "toolkit/TxDialog.h"

#include <vector>

class CShapeCanvas;
class CTxShape;
class QCheckBox;

// What the two shape editors share: the canvas, the mode check boxes kept mutually
// exclusive, and "Save shape", "Load shape" and "Clear all" on the edited shape.
class CShapeEditorDlg : public CTxDialog
{
public:
    CShapeCanvas* Canvas() const { return m_pCanvas; }
    int m_nMode = 0; // the canvas's drawing mode; Ellipse when the dialog opens

protected:
    // The shape files of an editor: their extension and the file dialog filters.
    struct CShapeFileKind
    {
        QString extension; // ".ssf"
        QString saveFilter;
        QString loadFilter;
    };

    CShapeEditorDlg(CUserPrompts& prompts, const QString& caption, int width, int height, CShapeFileKind files);

    void AddCanvas(int id, int x, int y, int w, int h);
    QCheckBox* AddModeBox(int id, const QString& text, int mode, int x, int y, int w, int h);
    void AddShapeButtons(QRect save, QRect load, QRect clear);

    // The shape the canvas edits; the editor sets it when it opens.
    void SetEditedShape(CTxShape* shape);
    // Checks the box of m_nMode alone and hands the mode to the canvas.
    void UpdateModeBoxes();
    // Runs after every mode change; editors show more there.
    virtual void UpdateControls() { UpdateModeBoxes(); }

    const std::vector<QCheckBox*>& ModeBoxes() const { return m_modeBoxes; }

private:
    void OnSaveShape();
    void OnLoadShape();
    void OnClearAll();
    // The chosen name with the extension, unless it ends exactly in it already.
    QString WithExtension(const QString& path) const;

    CShapeFileKind m_files;
    CShapeCanvas* m_pCanvas = nullptr;
    CTxShape* m_pShape = nullptr;
    std::vector<QCheckBox*> m_modeBoxes;
    std::vector<int> m_boxModes;
};
