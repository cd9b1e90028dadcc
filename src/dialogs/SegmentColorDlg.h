#pragma once

#include "toolkit/TxDialog.h"

class CSegmentColorStrip;
class CTxObject;
class QScrollBar;

// "Set segment color of object": every segment of one object in a scrolling strip; a
// click on an anchor's marker edits that segment.
class CSegmentColorDlg : public CTxDialog
{
public:
    explicit CSegmentColorDlg(CUserPrompts& prompts);

    CTxObject* m_pObject = nullptr;
    int m_nScrollPos = 0;

    CSegmentColorStrip* Strip() const { return m_pStrip; }

protected:
    void OnInitDialog() override;

private:
    void OnScroll(int action);
    void EditSegment(int j);

    CSegmentColorStrip* m_pStrip;
    QScrollBar* m_pScrollBar;
};
