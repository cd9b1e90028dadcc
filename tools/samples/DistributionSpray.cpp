/*
 * Runs the seed distribution's spray outside the editor. A canvas the size of the dialog's sprays
 * the object's seeds into the given shapes. The picture variant first saves the image as a PNG in
 * a temporary folder and imports its area as polygons at the canvas size. Both use a prompts
 * object with nobody to answer.
 */
#include "DistributionSpray.h"

#include "editors/DistributionImport.h"
#include "editors/ShapeCanvas.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The seed distribution dialog's canvas.
constexpr int kCanvasWidth = 562, kCanvasHeight = 242;

// No one to ask: notices go to the error stream, questions are declined.
class CGeneratorPrompts : public CUserPrompts
{
public:
    // Notices go to stderr. Questions get Cancel, false or no value, and dialogs end as rejected.
    void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void Tell(const QString&) override {}
    EAnswer AskYesNoCancel(const QString&) override { return EAnswer::Cancel; }
    bool AskYesNo(const QString&) override { return false; }
    std::optional<QString> ChooseOpenPath(const QString&) override { return std::nullopt; }
    std::optional<QString> ChooseSavePath(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ChooseFolder(const QString&) override { return std::nullopt; }
    void PopupMenu(QMenu&, const QPoint&) override {}
    std::optional<QColor> ChooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> ChooseFont() override { return std::nullopt; }
    int RunDialog(QDialog&) override { return QDialog::Rejected; }
    std::unique_ptr<CProgressReport> BeginProgress(const QString&) override { return nullptr; }
};

} // namespace

bool SprayLikeTheEditor(CTxObject& object, CTxShape& shapes, std::uint32_t generatorSeed)
{
    CGeneratorPrompts prompts;
    CShapeCanvas canvas(prompts);
    // The geometry is set before drawing and spraying, so both work on the dialog's canvas size.
    canvas.setGeometry(0, 0, kCanvasWidth, kCanvasHeight);
    // The canvas holds pointers to the caller's shapes and object, which must outlive the spray.
    canvas.m_pShape = &shapes;
    canvas.m_pObject = &object;
    canvas.m_bShowSeeds = true;
    canvas.RedrawCanvas();
    return canvas.SpraySeeds(generatorSeed);
}

bool SprayIntoPicture(CTxObject& object, const QImage& picture, std::uint32_t generatorSeed)
{
    CGeneratorPrompts prompts;
    // The temporary folder and its picture are removed when the function returns, after the import
    // has read them.
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    // QImage picks the format from the .png suffix. A failed write ends the spray with false.
    if (!picture.save(path))
        return false;
    const auto polygons = ImportDistributionArea(path, kCanvasWidth, kCanvasHeight, prompts);
    // No polygons means the import failed, which also returns false.
    if (!polygons)
        return false;
    CTxShape shapes;
    // Emptied first, so the shapes hold only the imported polygons.
    shapes.RemoveAllElements();
    for (const CTxShapePolygon& polygon : *polygons)
        shapes.AddPolygon(polygon);
    return SprayLikeTheEditor(object, shapes, generatorSeed);
}
