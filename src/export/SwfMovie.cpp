#include "export/SwfMovie.h"

#include "export/SwfRecords.h"
#include "export/SwfShapes.h"
#include "model/ObjectLook.h"
#include "model/ObjectMotion.h"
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

// Where a seed stands in one frame: 16.16 scale and rotation, translation in twips.
struct CPlacement
{
    std::int32_t scaleX, scaleY, x, y, rotate0 = 0, rotate1 = 0;
    bool operator==(const CPlacement&) const = default;
};

// A colour transform: 8.8 multipliers and additions for red, green, blue and alpha.
struct CColorTransform
{
    std::int32_t mult[4];
    std::int32_t add[4];
    bool operator==(const CColorTransform&) const = default;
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
    std::vector<CColorTransform> colored; // seeds of their own colour
};

struct CDrawnObject
{
    const CTxObject* object = nullptr;
    std::uint16_t shapeId = 0;
    std::uint16_t bitmapId = 0; // raster seeds with a picture
    double scale = 1;           // pixels per shape unit the shape is defined at
    bool bFlatten = false;      // translucent vector seeds: flattened before the alpha applies
    CObjectLook look;
    // Placed with a colour transform: vector seeds take their colour from it, tinted
    // pictures are multiplied by it, and it hides an object before its start frame.
    bool bColored = false;
    // Each seed placed with a colour transform of its own, for seeds that age on their own.
    bool bSeedColors = false;
};

std::int32_t Fixed16(double value)
{
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -32767.0, 32767.0) * 65536.0));
}

// Vector seeds take a colour and alpha (their shape is white and opaque); a tinted picture
// is multiplied by them.
CColorTransform SeedColor(const CDrawnObject& drawn, const CSeedStates::CColor& rgba)
{
    const std::int32_t color[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    if (drawn.object->m_bVectorSeed)
        return {{0, 0, 0, 256}, {color[0], color[1], color[2], color[3] - 255}};
    if (drawn.look.bTint) {
        const auto times = [](std::int32_t c) { return static_cast<std::int32_t>(std::lround(c * 256.0 / 255)); };
        return {{times(color[0]), times(color[1]), times(color[2]), times(color[3])}, {0, 0, 0, 0}};
    }
    return {{256, 256, 256, 256}, {0, 0, 0, 0}};
}

// The colour of an object's sprites: the seeds' colour, unless each seed has its own; an
// object hidden before its start shows nothing.
CColorTransform ObjectColor(const CDrawnObject& drawn, int frame)
{
    const CTxObject& object = *drawn.object;
    if (!drawn.look.ShowsSeeds(object, frame))
        return {{256, 256, 256, 0}, {0, 0, 0, 0}};
    if (drawn.bSeedColors)
        return {{256, 256, 256, 256}, {0, 0, 0, 0}};
    return SeedColor(drawn, {object.GetSeedRed(frame), object.GetSeedGreen(frame), object.GetSeedBlue(frame),
                             object.GetSeedAlpha(frame)});
}

// The blend mode byte of a placement: add and screen; 0 for normal.
std::uint8_t SwfBlendMode(ESeedBlend blend)
{
    switch (blend) {
    case ESeedBlend::Add:
        return 8;
    case ESeedBlend::Screen:
        return 4;
    case ESeedBlend::Normal:
        break;
    }
    return 0;
}

void WriteSeedShape(CSwfRecords& out, const CDrawnObject& drawn)
{
    const CTxObject& object = *drawn.object;
    if (object.m_bVectorSeed) {
        WriteShapeTag(out, drawn.shapeId, SwfOutlines(SeedOutlines(object.m_seedShape, drawn.scale)),
                      SolidFill(255, 255, 255, 255));
        return;
    }
    // A raster seed covers 20 x 20 units from its position; without a picture the stage
    // shows it white.
    const std::int32_t side = SwfTwips(20 * drawn.scale);
    const auto fill = drawn.bitmapId != 0 ? BitmapFill(drawn.bitmapId, side / static_cast<double>(object.m_nImageSize))
                                          : SolidFill(255, 255, 255, 255);
    WriteShapeTag(out, drawn.shapeId, {RectangleOutline(side, side)}, fill);
}

// How a placed character composites. A flattened one is drawn whole into a bitmap of its
// own (cached as a bitmap), and only then through its colour transform: overlaps of its
// children show one alpha. (The "layer" blend mode means the same, but players draw only
// the topmost of several such layers, or none flattened.)
enum class EComposite
{
    Plain,
    Flattened,
};

// A seed with a blend mode other than normal combines with everything below it: its
// sprite is not flattened, so that its seeds meet the stage.
void WritePlaceObject(CSwfRecords& out, std::uint16_t depth, std::uint16_t character, const CPlacement* placement,
                      const CColorTransform* color, EComposite composite = EComposite::Plain,
                      std::uint8_t blendMode = 0)
{
    const bool bFlattened = composite == EComposite::Flattened;
    const bool bVersion3 = bFlattened || blendMode != 0;
    const std::size_t tag = out.BeginShortTag(bVersion3 ? SWF_PLACE_OBJECT3 : SWF_PLACE_OBJECT2);
    const std::uint32_t flags = (character != 0 ? 0x02 : 0x01) | (placement ? 0x04 : 0) | (color ? 0x08 : 0);
    out.U8(flags);
    if (bVersion3)
        out.U8((bFlattened ? 0x04 : 0) | (blendMode != 0 ? 0x02 : 0)); // cache as bitmap, blend mode
    out.U16(depth);
    if (character != 0)
        out.U16(character);
    if (placement)
        out.Matrix(placement->scaleX, placement->scaleY, placement->x, placement->y, placement->rotate0,
                   placement->rotate1);
    if (color)
        out.ColorTransform(color->mult, color->add);
    if (blendMode != 0)
        out.U8(blendMode);
    if (bFlattened)
        out.U8(1); // cached
    out.EndShortTag(tag);
}

void WriteShowFrame(CSwfRecords& out)
{
    out.EndShortTag(out.BeginShortTag(SWF_SHOW_FRAME));
}

// Builds a movie in three steps: what to define and where it stands, the frames, then
// the file.
class CSwfMovieBuilder
{
public:
    CSwfMovieBuilder(const CTalvexDoc& doc, int first, int last, bool bTransparent, const CMovieFit& fit)
        : m_doc(doc), m_nFirst(first), m_nFrames(last - first + 1), m_bTransparent(bTransparent), m_fit(fit)
    {
    }

    // Characters, sprites and depths; false with a reason when the format cannot hold them.
    bool Plan(std::string& error);
    // Every frame's placements; false when `progress` stops it.
    bool RecordFrames(const FExportProgress& progress);
    // The compressed file.
    std::optional<std::vector<std::uint8_t>> Assemble(std::string& error);

private:
    void RecordSeeds(CSeedSprite& sprite, const CDrawnObject& drawn, int frameIndex);

    const CTalvexDoc& m_doc;
    int m_nFirst;
    int m_nFrames;
    bool m_bTransparent;
    CMovieFit m_fit;
    // A movie fitted into a larger stage is clipped to its own area by a clip shape
    // below the sprites.
    std::uint16_t m_clipId = 0;
    std::uint16_t m_clipDepth = 0;
    std::vector<CDrawnObject> m_objects;
    std::vector<std::unique_ptr<CSeedSprite>> m_sprites; // in the order of the objects
    std::vector<CSeedSprite*> m_stack;                   // from the bottom
    CSwfRecords m_root;                                  // the main timeline's frames
    CSeedStates m_states; // of the object being recorded
};

bool CSwfMovieBuilder::Plan(std::string& error)
{
    if (m_nFrames < 1 || m_nFrames > 65535) {
        error = "a SWF movie holds 1 to 65535 frames";
        return false;
    }
    if (m_fit.width <= 0 || m_fit.height <= 0 || SwfTwips(m_fit.width) != m_fit.width * 20.0
        || SwfTwips(m_fit.height) != m_fit.height * 20.0 || m_doc.m_nWidth <= 0 || m_doc.m_nHeight <= 0) {
        error = "a SWF movie cannot be " + std::to_string(m_fit.width) + "x" + std::to_string(m_fit.height)
                + " pixels";
        return false;
    }
    // Ids in order of definition; the background shape comes first, then the clip.
    std::uint32_t nextId = m_bTransparent ? 1 : 2;
    if (!m_fit.IsWhole())
        m_clipId = static_cast<std::uint16_t>(nextId++);
    const std::vector<const CTxObject*> objects = DrawnObjects(m_doc);
    for (const CTxObject* pObject : objects) {
        const CTxObject& object = *pObject;
        if (!object.m_bVectorSeed && object.m_nImageSize > 65535) {
            error = "a raster seed of " + std::to_string(object.m_nImageSize) + " pixels is too large for SWF";
            return false;
        }
        CDrawnObject drawn;
        drawn.object = &object;
        drawn.scale = LargestSeedScale(object, m_nFirst, m_nFirst + m_nFrames - 1);
        drawn.look = CObjectLook::Of(object);
        drawn.bSeedColors = CObjectMotion::Of(object).HasSeedColors() && (object.m_bVectorSeed || drawn.look.bTint);
        // Seeds that add up or screen each other must not be flattened first, nor seeds
        // of colours of their own, which no one colour transform after flattening gives.
        drawn.bFlatten = object.m_bVectorSeed && drawn.look.blend == ESeedBlend::Normal && !drawn.bSeedColors
                         && !OpaqueThroughout(object, m_nFirst, m_nFirst + m_nFrames - 1);
        drawn.bColored = object.m_bVectorSeed || drawn.look.bTint || drawn.look.bHideBefore;
        if (!object.m_bVectorSeed && object.m_nImageSize > 0)
            drawn.bitmapId = static_cast<std::uint16_t>(nextId++);
        drawn.shapeId = static_cast<std::uint16_t>(nextId++);
        for (int seed = 0; seed < object.GetDrawnSeedCount(); seed += kSeedsPerSprite) {
            auto sprite = std::make_unique<CSeedSprite>();
            sprite->object = m_objects.size();
            sprite->firstSeed = seed;
            sprite->seedCount = std::min(kSeedsPerSprite, object.GetDrawnSeedCount() - seed);
            sprite->id = static_cast<std::uint16_t>(nextId++);
            m_sprites.push_back(std::move(sprite));
        }
        m_objects.push_back(drawn);
        if (nextId > kMaxId || m_sprites.size() + 1 > static_cast<std::size_t>(kMaxDepth)) {
            error = "the scene has too many objects for a SWF movie";
            return false;
        }
    }

    // An object's sprites stack as its seeds do.
    for (const std::size_t o : StackFromBottom(objects)) {
        std::vector<CSeedSprite*> sprites;
        for (const auto& sprite : m_sprites) {
            if (sprite->object == o)
                sprites.push_back(sprite.get());
        }
        if (!LaterSeedsNearer(*objects[o]))
            std::reverse(sprites.begin(), sprites.end());
        m_stack.insert(m_stack.end(), sprites.begin(), sprites.end());
    }
    std::uint16_t depth = m_bTransparent ? 1 : 2;
    if (m_clipId != 0)
        m_clipDepth = depth++;
    for (CSeedSprite* sprite : m_stack)
        sprite->depth = depth++;
    return true;
}

void CSwfMovieBuilder::RecordSeeds(CSeedSprite& sprite, const CDrawnObject& drawn, int frameIndex)
{
    const double halfWidth = m_doc.m_nWidth * 0.5, halfHeight = m_doc.m_nHeight * 0.5;
    sprite.placed.resize(static_cast<std::size_t>(sprite.seedCount));
    if (drawn.bSeedColors)
        sprite.colored.resize(static_cast<std::size_t>(sprite.seedCount));
    for (int k = 0; k < sprite.seedCount; ++k) {
        const auto seed = static_cast<std::size_t>(sprite.firstSeed + k);
        // Turned counter-clockwise on the stage, which is clockwise in the file's y-down
        // coordinates.
        const double sx = m_states.ScaleX(seed) / drawn.scale, sy = m_states.ScaleY(seed) / drawn.scale;
        double cosA = 1, sinA = 0;
        m_states.Turn(seed, cosA, sinA);
        // A picture turns about its middle (its half sizes right and down of the position).
        double dx = 0, dy = 0;
        if (!drawn.object->m_bVectorSeed) {
            const double halfX = 10 * m_states.ScaleX(seed), halfY = 10 * m_states.ScaleY(seed);
            dx = halfX - (cosA * halfX + sinA * halfY);
            dy = halfY - (cosA * halfY - sinA * halfX);
        }
        const CPlacement placement {Fixed16(cosA * sx),
                                    Fixed16(cosA * sy),
                                    SwfTwips(m_states.m_x[seed] + halfWidth + dx),
                                    SwfTwips(halfHeight - m_states.m_y[seed] + dy),
                                    Fixed16(-sinA * sx),
                                    Fixed16(sinA * sy)};
        CPlacement& placed = sprite.placed[static_cast<std::size_t>(k)];
        const CColorTransform color = drawn.bSeedColors ? SeedColor(drawn, m_states.Color(seed)) : CColorTransform {};
        // A seed that stays where it was, in its colour, costs nothing.
        const bool bRecolored
            = drawn.bSeedColors && (frameIndex == 0 || color != sprite.colored[static_cast<std::size_t>(k)]);
        if (frameIndex > 0 && placement == placed && !bRecolored)
            continue;
        placed = placement;
        if (drawn.bSeedColors)
            sprite.colored[static_cast<std::size_t>(k)] = color;
        const auto depth = static_cast<std::uint16_t>(LaterSeedsNearer(*drawn.object) ? k + 1 : sprite.seedCount - k);
        if (frameIndex == 0)
            WritePlaceObject(sprite.timeline, depth, drawn.shapeId, &placement, drawn.bSeedColors ? &color : nullptr,
                             EComposite::Plain, SwfBlendMode(drawn.look.blend));
        else
            WritePlaceObject(sprite.timeline, depth, 0, &placement, bRecolored ? &color : nullptr);
    }
    WriteShowFrame(sprite.timeline);
}

bool CSwfMovieBuilder::RecordFrames(const FExportProgress& progress)
{
    std::vector<CColorTransform> colors(m_objects.size());
    for (int i = 0; i < m_nFrames; ++i) {
        const int f = m_nFirst + i;
        auto sprite = m_sprites.begin();
        for (std::size_t o = 0; o < m_objects.size(); ++o) {
            const CDrawnObject& drawn = m_objects[o];
            const CTxObject& object = *drawn.object;
            object.GetSeedStates(f, m_states);
            const auto firstSprite = sprite;
            for (; sprite != m_sprites.end() && (*sprite)->object == o; ++sprite)
                RecordSeeds(**sprite, drawn, i);
            // The first frame places the sprites in their colour; later ones recolour.
            const CColorTransform color = ObjectColor(drawn, f);
            if (i > 0 && drawn.bColored && color != colors[o]) {
                for (auto it = firstSprite; it != sprite; ++it)
                    WritePlaceObject(m_root, (*it)->depth, 0, nullptr, &color);
            }
            colors[o] = color;
        }
        WriteShowFrame(m_root);
        if (progress && !progress(i + 1, m_nFrames))
            return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> CSwfMovieBuilder::Assemble(std::string& error)
{
    const std::int32_t width = SwfTwips(m_fit.width), height = SwfTwips(m_fit.height);
    CSwfRecords body;
    body.Rect(0, width, 0, height);
    body.U16(kSwfFrameRate);
    body.U16(static_cast<std::uint32_t>(m_nFrames));
    std::size_t tag = body.BeginShortTag(SWF_FILE_ATTRIBUTES);
    body.U32(0);
    body.EndShortTag(tag);
    tag = body.BeginShortTag(SWF_SET_BACKGROUND_COLOR);
    body.U8(m_doc.m_byBgRed);
    body.U8(m_doc.m_byBgGreen);
    body.U8(m_doc.m_byBgBlue);
    body.EndShortTag(tag);
    if (!m_bTransparent) {
        // Covers the stage, so that the movie stays opaque wherever it is shown.
        WriteShapeTag(body, 1, {RectangleOutline(width, height)},
                      SolidFill(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue, 255));
        const CPlacement origin {0x10000, 0x10000, 0, 0};
        WritePlaceObject(body, 1, 1, &origin, nullptr);
    }
    // The movie's area in the stage, at the fitted scale.
    const CPlacement movie {Fixed16(m_fit.Scale()), Fixed16(m_fit.Scale()), SwfTwips(m_fit.OffsetX()),
                            SwfTwips(m_fit.OffsetY())};
    if (m_clipId != 0) {
        WriteShapeTag(body, m_clipId, {RectangleOutline(SwfTwips(m_doc.m_nWidth), SwfTwips(m_doc.m_nHeight))},
                      SolidFill(0, 0, 0, 255));
        // Clips the depths above it, up to the last sprite's.
        const std::size_t clip = body.BeginShortTag(SWF_PLACE_OBJECT2);
        body.U8(0x40 | 0x04 | 0x02); // clip depth, matrix, character
        body.U16(m_clipDepth);
        body.U16(m_clipId);
        body.Matrix(movie.scaleX, movie.scaleY, movie.x, movie.y);
        body.U16(m_stack.empty() ? m_clipDepth : m_stack.back()->depth);
        body.EndShortTag(clip);
    }
    for (const CDrawnObject& drawn : m_objects) {
        if (drawn.bitmapId != 0)
            WriteBitmapTag(body, drawn.bitmapId, drawn.object->m_pImageBits, drawn.object->m_nImageSize);
        WriteSeedShape(body, drawn);
    }
    for (const auto& sprite : m_sprites) {
        CSwfRecords definition;
        definition.U16(sprite->id);
        definition.U16(static_cast<std::uint32_t>(m_nFrames));
        definition.Append(sprite->timeline.Data());
        definition.U16(SWF_END << 6);
        sprite->timeline = {};
        body.Tag(SWF_DEFINE_SPRITE, definition.Data());
    }
    // The sprites join the first frame, which the main timeline's records begin. A
    // vector object's seeds are white and opaque inside their sprite, which the player
    // flattens before it gives it the object's colour and alpha: overlaps of its seeds
    // show one alpha, as on the stage, not darker. An object opaque all movie long looks
    // the same unflattened, and is placed plainly.
    for (const CSeedSprite* sprite : m_stack) {
        const CDrawnObject& drawn = m_objects[sprite->object];
        const CColorTransform color = ObjectColor(drawn, m_nFirst);
        WritePlaceObject(body, sprite->depth, sprite->id, m_clipId != 0 ? &movie : nullptr,
                         drawn.bColored ? &color : nullptr, drawn.bFlatten ? EComposite::Flattened : EComposite::Plain);
    }
    body.Append(m_root.Data());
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
    const auto length = static_cast<std::uint32_t>(8 + plain.size());
    const std::uint8_t header[8] = {'C', 'W', 'S', kSwfVersion, static_cast<std::uint8_t>(length),
                                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length >> 16),
                                    static_cast<std::uint8_t>(length >> 24)};
    std::copy(std::begin(header), std::end(header), file.begin());
    return file;
}

} // namespace

std::optional<std::vector<std::uint8_t>> BuildSwfMovie(const CTalvexDoc& doc, int first, int last, bool bTransparent,
                                                       const FExportProgress& progress, std::string& error,
                                                       const std::optional<CMovieFit>& fit)
{
    const std::unique_ptr<CTalvexDoc> bursts = BurstsAsObjects(doc, last);
    CSwfMovieBuilder builder(bursts ? *bursts : doc, first, last, bTransparent,
                             fit.value_or(CMovieFit::Whole(doc.m_nWidth, doc.m_nHeight)));
    error.clear();
    if (!builder.Plan(error) || !builder.RecordFrames(progress))
        return std::nullopt;
    return builder.Assemble(error);
}
