/*
 * Holds the movie's header and objects, numbers the objects, and reads and writes the whole
 * document. Loading goes through Serialize, which first resets the document with OnNewDocument. It
 * checks the magic, transfers the header fields and then the object records. Each loaded object is
 * numbered in file order, and the total frame positions are bounded as they accumulate. Before
 * saving, FitsFileLimits checks that same bound, so that a stored file reads back.
 */
#include "model/TalvexDoc.h"

#include "model/Archive.h"

#include <algorithm>

namespace {

// Every file opens with this text; a mismatch stops loading before any field is read.
const std::string kDocumentMagic = "TLVX0106";

// The smallest object record: fixed fields, an empty picture, an empty shape record,
// empty reserved text, no records, keys, frame positions or seeds.
constexpr std::size_t kObjectMinBytes = 7 * 4 + 2 * 4 + 8 + 4 * 4 + 4 + 24 + 1 + 4 + 3 * 4 + 2 * 2;

} // namespace

bool CTalvexDoc::OnNewDocument()
{
    m_nWidth = 550;
    m_nHeight = 400;
    m_byBgRed = m_byBgBlue = m_byBgGreen = 255;
    m_nLength = 200;
    DeleteAllObjects();
    // Numbering restarts here, so the objects read from a file get 1, 2, 3 in order.
    m_nNextObjectNumber = 1;
    m_bModified = false;
    return true;
}

void CTalvexDoc::DeleteAllObjects()
{
    m_objects.clear();
}

void CTalvexDoc::ClearKeySelection()
{
    for (auto& object : m_objects)
        object->SelectKey(-1);
}

CTxObject* CTalvexDoc::AddObjectFromPoints(const std::vector<CTxPoint>& points)
{
    auto object = std::make_unique<CTxObject>();
    object->BuildPathFromPoints(points);
    NumberObject(*object);
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

int CTalvexDoc::FindObject(std::uint32_t number) const
{
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [number](const auto& object) { return object->m_nObjectNumber == number; });
    // Number 0 never matches and gives -1, even if an object holds it.
    return number == 0 || found == m_objects.end() ? -1 : static_cast<int>(found - m_objects.begin());
}

void CTalvexDoc::RestoreObjectNumbers(const std::vector<std::uint32_t>& numbers, std::uint32_t nextNumber)
{
    // Only as many numbers as both lists share are copied; any further objects keep theirs.
    for (std::size_t i = 0; i < m_objects.size() && i < numbers.size(); ++i)
        m_objects[i]->m_nObjectNumber = numbers[i];
    // The max keeps the next number from going back, so numbers already handed out stay unused.
    m_nNextObjectNumber = std::max(m_nNextObjectNumber, nextNumber);
}

std::int64_t CTalvexDoc::CountFramePositions() const
{
    std::int64_t count = 0;
    for (const auto& object : m_objects)
        count += object->GetPathSampleCount();
    return count;
}

bool CTalvexDoc::FitsFileLimits() const
{
    if (CountFramePositions() > kMaxFramePositions)
        return false;
    return std::all_of(m_objects.begin(), m_objects.end(),
                       [](const auto& object) { return object->HasCoordinatesInRange(); });
}

bool CTalvexDoc::Serialize(CArchive& ar)
{
    // The reset clears the objects and puts the defaults back before any field is read.
    if (ar.IsLoading())
        OnNewDocument();
    if (!ar.TransferMagic(kDocumentMagic)) {
        ar.Notify(kNotTalvexFileMessage);
        return false;
    }
    // Storing and loading share these lines, so their order is the file layout; the background is
    // stored red, blue, green.
    ar.Transfer(m_nWidth);
    ar.Transfer(m_nHeight);
    ar.Transfer(m_byBgRed);
    ar.Transfer(m_byBgBlue);
    ar.Transfer(m_byBgGreen);
    ar.Transfer(m_nLength);
    if (ar.IsStoring()) {
        ar.WriteCount(m_objects.size());
        for (auto& object : m_objects)
            object->Serialize(ar);
        return true;
    }
    const std::int32_t count = ar.ReadCount(kObjectMinBytes);
    std::int64_t framePositions = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        auto object = std::make_unique<CTxObject>();
        object->Serialize(ar);
        // The total is checked after each object, so an oversized file stops before further paths
        // are rebuilt, unless the archive holds its own bytes.
        framePositions += object->GetPathSampleCount();
        if (framePositions > kMaxFramePositions && !ar.HoldsOwnBytes())
            CArchive::FailFormat("more frame positions than any scene holds");
        // The object is numbered only after its record has been read without error.
        NumberObject(*object);
        m_objects.push_back(std::move(object));
    }
    return true;
}
