// Writes the sample scenes that File > New from Sample offers, one .tlvx file each, into
// the folder given. The scenes are built here in code so that they can be reviewed and
// rebuilt; the program embeds the files this writes (src/app/resources/samples), and a
// test checks that they are what this program makes. With --manual, writes instead the
// small scenes whose pictures the manual shows, one effect each.
#include "DistributionSpray.h"

#include "model/DocumentFile.h"
#include "model/ShapeGeometry.h"
#include "model/SprayRandom.h"
#include "model/TalvexDoc.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979;

struct CColor
{
    std::uint8_t r, g, b, a;
};

// Sets every segment record of the object: frames, scale and colour running from the
// first to the last value along the path.
void Paint(CTxObject& object, int frames, int scaleFrom, int scaleTo, CColor from, CColor to)
{
    const int count = object.GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        CTxSegInfo& segment = *object.GetSegment(i);
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        const auto mix = [t](int a, int b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
        if (i + 1 < count)
            segment.m_nFrames = frames;
        segment.m_nScaleX = segment.m_nScaleY = static_cast<std::int32_t>(std::lround(scaleFrom + (scaleTo - scaleFrom) * t));
        segment.m_byRed = mix(from.r, to.r);
        segment.m_byGreen = mix(from.g, to.g);
        segment.m_byBlue = mix(from.b, to.b);
        segment.m_byAlpha = mix(from.a, to.a);
    }
    object.RebuildFramePath();
}

// A property beyond the document format (a name, a look), kept in the object's reserved text.
void SetLook(CTxObject& object, const char* key, const char* value)
{
    CObjectExtensions extensions = object.GetExtensions();
    extensions.Set(key, value);
    object.SetExtensions(extensions);
}

// Seeds at the given offsets (x right, y down) from the seed space's origin. A seed flies
// out at a speed of explode times its distance from the cloud's centre: wide clouds want
// a small explode.
void PlaceSeeds(CTxObject& object, const std::vector<std::pair<double, double>>& offsets)
{
    object.ClearSeeds();
    for (const auto& [x, y] : offsets)
        object.AddSeed(static_cast<std::uint32_t>(std::lround(SHAPE_BIAS + x)),
                       static_cast<std::uint32_t>(std::lround(SHAPE_BIAS + y)));
    object.m_nSeedNumber = static_cast<std::int32_t>(offsets.size());
}

// `count` seeds spread evenly at random over a disc of `radius`.
std::vector<std::pair<double, double>> Disc(int count, double radius, std::uint32_t seed)
{
    CSprayRandom random(seed);
    std::vector<std::pair<double, double>> offsets;
    while (static_cast<int>(offsets.size()) < count) {
        const double x = (random.Next() / 16383.5 - 1.0) * radius;
        const double y = (random.Next() / 16383.5 - 1.0) * radius;
        if (x * x + y * y <= radius * radius)
            offsets.emplace_back(x, y);
    }
    return offsets;
}

CTalvexDoc& NewScene(CTalvexDoc& doc, CColor background, int length)
{
    doc.OnNewDocument();
    doc.m_byBgRed = background.r;
    doc.m_byBgGreen = background.g;
    doc.m_byBgBlue = background.b;
    doc.m_nLength = length;
    return doc;
}

// A rocket: one spark riding its path with a glowing trail, that spawns the object named
// `burst` where the path ends.
void Rocket(CTxObject& rocket, const std::string& burst)
{
    rocket.m_nSpringExplode = rocket.m_nExplode = rocket.m_nGravity = 0;
    PlaceSeeds(rocket, {{0, 0}});
    SetLook(rocket, "trail", "24");
    SetLook(rocket, "traillen", "10");
    SetLook(rocket, "glow", "400");
    SetLook(rocket, "spawn", burst.c_str());
}

// A burst template named `name`: `seeds` sparks that burst at once, glow, add up to light
// and hang in the air; drawn only where a rocket spawns it, so its own path is a point.
CTxObject& BurstTemplate(CTalvexDoc& doc, const std::string& name, int seeds, std::uint32_t discSeed, int gravity)
{
    CTxObject& burst = *doc.AddObjectFromPoints({{0, 0}, {0, 0}});
    SetLook(burst, "name", name.c_str());
    burst.m_nSpringExplode = 0;
    burst.m_nExplode = 25;
    burst.m_nExplodeRange = 359;
    burst.m_nGravity = gravity;
    PlaceSeeds(burst, Disc(seeds, 5, discSeed));
    SetLook(burst, "blend", "add");
    SetLook(burst, "drag", "6");
    SetLook(burst, "glow", "250");
    return burst;
}

void Fireworks(CTalvexDoc& doc)
{
    NewScene(doc, {8, 10, 30, 255}, 160);
    const std::array<CColor, 4> colours {{{255, 210, 80, 255}, {255, 90, 120, 255}, {120, 200, 255, 255},
                                          {180, 255, 140, 255}}};
    // Rockets climb with a glowing trail and go out where their path ends...
    for (int i = 0; i < 4; ++i) {
        const double x = -180.0 + 120 * i, top = 60.0 + 35 * (i % 2);
        CTxObject& rocket = *doc.AddObjectFromPoints({{x, -220}, {x + 8, top - 12}, {x + 10, top}});
        SetLook(rocket, "name", ("Rocket " + std::to_string(i + 1)).c_str());
        rocket.m_nStartFrame = 22 * i;
        // ...where each bursts into the cloud of its colour.
        Rocket(rocket, "Burst " + std::to_string(i + 1));
        Paint(rocket, 24, 14, 14, {255, 240, 200, 255}, {255, 240, 200, 255});
        rocket.GetSegment(1)->m_nFrames = 3; // a short last leg over which it goes out
        rocket.GetSegment(2)->m_byAlpha = 0;
        rocket.RebuildFramePath();
        SetLook(rocket, "before", "hide");
        SetLook(rocket, "blend", "add");
        SetLook(rocket, "glowalpha", "50");
    }
    for (int i = 0; i < 4; ++i) {
        CTxObject& burst = BurstTemplate(doc, "Burst " + std::to_string(i + 1), 160, 11 + i, 3);
        Paint(burst, 45, 14, 8, colours[i], {colours[i].r, colours[i].g, colours[i].b, 0});
        // Sparks of speeds and sizes of their own that cool by their own age.
        SetLook(burst, "life", "age");
        SetLook(burst, "vseed", std::to_string(101 + i).c_str());
        SetLook(burst, "speedvar", "45");
        SetLook(burst, "sizevar", "30");
        SetLook(burst, "glowalpha", "50");
    }
}

void Snowfall(CTalvexDoc& doc)
{
    NewScene(doc, {40, 60, 95, 255}, 200);
    CTxObject& cloud = *doc.AddObjectFromPoints({{-300, 210}, {0, 190}, {300, 210}});
    SetLook(cloud, "name", "Snow cloud");
    cloud.m_nSpringExplode = 4;
    cloud.m_nExplode = 4;
    cloud.m_nExplodeDirection = 270;
    cloud.m_nExplodeRange = 120;
    cloud.m_nGravity = 1;
    cloud.m_nWind = -2;
    PlaceSeeds(cloud, Disc(600, 40, 7));
    Paint(cloud, 100, 10, 16, {255, 255, 255, 230}, {235, 245, 255, 255});
    // Flakes of many sizes, drifting at speeds of their own, in a slow swirl of air; the
    // snow has been falling for a while when the movie starts.
    SetLook(cloud, "vseed", "7");
    SetLook(cloud, "sizevar", "60");
    SetLook(cloud, "speedvar", "40");
    SetLook(cloud, "turb", "12");
    SetLook(cloud, "turbscale", "140");
    SetLook(cloud, "turbspeed", "3");
    SetLook(cloud, "preroll", "150");
}

void Confetti(CTalvexDoc& doc)
{
    NewScene(doc, {250, 248, 240, 255}, 180);
    const std::array<std::array<CColor, 2>, 3> colours {{{{{230, 60, 90, 255}, {250, 200, 40, 255}}},
                                                         {{{40, 170, 230, 255}, {120, 220, 90, 255}}},
                                                         {{{160, 80, 220, 255}, {255, 130, 50, 255}}}}};
    for (int i = 0; i < 3; ++i) {
        CTxObject& object = *doc.AddObjectFromPoints({{-220.0 + 220 * i, 200}, {-180.0 + 220 * i, 60}, {-230.0 + 220 * i, -150}});
        SetLook(object, "name", ("Confetti " + std::to_string(i + 1)).c_str());
        object.m_seedShape.RemoveAllElements();
        if (i == 1) {
            if (auto star = BuildStar({100, 100}, {100, 88}, {100, 95}, 200, 200, 5))
                object.m_seedShape.AddPolygon(std::move(*star));
        } else {
            object.m_seedShape.AddRectangle({SHAPE_BIAS - 8, SHAPE_BIAS - 4}, {SHAPE_BIAS + 8, SHAPE_BIAS + 4});
        }
        object.m_nSpringExplode = 3;
        object.m_nExplode = 6;
        object.m_nExplodeDirection = 90;
        object.m_nExplodeRange = 200;
        object.m_nGravity = 4;
        object.m_nWind = i - 1;
        PlaceSeeds(object, Disc(300, 25, 20 + i));
        Paint(object, 60, 22, 22, colours[i][0], colours[i][1]);
        // Each piece tumbles from a turn of its own, at a speed of its own.
        SetLook(object, "vseed", std::to_string(20 + i).c_str());
        SetLook(object, "angle", "random");
        SetLook(object, "spin", "12");
        SetLook(object, "spinvar", "80");
        SetLook(object, "speedvar", "40");
        SetLook(object, "sizevar", "25");
    }
}

// A soft round glow with four rays as the object's raster seed: white, its alpha falling
// off to the edge.
void GlowPicture(CTxObject& object)
{
    object.m_bVectorSeed = 0;
    object.m_nImageSize = 32;
    object.m_pImageBits.assign(32 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5) / 15.5;
            const double ray = std::max(std::exp(-std::abs(x - 15.5) * 0.9), std::exp(-std::abs(y - 15.5) * 0.9));
            const double glow = std::clamp(std::max(1.0 - d, 0.0) * 0.8 + ray * std::max(1.0 - d, 0.0), 0.0, 1.0);
            std::uint8_t* pixel = &object.m_pImageBits[static_cast<std::size_t>(4 * (32 * y + x))];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(std::lround(255 * glow));
        }
    }
}

void Sparkles(CTalvexDoc& doc)
{
    NewScene(doc, {20, 12, 40, 255}, 160);
    CTxObject& wand = *doc.AddObjectFromPoints({{-240, -120}, {-80, 120}, {80, -60}, {240, 140}});
    SetLook(wand, "name", "Wand");
    GlowPicture(wand);
    wand.m_nSpringExplode = 2;
    wand.m_nExplode = 12;
    wand.m_nExplodeRange = 359;
    wand.m_nGravity = 2;
    PlaceSeeds(wand, Disc(240, 8, 5));
    // The white glow takes the sparks' colour: gold cooling to a fading orange.
    Paint(wand, 50, 40, 10, {255, 230, 140, 255}, {255, 170, 60, 0});
    SetLook(wand, "tint", "1");
    SetLook(wand, "glow", "200");
    SetLook(wand, "glowalpha", "30");
}

void Comet(CTalvexDoc& doc)
{
    NewScene(doc, {0, 0, 12, 255}, 150);
    CTxObject& comet = *doc.AddObjectFromPoints({{-300, 220}, {-60, 60}, {300, -220}});
    SetLook(comet, "name", "Comet");
    comet.m_nSpringExplode = 6;
    comet.m_nExplode = 6;
    comet.m_nExplodeDirection = 135;
    comet.m_nExplodeRange = 40;
    comet.m_nGravity = 0;
    PlaceSeeds(comet, Disc(700, 10, 3));
    Paint(comet, 70, 18, 6, {200, 240, 255, 255}, {90, 140, 255, 40});
}

void Smoke(CTalvexDoc& doc)
{
    NewScene(doc, {225, 228, 232, 255}, 200);
    CTxObject& chimney = *doc.AddObjectFromPoints({{0, -190}, {0, -185}});
    SetLook(chimney, "name", "Smoke");
    chimney.m_nSpringExplode = 2;
    chimney.m_nExplode = 6;
    chimney.m_nExplodeDirection = 90;
    chimney.m_nExplodeRange = 50;
    chimney.m_nGravity = -2; // smoke rises
    chimney.m_nWind = -3;
    PlaceSeeds(chimney, Disc(380, 12, 9));
    Paint(chimney, 200, 30, 90, {90, 90, 100, 160}, {150, 150, 160, 20});
}

// The word, from a 5 x 7 dot font, one seed per dot and a few around it.
void Text(CTalvexDoc& doc)
{
    static const std::array<std::pair<char, std::array<const char*, 7>>, 6> font {{
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'X', {"#...#", ".#.#.", "..#..", "..#..", "..#..", ".#.#.", "#...#"}},
    }};
    NewScene(doc, {14, 18, 24, 255}, 140);
    CTxObject& word = *doc.AddObjectFromPoints({{0, 0}, {0, 10}});
    SetLook(word, "name", "Word");
    std::vector<std::pair<double, double>> dots;
    CSprayRandom random(17);
    const std::string text = "TALVEX";
    for (std::size_t c = 0; c < text.size(); ++c) {
        for (const auto& [letter, rows] : font) {
            if (letter != text[c])
                continue;
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if (rows[static_cast<std::size_t>(row)][column] != '#')
                        continue;
                    for (int n = 0; n < 3; ++n)
                        dots.emplace_back((static_cast<double>(c) - 2.5) * 60 + column * 9 - 18 + random.Next() % 5 - 2,
                                          row * 9 - 30 + random.Next() % 5 - 2);
                }
            }
        }
    }
    PlaceSeeds(word, dots);
    word.m_nSpringExplode = 8;
    word.m_nExplode = 1;
    word.m_nExplodeDirection = 90;
    word.m_nExplodeRange = 359;
    word.m_nGravity = 1;
    word.m_nStartFrame = 40; // the word stands still first
    Paint(word, 100, 14, 10, {120, 230, 255, 255}, {255, 120, 220, 0});
}

// Seeds on the heart curve and inside it: every seed leaves at once and none flies, so
// the heart holds all movie long; it beats and fades.
// A word sprayed into seeds in the seed distribution's way (a bold text on its canvas),
// gathering from a scattered cloud, holding, then bursting into added-up sparks.
void LogoReveal(CTalvexDoc& doc)
{
    NewScene(doc, {10, 12, 28, 255}, 170);
    doc.m_nWidth = 640;
    doc.m_nHeight = 360;
    CTxShape word;
    word.RemoveAllElements();
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -96;
    font.lfWeight = 700;
    word.AddText("TALVEX", {SHAPE_BIAS - 208, SHAPE_BIAS - 58}, font);

    // Gathers: d frames before frame 50 each seed stands where an explosion would have
    // taken it d frames after; then it rests in the word, and fades out from frame 104.
    CTxObject& gather = *doc.AddObjectFromPoints({{0, 0}, {0, 0.001}, {0, 0.002}});
    SetLook(gather, "name", "Logo gathering");
    gather.m_nSeedNumber = 1000;
    if (!SprayLikeTheEditor(gather, word, 2026))
        return;
    gather.m_nStartFrame = 50;
    gather.m_nSpringExplode = 0;
    gather.m_nExplode = 1;
    gather.m_nExplodeRange = 359;
    gather.m_nGravity = 0;
    Paint(gather, 54, 6, 6, {255, 250, 230, 255}, {255, 250, 230, 255});
    gather.GetSegment(1)->m_nFrames = 3;
    gather.GetSegment(2)->m_byAlpha = 0;
    gather.RebuildFramePath();
    SetLook(gather, "gather", "1");
    SetLook(gather, "vseed", "5");
    SetLook(gather, "speedvar", "60");
    SetLook(gather, "sizevar", "40");
    // Seeds ease into the word over their last 14 frames, and the word breathes while it
    // holds: a slow noise field stirs it and each seed twinkles.
    SetLook(gather, "settle", "14");
    SetLook(gather, "turb", "2.5");
    SetLook(gather, "turbscale", "90");
    SetLook(gather, "turbspeed", "3");
    SetLook(gather, "twinkle", "35");
    SetLook(gather, "blend", "add");

    // Bursts from the same seeds the moment the word goes out.
    CTxObject& burst = *doc.AddObjectFromPoints({{0, 0}, {0, 0.001}});
    SetLook(burst, "name", "Logo burst");
    burst.m_nSeedNumber = gather.m_nSeedNumber;
    burst.ClearSeeds();
    for (int k = 0; k < gather.GetSeedCount(); ++k)
        burst.AddSeed(gather.m_seedX[static_cast<std::size_t>(k)], gather.m_seedY[static_cast<std::size_t>(k)]);
    burst.m_nStartFrame = 104;
    burst.m_nSpringExplode = 0;
    burst.m_nExplode = 2;
    burst.m_nExplodeRange = 359;
    burst.m_nGravity = 3;
    Paint(burst, 50, 7, 3, {255, 220, 120, 255}, {255, 80, 40, 0});
    SetLook(burst, "before", "hide");
    SetLook(burst, "blend", "add");
    SetLook(burst, "vseed", "6");
    SetLook(burst, "speedvar", "50");
    SetLook(burst, "sizevar", "40");
    // Sparks that hang in the air as they fall, as a firework's do.
    SetLook(burst, "drag", "6");
}

void Heart(CTalvexDoc& doc)
{
    NewScene(doc, {255, 236, 240, 255}, 180);
    CTxObject& heart = *doc.AddObjectFromPoints({{0, -20}, {0, 0}, {0, 20}, {0, 40}});
    SetLook(heart, "name", "Heart");
    std::vector<std::pair<double, double>> offsets;
    for (int i = 0; i < 400; ++i) {
        const double t = 2 * kPi * i / 400;
        const double shrink = 1.0 - (i % 4) * 0.22;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        offsets.emplace_back(x * 5 * shrink, -y * 5 * shrink); // seed space grows downward
    }
    PlaceSeeds(heart, offsets);
    heart.m_nSpringExplode = 0;
    heart.m_nExplode = 0;
    heart.m_nGravity = 0;
    Paint(heart, 60, 12, 12, {230, 30, 80, 255}, {255, 120, 160, 60});
    // A beat: the seeds swell in the middle of the movie.
    heart.GetSegment(1)->m_nScaleX = heart.GetSegment(1)->m_nScaleY = 18;
}

// A manual picture's movie: width x height over `background`, 100 frames long, with one
// object on the path through `points`.
CTxObject& SmallScene(CTalvexDoc& doc, CColor background, int width, int height, const std::vector<CTxPoint>& points)
{
    NewScene(doc, background, 100);
    doc.m_nWidth = width;
    doc.m_nHeight = height;
    return *doc.AddObjectFromPoints(points);
}

// One object on a straight path across a small movie, the effect's value set by `adjust`.
std::function<void(CTalvexDoc&)> Effect(const std::function<void(CTxObject&)>& adjust)
{
    return [adjust](CTalvexDoc& doc) {
        // Low in the movie: the seeds rise through it.
        CTxObject& object = SmallScene(doc, {255, 255, 255, 255}, 400, 300, {{-150, -80}, {150, -80}});
        PlaceSeeds(object, Disc(50, 6, 1));
        Paint(object, 60, 30, 30, {220, 40, 40, 255}, {220, 40, 40, 255});
        adjust(object);
    };
}

// A cloud of translucent orange sparks over a dark background, changed by `adjust`.
std::function<void(CTalvexDoc&)> LookScene(const std::function<void(CTxObject&)>& adjust)
{
    return [adjust](CTalvexDoc& doc) {
        CTxObject& object = SmallScene(doc, {20, 12, 40, 255}, 400, 300, {{-150, -60}, {150, -20}});
        object.m_nExplode = 6;
        object.m_nExplodeRange = 359;
        PlaceSeeds(object, Disc(120, 10, 4));
        Paint(object, 60, 40, 40, {255, 140, 40, 120}, {255, 140, 40, 120});
        adjust(object);
    };
}

// `count` seeds evenly on a circle of `radius`: all fly out at one speed.
std::vector<std::pair<double, double>> Ring(int count, double radius)
{
    std::vector<std::pair<double, double>> offsets;
    for (int k = 0; k < count; ++k)
        offsets.emplace_back(radius * std::cos(2 * kPi * k / count), radius * std::sin(2 * kPi * k / count));
    return offsets;
}

// A burst of bright sparks in the middle of a dark movie, changed by `adjust`.
std::function<void(CTalvexDoc&)> MotionScene(const std::function<void(CTxObject&)>& adjust)
{
    return [adjust](CTalvexDoc& doc) {
        CTxObject& object = SmallScene(doc, {16, 18, 36, 255}, 400, 300, {{0, 0}, {0, 0.001}});
        object.m_nSpringExplode = 0;
        object.m_nExplode = 6;
        object.m_nExplodeRange = 359;
        object.m_nGravity = 1;
        PlaceSeeds(object, Ring(160, 40));
        Paint(object, 60, 25, 25, {255, 230, 150, 255}, {255, 120, 60, 255});
        adjust(object);
    };
}

// Streaks: thin rectangles.
void Streak(CTxObject& object)
{
    object.m_seedShape.RemoveAllElements();
    object.m_seedShape.AddRectangle({SHAPE_BIAS - 12, SHAPE_BIAS - 2}, {SHAPE_BIAS + 12, SHAPE_BIAS + 2});
}

// A trail across a dark movie that leaves sparks along the way, from a large white to a
// small, fading red, changed by `adjust`.
std::function<void(CTalvexDoc&)> TrailScene(const std::function<void(CTxObject&)>& adjust)
{
    return [adjust](CTalvexDoc& doc) {
        CTxObject& object = SmallScene(doc, {16, 18, 36, 255}, 400, 300, {{-160, -20}, {160, 20}});
        object.m_nSpringExplode = 2;
        object.m_nExplode = 10;
        object.m_nExplodeRange = 359;
        object.m_nGravity = 2;
        PlaceSeeds(object, Disc(120, 4, 5));
        Paint(object, 60, 40, 12, {255, 250, 210, 255}, {220, 40, 20, 60});
        adjust(object);
    };
}

// A rocket that climbs with a trail and, where its path ends, spawns a burst of sparks
// that hang: the burst is an object of its own, drawn only where the rocket spawns it.
void RocketAndBurst(CTalvexDoc& doc)
{
    CTxObject& rocket = SmallScene(doc, {16, 18, 36, 255}, 400, 300, {{-20, -150}, {0, 40}});
    Rocket(rocket, "Burst");
    Paint(rocket, 20, 14, 14, {255, 240, 200, 255}, {255, 240, 200, 0});
    Paint(BurstTemplate(doc, "Burst", 120, 9, 2), 40, 18, 10, {120, 200, 255, 255}, {120, 200, 255, 40});
}

// Seeds that rest in the shape they were sprayed into, on a dark movie.
std::function<void(CTalvexDoc&)> ShapeScene(const std::function<bool(CTxObject&)>& spray)
{
    return [spray](CTalvexDoc& doc) {
        CTxObject& object = SmallScene(doc, {16, 18, 36, 255}, 560, 240, {{0, 0}, {0, 0.001}});
        object.m_nSeedNumber = 1000;
        object.m_nSpringExplode = 0;
        object.m_nExplode = 0;
        object.m_nGravity = 0;
        Paint(object, 60, 6, 6, {255, 210, 120, 255}, {255, 210, 120, 255});
        spray(object);
    };
}

// A word in a bold font, as the distribution's Text mode places it.
bool SprayWord(CTxObject& object)
{
    CTxShape word;
    word.RemoveAllElements();
    CTxFontDesc font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -110;
    font.lfWeight = 700;
    word.AddText("Seeds", {SHAPE_BIAS - 180, SHAPE_BIAS - 66}, font);
    return SprayLikeTheEditor(object, word, 11);
}

// A logo with transparency: a ring around a star, as a picture file would hold it.
bool SprayLogo(CTxObject& object)
{
    QImage logo(300, 300, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 90, 200), 28));
    painter.drawEllipse(QPointF(150, 150), 130, 130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 60, 60));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? 38 : 95, angle = kPi * i / 5 - kPi / 2;
        star << QPointF(150 + radius * std::cos(angle), 150 + radius * std::sin(angle));
    }
    painter.drawPolygon(star);
    painter.end();
    return SprayIntoPicture(object, logo, 12);
}

using CScenes = std::vector<std::pair<const char*, std::function<void(CTalvexDoc&)>>>;

CScenes Samples()
{
    return {
        {"fireworks", Fireworks}, {"snowfall", Snowfall}, {"confetti", Confetti}, {"sparkles", Sparkles},
        {"comet", Comet},         {"smoke", Smoke},       {"text", Text},         {"heart", Heart},
        {"logo", LogoReveal},
    };
}

// The manual's pictures of what each value does.
CScenes ManualScenes()
{
    return {
        {"effect-default", Effect([](CTxObject&) {})},
        {"effect-spring", Effect([](CTxObject& o) { o.m_nSpringExplode = 5; })},
        {"effect-burst", Effect([](CTxObject& o) { o.m_nSpringExplode = 0; })},
        {"effect-explode", Effect([](CTxObject& o) { o.m_nExplode = 80; })},
        {"effect-direction", Effect([](CTxObject& o) {
             o.m_nExplodeDirection = 270;
             o.m_nExplodeRange = 30;
         })},
        {"effect-gravity", Effect([](CTxObject& o) { o.m_nGravity = 30; })},
        {"effect-wind", Effect([](CTxObject& o) { o.m_nWind = 20; })},
        {"effect-colours", Effect([](CTxObject& o) {
             o.m_nExplode = 10;
             Paint(o, 60, 10, 60, {40, 90, 230, 255}, {250, 170, 30, 60});
         })},
        // Edges (drawn smooth and exact), translucent sparks over each other and added up
        // to light, and a white picture tinted from gold to a fading orange.
        {"look-edges", LookScene([](CTxObject&) {})},
        {"look-over", LookScene([](CTxObject&) {})},
        {"look-glow", LookScene([](CTxObject& o) { SetLook(o, "blend", "add"); })},
        {"look-tint", LookScene([](CTxObject& o) {
             GlowPicture(o);
             Paint(o, 60, 60, 30, {255, 220, 120, 255}, {255, 120, 30, 60});
             SetLook(o, "tint", "1");
         })},
        // A perfect ring, and the same burst with speeds and sizes of their own; streaks
        // that face their flight; sparks that cool along the path, or each by its age.
        {"motion-ring", MotionScene([](CTxObject&) {})},
        {"motion-varied", MotionScene([](CTxObject& o) {
             SetLook(o, "vseed", "3");
             SetLook(o, "speedvar", "50");
             SetLook(o, "sizevar", "50");
         })},
        {"motion-align", MotionScene([](CTxObject& o) {
             Streak(o);
             o.m_nGravity = 3;
             SetLook(o, "align", "1");
             SetLook(o, "speedvar", "30");
         })},
        {"motion-life-path", TrailScene([](CTxObject&) {})},
        {"motion-life-age", TrailScene([](CTxObject& o) { SetLook(o, "life", "age"); })},
        // A burst that hangs, a ring stirred by turbulence, sparks that twinkle, a cloud
        // gathering into its ring and settling, and a trail already running at frame 5.
        {"motion-drag", MotionScene([](CTxObject& o) { SetLook(o, "drag", "8"); })},
        {"motion-turbulence", MotionScene([](CTxObject& o) {
             SetLook(o, "turb", "14");
             SetLook(o, "turbscale", "40");
         })},
        {"motion-twinkle", MotionScene([](CTxObject& o) { SetLook(o, "twinkle", "90"); })},
        {"motion-settle", MotionScene([](CTxObject& o) {
             o.m_nStartFrame = 14;
             SetLook(o, "gather", "1");
             SetLook(o, "settle", "10");
         })},
        {"motion-preroll", TrailScene([](CTxObject& o) { SetLook(o, "preroll", "40"); })},
        // A halo around every spark, sparks that leave a trail, and a rocket that spawns a
        // burst where its path ends.
        {"look-halo", MotionScene([](CTxObject& o) {
             SetLook(o, "glow", "400");
             SetLook(o, "glowalpha", "60");
         })},
        {"look-trail", MotionScene([](CTxObject& o) {
             SetLook(o, "trail", "12");
             SetLook(o, "traillen", "6");
         })},
        {"bursts-spawn", RocketAndBurst},
        // Seeds sprayed into a word and into a logo picture.
        {"distribution-word", ShapeScene(SprayWord)},
        {"distribution-logo", ShapeScene(SprayLogo)},
    };
}

} // namespace

int main(int argc, char* argv[])
{
    // Spraying draws on a canvas: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool bManual = argc == 3 && std::string(argv[1]) == "--manual";
    if (argc != 2 && !bManual) {
        std::fprintf(stderr, "usage: %s [--manual] FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    for (const auto& [name, build] : bManual ? ManualScenes() : Samples()) {
        CTalvexDoc doc;
        build(doc);
        if (!WriteFileAtomically(folder + "/" + name + ".tlvx", WriteDocumentBytes(doc))) {
            std::fprintf(stderr, "cannot write %s/%s.tlvx\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
