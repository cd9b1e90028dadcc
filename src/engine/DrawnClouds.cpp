/*
 * Resolves spawn links between the document's objects and expands them into a flat list of drawn
 * clouds. An object's extensions may give a "spawn" name. FindSpawnTemplate follows it to the
 * first other object with that "name", and treats the link as absent when its chain leads back to
 * the spawner. Build caches each object's template. If any template exists, the memoized CloudsOf
 * expands every object: a template becomes one cloud for each spawning seed of each of its
 * spawners' clouds, pinned at that seed, and any other object becomes one unshifted cloud. Spawn
 * keeps a per-build seed total under kMaxSpawnedSeeds and tallies whatever is left out.
 */
#include "engine/DrawnClouds.h"

#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"

#include <algorithm>
#include <climits>

namespace {

// Extensions are read only when m_strReserved is non-empty; otherwise the name is empty.
std::string NameOf(const CTxObject& object)
{
    return object.m_strReserved.empty() ? std::string() : object.Extensions()->Get("name");
}

std::string SpawnNameOf(const CTxObject& object)
{
    return object.m_strReserved.empty() ? std::string() : object.Extensions()->Get("spawn");
}

// The first match in document order wins, and `except` is skipped, so an object never resolves to
// itself.
const CTxObject* FindNamed(const CTalvexDoc& doc, std::string_view name, const CTxObject& except)
{
    if (name.empty())
        return nullptr;
    for (const auto& object : doc.m_objects) {
        if (object.get() != &except && NameOf(*object) == name)
            return object.get();
    }
    return nullptr;
}

} // namespace

// Each step follows the current object's spawn name. If A spawns B and B spawns A, then from
// spawner A the chain goes B, then A, which is the spawner, so this returns true. A null burst
// returns false.
bool SpawnWouldLoop(const CTalvexDoc& doc, const CTxObject& spawner, const CTxObject* burst)
{
    std::vector<const CTxObject*> visited;
    for (const CTxObject* next = burst; next; next = FindNamed(doc, SpawnNameOf(*next), *next)) {
        if (next == &spawner)
            return true;
        // A loop further on that does not pass here is that loop's own.
        if (std::find(visited.begin(), visited.end(), next) != visited.end())
            return false;
        visited.push_back(next);
    }
    return false;
}

const CTxObject* FindSpawnTemplate(const CTalvexDoc& doc, const CTxObject& spawner)
{
    const CTxObject* burst = FindNamed(doc, SpawnNameOf(spawner), spawner);
    // A looping link counts as no template at all.
    return SpawnWouldLoop(doc, spawner, burst) ? nullptr : burst;
}

bool IsBurstTemplate(const CTalvexDoc& doc, const CTxObject& object)
{
    // Every call resolves each object's template in turn, walking its chain again.
    return std::any_of(doc.m_objects.begin(), doc.m_objects.end(),
                       [&](const auto& spawner) { return FindSpawnTemplate(doc, *spawner) == &object; });
}

void CDrawnCloud::GetSeedStates(double time, CSeedStates& states, CSeedStates& next) const
{
    object->GetSeedStates(LocalTime(time), states, next, Pin());
}

void CDrawnCloud::GetTrailCopy(double time, int copy, const CObjectLook& look, CSeedStates& states, CSeedStates& next,
                               std::vector<bool>& flying) const
{
    // The copy is evaluated at the time that look.TrailTime gives for it, not at the current time.
    const double at = look.TrailTime(LocalTime(time), copy);
    object->GetSeedStates(at, states, next, Pin());
    // A seed flies from the frame after its launch, or gathering, until its launch.
    const bool bGather = CObjectMotion::Of(*object).bGather;
    const std::int64_t start = object->GetTimelineStart();
    flying.resize(states.Count());
    for (std::size_t k = 0; k < flying.size(); ++k) {
        const auto launch = static_cast<double>(object->GetSeedLaunchFrame(static_cast<int>(k), start));
        // With launch frame 10 and no gathering, at 10 the seed is not flying and at 10.5 it is;
        // when gathering, it flies only while the time is below 10.
        flying[k] = bGather ? at < launch : at > launch;
    }
    const double share = look.TrailShare(copy);
    const auto fade = [share](CSeedStates::CColor& color) {
        // Alpha is scaled and rounded: 200 with share 0.25 gives 50.5, which truncates to 50.
        color[3] = static_cast<std::uint8_t>(color[3] * share + 0.5);
    };
    fade(states.m_frameColor);
    for (auto& color : states.m_color)
        fade(color);
}

void CDrawnCloud::GetTrailStates(double time, int copy, const CObjectLook& look, CSeedStates& states,
                                 CSeedStates& next) const
{
    std::vector<bool> flying;
    GetTrailCopy(time, copy, look, states, next, flying);
    // Only `states` goes through the flags; `next` is left as filled.
    states.Keep(flying);
}

std::string CDrawnClouds::LeftOutSpawnedSeedsMessage(std::size_t seeds)
{
    return "Some bursts are not drawn: " + std::to_string(seeds) + " spawned seeds would pass "
           + std::to_string(kMaxSpawnedSeeds) + " in one frame; the scene itself is kept as it is.";
}

void CDrawnClouds::Build(const CTalvexDoc& doc, double time)
{
    m_pDoc = &doc;
    m_time = time;
    // The counters are shared across every spawner, so the cap limits the whole frame.
    m_nSpawned = m_nLeftOut = 0;
    const std::size_t count = doc.m_objects.size();
    m_templates.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i)
        m_templates[i] = FindSpawnTemplate(doc, *doc.m_objects[i]);
    m_clouds.clear();
    // Most scenes spawn nothing: every object is its own cloud.
    if (std::none_of(m_templates.begin(), m_templates.end(), [](const CTxObject* burst) { return burst != nullptr; })) {
        for (const auto& object : doc.m_objects)
            m_clouds.push_back({object.get(), 0, std::nullopt});
        return;
    }
    // The memo is reset only on the spawning path; the plain path returned above.
    m_memo.assign(count, std::nullopt);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<CDrawnCloud>& clouds = CloudsOf(i);
        m_clouds.insert(m_clouds.end(), clouds.begin(), clouds.end());
    }
}

const std::vector<CDrawnCloud>& CDrawnClouds::CloudsOf(std::size_t index)
{
    // The memo means each object is expanded once, even when several templates lead back to it.
    if (m_memo[index])
        return *m_memo[index];
    const CTxObject& object = *m_pDoc->m_objects[index];
    std::vector<CDrawnCloud> clouds;
    bool bTemplate = false;
    // A template's spawners come first (no chain loops, so this ends).
    for (std::size_t spawner = 0; spawner < m_templates.size(); ++spawner) {
        if (m_templates[spawner] != &object)
            continue;
        bTemplate = true;
        // A spawner that is itself a template yields its spawned clouds, so chains multiply: 3
        // clouds of a spawner with 4 spawning seeds each give 12 bursts.
        for (const CDrawnCloud& cloud : CloudsOf(spawner))
            Spawn(cloud, object, clouds);
    }
    // A template appears only through its spawned clouds, never on its own.
    if (!bTemplate)
        clouds.push_back({&object, 0, std::nullopt});
    m_memo[index] = std::move(clouds);
    return *m_memo[index];
}

void CDrawnClouds::Spawn(const CDrawnCloud& spawner, const CTxObject& burst, std::vector<CDrawnCloud>& out)
{
    const CTxObject& object = *spawner.object;
    // A hidden object takes no part in the movie: it spawns nothing either.
    if (!object.HasTimeline() || CObjectLook::Of(object).bHidden)
        return;
    const double now = spawner.LocalTime(m_time);
    // An age of 0 or less makes every seed spawn at the path's end frame.
    const double age = object.m_strReserved.empty() ? 0 : object.Extensions()->Number("spawnat"); // 0: the path's end
    const int seeds = object.GetDrawnSeedCount();
    const auto burstSeeds = static_cast<std::size_t>(burst.GetDrawnSeedCount());
    // This sentinel makes sure the first moment is always evaluated; seeds sharing a moment reuse
    // m_states.
    std::int64_t evaluated = INT64_MIN;
    const std::int64_t start = object.GetTimelineStart(), end = object.GetPathEndFrame();
    for (int k = 0; k < seeds; ++k) {
        // Seeds reach the moment in the order of their launches.
        const std::int64_t moment = age > 0 ? object.GetSeedLaunchFrame(k, start) + static_cast<std::int64_t>(age) : end;
        // Breaking is correct because moments only grow with k. The INT_MAX test protects the int
        // that GetSeedStates takes.
        if (static_cast<double>(moment) > now || moment > INT_MAX)
            break;
        if (moment != evaluated) {
            object.GetSeedStates(static_cast<int>(moment), m_states, spawner.Pin());
            evaluated = moment;
        }
        // Each spawning seed costs the burst's full seed count. `continue` is used so that every
        // skipped seed adds to m_nLeftOut.
        if (m_nSpawned + burstSeeds > kMaxSpawnedSeeds) {
            m_nLeftOut += burstSeeds;
            continue;
        }
        m_nSpawned += burstSeeds;
        // The burst starts its own timeline at the moment, where the seed stands.
        const double shift = burst.m_nStartFrame - (static_cast<double>(moment) - spawner.timeShift);
        const auto seed = static_cast<std::size_t>(k);
        out.push_back({&burst, shift, CPathPin {m_states.m_x[seed], m_states.m_y[seed]}});
    }
}
