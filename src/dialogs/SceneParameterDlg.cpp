/*
 * Edits the document's movie width, height and length, plus its background colour. OnInitDialog
 * copies the three sizes from m_pDoc into the members and pushes them to the edits. DoDataExchange
 * moves them between edits and members. OnValidOk writes them back to the document. The colour
 * button instead writes straight into the document as soon as a colour is picked. Every handler
 * does nothing while m_pDoc is null.
 */
#include "dialogs/SceneParameterDlg.h"

#include "model/TalvexDoc.h"
#include "model/ValueLimits.h"
#include "toolkit/DataExchange.h"
#include "toolkit/UserPrompts.h"

#include <QPushButton>

CSceneParameterDlg::CSceneParameterDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Set scene parameter", 143, 106)
{
    AddLabel("Movie width", 7, 7, 45, 8);
    m_pWidth = AddEdit(1063, "Movie width", 7, 18, 40, 14);
    AddLabel("Movie height", 71, 7, 49, 8);
    m_pHeight = AddEdit(1064, "Movie height", 71, 18, 40, 14);
    AddLabel("Movie length(Frame)", 7, 43, 77, 8);
    m_pLength = AddEdit(1065, "Movie length(Frame)", 87, 40, 40, 14);
    QPushButton* background = AddButton(1062, "Set background color", 11, 63, 120, 14);
    AddButton(1, "OK", 17, 85, 50, 14, true);
    AddButton(2, "Cancel", 71, 85, 50, 14);
    connect(background, &QPushButton::clicked, this, &CSceneParameterDlg::OnSetBackgroundColor);
}

void CSceneParameterDlg::DoDataExchange(CDataExchange& dx)
{
    // Each value is checked against its own ValueLimits range; the order here sets which field is
    // checked first.
    dx.Unsigned(m_pHeight, m_nMovieHeight, ValueLimits::kMovieHeight);
    dx.Unsigned(m_pLength, m_nMovieLength, ValueLimits::kMovieLength);
    dx.Unsigned(m_pWidth, m_nMovieWidth, ValueLimits::kMovieWidth);
}

void CSceneParameterDlg::OnInitDialog()
{
    CTxDialog::OnInitDialog();
    if (!m_pDoc)
        return;
    m_nMovieHeight = static_cast<std::uint32_t>(m_pDoc->m_nHeight);
    m_nMovieWidth = static_cast<std::uint32_t>(m_pDoc->m_nWidth);
    m_nMovieLength = static_cast<std::uint32_t>(m_pDoc->m_nLength);
    // false sends the freshly loaded members to the edits rather than reading the edits.
    UpdateData(false);
}

void CSceneParameterDlg::OnSetBackgroundColor()
{
    if (!m_pDoc)
        return;
    const auto color = m_prompts.ChooseColor(QColor(m_pDoc->m_byBgRed, m_pDoc->m_byBgGreen, m_pDoc->m_byBgBlue));
    // An empty result, such as a cancelled colour prompt, leaves the document's colour as it was.
    if (!color)
        return;
    m_pDoc->m_byBgRed = static_cast<std::uint8_t>(color->red());
    m_pDoc->m_byBgGreen = static_cast<std::uint8_t>(color->green());
    m_pDoc->m_byBgBlue = static_cast<std::uint8_t>(color->blue());
}

void CSceneParameterDlg::OnValidOk()
{
    if (!m_pDoc)
        return;
    // Runs only after the exchange has accepted all three values, so the members hold checked
    // numbers.
    m_pDoc->m_nHeight = static_cast<std::int32_t>(m_nMovieHeight);
    m_pDoc->m_nWidth = static_cast<std::int32_t>(m_nMovieWidth);
    m_pDoc->m_nLength = static_cast<std::int32_t>(m_nMovieLength);
}
