#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

class CObjectExtensions;
class CTxObject;

// How an object's seeds combine with what lies behind them.
enum class ESeedBlend
{
    Normal, // over
    Add,    // colours add up, clamped
    Screen, // 1 - (1 - a)(1 - b)
};

// The drawing properties of an object beyond the document format, read once per frame.
struct CObjectLook
{
    ESeedBlend blend = ESeedBlend::Normal;
    bool bTint = false;       // a picture seed takes the segment colour and alpha
    bool bHideBefore = false; // nothing is drawn before the start frame
    bool bHidden = false;     // nothing of the object is drawn or exported
    // A halo around every seed, reaching `glow` times the seed's radius (none up to 1),
    // `glowAlpha` of the seed's alpha at the seed's edge, fading to nothing.
    double glow = 0, glowAlpha = 0.5;
    // Fading copies of every seed in flight at earlier times, reaching `trailLength`
    // frames back.
    int trailCopies = 0;
    double trailLength = 8;

    static CObjectLook Of(const CObjectExtensions& extensions);
    static CObjectLook Of(const CTxObject& object);
    // Whether the object's seeds show in movie frame f (never for a hidden object).
    bool ShowsSeeds(const CTxObject& object, int frame) const;
    // Whether they show at a time in frames (between whole frames too).
    bool ShowsSeedsAt(const CTxObject& object, double time) const
    {
        return ShowsSeeds(object, static_cast<int>(std::clamp(std::floor(time), -1.0, static_cast<double>(INT_MAX))));
    }
    bool HasHalo() const { return glow > 1 && glowAlpha > 0; }
    // The time of trail copy i (1..trailCopies) behind `time`, and the share of alpha it keeps.
    double TrailTime(double time, int copy) const { return time - copy * trailLength / trailCopies; }
    double TrailShare(int copy) const { return static_cast<double>(trailCopies + 1 - copy) / (trailCopies + 1); }
};
