#pragma once

// How finely playback draws the stage: a share of the full resolution on each side,
// lowered when a tick's drawing runs late for the tick's period and raised again when
// the finer step would fit. A still or stepped frame is always drawn in full.
class CPlaybackQuality
{
public:
    explicit CPlaybackQuality(double periodMs) : m_periodMs(periodMs) {}

    // 1 in full; less than 1 while reduced.
    double Scale() const { return kScales[m_level]; }
    bool IsReduced() const { return m_level > 0; }
    // The last tick drew in `ms` at the current scale.
    void OnTick(double ms);
    // Back to full quality, as a new playback starts.
    void Reset() { m_level = 0; }

private:
    static constexpr double kScales[] = {1.0, 0.75, 0.5, 0.35};
    static constexpr int kLevels = sizeof kScales / sizeof kScales[0];

    double m_periodMs;
    int m_level = 0;
};
