#include "SegmentPropertyDlg.h"

#include "ColorSwatch.h"
#include "model/TxSegInfo.h"
#include "toolkit/SpinBar.h"
#include "toolkit/UserPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

CSegmentPropertyDlg::CSegmentPropertyDlg(CUserPrompts& prompts)
    : CTxDialog(prompts, "Set Segment Property Dialog", 132, 180)
{
    m_pStartEnd = AddValueField(1074, "", 7, 7, 118, 9);
    AddLabel("Seed scale X", 7, 19, 49, 8);
    m_pScaleX = AddValueField(1015, "Seed scale X", 7, 35, 42, 8);
    CSpinBar* scaleX = AddSpinBar(1017, "Seed scale X", 50, 30, 10, 18);
    AddLabel("Seed scale Y", 68, 19, 49, 8);
    m_pScaleY = AddValueField(1016, "Seed scale Y", 68, 35, 42, 8);
    CSpinBar* scaleY = AddSpinBar(1018, "Seed scale Y", 111, 30, 10, 18);
    m_pSynchro = AddCheckBox(1075, "Synchro XY", 7, 50, 56, 10);
    AddLabel("Alpha channel", 7, 66, 53, 8);
    m_pAlpha = AddValueField(1020, "Alpha channel", 7, 82, 42, 8);
    CSpinBar* alpha = AddSpinBar(1021, "Alpha channel", 50, 77, 10, 18);
    AddLabel("Segment number", 68, 66, 57, 8);
    m_pFrames = AddValueField(1013, "Segment number", 68, 82, 42, 8);
    CSpinBar* frames = AddSpinBar(1014, "Segment number", 111, 77, 10, 18);
    QPushButton* transparent = AddButton(1076, "Transparent", 7, 97, 50, 12);
    QPushButton* opaque = AddButton(1077, "Opaque", 7, 112, 50, 12);
    m_pSwatch = new CColorSwatch(this);
    m_pSwatch->setObjectName("swatch1011");
    m_pSwatch->setAccessibleName("Segment color");
    Place(m_pSwatch, 7, 136, 19, 19);
    QPushButton* color = AddButton(1012, "Set segment Color", 30, 138, 76, 14);
    AddButton(1, "OK", 13, 159, 50, 14, true);
    AddButton(2, "Cancel", 70, 159, 50, 14);

    connect(scaleX, &CSpinBar::Spun, this, &CSegmentPropertyDlg::OnScaleX);
    connect(scaleY, &CSpinBar::Spun, this, &CSegmentPropertyDlg::OnScaleY);
    connect(alpha, &CSpinBar::Spun, this, [this](ESpinAction action) {
        Edit([action](CTxSegInfo& segment) { SpinStep<std::uint8_t>(segment.m_byAlpha, action, 0, 255); });
    });
    connect(frames, &CSpinBar::Spun, this, [this](ESpinAction action) {
        Edit([action](CTxSegInfo& segment) { SpinStep(segment.m_nFrames, action, 3, 500); });
    });
    // The values are not made equal until the next change of X or Y.
    connect(m_pSynchro, &QCheckBox::clicked, this, [this] {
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
    m_bSynchroXY = true;
    UpdateControls();
}

template <typename Change> void CSegmentPropertyDlg::Edit(Change change)
{
    if (m_pSegment)
        change(*m_pSegment);
    UpdateControls();
}

void CSegmentPropertyDlg::OnScaleX(ESpinAction action)
{
    Edit([this, action](CTxSegInfo& segment) {
        SpinStep(segment.m_nScaleX, action, 0, 200);
        if (m_bSynchroXY)
            segment.m_nScaleY = segment.m_nScaleX;
    });
}

void CSegmentPropertyDlg::OnScaleY(ESpinAction action)
{
    Edit([this, action](CTxSegInfo& segment) {
        SpinStep(segment.m_nScaleY, action, 0, 200);
        if (m_bSynchroXY)
            segment.m_nScaleX = segment.m_nScaleY;
    });
}

void CSegmentPropertyDlg::OnSetColor()
{
    const auto chosen = m_prompts.ChooseColor();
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
    m_pFrames->setText(QString::number(m_pSegment->m_nFrames));
    m_pScaleX->setText(QString::number(m_pSegment->m_nScaleX));
    m_pScaleY->setText(QString::number(m_pSegment->m_nScaleY));
    m_pAlpha->setText(QString::number(m_pSegment->m_byAlpha));
    m_pSynchro->setChecked(m_bSynchroXY);
    const QString startEnd = QString("Start frame:%1 End frame:%2")
                                 .arg(m_nFirstFrame)
                                 .arg(static_cast<std::int64_t>(m_nFirstFrame) + m_pSegment->m_nFrames);
    m_pStartEnd->setText(startEnd);
    m_pStartEnd->setAccessibleName(startEnd);
}
