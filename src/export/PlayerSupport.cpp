/*
 * Builds a one-line note on what the common players of a vector format will draw differently in
 * this scene. It scans the visible objects once for Add and Screen blends, halos and trails, then
 * picks the notes that apply to Lottie, dotLottie or SWF; any other format gets an empty note.
 */
#include "export/PlayerSupport.h"

#include "model/ObjectLook.h"
#include "model/TalvexDoc.h"

#include <vector>

std::string PlayerLimitsNote(EMovieFormat format, const CTalvexDoc& doc)
{
    bool bAdd = false, bScreen = false, bHalo = false, bTrail = false;
    for (const auto& object : doc.m_objects) {
        const CObjectLook look = CObjectLook::Of(*object);
        // Hidden objects are skipped, since nothing of theirs is drawn.
        if (look.bHidden)
            continue;
        bAdd |= look.blend == ESeedBlend::Add;
        bScreen |= look.blend == ESeedBlend::Screen;
        bHalo |= look.HasHalo();
        bTrail |= look.trailCopies > 0;
    }
    std::vector<std::string> limits;
    if (format == EMovieFormat::Lottie || format == EMovieFormat::DotLottie) {
        if (bAdd)
            limits.emplace_back("Add is written as Screen, the nearest blend mode lottie-web draws");
        if (bAdd || bScreen)
            limits.emplace_back("rlottie draws Add and Screen as Normal");
        if (bHalo || bTrail)
            limits.emplace_back("lottie-web's canvas renderer draws glow as solid discs and leaves out trails");
    } else if (format == EMovieFormat::Swf && bScreen) {
        limits.emplace_back("Ruffle's WebGL renderer draws Screen as Normal");
    }
    std::string note;
    // Example: a Lottie export using Add gives "Players: Add is written as Screen, ...; rlottie
    // draws Add and Screen as Normal."
    for (const std::string& limit : limits)
        note += (note.empty() ? "" : "; ") + limit;
    return note.empty() ? note : "Players: " + note + ".";
}
