/*
 * Stores or loads one record's seven fields in fixed order, same calls both ways.
 */
#include "model/TxSegInfo.h"

#include "model/Archive.h"

void CTxSegInfo::Serialize(CArchive& ar)
{
    ar.Transfer(m_nFrames);
    ar.Transfer(m_nScaleX);
    ar.Transfer(m_nScaleY);
    ar.Transfer(m_byRed);
    ar.Transfer(m_byGreen);
    ar.Transfer(m_byBlue);
    ar.Transfer(m_byAlpha);
}
