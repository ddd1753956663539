/*
 * Shuffles a list in place, with random numbers from a seeded generator or from a function the
 * caller passes.
 */
#include "preparation/shufflelist.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

std::uint64_t RandomSource::ClockSeed()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
           std::uint64_t(QDateTime::currentMSecsSinceEpoch());
}

double RandomSource::Next()
{
    // 53 random bits as a double in [0, 1); never 1 itself.
    return double(m_engine() >> 11) * (1.0 / 9007199254740992.0);
}

void ShuffleList(QStringList& list, RandomSource& random)
{
    ShuffleList(list, [&random] { return random.Next(); });
}

void ShuffleList(QStringList& list, const std::function<double()>& nextRandom)
{
    const qsizetype low = 0;
    for (qsizetype k = list.size() - 1; k >= low; --k) {
        const double r = nextRandom();
        // With k = 4 and r = 0.5, j is 2, so entries 2 and 4 change places.
        qsizetype j = qsizetype(double(k - low + 1) * r) + low;
        // A passed function might return 1: with k = 4 that makes j 5, one past k.
        j = std::clamp(j, low, k);
        list.swapItemsAt(j, k);
    }
}
