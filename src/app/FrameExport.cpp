#include "app/FrameExport.h"

#include "export/JsonWriter.h"
#include "model/TalvexDoc.h"

namespace {

void WriteObjectFrame(CJsonWriter& json, const CTxObject& object, int f)
{
    json.BeginObject();
    json.Field("scaleX", object.GetSeedScaleX(f));
    json.Field("scaleY", object.GetSeedScaleY(f));
    json.Field("red", object.GetSeedRed(f));
    json.Field("green", object.GetSeedGreen(f));
    json.Field("blue", object.GetSeedBlue(f));
    json.Field("alpha", object.GetSeedAlpha(f));
    std::vector<double> xs, ys;
    if (object.HasTimeline())
        object.GetSeedPositions(f, xs, ys);
    json.Array("seedX", xs);
    json.Array("seedY", ys);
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
