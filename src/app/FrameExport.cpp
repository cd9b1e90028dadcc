/*
 * Writes a JSON dump of the movie, frame by frame. WriteFramesJson writes the document's size and
 * length, then for each frame of the range rebuilds the drawn clouds and hands every object, with
 * only the clouds that belong to it, to WriteObjectFrame. That function writes the object's
 * per-frame seed scale and colour, then the positions, scales and turns of the seeds that SeedsOf
 * gathers. SeedsOf takes one plain cloud's seeds whole, or appends those of each burst cloud
 * through AppendSeeds. One CDrawnClouds serves every frame and is rebuilt before that frame's
 * objects are read.
 */
#include "app/FrameExport.h"

#include "engine/DrawnClouds.h"
#include "export/JsonWriter.h"
#include "model/ObjectLook.h"
#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// The seeds of `cloud` after those of `seeds`, each with its own scale, turn and colour.
void AppendSeeds(CSeedStates& seeds, const CSeedStates& cloud)
{
    seeds.Vary();
    for (std::size_t k = 0; k < cloud.Count(); ++k) {
        seeds.m_x.push_back(cloud.m_x[k]);
        seeds.m_y.push_back(cloud.m_y[k]);
        seeds.m_scaleX.push_back(cloud.ScaleX(k));
        seeds.m_scaleY.push_back(cloud.ScaleY(k));
        seeds.m_angle.push_back(cloud.Angle(k));
        seeds.m_color.push_back(cloud.Color(k));
    }
}

// The object's seeds in frame f: its own, or a burst template's in every burst spawned
// from it. What the movie does not show (a hidden object, an object hidden before its
// start) has none.
CSeedStates SeedsOf(const CTxObject& object, const CObjectLook& look, const std::vector<const CDrawnCloud*>& clouds,
                    int f)
{
    CSeedStates seeds, cloudSeeds, next;
    for (const CDrawnCloud* cloud : clouds) {
        // The cloud's local time, floored, picks the frame the look is asked about: local time 3.7
        // asks about frame 3. An object without a timeline takes seeds from no cloud.
        const double time = cloud->LocalTime(f);
        if (!object.HasTimeline() || !look.ShowsSeeds(object, static_cast<int>(std::floor(time))))
            continue;
        // A cloud without a pin is the object's own. GetSeedStates writes its seeds into `seeds`,
        // and they are returned at once, so later clouds in the list are not read.
        if (!cloud->pin) {
            cloud->GetSeedStates(f, seeds, next);
            return seeds;
        }
        // A burst cloud's seeds go to a scratch state first and are then appended after those
        // gathered so far.
        cloud->GetSeedStates(f, cloudSeeds, next);
        AppendSeeds(seeds, cloudSeeds);
    }
    // With no visible cloud this is an empty state.
    return seeds;
}

void WriteObjectFrame(CJsonWriter& json, const CTxObject& object, const std::vector<const CDrawnCloud*>& clouds, int f)
{
    // Objects stay at their index (as --info lists them).
    const CObjectLook look = CObjectLook::Of(object);
    const CSeedStates seeds = SeedsOf(object, look, clouds, f);
    json.BeginObject();
    // Written only when true, so a shown object carries no such key.
    if (look.bHidden) {
        json.Key("hidden");
        json.Bool(true);
    }
    // The number of the object's clouds that carry a pin; the key is written only when there is at
    // least one.
    const auto bursts = static_cast<int>(std::count_if(clouds.begin(), clouds.end(), [](const CDrawnCloud* cloud) { return cloud->pin.has_value(); }));
    if (bursts > 0)
        json.Field("bursts", bursts);
    // These object-level values come from the object at frame f, not from its clouds.
    json.Field("scaleX", object.GetSeedScaleX(f));
    json.Field("scaleY", object.GetSeedScaleY(f));
    json.Field("red", object.GetSeedRed(f));
    json.Field("green", object.GetSeedGreen(f));
    json.Field("blue", object.GetSeedBlue(f));
    json.Field("alpha", object.GetSeedAlpha(f));
    json.Array("seedX", seeds.m_x);
    json.Array("seedY", seeds.m_y);
    // Each seed's own scale and turn; its own colour only where seeds age on their own.
    std::vector<double> scaleX(seeds.Count()), scaleY(seeds.Count()), angle(seeds.Count());
    // Each per-seed array gets one entry per seed, matching seedX and seedY entry for entry.
    for (std::size_t k = 0; k < seeds.Count(); ++k)
        scaleX[k] = seeds.ScaleX(k), scaleY[k] = seeds.ScaleY(k), angle[k] = seeds.Angle(k);
    json.Array("seedScaleX", scaleX);
    json.Array("seedScaleY", scaleY);
    json.Array("seedAngle", angle);
    // Without per-seed colours and without bursts, only the object's red, green, blue and alpha
    // above describe colour.
    if (CObjectMotion::Of(object).HasSeedColors() || bursts > 0) {
        const char* names[4] = {"seedRed", "seedGreen", "seedBlue", "seedAlpha"};
        // Colour component c of each seed goes into the array named by names[c], in red, green,
        // blue, alpha order.
        for (std::size_t c = 0; c < 4; ++c) {
            std::vector<std::uint8_t> channel(seeds.Count());
            for (std::size_t k = 0; k < seeds.Count(); ++k)
                channel[k] = seeds.Color(k)[c];
            json.Array(names[c], channel);
        }
    }
    json.EndObject();
}

} // namespace

void WriteFramesJson(const CTalvexDoc& doc, const CFrameRange& range, std::ostream& out)
{
    CJsonWriter json(out);
    json.BeginObject();
    json.Field("width", doc.m_nWidth);
    json.Field("height", doc.m_nHeight);
    json.Field("length", doc.m_nLength);
    json.Key("frames");
    json.BeginArray();
    CDrawnClouds clouds;
    // The range is inclusive. With last < first no frame is written and "frames" stays an empty
    // array.
    for (int f = range.first; f <= range.last; ++f) {
        json.BeginObject();
        json.Field("frame", f);
        json.Key("objects");
        json.BeginArray();
        // Built once per frame, before any object is written, so every object of the frame reads
        // the same clouds.
        clouds.Build(doc, f);
        for (const auto& object : doc.m_objects) {
            std::vector<const CDrawnCloud*> own;
            // Clouds are matched to the object by pointer. An object with none gets empty seed
            // arrays.
            for (const CDrawnCloud& cloud : clouds.Clouds()) {
                if (cloud.object == object.get())
                    own.push_back(&cloud);
            }
            WriteObjectFrame(json, *object, own, f);
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << '\n';
}
