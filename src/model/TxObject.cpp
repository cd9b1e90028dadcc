/*
 * Holds one emitter's path, timing and seed data and reads or writes it all through one archive
 * routine. Keys lie in m_keyX and m_keyY in groups of three, one segment record per group, and
 * DeleteKey removes a group and its record together. The segment helpers add up the records'
 * m_nFrames, either from the timeline start or from frame sample 0. AddSeed keeps the seed bounds
 * and diagonal current. Serialize uses one fixed field order for both storing and loading. On
 * loading it rejects a negative picture size, a shape record with a wrong magic and coordinates
 * out of range.
 */
#include "model/TxObject.h"

#include "model/Archive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

// Equal to the default m_nSeedNumber, so a new object starts with a seed for each drawn seed.
constexpr int kDefaultSeedCount = 50;
// Control points a third of the way along each leg make every leg straight and travelled at
// constant speed.
constexpr double kOneThird = 0.3333333333333333;

// Smallest encoded sizes, for checking counts against the bytes left.
constexpr std::size_t kSegmentBytes = 16;
// A point is two 8-byte doubles. A segment record is three 32-bit values and four bytes, also 16.
constexpr std::size_t kPointBytes = 16;

// Clamps `last` to the size, so a group cut short at the end of the path is erased as far as it
// goes. When `first` is at or past the end, nothing is erased.
void EraseRange(std::vector<double>& values, std::size_t first, std::size_t last)
{
    last = std::min(last, values.size());
    if (first < last)
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(first),
                     values.begin() + static_cast<std::ptrdiff_t>(last));
}

// Storing writes the count and then x and y interleaved, so `ys` must be at least as long as `xs`.
// Loading appends each pair to the vectors and fails on the first coordinate out of range.
void SerializePoints(CArchive& ar, std::vector<double>& xs, std::vector<double>& ys)
{
    if (ar.IsStoring()) {
        ar.WriteCount(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            ar.Transfer(xs[i]);
            ar.Transfer(ys[i]);
        }
        return;
    }
    // The archive checks the count against the bytes left, at 16 bytes for each point.
    const std::int32_t count = ar.ReadCount(kPointBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0;
        ar.Transfer(x);
        ar.Transfer(y);
        // Rejects magnitudes above 1e12 and NaN before they reach the path or the seeds.
        if (!CTxObject::IsCoordinateInRange(x, y))
            CArchive::FailFormat("coordinate out of range");
        xs.push_back(x);
        ys.push_back(y);
    }
}

} // namespace

// m_nImageSize is declared before m_pImageBits, so it is already 64 here and the buffer starts as
// 64*64*4 = 16384 zero bytes. Both pictures start as empty images, not null.
CTxObject::CTxObject()
    : m_pImageBits(static_cast<std::size_t>(m_nImageSize * m_nImageSize * 4), 0),
      m_pColorImage(std::make_shared<CRasterImage>()), m_pAlphaImage(std::make_shared<CRasterImage>())
{
    // Places the default seeds near SHAPE_BIAS. For example, i = 3 gives s = 9 and 9 % 9 = 0, so x
    // is exactly SHAPE_BIAS, while y is SHAPE_BIAS + sin(9) * 9, about 3.7 higher.
    for (int i = 0; i < kDefaultSeedCount; ++i) {
        const int s = i * i;
        const double x = SHAPE_BIAS + std::cos(s) * (s % 9);
        const double y = SHAPE_BIAS + std::sin(s) * (s % 11);
        // Truncates toward zero through a 64-bit integer. AddSeed widens the bounds and the
        // diagonal with each seed.
        AddSeed(static_cast<std::uint32_t>(static_cast<std::int64_t>(x)),
                static_cast<std::uint32_t>(static_cast<std::int64_t>(y)));
    }
}

CTxObject::~CTxObject() = default;

// The extensions cache is not copied, and the clone parses its own text on first use. Neither is
// the selected key or the object number, so the clone keeps their defaults of -1 and 0.
std::unique_ptr<CTxObject> CTxObject::Clone() const
{
    // Every stored field (a test compares the stored bytes), the pictures shared.
    auto clone = std::make_unique<CTxObject>();
    clone->m_nGravity = m_nGravity;
    clone->m_nWind = m_nWind;
    clone->m_nSpringExplode = m_nSpringExplode;
    clone->m_nExplode = m_nExplode;
    clone->m_nExplodeDirection = m_nExplodeDirection;
    clone->m_nExplodeRange = m_nExplodeRange;
    clone->m_nImageSize = m_nImageSize;
    clone->m_nStartFrame = m_nStartFrame;
    clone->m_nSeedNumber = m_nSeedNumber;
    clone->m_dSeedDiagonal = m_dSeedDiagonal;
    clone->m_dwSeedMaxX = m_dwSeedMaxX;
    clone->m_dwSeedMaxY = m_dwSeedMaxY;
    clone->m_dwSeedMinX = m_dwSeedMinX;
    clone->m_dwSeedMinY = m_dwSeedMinY;
    clone->m_bVectorSeed = m_bVectorSeed;
    clone->m_seedShape = m_seedShape;
    clone->m_pImageBits = m_pImageBits;
    clone->m_pColorImage = m_pColorImage;
    clone->m_pAlphaImage = m_pAlphaImage;
    clone->m_strReserved = m_strReserved;
    // Each record is copied into a new allocation, so edits to the clone's records never reach the
    // original.
    for (const auto& segment : m_segments)
        clone->m_segments.push_back(std::make_unique<CTxSegInfo>(*segment));
    clone->m_keyX = m_keyX;
    clone->m_keyY = m_keyY;
    clone->m_frameX = m_frameX;
    clone->m_frameY = m_frameY;
    clone->m_seedX = m_seedX;
    clone->m_seedY = m_seedY;
    return clone;
}

void CTxObject::AddKey(double x, double y)
{
    m_keyX.push_back(x);
    m_keyY.push_back(y);
}

// The selection is reset because its index no longer names a key. The segment records are left as
// they are.
void CTxObject::ClearKeys()
{
    m_keyX.clear();
    m_keyY.clear();
    m_nSelectedKey = -1;
}

// An index out of range is ignored without an error.
void CTxObject::SetKey(int i, double x, double y)
{
    if (i < 0 || i >= GetKeyCount())
        return;
    m_keyX[static_cast<std::size_t>(i)] = x;
    m_keyY[static_cast<std::size_t>(i)] = y;
}

void CTxObject::OffsetKeyX(int i, double d)
{
    if (i >= 0 && i < GetKeyCount())
        m_keyX[static_cast<std::size_t>(i)] += d;
}

void CTxObject::OffsetKeyY(int i, double d)
{
    if (i >= 0 && i < GetKeyCount())
        m_keyY[static_cast<std::size_t>(i)] += d;
}

// Removes a group of three keys and its record. Suppose there are 7 keys with anchors at 0, 3 and
// 6. Deleting i = 6 erases keys 4 to 6 and the last record. Deleting i = 4 has group 1, so it
// erases keys 3 to 5 and record 1. Deleting i = 1 erases keys 0 to 2 and record 0.
void CTxObject::DeleteKey(int i)
{
    const int count = GetKeyCount();
    if (i < 0 || i >= count)
        return;
    std::size_t first = 0;
    std::size_t segment = 0;
    if (i == count - 1) {
        // The last anchor goes with the two control points before it.
        first = static_cast<std::size_t>(std::max(i - 2, 0));
        segment = m_segments.empty() ? 0 : m_segments.size() - 1;
    } else {
        // An anchor goes with the two control points after it.
        const int group = i / 3;
        first = static_cast<std::size_t>(3 * group);
        segment = static_cast<std::size_t>(group);
    }
    EraseRange(m_keyX, first, first + 3);
    EraseRange(m_keyY, first, first + 3);
    if (segment < m_segments.size())
        m_segments.erase(m_segments.begin() + static_cast<std::ptrdiff_t>(segment));
    // Later keys have moved down, so the old selected index could point at a different key.
    m_nSelectedKey = -1;
}

// The mutex lets const callers on several threads share one cache. The returned pointer keeps an
// older parse alive for its holder even after the text changes and is parsed again.
std::shared_ptr<const CObjectExtensions> CTxObject::Extensions() const
{
    const std::lock_guard lock(m_extensionsLock);
    // A null cache forces the first parse, whatever the text holds.
    if (!m_pExtensions || m_parsedText != m_strReserved) {
        m_pExtensions = std::make_shared<const CObjectExtensions>(CObjectExtensions::Parse(m_strReserved));
        m_parsedText = m_strReserved;
    }
    return m_pExtensions;
}

// An invalid index clears the selection as well as returning false.
bool CTxObject::SelectKey(int i)
{
    if (i >= 0 && i < GetKeyCount()) {
        m_nSelectedKey = i;
        return true;
    }
    m_nSelectedKey = -1;
    return false;
}

// Appends to the keys and records already held. For example, the points (0,0) and (3,6) add the
// keys (0,0), (1,2), (2,4) and (3,6) and two records: a default one and a final one of 1 frame. It
// throws before adding anything when there are fewer than two points.
void CTxObject::BuildPathFromPoints(const std::vector<CTxPoint>& points)
{
    if (points.size() < 2)
        throw std::invalid_argument("a path needs at least two points");
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const CTxPoint& from = points[i];
        const CTxPoint& to = points[i + 1];
        const double dx = (to.x - from.x) * kOneThird;
        const double dy = (to.y - from.y) * kOneThird;
        AddKey(from.x, from.y);
        AddKey(from.x + dx, from.y + dy);
        AddKey(to.x - dx, to.y - dy);
        AddSegment(std::make_unique<CTxSegInfo>());
    }
    // The final anchor has no control points after it.
    AddKey(points.back().x, points.back().y);
    auto last = std::make_unique<CTxSegInfo>();
    last->m_nFrames = 1;
    AddSegment(std::move(last));
    // Samples the frame positions again from the new keys and records.
    RebuildFramePath();
}

// Checks only the pairs present in both vectors of keys and of frame positions. Seeds are not
// checked.
bool CTxObject::HasCoordinatesInRange() const
{
    const auto inRange = [](const std::vector<double>& xs, const std::vector<double>& ys) {
        for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
            if (!IsCoordinateInRange(xs[i], ys[i]))
                return false;
        }
        return true;
    };
    return inRange(m_keyX, m_keyY) && inRange(m_frameX, m_frameY);
}

void CTxObject::AddFramePoint(double x, double y)
{
    m_frameX.push_back(x);
    m_frameY.push_back(y);
}

void CTxObject::ClearFramePoints()
{
    m_frameX.clear();
    m_frameY.clear();
}

void CTxObject::AddSegment(std::unique_ptr<CTxSegInfo> pSegment)
{
    m_segments.push_back(std::move(pSegment));
}

// The pointer stays owned by the object and lasts only until that record is erased.
CTxSegInfo* CTxObject::GetSegment(int i) const
{
    if (i < 0 || i >= GetSegmentCount())
        return nullptr;
    return m_segments[static_cast<std::size_t>(i)].get();
}

// Example: a timeline start of 10 and records of 50 and 50 frames make record 2 start at 110. The
// sum is taken in 64 bits and then clamped to the int range. Each call costs i steps, so use
// GetSegmentStartFrames when all the starts are needed.
int CTxObject::GetSegmentStartFrame(int i) const
{
    if (i < 0 || i >= GetSegmentCount())
        return -1;
    std::int64_t start = GetTimelineStart();
    for (int r = 0; r < i; ++r)
        start += m_segments[static_cast<std::size_t>(r)]->m_nFrames;
    return static_cast<int>(std::clamp<std::int64_t>(start, INT32_MIN, INT32_MAX));
}

std::vector<int> CTxObject::GetSegmentStartFrames() const
{
    std::vector<int> starts;
    starts.reserve(m_segments.size());
    std::int64_t start = GetTimelineStart();
    for (const auto& segment : m_segments) {
        starts.push_back(static_cast<int>(std::clamp<std::int64_t>(start, INT32_MIN, INT32_MAX)));
        start += segment->m_nFrames;
    }
    return starts;
}

// j counts frame positions from 0, not from the timeline start. Null outside 0 to GetFrameCount()
// - 1.
CTxSegInfo* CTxObject::GetSegmentAtSample(int j) const
{
    if (j < 0 || j >= GetFrameCount())
        return nullptr;
    std::int64_t start = 0;
    for (const auto& segment : m_segments) {
        if (j <= start)
            return segment.get();
        start += segment->m_nFrames;
    }
    return nullptr;
}

// True where j is a record's first sample counted from 0. With records of 50 and 1 frames and
// enough frame positions, that is samples 0 and 50.
bool CTxObject::IsAnchorSample(int j) const
{
    if (j < 0 || j >= GetFrameCount())
        return false;
    std::int64_t start = 0;
    for (const auto& segment : m_segments) {
        if (j == start)
            return true;
        start += segment->m_nFrames;
    }
    return false;
}

// The first seed sets all four bounds to itself. Without this, the zero bounds would stay the
// minimum. Example: seeds (10,20) and (13,24) give a width of 3, a height of 4 and a diagonal of
// 5.
void CTxObject::AddSeed(std::uint32_t x, std::uint32_t y)
{
    if (m_seedX.empty()) {
        m_dwSeedMaxX = m_dwSeedMinX = x;
        m_dwSeedMaxY = m_dwSeedMinY = y;
    }
    m_seedX.push_back(x);
    m_seedY.push_back(y);
    m_dwSeedMaxX = std::max(m_dwSeedMaxX, x);
    m_dwSeedMaxY = std::max(m_dwSeedMaxY, y);
    m_dwSeedMinX = std::min(m_dwSeedMinX, x);
    m_dwSeedMinY = std::min(m_dwSeedMinY, y);
    const double width = static_cast<double>(m_dwSeedMaxX - m_dwSeedMinX);
    const double height = static_cast<double>(m_dwSeedMaxY - m_dwSeedMinY);
    m_dSeedDiagonal = std::sqrt(width * width + height * height);
}

// The bounds and diagonal stay as they are until the next AddSeed, which resets them because the
// arrays are then empty.
void CTxObject::ClearSeeds()
{
    m_seedX.clear();
    m_seedY.clear();
}

// The midpoint of the bounds, rounded down by integer division.
std::uint32_t CTxObject::GetSeedCenterX() const
{
    return (m_dwSeedMinX + m_dwSeedMaxX) / 2;
}

std::uint32_t CTxObject::GetSeedCenterY() const
{
    return (m_dwSeedMinY + m_dwSeedMaxY) / 2;
}

// GetSeedX includes the (k mod 19) * 0.2 spread, so two seeds stored at the same point can lie at
// different distances.
double CTxObject::GetSeedDistance(int k) const
{
    const double dx = GetSeedX(k) - GetSeedCenterX();
    const double dy = GetSeedY(k) - GetSeedCenterY();
    return std::sqrt(dx * dx + dy * dy);
}

// The order of the fields below is the file format, and storing and loading must follow it step
// for step.
void CTxObject::Serialize(CArchive& ar)
{
    ar.Transfer(m_nGravity);
    ar.Transfer(m_nWind);
    ar.Transfer(m_nSpringExplode);
    ar.Transfer(m_nExplode);
    ar.Transfer(m_nExplodeDirection);
    ar.Transfer(m_nExplodeRange);
    ar.Transfer(m_nImageSize);
    // Checked before the cast, so `side` is never a wrapped negative. Even the largest int32 side
    // gives side * side * 4 below 2^64.
    if (m_nImageSize < 0)
        CArchive::FailFormat("negative picture size");
    const std::uint64_t side = static_cast<std::uint64_t>(m_nImageSize);
    const std::uint64_t pictureBytes = side * side * 4;
    if (ar.IsLoading())
        ar.RequireBytes(pictureBytes, 1);
    ar.TransferBytes(m_pImageBits, static_cast<std::size_t>(pictureBytes));
    ar.Transfer(m_nStartFrame);
    ar.Transfer(m_nSeedNumber);
    ar.Transfer(m_dSeedDiagonal);
    ar.Transfer(m_dwSeedMaxX);
    ar.Transfer(m_dwSeedMaxY);
    ar.Transfer(m_dwSeedMinX);
    ar.Transfer(m_dwSeedMinY);
    ar.Transfer(m_bVectorSeed);
    // Every field after a shape record with a wrong magic would be misread.
    if (!m_seedShape.Serialize(ar))
        CArchive::FailFormat("seed shape record without its magic");
    // Empty unless the object has properties beyond the format: then it holds them.
    ar.Transfer(m_strReserved);
    // In the edit state -1 is written instead of the selection, so the stored bytes do not depend
    // on which key is selected.
    if (ar.IsStoring() && ar.IsEditState()) {
        std::int32_t none = -1;
        ar.Transfer(none);
    } else {
        ar.Transfer(m_nSelectedKey);
    }

    if (ar.IsStoring()) {
        ar.WriteCount(m_segments.size());
        for (auto& segment : m_segments)
            segment->Serialize(ar);
    } else {
        // The count is checked against the bytes left, at 16 bytes a record.
        const std::int32_t count = ar.ReadCount(kSegmentBytes);
        for (std::int32_t i = 0; i < count; ++i) {
            auto segment = std::make_unique<CTxSegInfo>();
            segment->Serialize(ar);
            AddSegment(std::move(segment));
        }
    }
    SerializePoints(ar, m_keyX, m_keyY);
    SerializePoints(ar, m_frameX, m_frameY);
    // The two seed arrays are transferred separately and may come back with different lengths.
    // GetSeedCount counts only the complete pairs.
    ar.TransferDwordArray(m_seedX);
    ar.TransferDwordArray(m_seedY);
}
