/*
 * Builds a one-field dialog for the polygon or star side count, moved between the edit and
 * m_nSides by data exchange.
 */
#include "dialogs/PolygonSidesDlg.h"

#include "toolkit/DataExchange.h"

CPolygonSidesDlg::CPolygonSidesDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Set sides of N-Polygon/Star", 199, 47)
{
    AddLabel("Set side number of N-polygon/Star", 7, 8, 133, 8);
    m_pSides = AddEdit(1029, "Set side number of N-polygon/Star", 149, 7, 43, 12);
    AddButton(1, "OK", 46, 26, 50, 14, true);
    AddButton(2, "Cancel", 102, 26, 50, 14);
}

void CPolygonSidesDlg::DoDataExchange(CDataExchange& dx)
{
    // Reads or writes m_nSides through the edit, held within the ValueLimits polygon-side range.
    dx.Signed(m_pSides, m_nSides, ValueLimits::kPolygonSides);
}
