#pragma once
// What a frame draws of a document's objects: each object's own cloud, and the bursts
// that seeds spawn from burst templates (the keys `spawn` and `spawnat`), with the trail
// copies of every cloud. Pure functions of the document and the time, as every seed is.
#include "model/SeedStates.h"
#include "model/ObjectLook.h"

#include <optional>
#include <string>
#include <vector>

class CTalvexDoc;
class CTxObject;

// One cloud of seeds in a frame: an object's own, or a burst spawned from a template,
// drawn at a time of its own on a path pinned to where the burst began.
struct CDrawnCloud
{
    const CTxObject* object = nullptr;
    double timeShift = 0; // the object's own time is the frame's time plus this
    std::optional<CPathPin> pin;

    double LocalTime(double time) const { return time + timeShift; }
    const CPathPin* Pin() const { return pin ? &*pin : nullptr; }
    void GetSeedStates(double time, CSeedStates& states, CSeedStates& next) const;
    // Trail copy `copy` (1..look.trailCopies) at the frame's `time`: every seed at the
    // copy's time, its alpha faded by the copy's share, and which of them fly then (only
    // those leave a trail).
    void GetTrailCopy(double time, int copy, const CObjectLook& look, CSeedStates& states, CSeedStates& next,
                      std::vector<bool>& flying) const;
    // The same with only the seeds in flight.
    void GetTrailStates(double time, int copy, const CObjectLook& look, CSeedStates& states, CSeedStates& next) const;
};

class CDrawnClouds
{
public:
    // Spawned seeds one frame draws at most; bursts beyond it are left out whole.
    static constexpr std::size_t kMaxSpawnedSeeds = 200'000;

    // The clouds of the document at `time`, in document order: a burst template's place
    // holds the bursts spawned from it, in the order of their spawners.
    void Build(const CTalvexDoc& doc, double time);
    const std::vector<CDrawnCloud>& Clouds() const { return m_clouds; }
    // The seeds of the bursts the last frame left out to stay within kMaxSpawnedSeeds.
    std::size_t LeftOutSpawnedSeeds() const { return m_nLeftOut; }
    static std::string LeftOutSpawnedSeedsMessage(std::size_t seeds);

private:
    const std::vector<CDrawnCloud>& CloudsOf(std::size_t object);
    void Spawn(const CDrawnCloud& spawner, const CTxObject& burst, std::vector<CDrawnCloud>& out);

    const CTalvexDoc* m_pDoc = nullptr;
    double m_time = 0;
    std::vector<const CTxObject*> m_templates;                   // each object's burst template
    std::vector<std::optional<std::vector<CDrawnCloud>>> m_memo; // each object's clouds
    std::vector<CDrawnCloud> m_clouds;
    std::size_t m_nSpawned = 0, m_nLeftOut = 0;
    CSeedStates m_states; // a spawner's seeds at a spawn moment
};

// The object that `spawner`'s `spawn` key names: the first other object of that name, and
// none where the chain of spawns from it comes back to it.
const CTxObject* FindSpawnTemplate(const CTalvexDoc& doc, const CTxObject& spawner);
// Whether `spawner` spawning bursts of `burst` would make a chain that comes back to it.
bool SpawnWouldLoop(const CTalvexDoc& doc, const CTxObject& spawner, const CTxObject* burst);
// Whether another object spawns bursts of `object`: it is then drawn only as those.
bool IsBurstTemplate(const CTalvexDoc& doc, const CTxObject& object);
