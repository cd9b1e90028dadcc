/*
 * Maps between window pixels and scene units through a zoom and a pan, and tells a view how to
 * react to a resize. GetProjection gives the visible scene rectangle, centred on minus the pan,
 * and WindowToScene maps a pixel into it. CViewSizeTracker keeps the last size between OnSize
 * calls.
 */
#include "draw/ViewTransform.h"

#include "engine/MovieFit.h"

CViewTransform::CProjection CViewTransform::GetProjection() const
{
    const double halfWidth = m_nOuterWidth * m_dZoom * 0.5;
    const double halfHeight = m_nOuterHeight * m_dZoom * 0.5;
    // For example, width 800, zoom 0.5 and pan 10 give a half width of 200, so the view runs from
    // -210 to 190.
    return {-m_dPanX - halfWidth, -m_dPanX + halfWidth, -m_dPanY - halfHeight, -m_dPanY + halfHeight};
}

void CViewTransform::WindowToScene(int x, int y, double& sx, double& sy) const
{
    // The width is halved by integer division: for width 801 the centre is pixel 400, which maps
    // to -m_dPanX.
    sx = (x - m_nOuterWidth / 2) * m_dZoom - m_dPanX;
    // Window y grows downward and scene y upward, hence the subtraction.
    sy = -m_dPanY - (y - m_nOuterHeight / 2) * m_dZoom;
}

CViewTransform CViewTransform::OfSize(int width, int height)
{
    CViewTransform transform;
    transform.m_nOuterWidth = transform.m_nClientWidth = width;
    transform.m_nOuterHeight = transform.m_nClientHeight = height;
    return transform;
}

CViewTransform CViewTransform::OfMovieFit(const CMovieFit& fit)
{
    CViewTransform transform = OfSize(fit.width, fit.height);
    // A fit scale of 2 gives zoom 0.5: each window pixel covers half a scene unit.
    transform.m_dZoom = 1 / fit.Scale();
    return transform;
}

void CViewTransform::Reset()
{
    m_dZoom = 1.0;
    m_dPanX = 0.0;
    m_dPanY = 0.0;
}

CViewSizeTracker::EAction CViewSizeTracker::OnSize(int cx, int cy)
{
    if (!m_bAppeared) {
        m_nLastWidth = cx;
        m_nLastHeight = cy;
        return EAction::ResetAndRender;
    }
    // A zero or negative height is neither acted on nor recorded.
    if (cy <= 0)
        return EAction::Ignore;
    // Shrinking in either dimension asks for a repaint; growing or keeping the size only renders.
    const bool bShrank = m_nLastWidth > cx || m_nLastHeight > cy;
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    return bShrank ? EAction::RepaintAndRender : EAction::Render;
}
