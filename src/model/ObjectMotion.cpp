/*
 * Turns an object's extension properties into the per-seed variation and movement values read each
 * frame. The extensions overload reads each key through Number, Get or Flag, and divides the
 * percentage keys by 100. The object overload skips parsing when the reserved text is empty and
 * returns the defaults.
 */
#include "model/ObjectMotion.h"

#include "model/TxObject.h"

CObjectMotion CObjectMotion::Of(const CObjectExtensions& extensions)
{
    CObjectMotion motion;
    // The number is truncated to a whole value before it becomes the unsigned variation seed.
    motion.seed = static_cast<std::uint32_t>(extensions.Number("vseed"));
    // Percentages become shares, so a speedvar of 25 gives 0.25 of the explode speed.
    motion.speedVariation = extensions.Number("speedvar") / 100;
    motion.sizeVariation = extensions.Number("sizevar") / 100;
    motion.spin = extensions.Number("spin");
    motion.spinVariation = extensions.Number("spinvar") / 100;
    motion.bRandomAngle = extensions.Get("angle") == "random";
    motion.bAlign = extensions.Flag("align");
    motion.bLifeByAge = extensions.Get("life") == "age";
    motion.bGather = extensions.Flag("gather");
    motion.settle = extensions.Number("settle");
    motion.drag = extensions.Number("drag") / 100;
    motion.turbulence = extensions.Number("turb");
    motion.turbulenceScale = extensions.Number("turbscale");
    motion.turbulenceSpeed = extensions.Number("turbspeed") / 100;
    motion.twinkle = extensions.Number("twinkle") / 100;
    return motion;
}

CObjectMotion CObjectMotion::Of(const CTxObject& object)
{
    // An empty reserved text means no extension keys at all, so the defaults apply without
    // parsing.
    return object.m_strReserved.empty() ? CObjectMotion() : Of(*object.Extensions());
}
