/*
 * Turns an object's extension properties into the drawing values read each frame. One overload
 * maps the property text to a blend mode, flags and numbers. The other returns the defaults
 * without parsing when the object's reserved text is empty. ShowsSeeds combines the hidden flag
 * with the start-frame rule.
 */
#include "model/ObjectLook.h"

#include "model/TxObject.h"

CObjectLook CObjectLook::Of(const CObjectExtensions& extensions)
{
    CObjectLook look;
    const std::string blend = extensions.Get("blend");
    // Any blend text other than "add" or "screen" gives Normal.
    look.blend = blend == "add" ? ESeedBlend::Add : blend == "screen" ? ESeedBlend::Screen : ESeedBlend::Normal;
    look.bTint = extensions.Flag("tint");
    look.bHideBefore = extensions.Get("before") == "hide";
    look.bHidden = extensions.Flag("hidden");
    // The glow keys are percentages: a glow of 250 becomes 2.5 times the seed's radius.
    look.glow = extensions.Number("glow") / 100;
    look.glowAlpha = extensions.Number("glowalpha") / 100;
    look.trailCopies = static_cast<int>(extensions.Number("trail"));
    look.trailLength = extensions.Number("traillen");
    return look;
}

CObjectLook CObjectLook::Of(const CTxObject& object)
{
    // Most objects have no properties beyond the format: nothing to parse.
    return object.m_strReserved.empty() ? CObjectLook() : Of(*object.Extensions());
}

bool CObjectLook::ShowsSeeds(const CTxObject& object, int frame) const
{
    // The start frame is widened to long long, so a negative frame such as -1 compares as negative
    // and stays before it.
    return !bHidden && (!bHideBefore || frame >= static_cast<long long>(object.m_nStartFrame));
}
