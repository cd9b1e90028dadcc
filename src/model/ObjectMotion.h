#pragma once

#include <cstdint>

class CObjectExtensions;
class CTxObject;

// How an object's seeds vary and turn beyond the document format, read once per frame.
struct CObjectMotion
{
    std::uint32_t seed = 0;      // of every per-seed variation
    double speedVariation = 0;   // share of the explode speed, 0..1
    double sizeVariation = 0;    // share of the scale, 0..1
    double spin = 0;             // degrees per frame, counter-clockwise on the stage
    double spinVariation = 0;    // share of the spin, 0..2
    bool bRandomAngle = false;   // each seed starts at a turn of its own
    bool bAlign = false;         // a seed faces its direction of flight
    bool bLifeByAge = false;     // scale and colour follow each seed's age
    bool bGather = false;        // seeds fly in and come to rest at their launch

    static CObjectMotion Of(const CObjectExtensions& extensions);
    static CObjectMotion Of(const CTxObject& object);
    // Whether every seed shows the frame's scale and colour, unturned: the document
    // format's own seeds (a varied speed moves them, nothing more).
    bool IsUniform() const
    {
        return !bLifeByAge && sizeVariation == 0 && spin == 0 && !bRandomAngle && !bAlign;
    }
};
