#pragma once

#include "engine/DrawnClouds.h"
#include "engine/MovieFit.h"
#include "model/SeedStates.h"
#include "model/ObjectLook.h"
#include "stage/render/LineBatch.h"
#include "draw/SeedHalos.h"
#include "draw/SmoothFrame.h"
#include "stage/render/SeedSpriteProgram.h"
#include "draw/SeedTriangles.h"
#include "stage/render/StageViewState.h"

#include <string>

class CTalvexDoc;
class CTxObject;
class CViewTransform;

// The grid lines at 25i and -25i, i = 1..count, that lie within lo..hi, give or take a
// unit: lines first..last on each side (none when first > last).
struct CGridSpan
{
    int first, last;
};
CGridSpan VisibleGridLines(int count, double lo, double hi);

// How seed edges are drawn: anti-aliased, or as the document format's own drawing fixes
// every pixel (the pictures the reference tests guard).
enum class EEdges
{
    Smooth,
    Exact,
};

// A seamless loop of `length` frames: a movie frame f is shown with f + length,
// f + 2 length, ... up to `last` drawn together, the later moments behind the earlier.
struct CLoopPasses
{
    int length = 0; // 0: one moment
    int last = 0;
};

// Draws one frame of a document into whatever OpenGL context is current. The context
// must have been prepared once with InitGlState and BuildGlyphLists.
class CStageRenderer
{
public:
    static constexpr unsigned FONT_LIST_BASE = 1000;
    // The vertices of vector seeds one frame draws at most: a seed shape of many elements
    // times many seeds would exhaust memory and time. Seeds beyond it, last objects'
    // last seeds first, are left out of the picture (never out of the document).
    static constexpr std::size_t kMaxSeedVerticesPerFrame = CSmoothFrame::kMaxSeedVertices;

    // The fixed GL state of the stage: depth test, the light that makes textured seeds
    // show their own colours, texturing, blending, line stipple.
    static void InitGlState();
    // Display lists for the glyphs of character codes 0 to 254 at FONT_LIST_BASE.
    static void BuildGlyphLists();
    // How far the glyphs reach below their baseline, in pixels.
    static int GlyphDescent();
    // Gives back the glyph lists and the raster seed picture while the context is
    // current: the driver keeps a default texture's storage past the context's end.
    static void ReleaseGlResources();
    // Viewport and orthographic projection of the transform; leaves model-view current.
    // The viewport covers the view in device pixels.
    static void UpdateProjection(const CViewTransform& transform, double devicePixelRatio = 1.0);

    void SetEdges(EEdges edges) { m_edges = edges; }
    // Gives back the programs of smooth seeds while their context is current.
    void ReleasePrograms() { m_spriteProgram.Delete(); }
    EEdges Edges() const { return m_edges; }

    // The stage as the editor shows it. Does nothing when called inside another render.
    void RenderFrame(const CTalvexDoc& doc, const CStageViewState& view);
    // The projection of a movie picture of width x height pixels (zoom 1, no pan).
    static void UpdateMovieProjection(int width, int height);
    // The projection of an output picture that shows the movie fitted into it; the
    // movie frames then draw seeds only within the movie, the margins in the background.
    static void UpdateMovieProjection(const CMovieFit& fit);

    // The movie itself at a time in frames (between whole frames too): background and
    // seeds only, in a projection the caller has set. A transparent frame leaves out the
    // background and holds premultiplied colours.
    void RenderMovieFrame(const CTalvexDoc& doc, double time, bool bTransparent = false, const CLoopPasses& loop = {});

    // The seeds the last frame left out to keep within kMaxSeedVerticesPerFrame.
    std::size_t LeftOutSeeds() const { return m_nLeftOutSeeds; }
    // What hosts say (once) when seeds were left out.
    static std::string LeftOutSeedsMessage(std::size_t seeds);
    // What hosts say of the last frame: the seeds left out, and the bursts left out
    // beyond the spawned seeds a frame draws; empty when everything was drawn.
    std::string LeftOutMessage() const;

    // The movie's outline, and with `bGrid` its axes and grid lines (only those that can
    // show in the view: a movie may be huge).
    void DrawStageGrid(const CTalvexDoc& doc, const CViewTransform& transform, bool bGrid = true);
    void DrawZoomBox(const CStageViewState& view);
    void DrawPaths(const CTalvexDoc& doc, const CStageViewState& view);
    // Objects in document order, each seed over what lies behind it; smooth seeds are
    // drawn back to front without the depth test (an edge pixel must not hide what a
    // later seed draws behind it), with the front seeds those the exact drawing shows.
    void DrawSeeds(const CTalvexDoc& doc, double time);
    void DrawNewPath(const CStageViewState& view);
    void DrawFrameCounter(const CTalvexDoc& doc, const CStageViewState& view);

private:
    void ClearStage(const CTalvexDoc& doc);
    // Seeds drawn from now on stay within the movie's rectangle on the stage.
    void ScissorToMovie(const CTalvexDoc& doc);
    void DrawClippedSeeds(const CTalvexDoc& doc, double time, const CLoopPasses& loop);
    // Adds the object's vector seeds to the mesh that DrawSeedMesh draws and empties;
    // a mesh grown past a slice is drawn and flushed at once.
    void AddVectorSeeds(const CTxObject& object, const CObjectLook& look);
    // Keeps the seeds of the frame within kMaxSeedVerticesPerFrame, the last ones
    // left out first.
    void FitSeedsInFrame(std::size_t verticesPerSeed);
    void DrawSeedMesh();
    // The seeds in m_states as the exact drawing shows them.
    void DrawExactSeeds(const CTxObject& object, const CObjectLook& look);
    // Halos of the seeds in m_states.
    void DrawExactHalos(const CTxObject& object, const CObjectLook& look);
    void DrawSmoothSeeds(const CTalvexDoc& doc, double time);
    // The squares of a batch, filled with `texture` where the batch takes one.
    void DrawSquareBatch(const CSquareArrays& arrays, const CSquareBatch& batch, const CSquareTexture* texture);
    // The blend functions of a look; premultiplied sources carry colour times alpha.
    void SetBlend(ESeedBlend blend, bool bPremultiplied) const;
    void RestoreBlend() const;
    // Outlines of a frame marker and an anchor key, into the line batch.
    void AddSquare(double x, double y, double d);
    void AddDiamond(double x, double y, double r);
    void DrawTexturedSeeds(const CTxObject& object, const CObjectLook& look);

    EEdges m_edges = EEdges::Exact;
    bool m_bTransparent = false;        // the frame being drawn is over nothing

    // Reused between frames so that drawing allocates nothing.
    CSeedStates m_states, m_nextStates; // an object's seeds, and those of the next frame
    std::vector<unsigned char> m_texture;
    CSeedTriangles m_shapeTriangles;
    CSeedMesh m_seedMesh;
    std::size_t m_nFrameVertices = 0; // of vector seeds in the frame being drawn
    std::size_t m_nLeftOutSeeds = 0;
    CLineBatch m_lines;
    std::vector<float> m_quadVertices, m_quadTexCoords, m_quadColors;
    CSeedSpriteProgram m_spriteProgram;
    CDrawnClouds m_clouds;
    CSeedHalos m_halos;
    CSeedTriangles m_haloTriangles;
    CSquareArrays m_haloArrays;
    CSmoothFrame m_smooth;
};
