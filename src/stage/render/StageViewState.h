#pragma once

#include "stage/render/StageTool.h"
#include "draw/ViewTransform.h"

#include <vector>

struct CWindowPoint
{
    int x = 0;
    int y = 0;
};

// What the renderer needs to know of the view: the frame, the tool and its drag, the
// selection, the path being drawn and the transform. The stage widget and the headless
// host both fill one in.
struct CStageViewState
{
    int m_nCurFrame = 0;
    bool m_bPlaying = false;
    StageTool m_nTool = ToolDrawPath;
    bool m_bDragging = false;
    int m_nSelObject = -1;
    std::vector<double> m_newPathX;
    std::vector<double> m_newPathY;
    CWindowPoint m_ptLast;
    CWindowPoint m_ptZoomStart;
    CWindowPoint m_ptZoomEnd;
    CViewTransform m_transform;
    bool m_bShowGrid = true;      // the grid lines and axes over the movie
    bool m_bClipToMovie = false;  // no seed drawn outside the movie's rectangle
};
