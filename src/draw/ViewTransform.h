#pragma once

struct CMovieFit;

// How the stage maps the scene to the window: zoom (scene units per window pixel) and
// pan (the window centre shows scene point (-m_dPanX, -m_dPanY)). W and H are the view's
// outer size (client area plus border); they set the viewport and the pointer mapping.
class CViewTransform
{
public:
    double m_dZoom = 1.0;
    double m_dPanX = 0.0;
    double m_dPanY = 0.0;
    int m_nOuterWidth = 0;   // W
    int m_nOuterHeight = 0;  // H
    int m_nClientWidth = 0;  // Wc
    int m_nClientHeight = 0; // Hc

    struct CProjection
    {
        double left, right, bottom, top;
    };

    // The orthographic bounds of the projection for the current size, zoom and pan.
    CProjection GetProjection() const;

    // Maps a client pixel (y downward) to scene coordinates.
    void WindowToScene(int x, int y, double& sx, double& sy) const;

    // Zoom 1 and pan 0.
    void Reset();

    // A view of width x height pixels at zoom 1 and pan 0.
    static CViewTransform OfSize(int width, int height);
    // The output picture of `fit`, showing the movie fitted into it (no pan).
    static CViewTransform OfMovieFit(const CMovieFit& fit);
};

// The resize rule: the size notifications that arrive while the window first appears
// recentre the stage at zoom 1; later ones, from the user, keep zoom and pan, and are
// ignored while the height is 0.
class CViewSizeTracker
{
public:
    enum class EAction
    {
        ResetAndRender,  // recentre at zoom 1, then draw
        RepaintAndRender, // the view shrank: repaint the whole window at once, then draw
        Render,           // update the projection and draw
        Ignore,
    };

    EAction OnSize(int cx, int cy);
    // The first picture is on the screen: the window has appeared.
    void OnAppeared() { m_bAppeared = true; }

    bool m_bAppeared = false;
    int m_nLastWidth = 0;  // right and bottom of the last handled size
    int m_nLastHeight = 0;
};
