/*
 * Tests CObjectExtensions, which parses an object's text of a version prefix and
 * semicolon-separated key=value pairs and writes it back. A Parse then Text round trip must keep
 * foreign texts whole, put known keys in table order with unknown ones after them, drop defaults
 * and keep values it refuses. Typed reads and Set hold values to their ranges. The last test
 * checks that documents store the text after the plain bytes and refuse to save one longer than
 * kMaxTextBytes.
 */
#include "model/DocumentFile.h"
#include "model/ObjectExtensions.h"
#include "model/TalvexDoc.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ObjectExtensions, TextsRoundTripInTableOrderKeepingWhatTheyDoNotKnow)
{
    struct Case
    {
        const char* read;
        const char* written;
    };
    for (const Case& c : {
             Case {"", ""},
             Case {"not ours at all", "not ours at all"},                   // foreign: kept whole
             Case {"talvex:1;tint=1;name=Spark", "talvex:1;name=Spark;tint=1"}, // table order
             Case {"talvex:1;blend=normal;hidden=0", ""},                   // defaults left out
             Case {"talvex:1;future=7;blend=add", "talvex:1;blend=add;future=7"}, // unknown kept
             Case {"talvex:1;blend=glow;spin=12.5", "talvex:1;spin=12.5;blend=glow"}, // bad value kept
             Case {"talvex:1;spin=400", "talvex:1;spin=400"},               // beyond its range
             Case {"talvex:1;spin=x;spin=5;spin;spin=y", "talvex:1;spin=5;spin;spin=y"}, // the last valid value drops those before
             Case {"talvex:1;spin=5;tint=1;spin=0", "talvex:1;tint=1"},      // back to its default
             Case {"talvex:3;later=x;name=New", "talvex:3;name=New;later=x"}, // a later version
             Case {"talvex:1;name=a%3Bb%3Dc%25d", "talvex:1;name=a%3Bb%3Dc%25d"},
             Case {"talvex:1;name=%C3%A9t%C3%A9", "talvex:1;name=%C3%A9t%C3%A9"},
             Case {"talvex:1;name=bad%G1", "talvex:1;name=bad%G1"},         // no escape: kept
         }) {
        // Only Parse and Text run here, so the written form shows the parser's choices alone.
        EXPECT_EQ(CObjectExtensions::Parse(c.read).Text(), c.written) << c.read;
    }
}

TEST(ObjectExtensions, ValuesAreReadTypedAndHeldToTheirRanges)
{
    CObjectExtensions extensions = CObjectExtensions::Parse("talvex:1;blend=glow;spin=-12.375;name=%C3%A9t%C3%A9");
    // The refused blend=glow is kept for writing, but Get still answers with the default.
    EXPECT_EQ(extensions.Get("blend"), "normal"); // refused: the default
    EXPECT_EQ(extensions.Number("spin"), -12.375);
    EXPECT_EQ(extensions.Get("name"), "\xC3\xA9t\xC3\xA9");
    // vseed is absent from the text and reads as its default.
    EXPECT_EQ(extensions.Get("vseed"), "0");
    EXPECT_FALSE(extensions.Flag("tint"));

    struct Case
    {
        const char* key;
        const char* value;
        bool bTaken;
    };
    // The cases bound each key: tint only 0 or 1, spin takes 360 but not 360.001 or 1.2345, vseed
    // tops out at 4294967295; speedvar 1.5 and unknown keys are refused.
    for (const Case& c : {Case {"tint", "1", true}, Case {"tint", "2", false}, Case {"spin", "360", true},
                          Case {"spin", "360.001", false}, Case {"spin", "1.2345", false}, Case {"vseed", "4294967295", true},
                          Case {"vseed", "4294967296", false}, Case {"speedvar", "1.5", false}, Case {"nope", "1", false},
                          Case {"before", "hide", true}, Case {"name", "x;y", true}}) {
        CObjectExtensions set;
        EXPECT_EQ(set.Set(c.key, c.value), c.bTaken) << c.key << "=" << c.value;
        // A refused Set leaves the default, so Get matches the value exactly when the Set was
        // taken.
        EXPECT_EQ(set.Get(c.key) == c.value, c.bTaken) << c.key;
    }
    // A value set replaces a refused one kept from the text; the default removes it.
    EXPECT_TRUE(extensions.Set("blend", "screen"));
    // blend moves from its kept place after spin to its table place after name, and glow is gone.
    EXPECT_EQ(extensions.Text(), "talvex:1;name=%C3%A9t%C3%A9;blend=screen;spin=-12.375");
    EXPECT_TRUE(extensions.Set("spin", "0.000"));
    EXPECT_TRUE(extensions.Set("name", ""));
    // Both Sets return true yet remove their keys, since 0.000 and an empty name equal the
    // defaults.
    EXPECT_EQ(extensions.Text(), "talvex:1;blend=screen");
}

TEST(ObjectExtensions, DocumentsKeepTheTextAndRefuseOneTooLong)
{
    CTalvexDoc doc;
    doc.AddObjectFromPoints({{0, 0}, {10, 10}});
    const auto plain = WriteDocumentBytes(doc);
    CObjectExtensions extensions;
    extensions.Set("tint", "1");
    doc.m_objects[0]->SetExtensions(extensions);
    const auto extended = WriteDocumentBytes(doc);
    // The text adds exactly its own byte count over the plain document.
    EXPECT_EQ(extended.size(), plain.size() + std::string("talvex:1;tint=1").size());
    CTalvexDoc read;
    CRecordingReporter reporter;
    ASSERT_EQ(ReadDocumentBytes(read, extended, reporter), ELoadResult::Loaded);
    EXPECT_TRUE(read.m_objects[0]->GetExtensions().Flag("tint"));
    // No properties: the bytes of the original format.
    read.m_objects[0]->SetExtensions({});
    EXPECT_EQ(WriteDocumentBytes(read), plain);

    // A name of kMaxTextBytes alone already passes the limit once the prefix and key are added.
    extensions.Set("name", std::string(CObjectExtensions::kMaxTextBytes, 'n'));
    doc.m_objects[0]->SetExtensions(extensions);
    const auto path = (std::filesystem::temp_directory_path() / "talvex-long-properties.tlvx").string();
    EXPECT_FALSE(SaveDocumentFile(doc, path, reporter));
    EXPECT_EQ(reporter.m_messages.back(), kPropertiesTooLongMessage);
    // The refused save creates no file at the path.
    EXPECT_FALSE(std::filesystem::exists(path));
}
