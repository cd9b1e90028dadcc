#pragma once

#include <vector>

struct CObjectLook;
struct CSeedStates;

// Where a seed's halo lies at scale 1: its middle from the seed's position (turning with
// the seed about the point the seed turns about) and the seed's radius.
struct CHaloPlace
{
    double middleX = 0, middleY = 0, radius = 0;
    bool bTurnsAboutMiddle = false; // a picture turns about its middle, a shape about its position
};

// Soft halos behind seeds: one square each, textured with a radial fade and coloured
// with the seed's colour. A halo is smooth by nature, the same in both edge modes. Draws
// into the current GL context with the blend, texturing and linear sampling the caller
// set (premultiplied colours).
class CSeedHalos
{
public:
    void Draw(const CSeedStates& states, const CObjectLook& look, const CHaloPlace& place);

private:
    // The fade from the seed's edge (at 1 / glow of the square's half side) out to nothing.
    void BuildProfile(double glow);

    static constexpr int kProfileSide = 64;
    std::vector<unsigned char> m_profile;
    double m_profileGlow = 0;
    std::vector<float> m_vertices, m_texCoords, m_colors;
};
