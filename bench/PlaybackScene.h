#pragma once

#include "model/TalvexDoc.h"

#include <random>

// The scene the editor's playback is measured on, and the headless renderer with it:
// objects of 1,000 seeds spread about their centres, on three-point paths.
inline void FillPlaybackScene(CTalvexDoc& doc, int objects)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<std::uint32_t> spread(9950, 10050);
    for (int i = 0; i < objects; ++i) {
        CTxObject* object = doc.AddObjectFromPoints({{-250.0 + 20 * i, -150}, {0, 150}, {250, -150.0}});
        object->m_nSeedNumber = 1000;
        object->ClearSeeds();
        for (int k = 0; k < 1000; ++k)
            object->AddSeed(spread(random), spread(random));
    }
}

// The frames a playback of 3 seconds shows, from the first.
inline constexpr int kPlaybackFrames = 50;
