#include "export/LottieMovie.h"

#include "engine/SeedTwinkle.h"
#include "export/KeyframeFit.h"
#include "export/LottieProperties.h"
#include "export/VectorPlan.h"
#include "export/ZipArchive.h"
#include "model/ObjectArrangement.h"
#include "model/ObjectLook.h"
#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"

#include <QBuffer>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>
#include <unordered_set>

namespace {

constexpr int kPositionDecimals = 1;
constexpr int kOutlineDecimals = 2;
constexpr int kScaleDecimals = 3;
constexpr int kColorDecimals = 4;
constexpr int kOpacityDecimals = 2;
// Seeds' scales and turns: the fit rounds them to what their tolerance allows.
constexpr int kFittedDecimals = 4;
constexpr int kTimeDecimals = 3;
// Players fill with anti-aliasing: a seed's picture gets this margin inside its clip.
constexpr double kClipMargin = 2;
// Seeds sampled at once: bounds the memory of an object with many seeds and frames.
constexpr std::size_t kSampleBudget = 1 << 22;

// What an object's seeds look like: the precomposition they place.
struct CSeedLook
{
    std::vector<CVectorOutline> outlines; // for vector seeds and a raster seed without a picture
    bool bImage = false;
    CObjectLook drawing;
    // A tinted picture: one opaque copy per record colour, cross-faded as the colour
    // moves between records, in the picture's alpha and the seeds' alpha.
    std::vector<std::array<std::uint8_t, 3>> tints;
    double scale = 1;                // pixels per shape unit the look is defined at
    double unitPercent = 100;        // the look's layer scale, in percent, at the largest seed scale
    double originX = 0, originY = 0; // the seed's position within the precomposition
    double pictureOffset = 0;        // a picture's corner from it: 0, or half a side back when centred
    int width = 1, height = 1;       // the precomposition, which players clip to
    double extent = 1;               // the farthest point from the seed's position, in pixels
    CHaloShape halo; // in the look's pixels

    // Seeds of their own scale and turn: their layers carry both, the look stays at its
    // largest scale.
    bool bSeedScale = false;
    // Seeds that age on their own in colour: the look of a group of seeds launched alike
    // shows the scale-free values of its first seed's age; -1 for the object's values.
    int lifeSeed = -1;
    std::string id;                  // of the look's asset
};

class CLottieWriter
{
public:
    CLottieWriter(const CTalvexDoc& doc, int first, int last, bool bTransparent, const CMovieFit& fit)
        : m_doc(doc), m_nFirst(first), m_nLast(last), m_bTransparent(bTransparent), m_fit(fit), m_json(m_out)
    {
    }

    bool Write(const FExportProgress& progress);
    std::string Text() const { return m_out.str(); }

private:
    CSeedLook Look(const CTxObject& object) const;
    // The looks of an object's seeds: one, or one per group of seeds that age alike; and
    // for each seed the index of its look.
    std::vector<CSeedLook> Looks(std::size_t o, const CTxObject& object, std::vector<std::size_t>& lookOfSeed) const;
    void WriteLookAsset(std::size_t o, const CTxObject& object, const CSeedLook& look);
    // The halo behind a look's seed, as layer `index` of the look.
    void WriteHaloLayer(const CTxObject& object, const CSeedLook& look, int index);
    bool WriteSeedsAsset(std::size_t o, const CTxObject& object, const std::vector<CSeedLook>& looks,
                         const std::vector<std::size_t>& lookOfSeed, const FExportProgress& progress);
    // The frame whose scale and colour a look shows in movie frame f.
    static int ValueFrame(const CTxObject& object, const CSeedLook& look, int f)
    {
        return look.lifeSeed < 0 ? f : object.GetSeedLifeFrame(f, look.lifeSeed);
    }
    void WriteObjectLayer(std::size_t o, int index, const CTxObject& object);
    // A layer over the whole picture in the background's colour.
    void WriteBackgroundLayer(int index);
    // A layer shown in frames first..last (the whole movie by default), its own time
    // running `startTime` frames behind the movie's.
    void BeginLayer(int type, int index, int first, int last, double startTime = 0);
    void BeginLayer(int type, int index) { BeginLayer(type, index, m_nFirst, m_nLast); }
    void WriteProperty(const char* name, const CLottieChannel& channel)
    {
        WriteLottieProperty(m_json, m_easings, name, channel);
    }
    void WriteStatic(const char* name, std::initializer_list<double> values)
    {
        WriteLottieStatic(m_json, name, values);
    }
    std::vector<CKeyframe> Fit(const std::function<void(int frame, double* value)>& sample, int dims,
                               const CKeyframeFit& fit) const;
    // The picture as an image asset's data; a tinted one's colours multiplied by `tint`.
    void WriteImagePicture(const CTxObject& object, const std::array<std::uint8_t, 3>* tint = nullptr);
    void WriteImageAsset(const std::string& id, const CTxObject& object, const std::array<std::uint8_t, 3>* tint);
    // The look's placement about the seed's position at the object's scale, with an
    // opacity when given.
    void WriteLookTransform(const CTxObject& object, const CSeedLook& look, const CLottieChannel* opacity);
    std::vector<CKeyframe> FitAlpha(const CTxObject& object, const CSeedLook& look) const;
    bool Report(const FExportProgress& progress);

    const CTalvexDoc& m_doc;
    int m_nFirst;
    int m_nLast;
    bool m_bTransparent;
    CMovieFit m_fit;
    std::ostringstream m_out;
    CJsonWriter m_json;
    CLottieEasings m_easings;
    std::size_t m_nSeedsDone = 0;
    std::size_t m_nSeedsTotal = 0;
};

// Scale, colour and alpha change linearly between records: straight segments.
CKeyframeFit StraightFit(int decimals, double tolerance)
{
    CKeyframeFit fit;
    fit.bCubic = false;
    fit.valueDecimals = decimals;
    fit.tolerance = tolerance;
    return fit;
}

// A layer's blend mode: screen (2) for screen and for add, which the most used player
// (lottie-web) draws as normal when written as add (16) and screen comes nearest;
// nothing for normal.
int LottieBlendMode(ESeedBlend blend)
{
    return blend == ESeedBlend::Normal ? 0 : 2;
}

std::string AssetId(const char* kind, std::size_t o)
{
    return kind + std::to_string(o);
}

// The first and last of a seed's frames (pairs of movie pixels) in which the square of
// `reach` pixels about it meets the movie: a layer needs no keys where nothing of it
// shows. Nothing when it never shows.
std::optional<std::pair<std::size_t, std::size_t>> ShownFrames(std::span<const double> seed, double reach, int width,
                                                               int height)
{
    const auto shows = [&](std::size_t i) {
        const double x = seed[2 * i], y = seed[2 * i + 1];
        return x > -reach && x < width + reach && y > -reach && y < height + reach;
    };
    const std::size_t frames = seed.size() / 2;
    std::size_t first = 0;
    while (first < frames && !shows(first))
        ++first;
    if (first == frames)
        return std::nullopt;
    std::size_t last = frames - 1;
    while (!shows(last))
        --last;
    return std::pair {first, last};
}

CSeedLook CLottieWriter::Look(const CTxObject& object) const
{
    CSeedLook look;
    look.scale = LargestSeedScale(object, m_nFirst, m_nLast);
    look.bImage = !object.m_bVectorSeed && object.m_nImageSize > 0;
    look.drawing = CObjectLook::Of(object);
    look.bSeedScale = !CObjectMotion::Of(object).IsUniform();
    if (look.bImage && look.drawing.bTint) {
        for (const auto& segment : object.m_segments)
            look.tints.push_back({segment->m_byRed, segment->m_byGreen, segment->m_byBlue});
    }
    if (object.m_bVectorSeed) {
        look.outlines = SeedOutlines(object.m_seedShape, look.scale);
    } else {
        // A raster seed covers 20 x 20 units hanging from its position; without a
        // picture the stage shows it white.
        const double side = 20 * look.scale;
        // Seeds that turn turn about the picture's middle: the look is centred on it.
        look.pictureOffset = look.bSeedScale ? -side / 2 : 0;
        const double a = look.pictureOffset, b = a + side;
        look.outlines = {{{a, a}, {b, a}, {b, b}, {a, b}}};
        if (look.bImage)
            look.unitPercent = 100 * side / object.m_nImageSize;
    }
    for (const CVectorOutline& outline : look.outlines) {
        for (const CVectorPoint& p : outline)
            look.extent = std::max(look.extent, std::hypot(p.x, p.y));
    }
    if (look.drawing.HasHalo()) {
        look.halo = HaloOf(look.outlines, look.drawing.glow);
        look.extent = std::max(look.extent, std::hypot(look.halo.middleX, look.halo.middleY)
                                                + look.halo.radius * look.drawing.glow);
    }
    // A square about the seed's position holds the look at any scale up to the largest,
    // mirrored too.
    look.originX = look.originY = std::ceil(look.extent + kClipMargin);
    look.width = look.height = static_cast<int>(2 * look.originX);
    return look;
}

std::vector<CKeyframe> CLottieWriter::Fit(const std::function<void(int frame, double* value)>& sample, int dims,
                                          const CKeyframeFit& fit) const
{
    std::vector<double> samples(static_cast<std::size_t>(m_nLast - m_nFirst + 1) * static_cast<std::size_t>(dims));
    for (int f = m_nFirst; f <= m_nLast; ++f)
        sample(f, samples.data() + static_cast<std::size_t>(f - m_nFirst) * static_cast<std::size_t>(dims));
    return FitKeyframes(samples, dims, m_nFirst, fit);
}

void CLottieWriter::BeginLayer(int type, int index, int first, int last, double startTime)
{
    m_json.BeginObject();
    m_json.Field("ty", type);
    m_json.Field("ind", index);
    m_json.Field("ip", first);
    m_json.Field("op", last + 1);
    m_json.Key("st");
    m_json.Number(startTime, kTimeDecimals);
}

void CLottieWriter::WriteImagePicture(const CTxObject& object, const std::array<std::uint8_t, 3>* tint)
{
    // Straight RGBA rows from the top, as the stage's texture shows them; a short buffer
    // is padded with transparent pixels.
    const int side = object.m_nImageSize;
    QImage picture(side, side, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    const std::size_t rowBytes = static_cast<std::size_t>(side) * 4;
    for (int y = 0; y < side; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * rowBytes;
        if (offset >= object.m_pImageBits.size())
            break;
        const std::size_t bytes = std::min(rowBytes, object.m_pImageBits.size() - offset);
        std::copy_n(object.m_pImageBits.begin() + static_cast<std::ptrdiff_t>(offset), bytes, picture.scanLine(y));
        if (!tint)
            continue;
        uchar* pixel = picture.scanLine(y);
        for (int x = 0; x < side; ++x, pixel += 4) {
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uchar>((pixel[c] * (*tint)[c] + 127) / 255);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_json.Field("p", "data:image/png;base64," + png.toBase64().toStdString());
}

void CLottieWriter::WriteImageAsset(const std::string& id, const CTxObject& object,
                                    const std::array<std::uint8_t, 3>* tint)
{
    m_json.BeginObject();
    m_json.Field("id", id);
    m_json.Field("w", object.m_nImageSize);
    m_json.Field("h", object.m_nImageSize);
    m_json.Field("u", std::string());
    WriteImagePicture(object, tint);
    m_json.Field("e", 1);
    m_json.EndObject();
}

std::vector<CKeyframe> CLottieWriter::FitAlpha(const CTxObject& object, const CSeedLook& look) const
{
    return Fit([&](int f, double* value) { value[0] = object.GetSeedAlpha(ValueFrame(object, look, f)) * 100.0 / 255; },
               1, StraightFit(kOpacityDecimals, 50.0 / 255));
}

void CLottieWriter::WriteLookTransform(const CTxObject& object, const CSeedLook& look, const CLottieChannel* opacity)
{
    m_json.Key("ks");
    m_json.BeginObject();
    WriteStatic("a", {0, 0});
    WriteStatic("p", {look.originX + look.pictureOffset, look.originY + look.pictureOffset});
    if (look.bSeedScale) {
        WriteStatic("s", {look.unitPercent, look.unitPercent});
        if (opacity)
            WriteProperty("o", *opacity);
        m_json.EndObject();
        return;
    }
    const CKeyframeFit scaleFit
        = StraightFit(kScaleDecimals, kLottiePositionTolerance / look.extent * look.unitPercent);
    const auto scales = Fit(
        [&object, &look](int f, double* value) {
            value[0] = object.GetSeedScaleX(f) / look.scale * look.unitPercent;
            value[1] = object.GetSeedScaleY(f) / look.scale * look.unitPercent;
        },
        2, scaleFit);
    WriteProperty("s", {scales, 0, 2, kScaleDecimals});
    if (opacity)
        WriteProperty("o", *opacity);
    m_json.EndObject();
}

void CLottieWriter::WriteLookAsset(std::size_t o, const CTxObject& object, const CSeedLook& look)
{
    // Pictures once per object, with the object's first look.
    const bool bFirstLook = look.id == AssetId("l", o);
    if (bFirstLook && look.bImage && look.tints.empty())
        WriteImageAsset(AssetId("p", o), object, nullptr);
    for (std::size_t k = 0; bFirstLook && k < look.tints.size(); ++k)
        WriteImageAsset(AssetId("p", o) + "t" + std::to_string(k), object, &look.tints[k]);
    m_json.BeginObject();
    m_json.Field("id", look.id);
    m_json.Key("layers");
    m_json.BeginArray();
    // A tinted picture: the copies of the two records its colour lies between, the later
    // over the earlier in the share the colour has moved on, with opacities that make
    // the seeds' alpha. Exact where the picture is opaque; where it is translucent the
    // mix leans a little to the earlier colour (a matte would make it exact, but
    // players lose alpha all over the picture with a matted layer of varying opacity).
    for (std::size_t k = look.tints.size(); k-- > 0;) {
        const auto opacity = [&object, &look, k](int f, double* value) {
            const int shown = ValueFrame(object, look, f);
            const double position = object.GetColorPosition(shown), alpha = object.GetSeedAlpha(shown) / 255.0;
            const double share = position - std::floor(position);
            const auto record = static_cast<std::size_t>(position);
            double visible = 0;
            if (k == record + 1)
                visible = alpha * share;
            else if (k == record && alpha * share < 1)
                visible = alpha * (1 - share) / (1 - alpha * share);
            value[0] = std::clamp(visible, 0.0, 1.0) * 100;
        };
        const CLottieChannel channel {Fit(opacity, 1, StraightFit(kOpacityDecimals, 50.0 / 255)), 0, 1,
                                      kOpacityDecimals, true};
        BeginLayer(2, static_cast<int>(k + 1));
        m_json.Field("refId", AssetId("p", o) + "t" + std::to_string(k));
        WriteLookTransform(object, look, &channel);
        m_json.EndObject();
    }
    if (!look.tints.empty()) {
        WriteHaloLayer(object, look, static_cast<int>(look.tints.size() + 1));
        m_json.EndArray();
        m_json.EndObject();
        return;
    }
    BeginLayer(look.bImage ? 2 : 4, 1);
    if (look.bImage)
        m_json.Field("refId", AssetId("p", o));
    WriteLookTransform(object, look, nullptr);
    if (!look.bImage) {
        m_json.Key("shapes");
        m_json.BeginArray();
        m_json.BeginObject();
        m_json.Field("ty", std::string("gr"));
        m_json.Key("it");
        m_json.BeginArray();
        for (const CVectorOutline& outline : look.outlines) {
            m_json.BeginObject();
            m_json.Field("ty", std::string("sh"));
            m_json.Key("ks");
            m_json.BeginObject();
            m_json.Field("a", 0);
            m_json.Key("k");
            m_json.BeginObject();
            m_json.Key("c");
            m_json.Bool(true);
            for (const char* key : {"v", "i", "o"}) {
                m_json.Key(key);
                m_json.BeginArray();
                for (const CVectorPoint& p : outline) {
                    const bool bVertex = key[0] == 'v';
                    m_json.BeginArray();
                    m_json.Number(bVertex ? p.x : 0, kOutlineDecimals);
                    m_json.Number(bVertex ? p.y : 0, kOutlineDecimals);
                    m_json.EndArray();
                }
                m_json.EndArray();
            }
            m_json.EndObject();
            m_json.EndObject();
            m_json.EndObject();
        }
        // Outlines that all turn one way: their union is filled.
        m_json.BeginObject();
        m_json.Field("ty", std::string("fl"));
        const CKeyframeFit colorFit = StraightFit(kColorDecimals, 1.0 / 255);
        const bool bColored = object.m_bVectorSeed || look.drawing.bTint;
        const auto colors = Fit(
            [&object, &look, bColored](int frame, double* value) {
                const int f = ValueFrame(object, look, frame);
                value[0] = bColored ? LottieColor(object.GetSeedRed(f)) : 1.0;
                value[1] = bColored ? LottieColor(object.GetSeedGreen(f)) : 1.0;
                value[2] = bColored ? LottieColor(object.GetSeedBlue(f)) : 1.0;
            },
            3, colorFit);
        WriteProperty("c", {colors, 0, 3, kColorDecimals, false, true});
        // Vector seeds and a tinted raster seed without a picture (a square) show the
        // seeds' alpha seed by seed: overlaps add up, as on the smooth stage.
        if (bColored)
            WriteProperty("o", {FitAlpha(object, look), 0, 1, kOpacityDecimals, true});
        else
            WriteStatic("o", {100});
        m_json.Field("r", 1);
        m_json.EndObject();
        m_json.BeginObject();
        m_json.Field("ty", std::string("tr"));
        WriteStatic("p", {0, 0});
        WriteStatic("a", {0, 0});
        WriteStatic("s", {100, 100});
        WriteStatic("r", {0});
        WriteStatic("o", {100});
        m_json.EndObject();
        m_json.EndArray();
        m_json.EndObject();
        m_json.EndArray();
    }
    m_json.EndObject();
    WriteHaloLayer(object, look, 2);
    m_json.EndArray();
    m_json.EndObject();
}

void CLottieWriter::WriteHaloLayer(const CTxObject& object, const CSeedLook& look, int index)
{
    if (look.halo.radius <= 0)
        return;
    // Behind the seed (a later layer), in the look's pixels at the seeds' scale, in the
    // seeds' alpha.
    CSeedLook pixels = look;
    pixels.unitPercent = 100;
    pixels.pictureOffset = 0;
    BeginLayer(4, index);
    const CLottieChannel opacity {FitAlpha(object, look), 0, 1, kOpacityDecimals, true};
    WriteLookTransform(object, pixels, &opacity);
    const double x = look.halo.middleX, y = look.halo.middleY, reach = look.halo.radius * look.drawing.glow;
    m_json.Key("shapes");
    m_json.BeginArray();
    m_json.BeginObject();
    m_json.Field("ty", std::string("el"));
    WriteStatic("p", {x, y});
    WriteStatic("s", {2 * reach, 2 * reach});
    m_json.EndObject();
    // The seed's colour at both ends, the alpha fading as on the stage.
    m_json.BeginObject();
    m_json.Field("ty", std::string("gf"));
    m_json.Field("t", 2);
    WriteStatic("s", {x, y});
    WriteStatic("e", {x + reach, y});
    WriteStatic("h", {0});
    WriteStatic("a", {0});
    WriteStatic("o", {100});
    m_json.Field("r", 1);
    const std::vector<CHaloStop> fade = HaloStops(look.drawing.glow);
    const auto dims = static_cast<int>(8 + 2 * fade.size());
    const auto stops = Fit(
        [&](int frame, double* value) {
            const int f = ValueFrame(object, look, frame);
            const double color[3] = {LottieColor(object.GetSeedRed(f)), LottieColor(object.GetSeedGreen(f)),
                                     LottieColor(object.GetSeedBlue(f))};
            for (int end = 0; end < 2; ++end) {
                *value++ = end;
                value = std::copy(std::begin(color), std::end(color), value);
            }
            for (const CHaloStop& stop : fade) {
                *value++ = stop.offset;
                *value++ = stop.alpha * look.drawing.glowAlpha;
            }
        },
        dims, StraightFit(kColorDecimals, 1.0 / 255));
    m_json.Key("g");
    m_json.BeginObject();
    m_json.Field("p", 2);
    WriteProperty("k", {stops, 0, static_cast<std::size_t>(dims), kColorDecimals});
    m_json.EndObject();
    m_json.EndObject();
    m_json.EndArray();
    m_json.EndObject();
}

bool CLottieWriter::Report(const FExportProgress& progress)
{
    if (!progress)
        return true;
    const int frames = m_nLast - m_nFirst + 1;
    const auto done = static_cast<int>(m_nSeedsTotal == 0 ? frames : frames * m_nSeedsDone / m_nSeedsTotal);
    return progress(done, frames);
}

std::vector<CSeedLook> CLottieWriter::Looks(std::size_t o, const CTxObject& object,
                                            std::vector<std::size_t>& lookOfSeed) const
{
    CSeedLook look = Look(object);
    look.id = AssetId("l", o);
    lookOfSeed.assign(static_cast<std::size_t>(object.GetDrawnSeedCount()), 0);
    const CObjectMotion motion = CObjectMotion::Of(object);
    const bool bAgedColors = motion.bLifeByAge && (object.m_bVectorSeed || look.drawing.bTint);
    if (!bAgedColors)
        return {look};
    // Seeds launched in the same frame age alike, and so do seeds that show age 0, or the
    // last record's values, in every exported frame (ages count up after the launch, or
    // down to it for seeds that gather).
    const std::int64_t lastPosition = object.GetPathEndFrame() - object.m_nStartFrame;
    const std::int64_t earliest = motion.bGather ? m_nFirst : m_nFirst - lastPosition;
    const std::int64_t latest = motion.bGather ? m_nLast + lastPosition : m_nLast;
    std::map<std::int64_t, std::size_t> groups;
    std::vector<CSeedLook> looks;
    for (std::size_t k = 0; k < lookOfSeed.size(); ++k) {
        const std::int64_t launch = std::clamp(object.GetSeedLaunchFrame(static_cast<int>(k)), earliest, latest);
        const auto [group, bNew] = groups.emplace(launch, looks.size());
        if (bNew) {
            CSeedLook aged = look;
            aged.lifeSeed = static_cast<int>(k);
            if (!looks.empty())
                aged.id += "g" + std::to_string(looks.size());
            looks.push_back(std::move(aged));
        }
        lookOfSeed[k] = group->second;
    }
    return looks;
}

namespace {

// Turns one after another that differ by less than half a turn: a seed that faces its
// flight crosses from 180 to -180 degrees without a spin.
void UnwrapTurns(std::span<double> turns, std::size_t stride)
{
    for (std::size_t i = stride; i < turns.size(); i += stride)
        turns[i] -= 360 * std::round((turns[i] - turns[i - stride]) / 360);
}

} // namespace

bool CLottieWriter::WriteSeedsAsset(std::size_t o, const CTxObject& object, const std::vector<CSeedLook>& looks,
                                    const std::vector<std::size_t>& lookOfSeed, const FExportProgress& progress)
{
    const CSeedLook& look = looks.front(); // the size and scale of every look of the object
    m_json.BeginObject();
    m_json.Field("id", AssetId("s", o));
    m_json.Key("layers");
    m_json.BeginArray();
    const auto seeds = static_cast<std::size_t>(object.GetDrawnSeedCount());
    const auto frames = static_cast<std::size_t>(m_nLast - m_nFirst + 1);
    // Per frame: x and y, and for seeds of their own scale and turn, both scales and the
    // turn (clockwise, as players turn).
    const std::size_t dims = look.bSeedScale ? 5 : 2;
    const std::size_t block = std::max<std::size_t>(1, kSampleBudget * 2 / (frames * dims));
    const double halfWidth = m_doc.m_nWidth * 0.5, halfHeight = m_doc.m_nHeight * 0.5;
    CKeyframeFit positionFit;
    // Players interpolate in single precision: a little of the tolerance is theirs.
    positionFit.tolerance = kLottiePositionTolerance * 0.96;
    positionFit.valueDecimals = kPositionDecimals;
    CKeyframeFit axisFit = positionFit;
    axisFit.tolerance /= std::numbers::sqrt2;
    // Scales and turns within the same tolerance at the look's farthest point.
    const double scaleTolerance = positionFit.tolerance / look.extent * 100;
    const CKeyframeFit scaleFit = StraightFit(DecimalsWithin(scaleTolerance), scaleTolerance);
    CKeyframeFit turnFit;
    turnFit.tolerance = positionFit.tolerance / look.extent * (180 / std::numbers::pi);
    turnFit.valueDecimals = DecimalsWithin(turnFit.tolerance);
    // Twinkling seeds take the share of alpha they keep as their layer's opacity (a
    // picture shows its own alpha unless tinted, as on the stage).
    const CObjectMotion motion = CObjectMotion::Of(object);
    const bool bTwinkle = motion.twinkle > 0 && (object.m_bVectorSeed || look.drawing.bTint);
    const CKeyframeFit twinkleFit = StraightFit(kOpacityDecimals, 50.0 / 255);
    const CTwinkle twinkle(motion);
    const std::int64_t timelineStart = object.GetTimelineStart();
    // A centred picture's layer stands at its middle: half its 20 units a scale.
    const double toMiddle = look.pictureOffset != 0 ? 10 : 0;
    CSeedStates states;
    std::vector<double> samples, turns, twinkles;
    // Layers list the front first: for a vector object its first seed, for a raster
    // object its last.
    const bool bReversed = LaterSeedsNearer(object);
    const auto seedAt = [&](std::size_t n) { return bReversed ? seeds - 1 - n : n; };
    // A vector seed that stands exactly where one in front of it stands, in every frame
    // and look, adds nothing to the flattened object (seeds that ride the path together).
    std::unordered_set<std::string> placedPaths;
    for (std::size_t start = 0; start < seeds; start += block) {
        const std::size_t count = std::min(block, seeds - start);
        samples.assign(count * frames * 2, 0);
        turns.assign(look.bSeedScale ? count * frames * 3 : 0, 0);
        twinkles.assign(bTwinkle ? count * frames : 0, 0);
        for (std::size_t i = 0; i < frames; ++i) {
            object.GetSeedStates(m_nFirst + static_cast<int>(i), states);
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t seed = seedAt(start + k);
                samples[(k * frames + i) * 2] = states.m_x[seed] + halfWidth + toMiddle * states.ScaleX(seed);
                samples[(k * frames + i) * 2 + 1] = halfHeight - states.m_y[seed] + toMiddle * states.ScaleY(seed);
                if (bTwinkle)
                    twinkles[k * frames + i]
                        = 100 * twinkle.Share(static_cast<int>(seed), static_cast<double>(m_nFirst + static_cast<std::int64_t>(i) - timelineStart));
                if (!look.bSeedScale)
                    continue;
                double* turn = &turns[(k * frames + i) * 3];
                turn[0] = states.ScaleX(seed) / look.scale * 100;
                turn[1] = states.ScaleY(seed) / look.scale * 100;
                turn[2] = -states.Angle(seed);
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t seed = seedAt(start + k);
            const CSeedLook& seedLook = looks[lookOfSeed[seed]];
            const std::span path = std::span(samples).subspan(k * frames * 2, frames * 2);
            const std::span turn = look.bSeedScale ? std::span(turns).subspan(k * frames * 3, frames * 3)
                                                   : std::span<double>();
            const std::span twinkle = bTwinkle ? std::span(twinkles).subspan(k * frames, frames) : std::span<double>();
            if (!turn.empty())
                UnwrapTurns(turn.subspan(2), 3);
            const auto shown = ShownFrames(path, look.originX, m_doc.m_nWidth, m_doc.m_nHeight);
            std::string placed(reinterpret_cast<const char*>(path.data()), path.size_bytes());
            placed.append(reinterpret_cast<const char*>(turn.data()), turn.size_bytes());
            placed.append(reinterpret_cast<const char*>(twinkle.data()), twinkle.size_bytes());
            placed += seedLook.id;
            const bool bHidden = object.m_bVectorSeed && !placedPaths.emplace(std::move(placed)).second;
            if (shown && !bHidden) {
                const auto [from, to] = *shown;
                const int first = m_nFirst + static_cast<int>(from), last = m_nFirst + static_cast<int>(to);
                // x and y are written apart, each with keys of its own, within the
                // tolerance together.
                std::array<std::vector<CKeyframe>, 2> fitted;
                for (std::size_t axis = 0; axis < 2; ++axis) {
                    std::vector<double> values;
                    for (std::size_t i = from; i <= to; ++i)
                        values.push_back(path[i * 2 + axis]);
                    fitted[axis] = FitKeyframes(values, 1, first, axisFit);
                }
                std::vector<CKeyframe> scales, angles, opacities;
                if (!turn.empty()) {
                    const std::span shownTurn = turn.subspan(from * 3, (to - from + 1) * 3);
                    std::vector<double> scale, angle;
                    for (std::size_t i = 0; i < shownTurn.size(); i += 3) {
                        scale.insert(scale.end(), {shownTurn[i], shownTurn[i + 1]});
                        angle.push_back(shownTurn[i + 2]);
                    }
                    scales = FitKeyframes(scale, 2, first, scaleFit);
                    angles = FitKeyframes(angle, 1, first, turnFit);
                }
                if (!twinkle.empty()) {
                    const auto shownTwinkle = twinkle.subspan(from, to - from + 1);
                    opacities = FitKeyframes(std::vector<double>(shownTwinkle.begin(), shownTwinkle.end()), 1, first,
                                             twinkleFit);
                }
                // The seed, then its trail copies behind it: the same keys later by the
                // copy's delay (the layer's start time), fainter, and only while the
                // seed they show is in flight.
                const auto launch = static_cast<double>(object.GetSeedLaunchFrame(static_cast<int>(seed)));
                for (int copy = 0; copy <= look.drawing.trailCopies; ++copy) {
                    const double delay = copy == 0 ? 0 : look.drawing.trailLength * copy / look.drawing.trailCopies;
                    double shownFrom = first + delay, shownTo = std::min<double>(last + delay, m_nLast);
                    if (copy > 0 && motion.bGather)
                        shownTo = std::min(shownTo, std::ceil(launch + delay) - 1);
                    else if (copy > 0)
                        shownFrom = std::max(shownFrom, std::floor(launch + delay) + 1);
                    shownFrom = std::ceil(shownFrom);
                    if (shownFrom > shownTo)
                        continue;
                    // A layer's index names its seed (and copy).
                    BeginLayer(0, static_cast<int>(seed + 1 + static_cast<std::size_t>(copy) * seeds),
                               static_cast<int>(shownFrom), static_cast<int>(shownTo), delay);
                    m_json.Field("refId", seedLook.id);
                    // Seed by seed, as the stage adds or screens them (and the object's
                    // layer once more, onto what lies behind it).
                    if (const int mode = LottieBlendMode(look.drawing.blend); mode != 0)
                        m_json.Field("bm", mode);
                    m_json.Field("w", look.width);
                    m_json.Field("h", look.height);
                    m_json.Key("ks");
                    m_json.BeginObject();
                    WriteStatic("a", {look.originX, look.originY});
                    // Apart, x and y each take cubic easing of their own.
                    m_json.Key("p");
                    m_json.BeginObject();
                    m_json.Key("s");
                    m_json.Bool(true);
                    WriteProperty("x", {fitted[0], 0, 1, kPositionDecimals, true});
                    WriteProperty("y", {fitted[1], 0, 1, kPositionDecimals, true});
                    m_json.EndObject();
                    if (!scales.empty()) {
                        WriteProperty("s", {scales, 0, 2, kFittedDecimals});
                        // "r" is the format's turn of a flat layer; rlottie reads only
                        // "rz" (measured), which the others ignore without a 3-D layer.
                        for (const char* name : {"r", "rz"})
                            WriteProperty(name, {angles, 0, 1, kFittedDecimals, true});
                    }
                    const double share = copy == 0 ? 1 : look.drawing.TrailShare(copy);
                    if (!opacities.empty()) {
                        std::vector<CKeyframe> faded = opacities;
                        for (CKeyframe& key : faded)
                            key.value[0] *= share;
                        WriteProperty("o", {faded, 0, 1, kOpacityDecimals, true});
                    } else if (copy > 0) {
                        WriteStatic("o", {100 * share});
                    }
                    m_json.EndObject();
                    m_json.EndObject();
                }
            }
            // After every seed: a stop is heard at once, however many frames a seed has.
            ++m_nSeedsDone;
            if (!Report(progress))
                return false;
        }
    }
    m_json.EndArray();
    m_json.EndObject();
    return true;
}

void CLottieWriter::WriteObjectLayer(std::size_t o, int index, const CTxObject& object)
{
    // Nothing of an object hidden before its start frame shows until then.
    const CObjectLook drawing = CObjectLook::Of(object);
    const int shownFrom = drawing.bHideBefore
                              ? static_cast<int>(std::clamp<std::int64_t>(object.m_nStartFrame, m_nFirst, m_nLast + 1))
                              : m_nFirst;
    BeginLayer(0, index, shownFrom, m_nLast);
    // The object's name, as the editor shows it, names its layer for whoever works on.
    const auto& all = m_doc.m_objects;
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == &object; });
    // A name from a file may hold any bytes: players read only UTF-8.
    const std::string name = ObjectName(m_doc, static_cast<std::size_t>(found - all.begin()));
    m_json.Field("nm", QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString());
    if (const int mode = LottieBlendMode(drawing.blend); mode != 0)
        m_json.Field("bm", mode);
    m_json.Field("refId", AssetId("s", o));
    m_json.Field("w", m_doc.m_nWidth);
    m_json.Field("h", m_doc.m_nHeight);
    m_json.Key("ks");
    m_json.BeginObject();
    if (!m_fit.IsWhole()) {
        // The movie, scaled and centred; the layer clips its seeds to the movie's area.
        WriteStatic("a", {0, 0});
        WriteStatic("p", {m_fit.OffsetX(), m_fit.OffsetY()});
        WriteStatic("s", {100 * m_fit.Scale(), 100 * m_fit.Scale()});
    }
    m_json.EndObject();
    m_json.EndObject();
}

void CLottieWriter::WriteBackgroundLayer(int index)
{
    BeginLayer(4, index);
    m_json.Key("ks");
    m_json.BeginObject();
    m_json.EndObject();
    m_json.Key("shapes");
    m_json.BeginArray();
    m_json.BeginObject();
    m_json.Field("ty", std::string("rc"));
    WriteStatic("p", {m_fit.width * 0.5, m_fit.height * 0.5});
    WriteStatic("s", {static_cast<double>(m_fit.width), static_cast<double>(m_fit.height)});
    WriteStatic("r", {0});
    m_json.EndObject();
    m_json.BeginObject();
    m_json.Field("ty", std::string("fl"));
    WriteStatic("c", {LottieColor(m_doc.m_byBgRed), LottieColor(m_doc.m_byBgGreen), LottieColor(m_doc.m_byBgBlue), 1});
    WriteStatic("o", {100});
    m_json.Field("r", 1);
    m_json.EndObject();
    m_json.EndArray();
    m_json.EndObject();
}

bool CLottieWriter::Write(const FExportProgress& progress)
{
    const std::vector<const CTxObject*> objects = DrawnObjects(m_doc);
    for (const CTxObject* object : objects)
        m_nSeedsTotal += static_cast<std::size_t>(object->GetDrawnSeedCount());

    m_json.BeginObject();
    m_json.Field("v", std::string("5.7.0"));
    m_json.Field("fr", kLottieFrameRate);
    m_json.Field("ip", m_nFirst);
    m_json.Field("op", m_nLast + 1);
    m_json.Field("w", m_fit.width);
    m_json.Field("h", m_fit.height);
    m_json.Field("ddd", 0);
    m_json.Key("assets");
    m_json.BeginArray();
    for (std::size_t o = 0; o < objects.size(); ++o) {
        std::vector<std::size_t> lookOfSeed;
        const std::vector<CSeedLook> looks = Looks(o, *objects[o], lookOfSeed);
        for (const CSeedLook& look : looks)
            WriteLookAsset(o, *objects[o], look);
        if (!WriteSeedsAsset(o, *objects[o], looks, lookOfSeed, progress))
            return false;
    }
    m_json.EndArray();
    m_json.Key("layers");
    m_json.BeginArray();
    // Layers list the front first.
    std::vector<std::size_t> stack = StackFromBottom(objects);
    std::reverse(stack.begin(), stack.end());
    int index = 1;
    for (const std::size_t o : stack)
        WriteObjectLayer(o, index++, *objects[o]);
    if (!m_bTransparent)
        WriteBackgroundLayer(index);
    m_json.EndArray();
    m_json.EndObject();
    return Report(progress);
}

} // namespace

std::optional<std::string> BuildLottieMovie(const CTalvexDoc& doc, int first, int last, bool bTransparent,
                                            const FExportProgress& progress, std::string& error,
                                            const std::optional<CMovieFit>& fit)
{
    error.clear();
    if (last < first || first < 0) {
        error = "a Lottie animation holds one frame or more";
        return std::nullopt;
    }
    const CMovieFit output = fit.value_or(CMovieFit::Whole(doc.m_nWidth, doc.m_nHeight));
    if (doc.m_nWidth <= 0 || doc.m_nHeight <= 0 || output.width <= 0 || output.height <= 0) {
        error = "a Lottie animation cannot be " + std::to_string(output.width) + "x" + std::to_string(output.height)
                + " pixels";
        return std::nullopt;
    }
    const std::unique_ptr<CTalvexDoc> bursts = BurstsAsObjects(doc, last);
    CLottieWriter writer(bursts ? *bursts : doc, first, last, bTransparent, output);
    if (!writer.Write(progress))
        return std::nullopt;
    return writer.Text();
}

std::optional<std::vector<std::uint8_t>> PackDotLottie(const std::string& json, std::string& error)
{
    // The layout of dotLottie 2, which current players read natively. Looping and
    // autoplay are the player's settings: the manifest of version 1 had them, and
    // current players ignore them there.
    const std::string manifest = R"({"version":"2","generator":"Talvex","animations":[{"id":"movie"}]})";
    return BuildZipArchive({{"manifest.json", manifest}, {"a/movie.json", json}}, error);
}
