// Feeds arbitrary bytes to the document reader, restores what it read as undo does, and
// then drives what a loaded file drives in the editor: every path rebuilt, and frames evaluated for every seed. It must
// never crash, hang, leak or allocate without bound, and every value must be finite.
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <cmath>
#include <climits>
#include <cstdlib>

namespace {

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        std::abort();
}

void EvaluateFrame(const CTxObject& object, int f, std::vector<double>& xs, std::vector<double>& ys)
{
    RequireFinite(object.GetSeedScaleX(f));
    RequireFinite(object.GetSeedScaleY(f));
    volatile int colour = object.GetSeedRed(f) + object.GetSeedGreen(f) + object.GetSeedBlue(f) + object.GetSeedAlpha(f);
    (void)colour;
    if (!object.HasTimeline())
        return;
    object.GetSeedPositions(f, xs, ys);
    for (std::size_t k = 0; k < xs.size(); ++k) {
        RequireFinite(xs[k]);
        RequireFinite(ys[k]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTalvexDoc doc;
    CSilentReporter reporter;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (ReadDocumentBytes(doc, bytes, reporter) != ELoadResult::Loaded)
        return 0;
    // The undo history restores what it wrote: a loaded scene always comes back whole.
    const auto written = WriteDocumentBytes(doc);
    CTalvexDoc restored;
    if (RestoreDocumentBytes(restored, written, reporter) != ELoadResult::Loaded
        || WriteDocumentBytes(restored) != written)
        std::abort();
    std::vector<double> xs, ys;
    const std::int64_t length = doc.m_nLength;
    for (auto& object : doc.m_objects) {
        object->RebuildFramePath();
        // The first frame, the middle, the last and one past the end.
        for (const std::int64_t f : {std::int64_t {0}, length / 2, length - 1, length}) {
            if (f >= INT32_MIN && f <= INT32_MAX)
                EvaluateFrame(*object, static_cast<int>(f), xs, ys);
        }
    }
    return 0;
}
