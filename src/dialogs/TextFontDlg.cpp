/*
 * Asks for a line of text and a font for it. The font is reset to a fixed default at every opening
 * and replaced only when the font prompt returns a choice. The text moves through data exchange,
 * limited to kMaxTextChars.
 */
#include "dialogs/TextFontDlg.h"

#include "toolkit/DataExchange.h"
#include "toolkit/FontConversion.h"
#include "toolkit/UserPrompts.h"

#include <QPushButton>

namespace {

CTxFontDesc DefaultTextFont()
{
    CTxFontDesc font;
    font.lfHeight = -20;
    font.lfQuality = 2;         // proof quality
    font.lfPitchAndFamily = 16; // roman family, default pitch
    font.SetFaceName("arial");
    return font;
}

} // namespace

CTextFontDlg::CTextFontDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Set text and font", 250, 43)
{
    m_pText = AddEdit(1049, "Text", 7, 7, 236, 12);
    QPushButton* font = AddButton(1050, "Set font", 40, 22, 50, 14);
    AddButton(1, "OK", 100, 22, 50, 14, true);
    AddButton(2, "Cancel", 160, 22, 50, 14);
    connect(font, &QPushButton::clicked, this, &CTextFontDlg::OnSetFont);
}

void CTextFontDlg::DoDataExchange(CDataExchange& dx)
{
    // Text longer than kMaxTextChars is not accepted.
    dx.Text(m_pText, m_strText, kMaxTextChars);
}

void CTextFontDlg::OnInitDialog()
{
    CTxDialog::OnInitDialog();
    // Replaces any font from an earlier use of this dialog.
    m_lf = DefaultTextFont();
}

void CTextFontDlg::OnSetFont()
{
    // A cancelled prompt leaves the current font in place.
    if (const auto font = m_prompts.ChooseFont())
        m_lf = FontDescFromQFont(*font);
}
