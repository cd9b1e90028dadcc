#include "app/FrameExport.h"

#include "export/JsonWriter.h"
#include "model/ObjectLook.h"
#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"

namespace {

void WriteObjectFrame(CJsonWriter& json, const CTxObject& object, int f)
{
    // Objects stay at their index (as --info lists them); what the movie does not show
    // (a hidden object, an object hidden before its start) has no seeds.
    const CObjectLook look = CObjectLook::Of(object);
    CSeedStates seeds;
    if (object.HasTimeline() && look.ShowsSeeds(object, f))
        object.GetSeedStates(f, seeds);
    json.BeginObject();
    if (look.bHidden) {
        json.Key("hidden");
        json.Bool(true);
    }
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
    for (std::size_t k = 0; k < seeds.Count(); ++k)
        scaleX[k] = seeds.ScaleX(k), scaleY[k] = seeds.ScaleY(k), angle[k] = seeds.Angle(k);
    json.Array("seedScaleX", scaleX);
    json.Array("seedScaleY", scaleY);
    json.Array("seedAngle", angle);
    if (CObjectMotion::Of(object).HasSeedColors()) {
        const char* names[4] = {"seedRed", "seedGreen", "seedBlue", "seedAlpha"};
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
    for (int f = range.first; f <= range.last; ++f) {
        json.BeginObject();
        json.Field("frame", f);
        json.Key("objects");
        json.BeginArray();
        for (const auto& object : doc.m_objects)
            WriteObjectFrame(json, *object, f);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << '\n';
}
