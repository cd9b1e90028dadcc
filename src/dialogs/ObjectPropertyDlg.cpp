/*
 * Edits one CTxObject's integer members in place, each addressed through a pointer to member.
 * AddValue creates a spin field and bar and records the member-and-field pair in m_values. An edit
 * goes through OnEdit, which clamps the value with LimitOf's limits and then calls UpdateControls
 * to redisplay every value and redraw the indicator. Preset buttons write fixed values directly
 * and emit ValueEdited. While m_pObject is null, every handler does nothing.
 */
#include "dialogs/ObjectPropertyDlg.h"

#include "dialogs/ExplodeIndicator.h"
#include "model/TalvexDoc.h"
#include "model/ValueLimits.h"
#include "toolkit/SpinBar.h"
#include "toolkit/ValueField.h"

#include <QLabel>
#include <QPushButton>

// A button that sets a value.
struct CObjectPropertyDlg::CPreset
{
    int id;
    const char* text;
    int x, y, w;
    // The value written to the member when the button is clicked.
    std::int32_t value;
};

namespace {

using CPreset = CObjectPropertyDlg::CPreset;

// The values follow the indicator's convention: 0 points right, 90 up, 180 left and 270 down.
const CPreset kDirectionPresets[] = {
    {1069, "Up", 34, 106, 23, 90},
    {1071, "Left", 7, 121, 23, 180},
    {1072, "Right", 60, 121, 23, 0},
    {1070, "Down", 34, 137, 23, 270},
};

// "360" sets 359: a full circle would show no direction.
const CPreset kRangePresets[] = {
    {1073, "5", 8, 195, 15, 5},       {1074, "15", 24, 195, 15, 15},   {1075, "30", 40, 195, 15, 30},
    {1076, "45", 56, 195, 15, 45},    {1077, "60", 72, 195, 15, 60},   {1078, "90", 96, 195, 15, 90},
    {1079, "120", 112, 195, 15, 120}, {1080, "180", 128, 195, 15, 180}, {1081, "270", 144, 195, 15, 270},
    {1082, "360", 160, 195, 15, 359},
};

} // namespace

CObjectPropertyDlg::CObjectPropertyDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Object Property Dialog", 205, 237)
{
    AddButton(1, "OK", 47, 216, 50, 14, true);
    AddButton(2, "Cancel", 100, 216, 50, 14);
    AddGroupBox("Object motion parameter", 7, 7, 191, 65);
    // The order of the AddValue calls is also the order of m_values.
    AddValue(&CTxObject::m_nGravity, 1000, 1010, "Gravity", {52, 23, 26, 8}, {78, 19, 10, 15});
    AddLabel("Gravity", 16, 23, 29, 8);
    AddValue(&CTxObject::m_nWind, 1001, 1011, "Wind", {52, 39, 26, 8}, {78, 36, 10, 15});
    AddLabel("Wind", 16, 39, 17, 8);
    AddValue(&CTxObject::m_nExplode, 1002, 1012, "Explode", {52, 55, 26, 8}, {78, 52, 10, 15});
    AddLabel("Explode", 16, 55, 29, 8);
    AddValue(&CTxObject::m_nStartFrame, 1052, 1016, "Start frame", {162, 23, 24, 8}, {186, 20, 10, 15});
    AddLabel("Start frame", 102, 23, 45, 8);
    AddValue(&CTxObject::m_nSpringExplode, 1054, 1017, "Spring explode", {162, 39, 24, 8}, {186, 36, 10, 15});
    AddLabel("Spring explode", 102, 39, 57, 8);

    AddGroupBox("Explode direction parameter", 7, 78, 191, 137);
    AddLabel("Explode direction", 8, 94, 69, 8);
    AddPresets(kDirectionPresets, &CTxObject::m_nExplodeDirection);
    AddValue(&CTxObject::m_nExplodeDirection, 1005, 1008, "Explode direction", {34, 124, 23, 8}, {84, 121, 10, 15});
    // Tab walks the cross as the template orders it: Up, Left, the field, Right, Down.
    const auto control = [this](const char* name) { return findChild<QWidget*>(name); };
    setTabOrder(control("button1071"), control("field1005"));
    setTabOrder(control("field1005"), control("button1072"));
    setTabOrder(control("button1072"), control("button1070"));
    AddLabel("Explode range", 8, 159, 53, 8);
    AddValue(&CTxObject::m_nExplodeRange, 1006, 1009, "Explode range", {7, 173, 25, 8}, {32, 169, 10, 16});
    AddPresets(kRangePresets, &CTxObject::m_nExplodeRange);
    // The indicator is a child of the dialog and is drawn from the object in UpdateControls.
    m_pIndicator = new CExplodeIndicator(this);
    m_pIndicator->setObjectName("indicator1007");
    Place(m_pIndicator, 96, 92, 100, 100);
}

template <std::size_t N>
void CObjectPropertyDlg::AddPresets(const CPreset (&presets)[N], std::int32_t CTxObject::*field)
{
    for (const CPreset& preset : presets) {
        // The member and the value are captured by copy, so each button writes its own preset.
        connect(AddButton(preset.id, preset.text, preset.x, preset.y, preset.w, 14), &QPushButton::clicked, this,
                [this, field, value = preset.value] { SetPreset(field, value); });
    }
}

void CObjectPropertyDlg::AddValue(std::int32_t CTxObject::*field, int fieldId, int barId, const QString& label,
                                  QRect fieldRect, QRect barRect)
{
    // The spin control gets start-frame limits for the longest movie ValueLimits allows. OnEdit
    // applies the document's actual length.
    CValueField* pField =
        AddSpinValue(fieldId, barId, label, fieldRect, barRect, LimitOf(field, ValueLimits::kMovieLength.hi),
                     [this, field](const CValueEdit& edit) { OnEdit(field, edit); });
    m_values.push_back({field, pField});
}

// Any member not listed falls through to the explode range limits.
CValueLimit CObjectPropertyDlg::LimitOf(std::int32_t CTxObject::*field, std::int32_t movieLength)
{
    using namespace ValueLimits;
    if (field == &CTxObject::m_nGravity)
        return kGravity;
    if (field == &CTxObject::m_nWind)
        return kWind;
    if (field == &CTxObject::m_nExplode)
        return kExplode;
    if (field == &CTxObject::m_nStartFrame)
        return StartFrame(movieLength);
    if (field == &CTxObject::m_nSpringExplode)
        return kSpringExplode;
    if (field == &CTxObject::m_nExplodeDirection)
        return kExplodeDirection;
    return kExplodeRange;
}

void CObjectPropertyDlg::OnInitDialog()
{
    // The base class runs first, and the object's values are then shown over the new controls.
    CTxDialog::OnInitDialog();
    if (m_pObject)
        UpdateControls();
}

void CObjectPropertyDlg::UpdateControls()
{
    if (!m_pObject)
        return;
    for (const CValue& value : m_values)
        value.pField->ShowValue(m_pObject->*value.field);
    m_pIndicator->m_nDirection = m_pObject->m_nExplodeDirection;
    m_pIndicator->m_nRange = m_pObject->m_nExplodeRange;
    m_pIndicator->Redraw();
}

void CObjectPropertyDlg::OnEdit(std::int32_t CTxObject::*field, const CValueEdit& edit)
{
    if (!m_pObject)
        return;
    // Without a document, the start frame is limited as if the movie had length 0.
    ApplyValueEdit(m_pObject->*field, edit, LimitOf(field, m_pDoc ? m_pDoc->m_nLength : 0));
    // Page clicks and thumb drags change nothing, but refresh all the same.
    UpdateControls();
}

void CObjectPropertyDlg::SetPreset(std::int32_t CTxObject::*field, std::int32_t value)
{
    if (!m_pObject)
        return;
    // A preset is written as it is, without LimitOf's clamping.
    m_pObject->*field = value;
    UpdateControls();
    // Only presets emit ValueEdited. Edits made in the fields do not.
    emit ValueEdited();
}
