#pragma once
// Tapped rhythms and their assessment: the tapping enumerations, one tap or expected beat with its
// result, the tally of results and the labelled counts shown to the student.
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

class TTapEnums
{
    Q_GADGET
public:
    enum TTapKey : qint32 { tkLeft = 0, tkRight = 1, NUM_TAP_KEY = 2 };
    Q_ENUM(TTapKey)
    enum TTapResult : qint32 {
        Tap_Unknown = 0, Tap_OnTime = 1, Tap_WrongSide = 2, Tap_Early = 3, Tap_Late = 4, Tap_Missed = 5,
        Tap_Extra = 6, NUM_TAP_RESULT = 7
    };
    Q_ENUM(TTapResult)
    enum TTapDrillType : qint32 {
        tapDrillNoPlay = 0, tapDrillDuringPlay = 1, tapDrillAfterPlay = 2, NUM_TAP_DRILL_TYPES = 3
    };
    Q_ENUM(TTapDrillType)
    enum TTapMetronomeType : qint32 { tapMetronomeNone = 0, tapMetronomeBeat = 1, tapMetronomeBar = 2 };
    Q_ENUM(TTapMetronomeType)
    enum TRhyTap_Accuracy : qint32 {
        TRhyTap_Demi = 0, TRhyTap_DottedDemi = 1, TRhyTap_Semi = 2, TRhyTap_DottedSemi = 3, TRhyTap_Quaver = 4,
        TRhyTap_HalfSmallest = 5, NUM_RHYTAP_ACCURACY = 6
    };
    Q_ENUM(TRhyTap_Accuracy)
};

class TTapItem
{
    Q_GADGET
    Q_PROPERTY(int time MEMBER time)
    Q_PROPERTY(TTapEnums::TTapKey key MEMBER key)
    Q_PROPERTY(bool question MEMBER question)
    Q_PROPERTY(TTapEnums::TTapResult result MEMBER result)
    Q_PROPERTY(int drawBarIndex MEMBER drawBarIndex)
    Q_PROPERTY(int drawBarOffset MEMBER drawBarOffset)
public:
    // The skin's colour of the result; "Tap_FaintLine" for an unassessed item.
    QColor color() const;
    static QColor faintLineColor();
    QString resultText() const;
    static QString resultName(int result, bool alternative);

    bool operator==(const TTapItem &o) const
    {
        return time == o.time && key == o.key && question == o.question && result == o.result
               && drawBarIndex == o.drawBarIndex && drawBarOffset == o.drawBarOffset;
    }

    // Ticks from the start of the rhythm (1024 to a whole note).
    int time = 0;
    TTapEnums::TTapKey key = TTapEnums::tkLeft;
    // A beat of the expected rhythm (true) or a tap by the student (false).
    bool question = false;
    TTapEnums::TTapResult result = TTapEnums::Tap_Unknown;
    int drawBarIndex = 0;
    int drawBarOffset = 0;
};
Q_DECLARE_METATYPE(TTapItem)

class TTapCount
{
    Q_GADGET
    Q_PROPERTY(TTapEnums::TTapResult result MEMBER result)
    Q_PROPERTY(QString text MEMBER text)
public:
    TTapEnums::TTapResult result = TTapEnums::Tap_Unknown;
    QString text;
};
Q_DECLARE_METATYPE(TTapCount)

class TTapCounts
{
public:
    TTapCounts();
    void clear();
    void add(const TTapCounts &other);
    // Taps that were not in time: wrong side, early, late, missed and extra.
    int errorCount() const;
    // One line per result with a count, in the order in time, wrong side, early, late, extra, missed.
    QList<TTapCount> countTexts() const;

    QVector<int> counts;
    bool alternativeNames = false;
};

// Registers the tap types with the meta-object system (idempotent).
void registerTapTypes();
