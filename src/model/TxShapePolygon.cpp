/*
 * Stores or loads one polygon in a fixed order: star flag, centre, vertex count, then x, y pairs.
 */
#include "model/TxShapePolygon.h"

#include "model/Archive.h"

void CTxShapePolygon::Serialize(CArchive& ar)
{
    ar.Transfer(m_bStar);
    ar.Transfer(m_dCenterX);
    ar.Transfer(m_dCenterY);
    if (ar.IsStoring()) {
        // Only complete vertices are written, so the longer array's extra tail is lost.
        const auto count = static_cast<std::size_t>(GetVertexCount());
        ar.WriteCount(count);
        for (std::size_t i = 0; i < count; ++i) {
            ar.Transfer(m_x[i]);
            ar.Transfer(m_y[i]);
        }
        return;
    }
    const std::int32_t count = ar.ReadCount(8);
    m_x.assign(static_cast<std::size_t>(count), 0);
    m_y.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        ar.Transfer(m_x[i]);
        ar.Transfer(m_y[i]);
    }
}
