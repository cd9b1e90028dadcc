#pragma once

#include "toolkit/TxDialog.h"

#include <cstdint>

class CTalvexDoc;
class QLineEdit;

// "Set scene parameter": movie width, height and length, stored only by a valid OK;
// the background colour, stored at once when picked.
class CSceneParameterDlg : public CTxDialog
{
public:
    explicit CSceneParameterDlg(CUserPrompts& prompts);

    CTalvexDoc* m_pDoc = nullptr;
    std::uint32_t m_nMovieHeight = 0;
    std::uint32_t m_nMovieLength = 0;
    std::uint32_t m_nMovieWidth = 0;

    void OnSetBackgroundColor();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnValidOk() override;

private:
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    QLineEdit* m_pLength;
};
