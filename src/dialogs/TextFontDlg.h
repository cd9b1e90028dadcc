#pragma once

#include "model/TxFontDesc.h"
#include "toolkit/TxDialog.h"

class QLineEdit;

// "Set text and font": the text and the font of a new text element. The font starts
// as Arial of height 20 every time the dialog opens.
class CTextFontDlg : public CTxDialog
{
public:
    static constexpr int kMaxTextChars = 500;

    explicit CTextFontDlg(CUserPrompts& prompts);

    QString m_strText;
    CTxFontDesc m_lf;

    void OnSetFont();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    QLineEdit* m_pText;
};
