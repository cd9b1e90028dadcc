/*
 * Edits one segment record in place: seed scale X and Y, alpha, frame count and colour. Every
 * change goes through Edit, which changes the record, refreshes every control from it in
 * UpdateControls, and emits ValueEdited so listeners can follow. The synchro check box only flips
 * m_bSynchroXY; ApplyScaleEdit then copies a changed scale to the other axis. A null m_pSegment
 * turns the edits into no-ops, though ValueEdited is still sent.
 */
#include "dialogs/SegmentPropertyDlg.h"

#include "dialogs/ColorSwatch.h"
#include "model/TxSegInfo.h"
#include "model/ValueLimits.h"
#include "toolkit/SpinBar.h"
#include "toolkit/TextFit.h"
#include "toolkit/UserPrompts.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Filled with the segment's start frame and its start plus frame count.
const QString kStartEnd = "Start frame:%1 End frame:%2";

} // namespace

CSegmentPropertyDlg::CSegmentPropertyDlg(CUserPrompts& prompts)
    : CTxDialog(prompts, "Set Segment Property Dialog", 132, 180)
{
    m_pStartEnd = AddTextField(1074, "", 7, 7, 118, 9);
    // Sizes the label for five-digit frame numbers, so later texts up to that width fit.
    SetWidestText(m_pStartEnd, kStartEnd.arg(99999).arg(99999));
    AddLabel("Seed scale X", 7, 19, 49, 8);
    // Two ids, for the value field and its spin bar, then their two rectangles; steps and typed
    // values go to OnScale.
    m_pScaleX = AddSpinValue(1015, 1017, "Seed scale X", {7, 35, 42, 8}, {50, 30, 10, 18}, ValueLimits::kSeedScale,
                             [this](const CValueEdit& edit) { OnScale(true, edit); });
    AddLabel("Seed scale Y", 68, 19, 49, 8);
    m_pScaleY = AddSpinValue(1016, 1018, "Seed scale Y", {68, 35, 42, 8}, {111, 30, 10, 18}, ValueLimits::kSeedScale,
                             [this](const CValueEdit& edit) { OnScale(false, edit); });
    m_pSynchro = AddCheckBox(1075, "Synchro XY", 7, 50, 56, 10);
    AddLabel("Alpha channel", 7, 66, 53, 8);
    m_pAlpha = AddSpinValue(1020, 1021, "Alpha channel", {7, 82, 42, 8}, {50, 77, 10, 18}, ValueLimits::kAlpha,
                            [this](const CValueEdit& edit) {
                                Edit([&edit](CTxSegInfo& segment) {
                                    // ApplyValueEdit applies the step or typed value within the
                                    // alpha range.
                                    ApplyValueEdit(segment.m_byAlpha, edit, ValueLimits::kAlpha);
                                });
                            });
    AddLabel("Segment number", 68, 66, 57, 8);
    m_pFrames = AddSpinValue(1013, 1014, "Segment number", {68, 82, 42, 8}, {111, 77, 10, 18},
                             ValueLimits::kSegmentFrames, [this](const CValueEdit& edit) {
                                 Edit([&edit](CTxSegInfo& segment) {
                                     ApplyValueEdit(segment.m_nFrames, edit, ValueLimits::kSegmentFrames);
                                 });
                             });
    QPushButton* transparent = AddButton(1076, "Transparent", 7, 97, 50, 12);
    QPushButton* opaque = AddButton(1077, "Opaque", 7, 112, 50, 12);
    m_pSwatch = new CColorSwatch(this);
    m_pSwatch->setObjectName("swatch1011");
    m_pSwatch->setAccessibleName("Segment color");
    Place(m_pSwatch, 7, 136, 19, 19);
    QPushButton* color = AddButton(1012, "Set segment Color", 30, 138, 76, 14);
    AddButton(1, "OK", 13, 159, 50, 14, true);
    AddButton(2, "Cancel", 70, 159, 50, 14);

    // The values are not made equal until the next change of X or Y.
    connect(m_pSynchro, &QCheckBox::clicked, this, [this] {
        // The flag is the truth; UpdateControls sets the box back to match it.
        m_bSynchroXY = !m_bSynchroXY;
        UpdateControls();
    });
    connect(transparent, &QPushButton::clicked, this,
            [this] { Edit([](CTxSegInfo& segment) { segment.m_byAlpha = 0; }); });
    connect(opaque, &QPushButton::clicked, this, [this] { Edit([](CTxSegInfo& segment) { segment.m_byAlpha = 255; }); });
    connect(color, &QPushButton::clicked, this, &CSegmentPropertyDlg::OnSetColor);
}

void CSegmentPropertyDlg::OnInitDialog()
{
    CTxDialog::OnInitDialog();
    // Synchro is switched on again at every opening, whatever it was last time.
    m_bSynchroXY = true;
    UpdateControls();
}

template <typename Change> void CSegmentPropertyDlg::Edit(Change change)
{
    // The controls are refreshed and the signal sent even with no record.
    if (m_pSegment)
        change(*m_pSegment);
    UpdateControls();
    emit ValueEdited();
}

bool ApplyScaleEdit(CTxSegInfo& segment, bool bX, const CValueEdit& edit, bool bSynchroXY)
{
    // References choose which field the edit changes and which one may follow it.
    std::int32_t& changed = bX ? segment.m_nScaleX : segment.m_nScaleY;
    std::int32_t& other = bX ? segment.m_nScaleY : segment.m_nScaleX;
    const bool bChanged = ApplyValueEdit(changed, edit, ValueLimits::kSeedScale);
    // X 100, Y 80, synchro on, X stepped to 101: Y becomes 101 and the result is true, even when X
    // itself did not move.
    if (!bSynchroXY || other == changed)
        return bChanged;
    other = changed;
    return true;
}

void CSegmentPropertyDlg::OnScale(bool bX, const CValueEdit& edit)
{
    // edit is captured by reference, which holds because Edit runs the change before returning.
    Edit([this, bX, &edit](CTxSegInfo& segment) { ApplyScaleEdit(segment, bX, edit, m_bSynchroXY); });
}

void CSegmentPropertyDlg::OnSetColor()
{
    if (!m_pSegment)
        return;
    const auto chosen = m_prompts.ChooseColor(QColor(m_pSegment->m_byRed, m_pSegment->m_byGreen, m_pSegment->m_byBlue));
    // An empty result, as from a cancelled prompt, changes nothing and emits nothing.
    if (!chosen)
        return;
    Edit([&chosen](CTxSegInfo& segment) {
        segment.m_byRed = static_cast<std::uint8_t>(chosen->red());
        segment.m_byGreen = static_cast<std::uint8_t>(chosen->green());
        segment.m_byBlue = static_cast<std::uint8_t>(chosen->blue());
    });
}

void CSegmentPropertyDlg::UpdateControls()
{
    if (!m_pSegment)
        return;
    m_pSwatch->m_clr = QColor(m_pSegment->m_byRed, m_pSegment->m_byGreen, m_pSegment->m_byBlue);
    m_pSwatch->Redraw();
    m_pFrames->ShowValue(m_pSegment->m_nFrames);
    m_pScaleX->ShowValue(m_pSegment->m_nScaleX);
    m_pScaleY->ShowValue(m_pSegment->m_nScaleY);
    m_pAlpha->ShowValue(m_pSegment->m_byAlpha);
    m_pSynchro->setChecked(m_bSynchroXY);
    const QString startEnd = kStartEnd.arg(m_nFirstFrame)
                                 .arg(static_cast<std::int64_t>(m_nFirstFrame) + m_pSegment->m_nFrames);
    m_pStartEnd->setText(startEnd);
    // Kept in step with the text so a screen reader reads the current frames.
    m_pStartEnd->setAccessibleName(startEnd);
}
