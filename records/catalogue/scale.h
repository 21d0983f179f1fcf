#pragma once
// Scales and modes with their notes as a play string, the chord-scale relations (the scales most used
// over each chord) and the scale home keys (the scale a mode originates from).
#include "database/columntable.h"
#include "database/datarecord.h"
#include "soundmidi/midiplaynote.h"
#include "theory/interval.h"
#include "theory/scadeg.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TChord;

class TScale : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TScale)
public:
    QString keyText() const override { return QString::number(SCALE_NUM); }
    QString tableName() const override { return QStringLiteral("C_SCALE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TScale> &columns();

    // 0 the shown name, 1 the stored name, 2 the school's name; anything else the shown name.
    QString name(int which) const;
    void setName(int which, const QString &text);
    // The school's name when it has one, else the shown name.
    QString displayName() const { return userName.isEmpty() ? shownName : userName; }
    TScaDeg solfegeBaseDegree() const { return TScaDeg(SOLFEGE_BASE_DEGREE, 0); }
    // The scale to play as quarter notes: direction 0 up, 1 down, 2 up and down.
    void playNotes(TMidiPlayNoteList &notes, int direction) const;
    QString validate(const QSqlDatabase &connection) const;
    static int nameMaxLength(const QSqlDatabase &connection);
    static int descriptionMaxLength(const QSqlDatabase &connection);

    QString shownName;
    QString storedName;
    QString userName;
    int SCALE_NUM = 0;
    QString NOTES_MP;
    QString description;
    QString storedDescription;
    bool EDITABLE = true;
    bool ENHARMONIC_NOTE_ENTRY = false;
    int SOLFEGE_BASE_DEGREE = 1;
    int TONALITY = 1;
};

class TScaleList : public TDataRecordList<TScale>
{
public:
    explicit TScaleList(bool owning = true) : TDataRecordList<TScale>(owning) {}

    static TScaleList *instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void sortByName();
    TScale *findScale(int number) const;
    int duplicateNameIndex(int index) const;
    QList<int> numbers() const;
    void selectByNumbers(const QList<int> &numbers, TScaleList &out) const;
    // How many scales of this list have a number that the other list lacks.
    int countMissingFrom(const TScaleList &other) const;
    static int newScaleNumber(TTaskResult &result, const QSqlDatabase &connection);
};

class TChordScaleRelation
{
public:
    TChord *chord = nullptr;
    TScaleList scales{false};
};

class TChordScaleRelationList : public TOwnedPointerList<TChordScaleRelation>
{
public:
    explicit TChordScaleRelationList(bool owning = true) : TOwnedPointerList<TChordScaleRelation>(owning) {}

    static TChordScaleRelationList *instance();

    // After the chord and scale catalogues; rows of a chord or scale they lack are left out.
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    TChordScaleRelation *findRelation(int chordNumber) const;
    QList<int> chordNumbers() const;
    void selectByChordNumbers(const QList<int> &numbers, TChordScaleRelationList &out) const;
};

class TScaleHomeKey
{
public:
    // The interval from the mode's tonic up to its source scale's tonic.
    TIntervalName transposeInterval() const;

    TScale *scale = nullptr;
    TScale *sourceScale = nullptr;
    int DEGREE = 0;
    int TRANSPOSE = 0;
};

class TScaleHomeKeyList : public TOwnedPointerList<TScaleHomeKey>
{
public:
    explicit TScaleHomeKeyList(bool owning = true) : TOwnedPointerList<TScaleHomeKey>(owning) {}

    static TScaleHomeKeyList *instance();

    // After the scale catalogue; rows of a scale it lacks are left out.
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    TScaleHomeKey *findHomeKey(int scaleNumber) const;
    QList<int> scaleNumbers() const;
    void selectByScaleNumbers(const QList<int> &numbers, TScaleHomeKeyList &out) const;
};
