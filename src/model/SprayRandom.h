#pragma once

#include <cstdint>

// The random numbers of seed spraying: a linear congruential generator whose draws are
// 0 to 32767. The same seed gives the same sequence everywhere.
class CSprayRandom
{
public:
    explicit CSprayRandom(std::uint32_t seed) : m_state(seed) {}

    int Next()
    {
        m_state = m_state * 214013u + 2531011u; // modulo 2^32
        return static_cast<int>((m_state >> 16) & 32767u);
    }

private:
    std::uint32_t m_state;
};
