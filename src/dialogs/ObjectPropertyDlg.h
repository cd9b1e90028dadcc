#pragma once

#include "toolkit/TxDialog.h"

#include <cstdint>
#include <vector>

class CExplodeIndicator;
class CTalvexDoc;
class CTxObject;
class CValueField;
struct CValueEdit;
struct CValueLimit;

// "Object Property Dialog": gravity, wind, explode, start frame, spring explode, explode
// direction and range of one object, each changed in place by its spin bar or typed into
// its field; presets for the direction and range.
class CObjectPropertyDlg : public CTxDialog
{
public:
    explicit CObjectPropertyDlg(CUserPrompts& prompts);

    CTxObject* m_pObject = nullptr;
    CTalvexDoc* m_pDoc = nullptr; // its movie length bounds the start frame

    // Shows every value of the object and redraws the indicator.
    void UpdateControls();

    struct CPreset;

protected:
    void OnInitDialog() override;

private:
    struct CValue
    {
        std::int32_t CTxObject::*field;
        CValueField* pField;
    };

    void AddValue(std::int32_t CTxObject::*field, int fieldId, int barId, const QString& label, QRect fieldRect,
                  QRect barRect);
    template <std::size_t N> void AddPresets(const CPreset (&presets)[N], std::int32_t CTxObject::*field);
    // The value's limits; the start frame's depend on the movie.
    static CValueLimit LimitOf(std::int32_t CTxObject::*field, std::int32_t movieLength);
    void OnEdit(std::int32_t CTxObject::*field, const CValueEdit& edit);
    void SetPreset(std::int32_t CTxObject::*field, std::int32_t value);

    std::vector<CValue> m_values;
    CExplodeIndicator* m_pIndicator;
};
