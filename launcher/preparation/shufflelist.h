#pragma once
#include <QStringList>

#include <cstdint>
#include <functional>
#include <random>

// The random numbers of the game preparation: uniform in [0, 1), from a generator seeded once.
class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed) : m_engine(seed) {}
    // A seed from the system clock, as drawn at every load of the preparation window.
    static std::uint64_t ClockSeed();
    double Next();

private:
    std::mt19937_64 m_engine;
};

// Permutes the list in place: for k from the highest index down to the lowest, exchange entry k with
// entry j = floor((k - low + 1) * r) + low, r the next random number. A uniform permutation.
void ShuffleList(QStringList& list, const std::function<double()>& nextRandom);
void ShuffleList(QStringList& list, RandomSource& random);
