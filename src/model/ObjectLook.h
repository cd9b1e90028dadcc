#pragma once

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

    static CObjectLook Of(const CObjectExtensions& extensions);
    static CObjectLook Of(const CTxObject& object);
    // Whether the object's seeds show in movie frame f (never for a hidden object).
    bool ShowsSeeds(const CTxObject& object, int frame) const;
};
