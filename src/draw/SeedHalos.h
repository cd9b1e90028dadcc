#pragma once

#include "draw/SquareBatch.h"

#include <vector>

struct CObjectLook;
struct CSeedStates;
struct CSeedTriangles;
class CTxObject;

// Where a seed's halo lies at scale 1: its middle from the seed's position (turning with
// the seed about the point the seed turns about) and the seed's radius.
struct CHaloPlace
{
    double middleX = 0, middleY = 0, radius = 0;
    bool bTurnsAboutMiddle = false; // a picture turns about its middle, a shape about its position

    // A picture's square; a vector shape's bounds from its triangles (`scratch`).
    static CHaloPlace Of(const CTxObject& object, CSeedTriangles& scratch);
};

// Soft halos behind seeds: one square each, textured with a radial fade and coloured
// with the seed's colour times the look's glow alpha. A halo is smooth by nature, the
// same in both edge modes.
class CSeedHalos
{
public:
    // Adds the halos of the seeds to `arrays` as the quads of a Halo batch (its texture
    // left to the caller); false when there is nothing to draw.
    bool Add(const CSeedStates& states, const CObjectLook& look, const CHaloPlace& place, CSquareArrays& arrays,
             CSquareBatch& batch);
    // The fade from the seed's edge (at 1 / glow of the square's half side) out to
    // nothing, as premultiplied white, for the last look added.
    const CSquareTexture& Profile() const { return m_profile; }

private:
    void BuildProfile(double glow);

    static constexpr int kProfileSide = 64;
    CSquareTexture m_profile;
    double m_profileGlow = 0;
};
