/*
 * Exercises the helpers that arrange objects in a CTalvexDoc. Objects are moved, inserted and
 * deleted while their default names follow them. Names and hidden or locked switches are stored in
 * each object's m_strReserved text and survive a write and a read. Single-object documents carry
 * one object to and from the clipboard, and clones share picture holders and can be offset. Local
 * helpers make unnamed objects, list names and texts, and write one object's fields without its
 * name so two objects can be compared byte for byte.
 */
#include "model/DocumentFile.h"
#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

namespace {

// Objects 0..n-1 on short paths of their own, without names.
void AddObjects(CTalvexDoc& doc, int n)
{
    for (int i = 0; i < n; ++i)
        doc.AddObjectFromPoints({{10.0 * i, 0}, {10.0 * i + 50, 30}});
}

std::vector<std::string> Names(const CTalvexDoc& doc)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < doc.m_objects.size(); ++i)
        names.push_back(ObjectName(doc, i));
    return names;
}

// The object's record as a file holds it, without its name.
std::vector<std::uint8_t> FieldsWithoutName(CTalvexDoc& doc, std::size_t index)
{
    // The text is saved and put back around the write, so the caller's document is left as it was.
    const std::string reserved = doc.m_objects[index]->m_strReserved;
    SetObjectName(*doc.m_objects[index], "");
    CTalvexDoc one;
    CSilentReporter silent;
    EXPECT_EQ(ReadDocumentBytes(one, WriteObjectDocument(doc, index), silent), ELoadResult::Loaded);
    doc.m_objects[index]->m_strReserved = reserved;
    // WriteObjectDocument stores the name as it shows, so the read copy carries a name again and
    // is cleared a second time.
    SetObjectName(*one.m_objects[0], "");
    // In a scene of its own values: only the object's bytes differ.
    CTalvexDoc bare;
    bare.m_objects.push_back(std::move(one.m_objects[0]));
    return WriteDocumentState(bare);
}

} // namespace

// Each object's raw m_strReserved in order, used to show that moves carry texts and that naming
// leaves a foreign text alone.
std::vector<std::string> Texts(const CTalvexDoc& doc)
{
    std::vector<std::string> texts;
    for (const auto& object : doc.m_objects)
        texts.push_back(object->m_strReserved);
    return texts;
}

TEST(ObjectArrangement, NamesFollowTheirObjectsAsTheyMoveComeAndGoAndNoTextIsWritten)
{
    const std::string foreign = "OtherApp:{\"id\":7}";
    const std::string later = "talvex:2;future=1;spin=5";
    struct Case
    {
        std::size_t from, to;
        std::vector<std::string> names;
    };
    for (const Case& c : {
             // Moving 0 to 3 puts the first object at index 3 and closes the gap. Equal indices,
             // and a target past the end such as 2 to 9, leave the order unchanged.
             Case {0, 3, {"Object 2", "Object 3", "Object 4", "Object 1", "Object 5"}},
             Case {3, 1, {"Object 1", "Object 4", "Object 2", "Object 3", "Object 5"}},
             Case {4, 0, {"Object 5", "Object 1", "Object 2", "Object 3", "Object 4"}},
             Case {2, 2, {"Object 1", "Object 2", "Object 3", "Object 4", "Object 5"}},
             Case {2, 9, {"Object 1", "Object 2", "Object 3", "Object 4", "Object 5"}},
         }) {
        CTalvexDoc doc;
        AddObjects(doc, 5);
        // One foreign and one later-version text, so the moves are seen to carry texts without
        // rewriting them.
        doc.m_objects[1]->m_strReserved = foreign;
        doc.m_objects[2]->m_strReserved = later;
        std::vector<const CTxObject*> before;
        for (const auto& object : doc.m_objects)
            before.push_back(object.get());
        const std::vector<std::string> textsBefore = Texts(doc);
        MoveObject(doc, c.from, c.to);
        EXPECT_EQ(Names(doc), c.names) << c.from << " to " << c.to;
        // The objects themselves move, not copies, each with its text as it was.
        std::vector<std::string> textsMoved = textsBefore;
        // Only a real move is mirrored on the expected texts: erase at from, then insert at to,
        // the same steps that produce the expected names.
        if (c.from < 5 && c.to < 5 && c.from != c.to) {
            EXPECT_EQ(doc.m_objects[c.to].get(), before[c.from]);
            const std::string moved = textsMoved[c.from];
            textsMoved.erase(textsMoved.begin() + static_cast<std::ptrdiff_t>(c.from));
            textsMoved.insert(textsMoved.begin() + static_cast<std::ptrdiff_t>(c.to), moved);
        }
        EXPECT_EQ(Texts(doc), textsMoved) << c.from << " to " << c.to;
    }

    // An object put in front takes the next number; one deleted leaves the others' names.
    CTalvexDoc doc;
    AddObjects(doc, 3);
    doc.m_objects[2]->m_strReserved = foreign;
    // The new object takes the next number, 4, not Object 1, and the others keep theirs, so
    // numbers are not positions.
    InsertObject(doc, 0, std::make_unique<CTxObject>());
    EXPECT_EQ(Names(doc), (std::vector<std::string> {"Object 4", "Object 1", "Object 2", "Object 3"}));
    // Erasing straight from m_objects, with no helper, still leaves the remaining names unchanged.
    doc.m_objects.erase(doc.m_objects.begin() + 1);
    EXPECT_EQ(Names(doc), (std::vector<std::string> {"Object 4", "Object 2", "Object 3"}));
    EXPECT_EQ(Texts(doc), (std::vector<std::string> {"", "", foreign}));
    // A foreign text takes no name and no switch: only the user may give it up.
    SetObjectName(*doc.m_objects[2], "Mine");
    SetObjectFlag(*doc.m_objects[2], "hidden", true);
    EXPECT_EQ(doc.m_objects[2]->m_strReserved, foreign);
    // A later version's text keeps its number and its keys.
    doc.m_objects[1]->m_strReserved = later;
    SetObjectName(*doc.m_objects[1], "Spark");
    // The version 2 prefix is kept; the known key name is written first, then spin, and the
    // unknown future key goes last.
    EXPECT_EQ(doc.m_objects[1]->m_strReserved, "talvex:2;name=Spark;spin=5;future=1");
}

TEST(ObjectArrangement, NamesHidingAndLockingAreKeptByFiles)
{
    CTalvexDoc doc;
    AddObjects(doc, 3);
    // The name holds ';' and '=', the text's own separators, plus non-ASCII bytes, so it only
    // survives if it is escaped.
    SetObjectName(*doc.m_objects[1], "Rocket; red=1 \xC3\xA9t\xC3\xA9");
    SetObjectFlag(*doc.m_objects[1], "hidden", true);
    SetObjectFlag(*doc.m_objects[2], "locked", true);
    CTalvexDoc reopened;
    CRecordingReporter reporter;
    ASSERT_EQ(ReadDocumentBytes(reopened, WriteDocumentBytes(doc), reporter), ELoadResult::Loaded);
    EXPECT_EQ(Names(reopened), (std::vector<std::string> {"Object 1", "Rocket; red=1 \xC3\xA9t\xC3\xA9", "Object 3"}));
    EXPECT_TRUE(IsObjectHidden(*reopened.m_objects[1]));
    // Hidden and locked are separate switches: hiding object 1 does not lock it.
    EXPECT_FALSE(IsObjectLocked(*reopened.m_objects[1]));
    EXPECT_TRUE(IsObjectLocked(*reopened.m_objects[2]));
    SetObjectFlag(*reopened.m_objects[1], "hidden", false);
    EXPECT_FALSE(IsObjectHidden(*reopened.m_objects[1]));
}

TEST(ObjectArrangement, TheClipboardsDocumentCarriesTheObjectNamedAsItShows)
{
    CTalvexDoc doc;
    AddObjects(doc, 3);
    doc.m_nWidth = 640;
    doc.m_objects[1]->m_nSeedNumber = 77;
    // A key is picked on the object before it is written, to show the pick is not carried along.
    doc.m_objects[1]->SelectKey(1);
    const std::vector<std::uint8_t> before = WriteDocumentBytes(doc);

    CRecordingReporter reporter;
    std::unique_ptr<CTxObject> read = ReadObjectDocument(WriteObjectDocument(doc, 1), reporter);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetExtensions().Get("name"), "Object 2");
    EXPECT_EQ(read->m_nSeedNumber, 77);
    EXPECT_EQ(read->GetSelectedKey(), -1); // the pick stays where it was made
    EXPECT_EQ(WriteDocumentBytes(doc), before); // the lent object is back as it was
    EXPECT_TRUE(reporter.m_messages.empty());

    // The object's fields are the same bytes once in another document.
    CTalvexDoc other;
    InsertObject(other, 0, std::move(read));
    // Both sides are compared with their names cleared, because the copy got its name when written
    // while the original shows a default.
    EXPECT_EQ(FieldsWithoutName(other, 0), FieldsWithoutName(doc, 1));
}

TEST(ObjectArrangement, BytesThatAreNoOneObjectDocumentAreRefused)
{
    CTalvexDoc two;
    AddObjects(two, 2);
    CTalvexDoc none;
    std::vector<std::uint8_t> truncated = WriteObjectDocument(two, 0);
    truncated.resize(truncated.size() / 2);
    // Empty bytes, junk, a half record, a two-object document and an empty one must each give null
    // and exactly one message.
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t> {}, std::vector<std::uint8_t> {'x', 'y', 'z'}, truncated, WriteDocumentBytes(two),
          WriteDocumentBytes(none)}) {
        CRecordingReporter reporter;
        EXPECT_FALSE(ReadObjectDocument(bytes, reporter)) << bytes.size();
        EXPECT_EQ(reporter.m_messages, std::vector<std::string> {kNotAnObjectMessage});
    }
}

TEST(ObjectArrangement, ACloneKeepsThePictureHoldersAndAnOffsetMovesThePath)
{
    CTalvexDoc doc;
    AddObjects(doc, 1);
    CTxObject& object = *doc.m_objects[0];
    // The seed is switched to pictures, and both holders then point to one shared image.
    object.m_bVectorSeed = 0;
    auto picture = std::make_shared<CRasterImage>();
    object.SetSeedPictures({picture, picture});
    std::unique_ptr<CTxObject> clone = CloneObject(doc, 0);
    ASSERT_TRUE(clone);
    // The shared_ptr comparisons show the clone holds the same image, not a copy.
    EXPECT_EQ(clone->GetSeedPictures().color, picture);
    EXPECT_EQ(clone->GetSeedPictures().alpha, picture);
    EXPECT_EQ(clone->m_bVectorSeed, 0);

    // Frame positions are doubles, so the shift of (20, -20) is compared within 1e-9.
    OffsetObject(*clone, 20, -20);
    ASSERT_EQ(clone->GetFrameCount(), object.GetFrameCount());
    for (int j = 0; j < object.GetFrameCount(); ++j) {
        EXPECT_NEAR(clone->GetFrameX(j), object.GetFrameX(j) + 20, 1e-9);
        EXPECT_NEAR(clone->GetFrameY(j), object.GetFrameY(j) - 20, 1e-9);
    }
}
