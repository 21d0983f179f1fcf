#pragma once
// The time-signature enumeration on its own; the digits are the beat count and the beat type.
#include <QObject>

class TTimeSigClass
{
    Q_GADGET
public:
    enum Type : qint32 {
        ts22, ts32, ts42, ts52, ts62,
        ts14, ts24, ts34, ts44, ts54, ts64, ts74, ts84, ts94, ts104, ts124,
        ts28, ts38, ts48, ts58, ts68, ts78, ts98, ts128,
        ts316, ts416, ts516, ts616, ts716, ts816, ts916, ts1016, ts1216,
        tsC, tsCC,
        tsNone, tsMixed,
        NUM_TIME_SIGS_ALL,
        NUM_TIME_SIGS_EXCL_NONE_MIXED = 35
    };
    Q_ENUM(Type)
};
using TTimeSig = TTimeSigClass::Type;
static_assert(TTimeSigClass::ts44 == 8 && TTimeSigClass::ts1216 == 32 && TTimeSigClass::tsMixed == 36,
              "time-signature numbers are stored");
