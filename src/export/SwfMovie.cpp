#include "SwfMovie.h"

#include "SwfRecords.h"
#include "SwfShapes.h"
#include "model/TalvexDoc.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSwfVersion = 10;
constexpr std::uint32_t kMaxId = 65535;
// Depths of one timeline; an object with more seeds spreads over several sprites.
constexpr int kMaxDepth = 65535;
constexpr int kSeedsPerSprite = kMaxDepth;

// Where a seed stands in one frame: 16.16 scale, translation in twips.
struct CPlacement
{
    std::int32_t scaleX, scaleY, x, y;
    bool operator==(const CPlacement&) const = default;
};

// One sprite: a run of one object's seeds, with its own timeline.
struct CSeedSprite
{
    std::size_t object = 0; // index into the drawn objects
    int firstSeed = 0;
    int seedCount = 0;
    std::uint16_t id = 0;
    std::uint16_t depth = 0; // on the main timeline
    CSwfRecords timeline;
    std::vector<CPlacement> placed;
};

struct CDrawnObject
{
    const CTxObject* object = nullptr;
    std::uint16_t shapeId = 0;
    std::uint16_t bitmapId = 0; // raster seeds with a picture
    double scale = 1;           // pixels per shape unit the shape is defined at
};

std::int32_t Fixed16(double value)
{
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -32767.0, 32767.0) * 65536.0));
}

// Vector seeds take the object's colour and alpha; their shape is white and opaque.
void WriteObjectColor(CSwfRecords& out, const CTxObject& object, int frame)
{
    const std::int32_t mult[4] = {0, 0, 0, 256};
    const std::int32_t add[4] = {object.GetSeedRed(frame), object.GetSeedGreen(frame), object.GetSeedBlue(frame),
                                 object.GetSeedAlpha(frame) - 255};
    out.ColorTransform(mult, add);
}

std::uint32_t ObjectColor(const CTxObject& object, int frame)
{
    return static_cast<std::uint32_t>(object.GetSeedRed(frame)) << 24 | object.GetSeedGreen(frame) << 16
           | object.GetSeedBlue(frame) << 8 | object.GetSeedAlpha(frame);
}

// The largest seed scale of the frames: shapes are defined at it, so that placements
// scale by at most 1 and keep the fixed-point precision.
double LargestScale(const CTxObject& object, int first, int last)
{
    double largest = 0;
    for (int f = first; f <= last; ++f)
        largest = std::max({largest, std::abs(object.GetSeedScaleX(f)), std::abs(object.GetSeedScaleY(f))});
    return largest > 0 && std::isfinite(largest) ? largest : 1.0;
}

void WriteSeedShape(CSwfRecords& out, const CDrawnObject& drawn)
{
    const CTxObject& object = *drawn.object;
    if (object.m_bVectorSeed) {
        WriteShapeTag(out, drawn.shapeId, SeedOutlines(object.m_seedShape, drawn.scale), SolidFill(255, 255, 255, 255));
        return;
    }
    // A raster seed covers 20 x 20 units from its position; without a picture the stage
    // shows it white.
    const std::int32_t side = SwfTwips(20 * drawn.scale);
    const auto fill = drawn.bitmapId != 0 ? BitmapFill(drawn.bitmapId, side / static_cast<double>(object.m_nImageSize))
                                          : SolidFill(255, 255, 255, 255);
    WriteShapeTag(out, drawn.shapeId, {RectangleOutline(side, side)}, fill);
}

void WritePlaceObject(CSwfRecords& out, std::uint16_t depth, std::uint16_t character, const CPlacement* placement,
                      bool bColor, const CTxObject* colorObject, int frame)
{
    const std::size_t tag = out.BeginShortTag(SWF_PLACE_OBJECT2);
    const std::uint32_t flags = (character != 0 ? 0x02 : 0x01) | (placement ? 0x04 : 0) | (bColor ? 0x08 : 0);
    out.U8(flags);
    out.U16(depth);
    if (character != 0)
        out.U16(character);
    if (placement)
        out.Matrix(placement->scaleX, placement->scaleY, placement->x, placement->y);
    if (bColor)
        WriteObjectColor(out, *colorObject, frame);
    out.EndShortTag(tag);
}

void WriteShowFrame(CSwfRecords& out)
{
    out.EndShortTag(out.BeginShortTag(SWF_SHOW_FRAME));
}

} // namespace

std::optional<std::vector<std::uint8_t>> BuildSwfMovie(const CTalvexDoc& doc, int first, int last, bool bTransparent,
                                                       const FExportProgress& progress, std::string& error)
{
    const int frameCount = last - first + 1;
    if (frameCount < 1 || frameCount > 65535) {
        error = "a SWF movie holds 1 to 65535 frames";
        return std::nullopt;
    }
    const std::int32_t width = SwfTwips(doc.m_nWidth), height = SwfTwips(doc.m_nHeight);
    if (doc.m_nWidth <= 0 || doc.m_nHeight <= 0 || width != doc.m_nWidth * 20.0 || height != doc.m_nHeight * 20.0) {
        error = "a SWF movie cannot be " + std::to_string(doc.m_nWidth) + "x" + std::to_string(doc.m_nHeight)
                + " pixels";
        return std::nullopt;
    }

    // Ids in order of definition; the background shape comes first.
    std::uint32_t nextId = bTransparent ? 1 : 2;
    std::vector<CDrawnObject> objects;
    std::vector<std::unique_ptr<CSeedSprite>> sprites;
    for (const auto& pObject : doc.m_objects) {
        const CTxObject& object = *pObject;
        if (!object.HasTimeline() || object.GetDrawnSeedCount() == 0)
            continue;
        if (!object.m_bVectorSeed && object.m_nImageSize > 65535) {
            error = "a raster seed of " + std::to_string(object.m_nImageSize) + " pixels is too large for SWF";
            return std::nullopt;
        }
        CDrawnObject drawn;
        drawn.object = &object;
        drawn.scale = LargestScale(object, first, last);
        if (!object.m_bVectorSeed && object.m_nImageSize > 0)
            drawn.bitmapId = static_cast<std::uint16_t>(nextId++);
        drawn.shapeId = static_cast<std::uint16_t>(nextId++);
        for (int seed = 0; seed < object.GetDrawnSeedCount(); seed += kSeedsPerSprite) {
            auto sprite = std::make_unique<CSeedSprite>();
            sprite->object = objects.size();
            sprite->firstSeed = seed;
            sprite->seedCount = std::min(kSeedsPerSprite, object.GetDrawnSeedCount() - seed);
            sprite->id = static_cast<std::uint16_t>(nextId++);
            sprites.push_back(std::move(sprite));
        }
        objects.push_back(drawn);
        if (nextId > kMaxId) {
            error = "the scene has too many objects for a SWF movie";
            return std::nullopt;
        }
    }
    if (sprites.size() + 1 > static_cast<std::size_t>(kMaxDepth)) {
        error = "the scene has too many objects for a SWF movie";
        return std::nullopt;
    }

    // Stacking from the bottom, as the stage's depth test decides: raster seeds lie
    // nearer than vector seeds; between objects, and between the seeds of a vector
    // object, the first drawn stays in front; a raster object's later seeds lie nearer.
    std::vector<CSeedSprite*> stack;
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
        if (objects[(*it)->object].object->m_bVectorSeed)
            stack.push_back(it->get());
    }
    for (std::size_t o = objects.size(); o-- > 0;) {
        for (const auto& sprite : sprites) {
            if (sprite->object == o && !objects[o].object->m_bVectorSeed)
                stack.push_back(sprite.get());
        }
    }
    std::uint16_t depth = bTransparent ? 1 : 2;
    for (CSeedSprite* sprite : stack)
        sprite->depth = depth++;

    CSwfRecords root; // the main timeline's frames
    std::vector<std::uint32_t> colors(objects.size());
    std::vector<double> xs, ys;
    const double halfWidth = doc.m_nWidth * 0.5, halfHeight = doc.m_nHeight * 0.5;
    for (int i = 0; i < frameCount; ++i) {
        const int f = first + i;
        std::size_t s = 0;
        for (std::size_t o = 0; o < objects.size(); ++o) {
            const CTxObject& object = *objects[o].object;
            object.GetSeedPositions(f, xs, ys);
            const double scale = objects[o].scale;
            const std::int32_t scaleX = Fixed16(object.GetSeedScaleX(f) / scale);
            const std::int32_t scaleY = Fixed16(object.GetSeedScaleY(f) / scale);
            for (; s < sprites.size() && sprites[s]->object == o; ++s) {
                CSeedSprite& sprite = *sprites[s];
                sprite.placed.resize(static_cast<std::size_t>(sprite.seedCount));
                for (int k = 0; k < sprite.seedCount; ++k) {
                    const auto seed = static_cast<std::size_t>(sprite.firstSeed + k);
                    const CPlacement placement {scaleX, scaleY, SwfTwips(xs[seed] + halfWidth),
                                                SwfTwips(halfHeight - ys[seed])};
                    CPlacement& placed = sprite.placed[static_cast<std::size_t>(k)];
                    if (i > 0 && placement == placed)
                        continue;
                    placed = placement;
                    // The first seed of a vector object in front.
                    const auto seedDepth =
                        static_cast<std::uint16_t>(object.m_bVectorSeed ? sprite.seedCount - k : k + 1);
                    WritePlaceObject(sprite.timeline, seedDepth, i == 0 ? objects[o].shapeId : 0, &placement, false,
                                     nullptr, f);
                }
                WriteShowFrame(sprite.timeline);
            }
            const std::uint32_t color = ObjectColor(object, f);
            const bool bRecolor = object.m_bVectorSeed && (i == 0 || color != colors[o]);
            colors[o] = color;
            if (i > 0 && bRecolor) {
                for (const auto& sprite : sprites) {
                    if (sprite->object == o)
                        WritePlaceObject(root, sprite->depth, 0, nullptr, true, &object, f);
                }
            }
        }
        WriteShowFrame(root);
        if (progress && !progress(i + 1, frameCount)) {
            error.clear();
            return std::nullopt;
        }
    }

    CSwfRecords body;
    body.Rect(0, width, 0, height);
    body.U16(kSwfFrameRate);
    body.U16(static_cast<std::uint32_t>(frameCount));
    std::size_t tag = body.BeginShortTag(SWF_FILE_ATTRIBUTES);
    body.U32(0);
    body.EndShortTag(tag);
    tag = body.BeginShortTag(SWF_SET_BACKGROUND_COLOR);
    body.U8(doc.m_byBgRed);
    body.U8(doc.m_byBgGreen);
    body.U8(doc.m_byBgBlue);
    body.EndShortTag(tag);
    if (!bTransparent) {
        // Covers the stage, so that the movie stays opaque wherever it is shown.
        WriteShapeTag(body, 1, {RectangleOutline(width, height)},
                      SolidFill(doc.m_byBgRed, doc.m_byBgGreen, doc.m_byBgBlue, 255));
        const CPlacement origin {0x10000, 0x10000, 0, 0};
        WritePlaceObject(body, 1, 1, &origin, false, nullptr, first);
    }
    for (const CDrawnObject& drawn : objects) {
        if (drawn.bitmapId != 0)
            WriteBitmapTag(body, drawn.bitmapId, drawn.object->m_pImageBits, drawn.object->m_nImageSize);
        WriteSeedShape(body, drawn);
    }
    for (const auto& sprite : sprites) {
        CSwfRecords definition;
        definition.U16(sprite->id);
        definition.U16(static_cast<std::uint32_t>(frameCount));
        definition.Append(sprite->timeline.Data());
        definition.U16(SWF_END << 6);
        sprite->timeline = {};
        body.Tag(SWF_DEFINE_SPRITE, definition.Data());
    }
    // The sprites join the first frame, which `root` begins.
    for (const CSeedSprite* sprite : stack) {
        const CDrawnObject& drawn = objects[sprite->object];
        WritePlaceObject(body, sprite->depth, sprite->id, nullptr, drawn.object->m_bVectorSeed, drawn.object, first);
    }
    body.Append(root.Data());
    body.U16(SWF_END << 6);

    const std::vector<std::uint8_t>& plain = body.Data();
    if (plain.size() > 0xFFFFFFFFu - 8) {
        error = "the movie is too large for a SWF file";
        return std::nullopt;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::vector<std::uint8_t> file(8 + packedSize);
    if (compress2(file.data() + 8, &packedSize, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK) {
        error = "out of memory";
        return std::nullopt;
    }
    file.resize(8 + packedSize);
    const std::uint32_t length = static_cast<std::uint32_t>(8 + plain.size());
    const std::uint8_t header[8] = {'C', 'W', 'S', kSwfVersion, static_cast<std::uint8_t>(length),
                                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length >> 16),
                                    static_cast<std::uint8_t>(length >> 24)};
    std::copy(std::begin(header), std::end(header), file.begin());
    return file;
}
