#pragma once
// The catalogues of the tapping drills: drum-style MIDI files (each filed under a style with the part
// to tap back), drum-sticking patterns of left and right strokes, and rhythm-style MIDI files.
#include "database/datarecord.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/tapitem.h"
#include "theory/duration.h"
#include "theory/timesigtype.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TDrumFile
{
    Q_DECLARE_TR_FUNCTIONS(TDrumFile)
public:
    static const int styleCount = 14;
    static const int partCount = 10;

    // Translated names; empty outside the tables.
    static QString styleName(int style);
    static QString partName(int part);
    static int partDrumKey(int part);
    QString styleName() const { return styleName(style); }
    QString partName() const { return partName(part); }
    int partDrumKey() const { return partDrumKey(part); }

    QString midiFileName;
    int style = 0;
    int part = 0;
    QByteArray midiFileData;
};

class TDrumFileList
{
public:
    static TDrumFileList &instance();
    TDrumFileList() = default;
    ~TDrumFileList() { clear(); }
    TDrumFileList(const TDrumFileList &) = delete;
    TDrumFileList &operator=(const TDrumFileList &) = delete;

    // Rows of a style or part outside the tables are left out.
    bool load(const QSqlDatabase &connection, TTaskResult &result);
    void clear();
    int count() const;
    int fileCount(int style) const;
    const TDrumFile *randomFile(int style) const;
    const TDrumFile *fileAt(int style, int index) const;
    const TDrumFile *findFile(const QString &name) const;

private:
    QList<TDrumFile *> m_styles[TDrumFile::styleCount];
};

class TDruStiPattern
{
    Q_DECLARE_TR_FUNCTIONS(TDruStiPattern)
public:
    // Kind 1 eighths, 2 eighth triplets, 3 sixteenths, 4 sixteenth triplets; British or American names
    // by the rhythm terminology.
    static QString noteValueName(int kind);
    QString noteValueName() const { return noteValueName(noteValue); }
    // One stroke of the kind; a whole note for an unknown kind.
    static TDuration duration(int kind);
    static bool isTripletKind(int kind) { return kind == 2 || kind == 4; }
    // An eighth pattern of more than 8 strokes (refused for one-bar questions).
    bool hasLongEighthPattern() const { return noteValue == 1 && pattern.size() > 8; }
    // The first stroke's hand, empty for an empty pattern.
    QString firstHand() const { return pattern.left(1); }

    int patternNum = 0;
    QString pattern;
    QString patternName;
    int noteValue = 1;
    TTimeSig timeSig = TTimeSigClass::tsNone;
};

class TDruStiPatternList : public TOwnedPointerList<TDruStiPattern>
{
public:
    explicit TDruStiPatternList(bool owning = true) : TOwnedPointerList<TDruStiPattern>(owning) {}

    static TDruStiPatternList &instance();

    bool load(const QSqlDatabase &connection, TTaskResult &result);
    TDruStiPattern *findPattern(int number) const;
    bool hasLongEighthPattern() const;
    // The source's patterns that start with the hand and have the kind; unnamed ones first, then by
    // name in code-point order.
    static void filterPatterns(const TDruStiPatternList &source, TDruStiPatternList &target, const QString &hand,
                               int kind);
    // A random sequence of the list's patterns of its kind filling the bars of the time signature;
    // false when the bar or stroke length is 0, no pattern has the kind, or after 1000 restarts.
    bool combinePatterns(TDruStiPattern &target, TTimeSig timeSig, int bars) const;
    // The strokes on channel 10, "L" with the left key and any other stroke with the right one.
    static void playNotes(const TDruStiPattern &pattern, TMidiPlayNoteList &notes, int repetitions, int leftKey,
                          int rightKey);
    // Sets the hand of the expected taps (one per stroke and repetition): left for "L", right for "R",
    // the stroke before for anything else.
    static void markHands(const TDruStiPattern &pattern, QList<TTapItem> &taps, int repetitions);

    int noteValue = -1;
    int tempo = 60;
};

class TRhythmStyleFile
{
public:
    QString midiFileName;
    int styleType = 0;
    QByteArray midiFileData;
};

class TRhythmStyleData
{
    Q_DECLARE_TR_FUNCTIONS(TRhythmStyleData)
public:
    static const int styleCount = 17;

    static TRhythmStyleData &instance();
    TRhythmStyleData() = default;
    ~TRhythmStyleData();
    TRhythmStyleData(const TRhythmStyleData &) = delete;
    TRhythmStyleData &operator=(const TRhythmStyleData &) = delete;

    bool load(const QSqlDatabase &connection, TTaskResult &result);
    int count() const;
    const TRhythmStyleFile *randomFile(int type) const;
    QString styleName(int type) const;
    QList<TRhythmStyleFile *> files(int type) const;

private:
    struct Style
    {
        QList<TRhythmStyleFile *> files;
        QString name;
    };
    Style m_styles[styleCount];
};
