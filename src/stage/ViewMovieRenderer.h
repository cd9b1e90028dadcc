#pragma once

#include "stage/render/StageRenderer.h"

#include <QImage>

#include <memory>
#include <vector>

class CTalvexDoc;
class QOpenGLFramebufferObject;
class CStageSurface;

// Renders movie frames for an export from the editor, with the stage view's own context
// into a framebuffer of the output's size: exports draw wherever the stage draws.
class CViewMovieRenderer
{
public:
    CViewMovieRenderer(CStageSurface& surface, const CTalvexDoc& doc, bool bTransparent, const CMovieFit& fit,
                       EEdges edges, const CLoopPasses& loop = {});
    ~CViewMovieRenderer();

    // False when the view has no context or the framebuffer cannot be made.
    bool Render(double time, QImage& picture);

private:
    CStageSurface& m_surface;
    const CTalvexDoc& m_doc;
    bool m_bTransparent;
    CLoopPasses m_loop;
    CMovieFit m_fit;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    CStageRenderer m_renderer;
    std::vector<unsigned char> m_readBack;
};
