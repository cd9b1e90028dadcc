#include "export/SwfMovie.h"

#include "export/SwfRecords.h"
#include "engine/DrawnClouds.h"
#include "export/SwfShapes.h"
#include "model/ObjectLook.h"
#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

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
    CObjectLook look;
    // Placed with a colour transform: vector seeds take their colour from it, tinted
    // pictures are multiplied by it, and it hides an object before its start frame.
    bool bColored = false;
    // Each seed placed with a colour transform of its own: for seeds that age on their
    // own, and for seeds with halos and trails, whose alpha a sprite's colour cannot give.
    bool bSeedColors = false;
    // A halo behind every seed (0: none), and the trail copies of every seed.
    std::uint16_t haloShapeId = 0;
    CHaloShape halo;
    int trailCopies = 0;
    // The placements of one seed: its halo, its trail copies and itself.
    int Placements() const { return 1 + trailCopies + (haloShapeId != 0); }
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

// A trail copy's colour: its faded colour, or for a picture that shows its own colours
// the copy's share of alpha; nothing where its seed does not fly.
CColorTransform TrailColor(const CDrawnObject& drawn, CSeedStates::CColor rgba, int copy, bool bFlying)
{
    if (drawn.object->m_bVectorSeed || drawn.look.bTint) {
        rgba[3] = bFlying ? rgba[3] : 0;
        return SeedColor(drawn, rgba);
    }
    const double share = bFlying ? drawn.look.TrailShare(copy) : 0;
    return {{256, 256, 256, static_cast<std::int32_t>(std::lround(256 * share))}, {0, 0, 0, 0}};
}

CColorTransform HaloColor(const CDrawnObject& drawn, const CSeedStates::CColor& rgba)
{
    const auto times = [](double c) { return static_cast<std::int32_t>(std::lround(c * 256.0 / 255)); };
    return {{times(rgba[0]), times(rgba[1]), times(rgba[2]), times(rgba[3] * drawn.look.glowAlpha)}, {0, 0, 0, 0}};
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

// A halo: a disc about the seed's middle, a white radial gradient whose alpha fades as
// the stage's does. The placement's colour gives it the seed's colour and alpha.
void WriteHaloShape(CSwfRecords& out, const CDrawnObject& drawn)
{
    const double reach = drawn.halo.radius * drawn.look.glow;
    CVectorOutline disc;
    constexpr int kSides = 32;
    for (int i = 0; i < kSides; ++i) {
        const double a = 2 * std::numbers::pi * i / kSides; // clockwise on the screen, y down
        disc.push_back({drawn.halo.middleX + reach * std::cos(a), drawn.halo.middleY + reach * std::sin(a)});
    }
    CSwfRecords style;
    style.U8(0x12); // radial gradient
    // The gradient square runs from -16384 to 16384 twips.
    const auto scale = static_cast<std::int32_t>(std::lround(SwfTwips(reach) / 16384.0 * 65536.0));
    style.Matrix(scale, scale, SwfTwips(drawn.halo.middleX), SwfTwips(drawn.halo.middleY));
    const std::vector<CHaloStop> stops = HaloStops(drawn.look.glow);
    style.U8(static_cast<std::uint32_t>(stops.size())); // pad, normal interpolation
    for (const CHaloStop& stop : stops) {
        style.U8(static_cast<std::uint32_t>(std::lround(stop.offset * 255)));
        for (int c = 0; c < 3; ++c)
            style.U8(255);
        style.U8(static_cast<std::uint32_t>(std::lround(stop.alpha * 255)));
    }
    WriteShapeTag(out, drawn.haloShapeId, SwfOutlines({disc}), style.Data());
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

// A seed with a blend mode other than normal combines with everything below it.
void WritePlaceObject(CSwfRecords& out, std::uint16_t depth, std::uint16_t character, const CPlacement* placement,
                      const CColorTransform* color, std::uint8_t blendMode = 0)
{
    const bool bVersion3 = blendMode != 0;
    const std::size_t tag = out.BeginShortTag(bVersion3 ? SWF_PLACE_OBJECT3 : SWF_PLACE_OBJECT2);
    const std::uint32_t flags = (character != 0 ? 0x02 : 0x01) | (placement ? 0x04 : 0) | (color ? 0x08 : 0);
    out.U8(flags);
    if (bVersion3)
        out.U8(0x02); // blend mode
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
    // The object being recorded: its seeds, and each trail copy's with the seeds that fly.
    CSeedStates m_states, m_next;
    std::vector<CSeedStates> m_copies;
    std::vector<std::vector<bool>> m_flying;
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
        drawn.trailCopies = drawn.look.trailCopies;
        drawn.bSeedColors = (CObjectMotion::Of(object).HasSeedColors() && (object.m_bVectorSeed || drawn.look.bTint))
                            || drawn.look.HasHalo() || drawn.trailCopies > 0;
        drawn.bColored = object.m_bVectorSeed || drawn.look.bTint || drawn.look.bHideBefore;
        if (!object.m_bVectorSeed && object.m_nImageSize > 0)
            drawn.bitmapId = static_cast<std::uint16_t>(nextId++);
        drawn.shapeId = static_cast<std::uint16_t>(nextId++);
        if (drawn.look.HasHalo()) {
            const double side = 20 * drawn.scale; // a picture's square, hanging from its position
            drawn.halo = HaloOf(object.m_bVectorSeed ? SeedOutlines(object.m_seedShape, drawn.scale)
                                                     : std::vector<CVectorOutline> {{{0, 0}, {side, 0}, {side, side}, {0, side}}},
                                drawn.look.glow);
            if (drawn.halo.radius > 0)
                drawn.haloShapeId = static_cast<std::uint16_t>(nextId++);
        }
        const int seedsPerSprite = kSeedsPerSprite / drawn.Placements();
        for (int seed = 0; seed < object.GetDrawnSeedCount(); seed += seedsPerSprite) {
            auto sprite = std::make_unique<CSeedSprite>();
            sprite->object = m_objects.size();
            sprite->firstSeed = seed;
            sprite->seedCount = std::min(seedsPerSprite, object.GetDrawnSeedCount() - seed);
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
    const int placements = drawn.Placements();
    const auto slots = static_cast<std::size_t>(sprite.seedCount) * static_cast<std::size_t>(placements);
    sprite.placed.resize(slots);
    if (drawn.bSeedColors)
        sprite.colored.resize(slots);
    // From the bottom: the halo, the trail from its oldest copy, the seed; each a band of
    // depths that stacks the seeds as the object does.
    for (int band = 0; band < placements; ++band) {
        const bool bHalo = drawn.haloShapeId != 0 && band == 0;
        const int copy = placements - 1 - band; // 0: the seed
        const CSeedStates& states = copy > 0 && !bHalo ? m_copies[static_cast<std::size_t>(copy - 1)] : m_states;
        for (int k = 0; k < sprite.seedCount; ++k) {
            const auto seed = static_cast<std::size_t>(sprite.firstSeed + k);
            // Turned counter-clockwise on the stage, which is clockwise in the file's
            // y-down coordinates.
            const double sx = states.ScaleX(seed) / drawn.scale, sy = states.ScaleY(seed) / drawn.scale;
            double cosA = 1, sinA = 0;
            states.Turn(seed, cosA, sinA);
            // A picture turns about its middle (its half sizes right and down of the
            // position).
            double dx = 0, dy = 0;
            if (!drawn.object->m_bVectorSeed) {
                const double halfX = 10 * states.ScaleX(seed), halfY = 10 * states.ScaleY(seed);
                dx = halfX - (cosA * halfX + sinA * halfY);
                dy = halfY - (cosA * halfY - sinA * halfX);
            }
            const CPlacement placement {Fixed16(cosA * sx),
                                        Fixed16(cosA * sy),
                                        SwfTwips(states.m_x[seed] + halfWidth + dx),
                                        SwfTwips(halfHeight - states.m_y[seed] + dy),
                                        Fixed16(-sinA * sx),
                                        Fixed16(sinA * sy)};
            CColorTransform color {};
            if (bHalo)
                color = HaloColor(drawn, states.Color(seed));
            else if (copy > 0)
                color = TrailColor(drawn, states.Color(seed), copy, m_flying[static_cast<std::size_t>(copy - 1)][seed]);
            else if (drawn.bSeedColors)
                color = SeedColor(drawn, states.Color(seed));
            const auto slot = static_cast<std::size_t>(band) * static_cast<std::size_t>(sprite.seedCount)
                              + static_cast<std::size_t>(k);
            CPlacement& placed = sprite.placed[slot];
            // A seed that stays where it was, in its colour, costs nothing.
            const bool bRecolored = drawn.bSeedColors && (frameIndex == 0 || color != sprite.colored[slot]);
            if (frameIndex > 0 && placement == placed && !bRecolored)
                continue;
            placed = placement;
            if (drawn.bSeedColors)
                sprite.colored[slot] = color;
            const int order = LaterSeedsNearer(*drawn.object) ? k + 1 : sprite.seedCount - k;
            const auto depth = static_cast<std::uint16_t>(band * sprite.seedCount + order);
            if (frameIndex == 0)
                WritePlaceObject(sprite.timeline, depth, bHalo ? drawn.haloShapeId : drawn.shapeId, &placement,
                                 drawn.bSeedColors ? &color : nullptr,
                                 SwfBlendMode(drawn.look.blend));
            else
                WritePlaceObject(sprite.timeline, depth, 0, &placement, bRecolored ? &color : nullptr);
        }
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
            m_copies.resize(static_cast<std::size_t>(drawn.trailCopies));
            m_flying.resize(m_copies.size());
            for (int copy = 1; copy <= drawn.trailCopies; ++copy) {
                const auto c = static_cast<std::size_t>(copy - 1);
                CDrawnCloud {&object, 0, std::nullopt}.GetTrailCopy(f, copy, drawn.look, m_copies[c], m_next, m_flying[c]);
            }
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
        if (drawn.haloShapeId != 0)
            WriteHaloShape(body, drawn);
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
    // vector object's seeds are white and opaque inside their sprite, whose colour
    // transform gives each seed the object's colour and alpha: overlapping translucent
    // seeds add up, as on the smooth stage.
    for (const CSeedSprite* sprite : m_stack) {
        const CDrawnObject& drawn = m_objects[sprite->object];
        const CColorTransform color = ObjectColor(drawn, m_nFirst);
        WritePlaceObject(body, sprite->depth, sprite->id, m_clipId != 0 ? &movie : nullptr,
                         drawn.bColored ? &color : nullptr);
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
