/*
 * Checks three things: how frame ranges are parsed, what the JSON export writes for each frame,
 * and how command-line rates, scales and sizes are parsed. The export tests build small documents
 * and run WriteFramesJson over a frame range. They check the output by locating fixed text
 * fragments, and they read number arrays back through JsonArray, which starts at a given offset so
 * that a later frame's or object's arrays can be picked out.
 */
#include "app/CliValues.h"
#include "app/FrameExport.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>

TEST(FrameRange, ParsesOnlyRangesInsideTheMovie)
{
    // Empty text means the whole movie, so a movie of length 0 gives the empty range 0 to -1.
    struct Case { const char* text; int length; bool ok; int first; int last; };
    // Refused: a last frame past length - 1, reversed bounds, a single number, a leading space or
    // trailing text.
    const Case cases[] = {
        {"", 200, true, 0, 199}, {"0-199", 200, true, 0, 199}, {"7-7", 200, true, 7, 7},
        {"0-200", 200, false, 0, 0}, {"9-3", 200, false, 0, 0}, {"-1-3", 200, false, 0, 0},
        {"3", 200, false, 0, 0}, {"a-b", 200, false, 0, 0}, {"1-2x", 200, false, 0, 0}, {" 1-2", 200, false, 0, 0},
        {"", 0, true, 0, -1},
    };
    for (const auto& c : cases) {
        const auto range = ParseFrameRange(c.text, c.length);
        // The bounds are compared only when the text was accepted; streaming c.text names the
        // failing case.
        ASSERT_EQ(range.has_value(), c.ok) << c.text;
        if (range) {
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
        }
    }
}

TEST(FrameExport, WritesEveryObjectAndSeedOfEachFrame)
{
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {100, 0}});
    object->m_nSeedNumber = 3;
    // An object without a path still gets a record, with empty seed arrays.
    doc.m_objects.push_back(std::make_unique<CTxObject>()); // no path: no seeds
    std::ostringstream out;
    // Both bounds are inclusive: frames 20 and 21 appear and frame 22 does not.
    WriteFramesJson(doc, {20, 21}, out);
    const std::string json = out.str();

    // The header is written first, from the document's default size and length, and the first
    // frame follows at once.
    EXPECT_EQ(json.find("{\"width\":550,\"height\":400,\"length\":200,\"frames\":[{\"frame\":20,"), 0u);
    EXPECT_NE(json.find("{\"frame\":21,"), std::string::npos);
    EXPECT_EQ(json.find("\"frame\":22"), std::string::npos);
    EXPECT_NE(json.find("\"seedX\":[],\"seedY\":[]"), std::string::npos);

    // The second seed's x in frame 20 reads back exactly.
    double x = 0, y = 0;
    object->GetSeedPosition(20, 1, x, y);
    // The first strtod steps over seed 0, which leaves `end` on the comma, so end + 1 is seed 1;
    // exact equality needs doubles written at full precision.
    const char* seedX = json.c_str() + json.find("\"seedX\":[") + 9;
    char* end = nullptr;
    std::strtod(seedX, &end);
    EXPECT_EQ(std::strtod(end + 1, nullptr), x);
    EXPECT_NE(json.find("\"red\":255,\"green\":0,\"blue\":0,\"alpha\":255"), std::string::npos);
}

// The numbers of array `key` in the text from `from` on.
std::vector<double> JsonArray(const std::string& json, const std::string& key, std::size_t from = 0)
{
    std::vector<double> values;
    // Finds the first array with this key at or after `from`; when there is none, the result is
    // empty.
    const std::size_t at = json.find("\"" + key + "\":[", from);
    if (at == std::string::npos)
        return values;
    // Skips the quote, the key, the quote, the colon and the bracket, which is key.size() + 4
    // characters; for "seedX" that is 9, as in the first export test.
    const char* p = json.c_str() + at + key.size() + 4;
    // Stops at the closing bracket, so an empty array "[]" gives no values.
    while (*p != ']') {
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        // Steps over the comma between numbers; after the last number `end` already stands on ']'.
        p = *end == ',' ? end + 1 : end;
    }
    return values;
}

TEST(FrameExport, WritesEachSeedsScaleTurnAndAgedColour)
{
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {100, 0}});
    object->m_nSeedNumber = 3;
    // spin=10 turns each seed 10 degrees a frame; sizevar and life add a scale and a colour for
    // each seed.
    object->m_strReserved = "talvex:1;spin=10;sizevar=20;life=age";
    std::ostringstream out;
    WriteFramesJson(doc, {20, 21}, out);
    const std::string json = out.str();
    // The offset of frame 21, so searching from it reads the second frame's arrays.
    const std::size_t second = json.find("\"frame\":21");
    // Seed 1 leaves in frame 1: 19 and 20 frames of spin.
    EXPECT_DOUBLE_EQ(JsonArray(json, "seedAngle")[1], 190);
    EXPECT_DOUBLE_EQ(JsonArray(json, "seedAngle", second)[1], 200);
    CSeedStates seeds;
    object->GetSeedStates(20, seeds);
    // Each seed's scale matches GetSeedStates for the same frame.
    EXPECT_EQ(JsonArray(json, "seedScaleX"), seeds.m_scaleX);
    EXPECT_EQ(JsonArray(json, "seedRed").size(), 3u);
    // Without the properties: the frame's scale, no turn, and no colour per seed.
    object->m_strReserved.clear();
    std::ostringstream plain;
    WriteFramesJson(doc, {20, 20}, plain);
    // With the properties cleared, every seed has angle 0 and the frame's shared scale.
    EXPECT_EQ(JsonArray(plain.str(), "seedAngle"), std::vector<double>(3, 0.0));
    EXPECT_EQ(JsonArray(plain.str(), "seedScaleY"), std::vector<double>(3, object->GetSeedScaleY(20)));
    EXPECT_EQ(plain.str().find("seedRed"), std::string::npos);
}

TEST(FrameExport, LeavesOutWhatTheMovieDoesNotShow)
{
    CTalvexDoc doc;
    // Three objects that start at frame 10: one hidden, one hidden before its start, and one
    // plain.
    for (const char* text : {"talvex:1;hidden=1", "talvex:1;before=hide", ""}) {
        CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {100, 0}});
        object->m_nSeedNumber = 3;
        object->m_nStartFrame = 10;
        object->m_strReserved = text;
    }
    for (const int f : {5, 10}) {
        std::ostringstream out;
        WriteFramesJson(doc, {f, f}, out);
        const std::string json = out.str();
        // Offsets of the second and third object records; the +1 lands on the '{' that opens each
        // one.
        const std::size_t second = json.find("},{") + 1, third = json.find("},{", second) + 1;
        // Only the first object carries "hidden", as its first key: "\"objects\":[{" is 12
        // characters long.
        EXPECT_EQ(json.find("\"hidden\":true"), json.find("\"objects\":[{") + 12) << json;
        EXPECT_EQ(json.find("\"hidden\"", second), std::string::npos);
        // The hidden object writes no seeds in any frame.
        EXPECT_TRUE(JsonArray(json, "seedX").empty());
        // The object with before=hide has no seeds at frame 5 and all 3 from its start frame on.
        EXPECT_EQ(JsonArray(json, "seedX", second).size(), f < 10 ? 0u : 3u) << f;
        // The plain object writes its seeds even before it starts.
        EXPECT_EQ(JsonArray(json, "seedX", third).size(), 3u);
    }
}

TEST(FrameExport, MotionKeysReachEachSeedAndAnyFrameIsTheSameAlone)
{
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {100, 0}});
    object->m_strReserved = "talvex:1;twinkle=80;turb=5;turbscale=50;turbspeed=2";
    std::ostringstream range, alone;
    WriteFramesJson(doc, {30, 60}, range);
    WriteFramesJson(doc, {47, 47}, alone);
    // Frame 47's text as written alone, up to the end of the output.
    const std::string frame47 = alone.str().substr(alone.str().find("{\"frame\":47"));
    // Dropping the last four characters removes the tail that closes the lone frame's output, so
    // the rest must appear word for word inside the range's output.
    EXPECT_NE(range.str().find(frame47.substr(0, frame47.size() - 4)), std::string::npos);
    // Each seed's alpha flickers: spread over the seeds.
    const std::vector<double> alphas = JsonArray(alone.str(), "seedAlpha");
    // The object keeps the default count of 50 seeds.
    ASSERT_EQ(alphas.size(), 50u);
    const double mean = std::accumulate(alphas.begin(), alphas.end(), 0.0) / 50;
    double squares = 0;
    for (const double a : alphas)
        squares += (a - mean) * (a - mean);
    // A standard deviation of at least 10 shows that the alphas differ from seed to seed.
    EXPECT_GE(std::sqrt(squares / 50), 10);
}

TEST(FrameExport, SpawnedSeedsAreWrittenUnderTheirTemplate)
{
    // Three rocket seeds that each spawn a burst of 4 seeds where the rocket's path ends.
    CTalvexDoc doc;
    CTxObject* rocket = doc.AddObjectFromPoints({{0, 0}, {0, 100}});
    rocket->m_nSeedNumber = 3;
    rocket->m_strReserved = "talvex:1;spawn=Burst";
    CTxObject* burst = doc.AddObjectFromPoints({{500, 0}, {500, 1}});
    burst->m_nSeedNumber = 4;
    burst->m_strReserved = "talvex:1;name=Burst";
    // Bursts are spawned where the rocket's path ends, so the test looks one frame before that and
    // five frames after.
    const int end = static_cast<int>(rocket->GetPathEndFrame());
    for (const int f : {end - 1, end + 5}) {
        std::ostringstream out;
        WriteFramesJson(doc, {f, f}, out);
        const std::string json = out.str();
        const std::size_t second = json.find("},{") + 1;
        // The rocket itself always writes its 3 seeds.
        EXPECT_EQ(JsonArray(json, "seedX").size(), 3u);
        const std::vector<double> xs = JsonArray(json, "seedX", second);
        // After the end, 3 rockets times 4 seeds gives 12 spawned seeds under the template's
        // record.
        EXPECT_EQ(xs.size(), f < end ? 0u : 12u) << f;
        EXPECT_EQ(JsonArray(json, "seedAlpha", second).size(), xs.size());
        // The template's own path lies at x = 500 while the rocket's lies at x = 0.
        for (const double x : xs)
            EXPECT_LT(std::abs(x), 300) << "a burst where the rocket is, not where its template's path lies";
    }
}

TEST(CliValues, RatesScalesAndSizesParseWhole)
{
    struct RateCase { const char* text; bool ok; int numerator; int denominator; };
    // Decimals become reduced fractions: 23.976 is 23976/1000, which is 2997/125, and 50/2 becomes
    // 25/1. Zero, negative, divide-by-zero, four decimals, a trailing dot and trailing text are
    // refused.
    const RateCase rates[] = {
        {"30", true, 30, 1}, {"29.97", true, 2997, 100}, {"30000/1001", true, 30000, 1001}, {"50/2", true, 25, 1},
        {"23.976", true, 2997, 125}, {"0", false, 0, 0}, {"30/0", false, 0, 0}, {"-24", false, 0, 0},
        {"1.2345", false, 0, 0}, {"24fps", false, 0, 0}, {"", false, 0, 0}, {"2.", false, 0, 0},
    };
    for (const auto& c : rates) {
        CFrameRate rate;
        ASSERT_EQ(ParseFrameRate(c.text, rate), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(rate.numerator, c.numerator) << c.text;
            EXPECT_EQ(rate.denominator, c.denominator) << c.text;
        }
    }
    double scale = 0;
    EXPECT_TRUE(ParseScale("1.5", scale));
    EXPECT_EQ(scale, 1.5);
    // A scale must be a finite positive number with nothing after it.
    for (const char* bad : {"0", "-2", "x", "2x", "nan", "inf"})
        EXPECT_FALSE(ParseScale(bad, scale)) << bad;
    int width = 0, height = 0;
    EXPECT_TRUE(ParseSize("1920x1080", width, height));
    // A width of 8193 is refused while 1920x1080 is accepted.
    EXPECT_FALSE(ParseSize("8193x10", width, height));
}
