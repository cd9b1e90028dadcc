#pragma once

#include "draw/SeedHalos.h"
#include "draw/SeedMask.h"
#include "draw/SeedTriangles.h"
#include "draw/SquareBatch.h"
#include "engine/DrawnClouds.h"
#include "model/ObjectLook.h"
#include "model/SeedStates.h"

#include <vector>

class CTalvexDoc;

// The view a smooth frame is laid out for.
struct CSmoothView
{
    double pixelsX = 1, pixelsY = 1;                 // device pixels per scene unit
    double left = 0, right = 0, bottom = 0, top = 0; // what the view shows, in scene units
    // The largest point sprite the drawing can take, in pixels; 0 draws every square as a quad.
    double maxPointSize = 0;
};

// What the smooth drawing of one moment shows, as batches of anti-aliased squares back
// to front: each seed one square (a disc, an ellipse, its shape's coverage mask or its
// picture), its halo and trail copies behind it, objects in document order with earlier
// objects in front. Free of any graphics API: the stage and the web player draw it.
class CSmoothFrame
{
public:
    // The vertices of vector seeds one frame lays out at most: a seed shape of many
    // elements times many seeds would exhaust memory and time. Seeds beyond it, last
    // objects' last seeds first, are left out of the picture (never out of the document).
    static constexpr std::size_t kMaxSeedVertices = 4'000'000;

    void Build(const CTalvexDoc& doc, double time, const CSmoothView& view);

    const std::vector<CSquareBatch>& Batches() const { return m_batches; }
    const CSquareTexture& Texture(int index) const { return m_textures[static_cast<std::size_t>(index)]; }
    const CSquareArrays& Arrays() const { return m_arrays; }
    std::size_t LeftOutSeeds() const { return m_nLeftOutSeeds; }
    const CDrawnClouds& Clouds() const { return m_clouds; }

private:
    // The seeds in m_states.
    void AddVectorSeeds(const CTxObject& object, ESeedBlend blend);
    void AddPictureSeeds(const CTxObject& object, const CObjectLook& look);
    void AddHalos(const CTxObject& object, const CObjectLook& look);
    // A square around each seed, textured from its corner at (-halfX, -halfY) to the
    // opposite one; a negative halfY runs the texture's rows downward. It is made for
    // seeds of scale (scaleX, scaleY): a seed of its own scale and turn shows it scaled
    // and turned, with a pixel more around it for its edge.
    struct CSeedSquare
    {
        double middleX, middleY, halfX, halfY;
        double scaleX = 1, scaleY = 1;
        // A picture turns about its middle, a vector shape about the seed's position.
        bool bTurnsAboutMiddle = false;
    };
    // bSeedColors: each seed of a varied object in its own colour, where uniform seeds
    // take the batch's colour.
    void AddSeedSquares(CSquareBatch batch, const CSeedSquare& square, bool bFirstInFront, bool bSeedColors);
    void AddTurnedSeedSquares(CSquareBatch& batch, const CSeedSquare& square, bool bFirstInFront, bool bSeedColors);
    // The scale a varied object's squares and masks are made at: its largest seeds'.
    void LargestSeedScale(double& sx, double& sy) const;
    // A texture of the frame to fill.
    CSquareTexture& NewTexture(int& index);

    CSmoothView m_view;
    std::vector<CSquareBatch> m_batches;
    std::vector<CSquareTexture> m_textures; // kept between frames, m_nTextures in use
    std::size_t m_nTextures = 0;
    CSquareArrays m_arrays;
    std::size_t m_nLeftOutSeeds = 0;

    // Reused between frames so that laying out allocates little.
    CDrawnClouds m_clouds;
    CSeedStates m_states, m_nextStates, m_heldStates;
    CSeedTriangles m_shapeTriangles, m_haloTriangles;
    CSeedMask m_mask;
    CSeedHalos m_halos;
    std::vector<std::uint8_t> m_scratch;
    struct CLaidOutObject
    {
        CDrawnCloud cloud;
        std::size_t seeds;
        CObjectLook look;
    };
    std::vector<CLaidOutObject> m_objects;
};
