// CChoraleRandom: the seeded source of every random choice the chorale generator makes.
// The standard distributions may give other numbers on another library version, so the
// picks are made here from the engine's raw output, which the standard fixes exactly.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

class CChoraleRandom {
  public:
    explicit CChoraleRandom(uint64_t seed) : m_Engine(seed) {}

    // A number from 0 to n - 1 (0 when n is 0 or 1), without the bias of a plain modulo.
    int Below(int n) {
        if (n <= 1) return 0;
        const uint64_t range = static_cast<uint64_t>(n);
        const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        uint64_t r = m_Engine();
        while (r >= limit) r = m_Engine();
        return static_cast<int>(r % range);
    }

    // An index chosen with the given non-negative weights; -1 when they are all 0.
    int Weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights) total += w;
        if (total <= 0) return -1;
        int r = Below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return static_cast<int>(i);
            r -= weights[i];
        }
        return -1;
    }

    // True with a chance of percent in a hundred.
    bool Chance(int percent) { return Below(100) < percent; }

  private:
    std::mt19937_64 m_Engine;
};
