/*
 * Every draw goes through one mutex-guarded Mersenne Twister, created on first use and seeded from
 * the clock until seedRandom reseeds it. The helpers reduce its 31-bit values by remainder into
 * ranges, percentages, coin flips, weighted indices and samples.
 */
#include "core/random.h"

#include <QDateTime>

#include <mutex>
#include <random>

namespace random_detail {
struct Source {
    std::mutex mutex;
    std::mt19937 engine{clockSeed()};
};
Source &source()
{
    static Source s;
    return s;
}
} // namespace random_detail

void seedRandom(unsigned seed)
{
    auto &s = random_detail::source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.engine.seed(seed);
}

unsigned clockSeed()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    // Example: day 2 at 01:00:00.500 gives (172800 + 3600) * 1000 + 500 = 176400500; even the
    // largest value, on day 31, stays below 2^32.
    const quint64 seconds = quint64(now.date().day()) * 86400 + quint64(t.hour()) * 3600 + quint64(t.minute()) * 60
                            + quint64(t.second());
    return unsigned(seconds * 1000 + quint64(t.msec()));
}

void seedRandomFromClock()
{
    seedRandom(clockSeed());
}

int randomValue()
{
    auto &s = random_detail::source();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Masking the top bit keeps the result a non-negative int.
    return int(s.engine() & 0x7fffffffu);
}

int randomInt(int n)
{
    // Zero would divide by zero in the remainder below.
    if (n == 0)
        return 0;
    return randomValue() % n;
}

int randomBetween(int a, int b)
{
    const qint64 low = qMin(a, b);
    const qint64 high = qMax(a, b);
    // The span is computed in 64 bits; randomBetween(5, 2) draws from 2 to 5.
    const qint64 span = high - low + 1;
    return int(low + randomValue() % span);
}

bool randomPercent(int n)
{
    return randomValue() % 100 < n;
}

bool randomBool()
{
    return randomValue() % 2 == 0;
}

int weightedPick(const QList<int> &weights)
{
    if (weights.isEmpty())
        return -1;
    qint64 sum = 0;
    QList<qint64> running;
    running.reserve(weights.size());
    for (int w : weights) {
        if (w < 0)
            return -1;
        sum += w;
        running.append(sum);
    }
    // Example: weights {2, 0, 3} give running sums {2, 2, 5}; d 0..1 picks 0 and d 2..4 picks 2,
    // so a zero weight never wins. All zeros leave d at 0, no sum exceeds it, and -1 comes back.
    const qint64 d = sum == 0 ? 0 : randomValue() % sum;
    for (int i = 0; i < running.size(); ++i) {
        if (running.at(i) > d)
            return i;
    }
    return -1;
}

QList<int> randomSample(const QList<int> &source, int count)
{
    QList<int> result;
    if (count <= 0 || source.isEmpty())
        return result;
    result.reserve(count);
    QList<int> pool = source;
    const int n = source.size();
    if (count <= n) {
        for (int i = 0; i < count; ++i)
            result.append(pool.takeAt(randomInt(pool.size())));
        return result;
    }
    while (result.size() < count) {
        int heldAside = 0;
        bool holding = false;
        if (pool.isEmpty()) {
            pool = source;
            // Holding back the value drawn last stops a new pass from repeating it at once: with
            // {1, 2, 3} and count 5, the fourth draw comes from the other two, then the held value
            // rejoins the pool.
            if (n >= 2 && !result.isEmpty()) {
                const int at = pool.indexOf(result.last());
                if (at >= 0) {
                    heldAside = pool.takeAt(at);
                    holding = true;
                }
            }
        }
        result.append(pool.takeAt(randomInt(pool.size())));
        if (holding)
            pool.append(heldAside);
    }
    return result;
}
