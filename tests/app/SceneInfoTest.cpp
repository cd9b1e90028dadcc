/*
 * Checks the scene dump: fields appear in file order, doubles are written to read back exactly,
 * and text is escaped for JSON.
 */
#include "app/SceneInfo.h"
#include "model/TalvexDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

TEST(SceneInfo, ListsFieldsInFileOrderWithExactDoubles)
{
    CTalvexDoc doc;
    // 0.1 and 1e-300 have no short exact decimal form, so they test full-precision output.
    CTxObject* object = doc.AddObjectFromPoints({{0.1, -2.5}, {1e-300, 3}});
    // A quote and a newline must come out as \" and \n.
    object->m_seedShape.m_texts = {"say \"hi\"\n"};
    object->m_seedShape.m_textX = {1};
    object->m_seedShape.m_textY = {2};
    object->m_seedShape.m_fonts.resize(1);
    std::ostringstream out;
    WriteSceneInfo(doc, out);
    const std::string json = out.str();

    EXPECT_NE(json.find("\"width\":550,\"height\":400,\"backgroundRed\":255"), std::string::npos);
    EXPECT_NE(json.find("\"keyX\":[0.10000000000000001,"), std::string::npos);
    // Every key coordinate reads back exactly.
    const char* keys = json.c_str() + json.find("\"keyX\":[") + 8;
    for (const double expected : object->m_keyX) {
        char* end = nullptr;
        EXPECT_EQ(std::strtod(keys, &end), expected);
        // end + 1 steps over the comma to the next coordinate.
        keys = end + 1;
    }
    EXPECT_NE(json.find("\"text\":\"say \\\"hi\\\"\\n\""), std::string::npos);
    // The picture is summarised by its byte count and an FNV-1a 64-bit hash rather than its
    // contents.
    EXPECT_NE(json.find("\"picture\":{\"bytes\":16384,\"fnv1a64\":\""), std::string::npos);
    // These comparisons pin the order of the fields, not merely that they are present.
    EXPECT_LT(json.find("\"gravity\""), json.find("\"imageSize\""));
    EXPECT_LT(json.find("\"seedShape\""), json.find("\"segments\""));
    EXPECT_LT(json.find("\"frameY\""), json.find("\"seedX\""));
}
