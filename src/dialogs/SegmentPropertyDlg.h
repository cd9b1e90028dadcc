#pragma once

#include "toolkit/TxDialog.h"

#include <cstdint>

class CColorSwatch;
class CTxSegInfo;
class CValueField;
class QCheckBox;
struct CValueEdit;

// A step or typed value of the seed scale X (bX) or Y; with Synchro XY the other follows.
// Whether the record changed.
bool ApplyScaleEdit(CTxSegInfo& segment, bool bX, const CValueEdit& edit, bool bSynchroXY);

// "Set Segment Property Dialog": seed scale X and Y, alpha, frame count and colour of one
// segment record, changed in place by spin bars or typed values.
class CSegmentPropertyDlg : public CTxDialog
{
public:
    explicit CSegmentPropertyDlg(CUserPrompts& prompts);

    CTxSegInfo* m_pSegment = nullptr;
    int m_nFirstFrame = 0;    // movie frame at which the segment starts
    bool m_bSynchroXY = true; // a change of X or Y copies to the other; on at every opening

    // Shows the record's values, its colour and its start and end frames.
    void UpdateControls();

protected:
    void OnInitDialog() override;

private:
    // Scale X or Y; with Synchro XY the other follows.
    void OnScale(bool bX, const CValueEdit& edit);
    void OnSetColor();
    // Runs a change of the record, then shows the values.
    template <typename Change> void Edit(Change change);

    CValueField* m_pFrames;
    CValueField* m_pScaleX;
    CValueField* m_pScaleY;
    CValueField* m_pAlpha;
    QLabel* m_pStartEnd;
    QCheckBox* m_pSynchro;
    CColorSwatch* m_pSwatch;
};
