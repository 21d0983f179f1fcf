/*
 * Declares the ownership graph behind that table. TTimeSigData owns meters, tempo ranges and items
 * through pointer hashes, each item owns its groupings on the heap, and the small records are
 * plain values. Readers go through instance(); item() hands back a reference that is never null,
 * while tempoRangeList exposes pointers that the table still owns.
 */
#pragma once
// Time signatures with their beat groupings, beamings and beat strengths, meter types and tempo
// ranges: reference data loaded once from c_meter_type, c_time_sig, c_time_sig_grouping and
// c_tempo_range into one process-wide table whose lookups always answer (built-in 4/4 defaults).
#include "core/inttext.h"
#include "theory/timesigtype.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TMeterItem
{
public:
    int meterTypeNum = 0;
    QString displayName;
    QString name;
};

class TTempoRange
{
public:
    // "Moderato 86-97".
    QString rangeText() const;

    int tempoRangeNum = 0;
    QString displayName;
    QString name;
    int sequence = 0;
    int tempoFrom = 0;
    int tempoTo = 0;
};

class TTimeSigGrouping
{
public:
    // Every digit n of the beaming becomes n letters "Q", every other character a blank.
    void buildBeamPicture();

    // Stays -1 until set; the built-in 4/4's only grouping keeps that number.
    int groupingNum = -1;
    bool isDefault = false;
    bool allThrees = false;
    QString beamingText;
    QString beamPicture;
    QString groupingText;
    // The strengths as read, one digit per beat, with '1' the strongest.
    QString beatStrengthsText;
    // Group lengths in ticks, computed by setGroupingText from groupingText.
    QList<int> groupTicks;
    // Per-beat strengths from 1 to 5, with 5 the strongest, inverted from the digits of
    // beatStrengthsText.
    QList<int> beatStrengths;
};

class TGroupingPair
{
    // Q_GADGET with these two properties lets the meta-object system read and write beam and beat
    // by name.
    Q_GADGET
    Q_PROPERTY(QString beam READ getBeam WRITE setBeam)
    Q_PROPERTY(QString beat READ getBeat WRITE setBeat)
public:
    TGroupingPair() = default;
    TGroupingPair(const QString &beamText, const QString &beatText) : beam(beamText), beat(beatText) {}
    QString getBeam() const { return beam; }
    void setBeam(const QString &value) { beam = value; }
    QString getBeat() const { return beat; }
    void setBeat(const QString &value) { beat = value; }
    bool operator==(const TGroupingPair &o) const { return beam == o.beam && beat == o.beat; }

    QString beam;
    QString beat;
};
// Registers the pair so it can be carried inside a QVariant.
Q_DECLARE_METATYPE(TGroupingPair)

class TTimeSigItem
{
public:
    TTimeSigItem() = default;
    ~TTimeSigItem();
    TTimeSigItem(const TTimeSigItem &other);
    TTimeSigItem &operator=(const TTimeSigItem &other);

    void deriveFields();
    void setDefault();
    void clearGroupings();

    TGroupingPair groupingPair(int groupingNum) const;
    QString defaultGrouping() const;
    QString defaultBeaming() const;
    int groupingIndex(const QString &text) const;
    int defaultGroupingIndex() const;
    int defaultGroupingNum() const;
    int groupingIndexOfNum(int groupingNum) const;
    bool isAllThrees(int index) const;
    int groupingBeatStrength(int groupingIndex, int unitIndex) const;
    bool groupingTicks(QList<int> &out, const QString &text) const;
    bool fitsGrouping(int length, const QList<int> &groups) const;
    bool anyGroupingFits(int length) const;
    TIntTextList groupingChoices(bool markDefaults) const;
    TIntTextList groupingPictures() const;
    bool setGroupingText(TTimeSigGrouping &grouping, const QString &text) const;
    bool setBeatStrengths(TTimeSigGrouping &grouping, const QString &text) const;
    bool lessThan(const TTimeSigItem &other) const;

    TTimeSig type = TTimeSigClass::tsNone;
    int beatCount = 0;
    int beatType = 0;
    int timeSigNum = 0;
    int meterTypeNum = 0;
    // Owned and deep-copied with the item; for loaded items the default row comes first.
    QList<TTimeSigGrouping *> groupings;
    // Derived by deriveFields from beatCount and beatType, counting eighths for beat types 2, 4
    // and 8.
    int beamUnitsPerBar = 0;
    int beamUnitsPerBeatType = 1;
    // deriveFields sets these only for counts of 4 or more; the Mixed item forces irregular.
    bool irregular = false;
    bool compound = false;
    QString text;
    int beatsPerBar = 0;
    int beatUnit = 0;
    bool dottedBeat = false;
    // Tick sizes at 1024 ticks to a whole note; when compound, beatTicks spans a dotted beat.
    int barTicks = 0;
    int beatTypeTicks = 0;
    int beatTicks = 0;
};

class TTimeSigData
{
public:
    static TTimeSigData &instance();
    TTimeSigData();
    ~TTimeSigData();
    TTimeSigData(const TTimeSigData &) = delete;
    TTimeSigData &operator=(const TTimeSigData &) = delete;

    bool readDB(TTaskResult &result, const QSqlDatabase &connection);
    void clear();
    void retranslate();

    const TTimeSigItem &item(TTimeSig type) const;
    // Inherits item()'s fallback, so an unloaded type reads "4/4".
    QString timeSigText(TTimeSig type) const { return item(type).text; }
    TTimeSig typeFor(int beatCount, int beatType) const;
    // The type of a stored TIME_SIG_NUM; tsNone for a number that was not loaded.
    TTimeSig typeOfTimeSigNum(int timeSigNum) const;
    QString meterName(TTimeSig type) const;
    int beatStrength(TTimeSig type, int tickPosition) const;
    bool defaultTempo(TTimeSig type, int shortestValue, int &tempo, int &noteRate) const;
    int tempoRangeFor(int tempo) const;
    QString tempoRangeName(int number) const;
    TIntTextList tempoRangeNames() const;
    TIntTextList tempoRangeTexts() const;
    TIntTextList timeSigNames() const;
    TIntTextList timeSigNamesWithMixed() const;
    // The pointers stay owned by the table and die at the next clear or readDB.
    const QList<TTempoRange *> &tempoRangeList() const { return m_tempoRangeList; }

    // Rows read by the last readDB, summed across all four tables.
    int loadedCount = 0;
    TMeterItem defaultMeter;
    TTempoRange defaultTempoRange;
    // The built-in 4/4 that item() returns whenever a type is missing.
    TTimeSigItem defaultItem;

private:
    bool fail(TTaskResult &result, const char *message, int timeSigNum, const QString &text);

    QHash<int, TMeterItem *> m_meters;
    QHash<int, TTempoRange *> m_tempoRanges;
    // The same objects as m_tempoRanges, kept in descending sequence order for ordered scans.
    QList<TTempoRange *> m_tempoRangeList;
    QHash<int, TTimeSigItem *> m_items;
    // Maps TIME_SIG_NUM to a TTimeSig value, used by grouping rows and typeOfTimeSigNum.
    QHash<int, int> m_typesByNum;
};

// Map from type to the enabled grouping numbers of drill options.
using TTimeSigGroupingOptions = QMap<int, QList<int>>;

class TTimeSigOptions
{
public:
    // tsNone always passes; any other type needs a non-empty list of enabled groupings, otherwise
    // a translated message naming the signature is returned.
    static QString check(const TTimeSigGroupingOptions &options, TTimeSig type);
    static QString checkAll(const TTimeSigGroupingOptions &options);
};
