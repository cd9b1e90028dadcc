/*
 * Shows one object's frames in a scrolling strip with a horizontal bar. A click on an anchor opens
 * a nested segment dialog. OnInitDialog hands the object to the strip and sets the bar's range.
 * OnScroll keeps its own position in m_nScrollPos, copies it into the strip's first cell and the
 * bar, then redraws. The strip calls back into EditSegment through m_editSegment.
 */
#include "dialogs/SegmentColorDlg.h"

#include "dialogs/SegmentColorStrip.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

#include <QScrollBar>

CSegmentColorDlg::CSegmentColorDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Set segment color of object", 359, 89)
{
    m_pStrip = new CSegmentColorStrip(this);
    m_pStrip->setObjectName("strip1030");
    Place(m_pStrip, 7, 7, 345, 44);
    // The strip reports clicks only through this callback; without it a click edits nothing.
    m_pStrip->m_editSegment = [this](int j) { EditSegment(j); };
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setObjectName("scroll1031");
    m_pScrollBar->setAccessibleName("Scroll the strip");
    Place(m_pScrollBar, 7, 51, 345, 11);
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, &CSegmentColorDlg::OnScroll);
    AddButton(1, "OK", 128, 68, 50, 14, true);
    AddButton(2, "Cancel", 181, 68, 50, 14);
}

void CSegmentColorDlg::OnInitDialog()
{
    CTxDialog::OnInitDialog();
    if (!m_pObject)
        return;
    m_pStrip->m_pObject = m_pObject;
    // Each opening starts at the object's first frame.
    m_nScrollPos = m_pStrip->m_nFirstCell = 0;
    m_pStrip->RedrawStrip();
    // Set once; a path shorter than the strip ends below 0, which the bar shows as 0..0.
    m_pScrollBar->setRange(0, m_pObject->GetFrameCount() - m_pStrip->VisibleCells());
    m_pScrollBar->setValue(0);
}

void CSegmentColorDlg::OnScroll(int action)
{
    if (!m_pObject)
        return;
    // end is the last first cell that still fills the strip: 100 frames with 68 visible cells give
    // 32.
    const int end = m_pObject->GetFrameCount() - m_pStrip->VisibleCells();
    switch (action) {
    case QAbstractSlider::SliderMove:
        // A drag takes the bar's own position as it stands.
        m_nScrollPos = m_pScrollBar->sliderPosition();
        break;
    case QAbstractSlider::SliderPageStepSub:
        // A page step moves 4 cells, and only when all 4 fit: at position 3 it does nothing.
        if (m_nScrollPos > 3)
            m_nScrollPos -= 4;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        if (m_nScrollPos > 0)
            --m_nScrollPos;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        // Adds 4 only while the result stays at or below end: with end 32, position 28 moves to
        // 32, but 29 stays.
        if (m_nScrollPos < end - 3)
            m_nScrollPos += 4;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (m_nScrollPos < end)
            ++m_nScrollPos;
        break;
    default:
        break;
    }
    // The bar applies its own step after this signal: show ours instead.
    m_pScrollBar->setSliderPosition(m_nScrollPos);
    m_pStrip->m_nFirstCell = m_nScrollPos;
    m_pStrip->RedrawStrip();
}

void CSegmentColorDlg::EditSegment(int j)
{
    CSegmentPropertyDlg dialog(m_prompts);
    dialog.m_pSegment = m_pObject->GetSegmentAtSample(j);
    // j counts from the object's first frame, so the movie frame is the start frame plus j.
    dialog.m_nFirstFrame = m_pObject->m_nStartFrame + j;
    // The stage follows the inner dialog's values as it follows this one's.
    connect(&dialog, &CTxDialog::ValueEdited, this, &CTxDialog::ValueEdited);
    // When this returns, the strip's click handler rebuilds the object's frame path and redraws.
    m_prompts.RunDialog(dialog);
}
