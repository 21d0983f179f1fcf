#pragma once
// Random choices of the question generators, drills and runners. Every draw comes from one
// process-wide generator that the start-up seeds once (tests seed it with their fixed seed), so a
// run can be reproduced from its seed.
#include <QList>

// Seeds the process-wide generator.
void seedRandom(unsigned seed);
// Seeds it from the local clock: ((day of month * 86400 + seconds of the day) * 1000 + milliseconds).
// The start-up calls it once; until anything seeds it, the generator starts from that clock value.
void seedRandomFromClock();
unsigned clockSeed();
// The generator's next value, 0 .. 2^31-1.
int randomValue();

int randomInt(int n);
int randomBetween(int a, int b);
bool randomPercent(int n);
bool randomBool();
// Index chosen with probability weight/sum; -1 when empty, any weight negative or all weights 0.
int weightedPick(const QList<int> &weights);
// count values from the source: distinct positions when count <= size, else passes over the whole
// source with no repeat across a pass boundary. An empty source gives an empty list.
QList<int> randomSample(const QList<int> &source, int count);
