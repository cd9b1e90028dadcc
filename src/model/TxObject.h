#pragma once

#include "model/SeedStates.h"
#include "model/ObjectExtensions.h"
#include "model/RasterImage.h"
#include "model/TxPoint.h"
#include "model/TxSegInfo.h"
#include "model/TxShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CArchive;

// A particle emitter travelling along a path of Bezier keys. Keys come in groups:
// anchors at multiples of 3, each followed by two control points; one segment record
// per anchor. Frame positions sample the path, one per frame of the object.
class CTxObject
{
public:
    CTxObject();
    ~CTxObject();
    CTxObject(const CTxObject&) = delete;
    CTxObject& operator=(const CTxObject&) = delete;
    // A copy of the object's content (not its number or selected key).
    std::unique_ptr<CTxObject> Clone() const;

    std::int32_t m_nGravity = 5;
    std::int32_t m_nWind = 0;
    std::int32_t m_nSpringExplode = 1;
    std::int32_t m_nExplode = 30;
    std::int32_t m_nExplodeDirection = 90;
    std::int32_t m_nExplodeRange = 60;
    std::int32_t m_nImageSize = 64;
    std::int32_t m_nStartFrame = 0;
    std::int32_t m_nSeedNumber = 50;
    double m_dSeedDiagonal = 0.0;
    std::uint32_t m_dwSeedMaxX = 0;
    std::uint32_t m_dwSeedMaxY = 0;
    std::uint32_t m_dwSeedMinX = 0;
    std::uint32_t m_dwSeedMinY = 0;
    std::int32_t m_bVectorSeed = 1;
    CTxShape m_seedShape;
    std::vector<std::uint8_t> m_pImageBits; // m_nImageSize squared pixels: red, green, blue, alpha
    std::shared_ptr<const CRasterImage> m_pColorImage; // never null; see CSeedPictures
    std::shared_ptr<const CRasterImage> m_pAlphaImage;
    std::string m_strReserved; // the properties beyond the format (ObjectExtensions.h)
    std::int32_t m_nSelectedKey = -1;
    // Which object this is while its document is open (0: not yet counted): the document
    // gives each object a number of its own, never reused and never stored, which the
    // selection follows across undo and which names an unnamed object ("Object N").
    std::uint32_t m_nObjectNumber = 0;
    std::vector<std::unique_ptr<CTxSegInfo>> m_segments;
    std::vector<double> m_keyX, m_keyY;
    std::vector<double> m_frameX, m_frameY;
    std::vector<std::uint32_t> m_seedX, m_seedY;

    // Keys
    void AddKey(double x, double y);
    void ClearKeys();
    int GetKeyCount() const { return static_cast<int>(m_keyX.size()); }
    double GetKeyX(int i) const { return m_keyX[static_cast<std::size_t>(i)]; }
    double GetKeyY(int i) const { return m_keyY[static_cast<std::size_t>(i)]; }
    void SetKey(int i, double x, double y);
    void OffsetKeyX(int i, double d);
    void OffsetKeyY(int i, double d);
    void DeleteKey(int i);
    bool SelectKey(int i);
    int GetSelectedKey() const { return m_nSelectedKey; }
    // The properties kept in the reserved text, parsed once per change of the text (every
    // frame reads them), and a copy to edit.
    std::shared_ptr<const CObjectExtensions> Extensions() const;
    CObjectExtensions GetExtensions() const { return *Extensions(); }
    void SetExtensions(const CObjectExtensions& extensions) { m_strReserved = extensions.Text(); }

    // Builds the path through the clicked points: straight legs travelled at constant
    // speed, default records, the last one with 1 frame. Needs at least two points.
    void BuildPathFromPoints(const std::vector<CTxPoint>& points);

    // Frame positions
    void AddFramePoint(double x, double y);
    void ClearFramePoints();
    void RebuildFramePath();
    // How many frame positions RebuildFramePath makes from the records (keys allowing).
    std::int64_t GetPathSampleCount() const;
    // Key and frame coordinates of a readable file lie within this; the editor's never
    // come near it, and seed positions computed from them stay finite.
    static constexpr double kMaxCoordinate = 1e12;
    static bool IsCoordinateInRange(double x, double y)
    {
        // Also false for NaN, which would spread to every seed position.
        return std::abs(x) <= kMaxCoordinate && std::abs(y) <= kMaxCoordinate;
    }
    bool HasCoordinatesInRange() const;
    int GetFrameCount() const { return static_cast<int>(m_frameX.size()); }
    // Clamped to the last position; the neutral 10000.0 for a negative i or no path.
    double GetFrameX(int i) const { return FrameCoordinate(m_frameX, i); }
    double GetFrameY(int i) const { return FrameCoordinate(m_frameY, i); }

    // Segment records
    void AddSegment(std::unique_ptr<CTxSegInfo> pSegment);
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    CTxSegInfo* GetSegment(int i) const;
    int GetSegmentStartFrame(int i) const;
    // GetSegmentStartFrame of every segment, in one pass.
    std::vector<int> GetSegmentStartFrames() const;
    CTxSegInfo* GetSegmentAtSample(int j) const;
    bool IsAnchorSample(int j) const;

    // The raster seed: m_nImageSize squared pixels from the colour picture and the alpha
    // mask, both scaled to that square. A holder without a picture keeps what the current
    // pixels hold (after a reopen or an undo the holders are empty, the pixels are not).
    void BuildImageBits();
    CSeedPictures GetSeedPictures() const { return {m_pColorImage, m_pAlphaImage}; }
    void SetSeedPictures(const CSeedPictures& pictures);

    // Seeds, in seed space
    void AddSeed(std::uint32_t x, std::uint32_t y);
    void ClearSeeds();
    // A file may carry seed arrays of different lengths; only complete pairs count.
    int GetSeedCount() const { return static_cast<int>(std::min(m_seedX.size(), m_seedY.size())); }
    // The stored base spread by the index, (k mod 19) * 0.2; 10000.0 without a stored base.
    double GetSeedX(int k) const { return SeedCoordinate(m_seedX, k); }
    double GetSeedY(int k) const { return SeedCoordinate(m_seedY, k); }
    std::uint32_t GetSeedCenterX() const;
    std::uint32_t GetSeedCenterY() const;
    double GetSeedDistance(int k) const;

    // The frame the object's timeline starts from: its start frame, earlier by its
    // pre-roll (the frames it runs before it is shown).
    std::int64_t GetTimelineStart() const;

    // Per-frame evaluation for movie frame f: pure functions of the fields and f.
    double GetSeedScaleX(int f) const;
    double GetSeedScaleY(int f) const;
    std::uint8_t GetSeedRed(int f) const;
    std::uint8_t GetSeedGreen(int f) const;
    std::uint8_t GetSeedBlue(int f) const;
    std::uint8_t GetSeedAlpha(int f) const;
    void GetSeedPosition(int f, int k, double& x, double& y) const;
    // Where frame f's colour lies between the records: i + u between record i and i + 1,
    // so that a colour is record i's mixed with record i + 1's in the share u.
    double GetColorPosition(int f) const;
    // The movie frame in which the last drawn seed still rests on the path: seeds leave
    // m_nSpringExplode a frame, or all in the start frame for 0 or less.
    std::int64_t GetLastLaunchFrame() const;
    // The movie frame in which seed k still rests on the path, the last before it flies.
    std::int64_t GetSeedLaunchFrame(int k) const;
    // The same for a timeline that starts at `timelineStart` (GetTimelineStart, read once
    // for many seeds).
    std::int64_t GetSeedLaunchFrame(int k, std::int64_t timelineStart) const
    {
        return m_nSpringExplode <= 0 ? timelineStart : timelineStart + static_cast<std::int64_t>(k) / m_nSpringExplode;
    }
    // The movie frame of the path's last position (the start frame for an empty path).
    std::int64_t GetPathEndFrame() const;
    // The positions of the drawn seeds 0 to GetDrawnSeedCount() - 1 in frame f, as
    // GetSeedPosition gives them.
    void GetSeedPositions(int f, std::vector<double>& xs, std::vector<double>& ys) const;
    // The drawn seeds in frame f with what the object's motion properties (its reserved
    // text) vary: explode speed, scale, turn, and scale and colour by each seed's age.
    // Without them the positions are GetSeedPositions' and every seed shows the frame's
    // scale and colour, unturned.
    // With a pin, the path lies on the pin's point.
    void GetSeedStates(int f, CSeedStates& states, const CPathPin* pin = nullptr) const;
    // The states at a time between whole frames: each value on the straight line between
    // the frames around it (`next` holds the later frame's). A whole frame's are its own.
    void GetSeedStates(double time, CSeedStates& states, CSeedStates& next, const CPathPin* pin = nullptr) const;
    // The movie frame whose scale and colour seed k shows in frame f: f itself, or, when
    // scale and colour follow each seed's age, the start frame plus the seed's age.
    int GetSeedLifeFrame(int f, int k) const;
    // m_nSeedNumber within 0..kMaxDrawnSeeds: the editors allow up to 20,000, and a file
    // asking for billions must not stall or exhaust memory.
    static constexpr int kMaxDrawnSeeds = 100000;
    int GetDrawnSeedCount() const { return std::clamp(m_nSeedNumber, 0, kMaxDrawnSeeds); }
    // Whether there is anything to evaluate: an object without frame positions or
    // records has no seeds to show.
    bool HasTimeline() const { return GetFrameCount() > 0 && !m_segments.empty(); }

    void Serialize(CArchive& ar);

private:
    // The reserved text as last parsed, and what it said.
    mutable std::mutex m_extensionsLock;
    mutable std::string m_parsedText;
    mutable std::shared_ptr<const CObjectExtensions> m_pExtensions;

    // Inline: the per-seed evaluation of every frame reads these.
    double FrameCoordinate(const std::vector<double>& frames, int i) const
    {
        if (i < 0 || frames.empty())
            return SHAPE_BIAS;
        return frames[static_cast<std::size_t>(std::min(i, GetFrameCount() - 1))];
    }
    double SeedCoordinate(const std::vector<std::uint32_t>& seeds, int k) const
    {
        if (k < 0 || k >= GetSeedCount())
            return SHAPE_BIAS;
        return seeds[static_cast<std::size_t>(k)] + (k % 19) * 0.2;
    }
};
