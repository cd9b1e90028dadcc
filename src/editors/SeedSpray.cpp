// Spraying seeds into the shapes of the canvas.
#include "editors/ShapeCanvas.h"

#include "model/SprayRandom.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

#include <QElapsedTimer>

namespace {

constexpr int kProgressMs = 16; // the counter shows progress this often

} // namespace

CShapeCanvas::CSprayTargets CShapeCanvas::SprayTargets(const QImage& picture)
{
    CSprayTargets targets;
    targets.width = picture.width();
    targets.height = picture.height();
    targets.bits.resize(static_cast<std::size_t>(targets.width) * static_cast<std::size_t>(targets.height));
    const QRgb fill = kFill.rgb();
    std::size_t at = 0;
    for (int y = 0; y < targets.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < targets.width; ++x, ++at) {
            targets.bits[at] = row[x] == fill;
            targets.count += targets.bits[at];
        }
    }
    return targets;
}

void CShapeCanvas::DrawSprayProgress(int counter)
{
    m_bShowCounter = true;
    m_bShowSeeds = false;
    m_nCounter = counter;
    RedrawCanvas();
    m_bShowCounter = false;
    m_bShowSeeds = true;
}

// Each placement redraws the picture with the counter and without seed marks. The
// counter is drawn before every element and in a colour that is not the fill colour, so
// its text never changes which pixels accept a seed: one such picture serves every
// placement after the first, and the screen is refreshed only every few milliseconds.
bool CShapeCanvas::SpraySeeds(std::uint32_t generatorSeed)
{
    if (!m_pShape || !m_pShape->HasAnyElement()) {
        m_prompts.Notify("Please draw some shapes to distribute object seeds.");
        return false;
    }
    if (!m_pObject || !m_bShowSeeds)
        return false;
    const int outerWidth = width(), outerHeight = height();
    const int count = m_pObject->GetDrawnSeedCount();

    // The first seed lands on the picture as it was last drawn, seed marks included; the
    // later ones on the picture of the spray.
    const CSprayTargets firstTargets = SprayTargets(Picture());
    DrawSprayProgress(0);
    const CSprayTargets targets = SprayTargets(Picture());

    CSprayRandom random(generatorSeed);
    std::vector<CSeedPoint> seeds;
    seeds.reserve(static_cast<std::size_t>(count));
    QElapsedTimer progress;
    progress.start();
    // Without a single target pixel no seed can ever land: fail at once.
    bool bRoom = targets.count > 0;
    for (int i = 0; i < count && bRoom; ++i) {
        const CSprayTargets& accepting = i == 0 ? firstTargets : targets;
        bRoom = false;
        for (int draw = 0; draw < kMaxDrawsPerSeed && !bRoom; ++draw) {
            const int x = random.Next() * 5673 % outerWidth;
            const int y = random.Next() * 8527 % outerHeight;
            bRoom = accepting.Accepts(x, y);
            if (bRoom)
                seeds.push_back(CanvasToStored({x, y}, outerWidth, outerHeight));
        }
        if (progress.elapsed() >= kProgressMs) {
            DrawSprayProgress(i);
            progress.restart();
        }
    }
    if (!bRoom && count > 0) {
        m_prompts.Notify("The seeds cannot be sprayed: the shapes leave no room for them within the drawing "
                         "area. The seeds stay as they were.");
        return false;
    }
    m_pObject->ClearSeeds();
    for (const CSeedPoint& seed : seeds)
        m_pObject->AddSeed(seed.x, seed.y);
    return true;
}
