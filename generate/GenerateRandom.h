// The random choices of the generators: a seeded 64-bit Mersenne twister with picks of its
// own, so that the same seed gives the same exercise with every standard library (the
// library's distributions are not specified bit for bit).
#pragma once
#include <cstdint>
#include <random>
#include <vector>

class CGenerateRandom {
  public:
    explicit CGenerateRandom(uint64_t seed) : m_Engine(seed) {}
    // A number from 0 to n - 1 (n > 0), without modulo bias.
    int Below(int n);
    // A number from lo to hi, both included.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // True with the probability percent / 100.
    bool Chance(int percent) { return Below(100) < percent; }
    // An index into weights, chosen in proportion to them; -1 when all are zero.
    int Weighted(const std::vector<int>& weights);
    // The indexes 0 to weights.size() - 1 in a random order in which heavier ones tend to
    // come first; indexes of weight 0 are left out.
    std::vector<int> WeightedOrder(std::vector<int> weights);
    // Shuffles the values in place (Fisher–Yates with the picks above).
    template <class T>
    void Shuffle(std::vector<T>& values) {
        for (int i = static_cast<int>(values.size()) - 1; i > 0; --i)
            std::swap(values[i], values[Below(i + 1)]);
    }

  private:
    std::mt19937_64 m_Engine;
};

// Mixes a seed with the kind and level so that one seed gives unrelated exercises for each.
uint64_t MixSeed(uint64_t seed, int kind, int level);
