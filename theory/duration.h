#pragma once
// Length of a note or rest: note value, dots, rest flag and an optional tuplet, counted in ticks of
// 1024 to a whole note; with its names in British, American and fraction terms and the markup that texts
// use to name note values and bars in the reader's terms ("[[duration=8 plural]]", "[[bar plural]]").
#include "theory/timesigtype.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class TDuration
{
    Q_GADGET
public:
    enum NotationPosition : qint32 { npNone = 0, npOnly = 1, npStart = 2, npMiddle = 3, npEnd = 4 };
    Q_ENUM(NotationPosition)

    // Terminology of the names.
    enum { British = 0, American = 1, Fraction = 2 };

    TDuration(int value = 0, int dots = 0, bool isRest = false)
        : duration(value), dotted(dots), rest(isRest)
    {
    }

    bool operator==(const TDuration &other) const;
    bool operator!=(const TDuration &other) const { return !(*this == other); }
    bool sameTuplet(const TDuration &other) const;
    bool equalsIgnoringRest(const TDuration &other) const;

    static int valueTicks(int value, int dots);
    int baseTicks() const { return valueTicks(duration, dotted); }
    int ticks() const;
    int tupletSpanTicks() const;
    float wholeNotes() const;
    float tupletWholeNotes() const;
    int fillCount(const TDuration &unit) const;
    void setFromWholeNotes(float length);
    static TDuration fromCode(int code);
    static int valueIndex(int value);
    int valueIndex() const { return valueIndex(duration); }
    static int valueOfIndex(int index);

    static QString valueName(int value, bool isRest, int dots, int terminology);
    QString name(int terminology) const { return valueName(duration, rest, dotted, terminology); }
    // The word for a bar: "bar", or "measure" in American terms.
    static QString barName(int terminology);
    // The body of a markup that names a note value ("duration=8 plural") or a bar ("bar plural").
    static bool isNameMarkup(const QString &body);
    static QString markupText(const QString &body, int terminology);
    static QString expandMarkup(const QString &text, int terminology);
    static QByteArray expandMarkup(const QByteArray &utf8, int terminology);

    static void availableDurations(QList<TDuration> &list, TTimeSig type, bool rests, bool barNote, int maxDots);

    int duration = 0;
    int dotted = 0;
    bool rest = false;
    int tupletBase = -1;
    int tupletLeft = 0;
    int tupletRight = 0;
    NotationPosition tupletPosition = npNone;
    int complementIndex = -1;
};

using TDurationList = QList<TDuration>;

int indexOfDuration(const TDurationList &list, const TDuration &duration);
int indexOfWholeNotes(const TDurationList &list, float length);
void fillingDurations(const TDurationList &list, TDurationList &out, const TDuration &duration);
bool durationLessThan(const TDuration &a, const TDuration &b);
void sortDurations(TDurationList &list);
