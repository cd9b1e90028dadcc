#pragma once

#include "editors/ShapeEditorDlg.h"
#include "model/TxShape.h"

#include <cstdint>
#include <functional>

class CTxObject;
class CValueField;
struct CValueEdit;

// "Set seed distribution Dialog": the user draws distribution shapes of the dialog's own
// and sprays the object's seeds into them; the seed number and the sprayed positions
// change the object at once, and OK keeps the shapes with it for the next opening.
class CSeedDistributionDlg : public CShapeEditorDlg
{
public:
    static constexpr int kImportId = 1050;
    static constexpr int kCentreTextsId = 1051;
    static constexpr int kMoveId = 1052;
    explicit CSeedDistributionDlg(CUserPrompts& prompts);

    CTxObject* m_pObject = nullptr;
    // The distribution shapes: those the object keeps, or the starting circle.
    CTxShape m_shapeCopy;
    // Seeds the spray's generator; the clock in whole seconds, unless a test sets it.
    std::function<std::uint32_t()> m_sprayGeneratorSeed;

protected:
    void OnInitDialog() override;
    // OK keeps the shapes with the object.
    void OnValidOk() override;
    // The mode boxes and the seed number.
    void UpdateControls() override;

private:
    void OnSeedNumber(const CValueEdit& edit);
    void OnSpray();
    // Adds the area of a picture or an SVG drawing as polygons.
    void OnImport();

    CValueField* m_pSeedNumber;
};
