#pragma once

#include "toolkit/TxDialog.h"

#include <cstdint>

class QLineEdit;

// "Set sides of N-Polygon/Star": 3 to 200 sides (points, for a star).
class CPolygonSidesDlg : public CTxDialog
{
public:
    explicit CPolygonSidesDlg(CUserPrompts& prompts);

    std::int32_t m_nSides = 3;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_pSides;
};
