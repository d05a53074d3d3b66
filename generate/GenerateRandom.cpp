#include "generate/GenerateRandom.h"

int CGenerateRandom::Below(int n) {
    if (n <= 1) return 0;
    const uint64_t range = static_cast<uint64_t>(n);
    // Values at and above the largest multiple of range would favour the small results.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t v = m_Engine();
    while (v >= limit) v = m_Engine();
    return static_cast<int>(v % range);
}

int CGenerateRandom::Weighted(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w > 0 ? w : 0;
    if (total == 0) return -1;
    int pick = Below(total);
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        if (weights[i] <= 0) continue;
        if (pick < weights[i]) return i;
        pick -= weights[i];
    }
    return -1;
}

std::vector<int> CGenerateRandom::WeightedOrder(std::vector<int> weights) {
    std::vector<int> order;
    for (;;) {
        const int i = Weighted(weights);
        if (i < 0) break;
        order.push_back(i);
        weights[i] = 0;
    }
    return order;
}

uint64_t MixSeed(uint64_t seed, int kind, int level) {
    // splitmix64 of the three: neighbouring seeds and levels start far apart.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(1 + kind * 64 + level);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
