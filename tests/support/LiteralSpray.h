#pragma once

#include "editors/ShapeCanvas.h"
#include "model/SprayRandom.h"
#include "model/TxObject.h"

#include <vector>

// Spraying as first described: every candidate pixel is read from the canvas picture as
// last drawn, and every placement redraws the whole canvas with the counter. The fast
// spray must give the same positions, seed for seed.
inline std::vector<CSeedPoint> LiteralSpray(CShapeCanvas& canvas, std::uint32_t generatorSeed)
{
    CSprayRandom random(generatorSeed);
    const int w = canvas.width(), h = canvas.height();
    std::vector<CSeedPoint> seeds;
    for (int i = 0; i < canvas.m_pObject->m_nSeedNumber;) {
        const int x = random.Next() * 5673 % w;
        const int y = random.Next() * 8527 % h;
        const QImage& picture = canvas.Picture();
        if (x >= picture.width() || y >= picture.height() || picture.pixelColor(x, y) != CShapeCanvas::kFill)
            continue;
        seeds.push_back({static_cast<std::uint32_t>(x + 10000 - w / 2), static_cast<std::uint32_t>(y + 10000 - h / 2)});
        canvas.m_bShowCounter = true;
        canvas.m_bShowSeeds = false;
        canvas.m_nCounter = i;
        canvas.RedrawCanvas();
        canvas.m_bShowCounter = false;
        canvas.m_bShowSeeds = true;
        ++i;
    }
    return seeds;
}

inline std::vector<CSeedPoint> SeedsOf(const CTxObject& object)
{
    std::vector<CSeedPoint> seeds;
    for (int k = 0; k < object.GetSeedCount(); ++k)
        seeds.push_back({object.m_seedX[static_cast<std::size_t>(k)], object.m_seedY[static_cast<std::size_t>(k)]});
    return seeds;
}
