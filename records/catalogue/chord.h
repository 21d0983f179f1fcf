#pragma once
// One chord of the chord catalogue with everything that hangs from it: its names, its notes and named
// voicings, its chord-symbol texts, the harmonic contexts it may be used in, and its class among jazz
// chord symbols. Each record binds and saves itself; the catalogue that holds them is TChordData.
#include "database/columntable.h"
#include "database/datarecord.h"
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/scadeg.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <array>

// A harmonic context: the scale degree on which a chord stands in a key of the tonality. Shared by all
// chords; never written by the program.
class TChordContext
{
public:
    // The degree as a number followed by " #", " ##", " b" or " bb" for its accidental.
    QString degreeText() const;

    int CHORD_CONTEXT_NUM = 0;
    TScaDeg degree;
    int TONALITY = TTonalityClass::tonMajor;
};

class TChordContextList : public TOwnedPointerList<TChordContext>
{
public:
    explicit TChordContextList(bool owning = true) : TOwnedPointerList<TChordContext>(owning) {}
    TChordContext *findContext(int number) const;
};

// A chord's use in a context; kept by value.
struct TChordContextLink
{
    TChordContext *context = nullptr;
    bool NON_STANDARD = false;

    int contextNumber() const { return context ? context->CHORD_CONTEXT_NUM : 0; }
};
using TChordContextLinks = QList<TChordContextLink>;

// Position of the first link to the context of that number, -1 when none.
int contextLinkIndex(const TChordContextLinks &links, int contextNumber);
// Copies of the links whose context has the tonality, in order.
TChordContextLinks contextLinksOfTonality(const TChordContextLinks &links, int tonality);
// Replaces the links of one tonality by the new ones and restores the order.
void replaceContextLinks(TChordContextLinks &links, int tonality, const TChordContextLinks &newLinks);
// Standard links first, then by degree, accidental and tonality (stable).
void sortContextLinks(TChordContextLinks &links);
// Same count and every context number found in the other list with the same flag.
bool sameContextLinks(const TChordContextLinks &a, const TChordContextLinks &b);

// A named voicing of a chord: the notes of its upper and lower part as play strings. Stored by the
// chord's save.
class TChordVoicing
{
public:
    static int nameMaxLength(const QSqlDatabase &connection);
    static const TColumnTable<TChordVoicing> &columns();

    int VOICING_NUM = 0;
    QString VOICING_NAME;
    QString NOTES_MP_T;
    QString NOTES_MP_B;
    bool EDITABLE = true;
    bool ENABLED = true;
    int chordNumber = 0;  // the owning chord's CHORD_NUM, set when the chord binds its voicings
};

class TChordVoicingList : public TOwnedPointerList<TChordVoicing>
{
public:
    explicit TChordVoicingList(bool owning = true) : TOwnedPointerList<TChordVoicing>(owning) {}
    TChordVoicing *findVoicing(int number) const;
    int indexOfVoicing(int number) const;
    // The enabled voicings in order, in a list that does not own them.
    void enabledVoicings(TChordVoicingList &out) const;
};

class TChordSymbol : public TDataRecord
{
public:
    TChordSymbol() = default;
    TChordSymbol(int chordNumber, int symbolNumber, const QString &text)
        : CHORD_NUM(chordNumber), SYMBOL_NUM(symbolNumber), SYMBOL(text) {}

    QString keyText() const override { return QStringLiteral("%1,%2").arg(CHORD_NUM).arg(SYMBOL_NUM); }
    QString tableName() const override { return QStringLiteral("C_CHORD_SYMBOL"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static int textMaxLength(const QSqlDatabase &connection);
    static const TColumnTable<TChordSymbol> &columns();

    int CHORD_NUM = 0;
    int SYMBOL_NUM = -1;
    QString SYMBOL;
};

class TChordSymbolList : public TDataRecordList<TChordSymbol>
{
public:
    explicit TChordSymbolList(bool owning = true) : TDataRecordList<TChordSymbol>(owning) {}
    // The text of one symbol enabled in the settings (SYMBOL_NUM -> enabled; a missing number counts as
    // not enabled), chosen at random; empty when none is enabled.
    QString randomEnabledText(const QMap<int, bool> &symbolSettings) const;
};

class TChord : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TChord)
public:
    TChord();
    ~TChord() override;
    TChord(const TChord &) = delete;
    TChord &operator=(const TChord &) = delete;
    // A deep copy (voicings and symbols copied, contexts shared with the catalogue), flags included.
    void copyFrom(const TChord &other);

    bool isChanged() const override;
    // Writes the chord's row by its flags and, when it was changed and not deleted, its user names,
    // voicings, symbols and context links. On a failure every flag is as it was before the call, so a
    // save after the caller's rollback writes everything again.
    bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(CHORD_NUM); }
    QString tableName() const override { return QStringLiteral("C_CHORD"); }
    // The alteration group is the catalogue's own data: saves leave it as stored.
    QStringList excludedFields() const override { return {QStringLiteral("JAZZ_TONALITY_ALTER_GROUP")}; }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TChord> &columns();

    // The first problem that keeps the chord from being saved (translated), empty when it is valid.
    QString validate(const QSqlDatabase &connection) const;
    static int nameMaxLength(const QSqlDatabase &connection);
    static int descriptionMaxLength(const QSqlDatabase &connection);

    // Kind 1 the stored name, 2 the classical name, 3 the jazz name, anything else the shown name.
    QString nameOfKind(int kind) const;
    // Kind 0 the shown name, 1 the stored name, 2 the classical, 3 the jazz name; others do nothing.
    void setNameOfKind(int kind, const QString &text);
    // Terminology 3: the jazz name, 2: the classical name, each when set; otherwise the shown name.
    QString displayName(int terminology) const;

    bool hasSymbols() const { return !symbols.isEmpty(); }
    bool hasVoicings() const { return !voicings.isEmpty(); }

    // Contexts chosen for the chord by a level (catalogue contexts, not owned).
    void addContext(TChordContext *context) { chosenContexts.append(context); }
    void clearContexts() { chosenContexts.items.clear(); }
    void setContexts(const TChordContextList &contexts);
    TChordContext *randomContext() const;
    // Gives a chord without chosen contexts its default contexts, else the context of its first link.
    void ensureDefaultContexts();
    // Distinct tonalities of the chosen contexts in the order first met.
    QList<int> contextTonalities() const;

    QString randomSymbolText(const QMap<int, bool> &symbolSettings) const
    {
        return symbols.randomEnabledText(symbolSettings);
    }
    // Translated message when the chord has symbols and none is enabled in the settings.
    QString checkEnabledSymbols(const QMap<int, bool> &symbolSettings) const;

    // The notes to play the chord with: its notes, or one of its enabled voicings at random (bass then
    // treble), as a block chord or broken, one whole note long.
    TMidiPlayNoteList voicingNotes(bool useVoicing, bool broken, bool ascending) const;

    // Replaces the links of one tonality (1 major, anything else minor for the default context) and the
    // default context; nothing happens when they are unchanged.
    void setContextLinks(int tonality, const TChordContextLinks &links, int defaultContext);

    // A save in steps, for saving many chords in one transaction: beginSave remembers the chord as it
    // is, writeRows writes it, and then either endSave (everything was written) or revertSave (the
    // caller rolls back: flags, symbols and saved links become what they were at beginSave).
    void beginSave();
    bool writeRows(TTaskResult &result, TSqlQuery &query);
    void endSave();
    void revertSave();

    TChordContextList chosenContexts{false};
    QString name;
    QString storedName;
    QString classicalName;
    QString jazzName;
    int CHORD_NUM = 0;
    int JAZZ_TONALITY = 0;
    int JAZZ_EXTENSION = 0;
    int JAZZ_UI_GROUP = 0;
    int JAZZ_TONALITY_ALTER_GROUP = 0;
    QString NOTES_MP;
    QString description;
    QString storedDescription;
    bool EDITABLE = true;
    bool CHOREC = true;
    int DEFAULT_CONTEXT_MAJOR = 0;
    int DEFAULT_CONTEXT_MINOR = 0;
    TChordContextLinks contextLinks;
    TChordContextLinks savedContextLinks;
    TChordSymbolList symbols;
    TChordVoicingList voicings;

private:
    struct SaveState
    {
        bool active = false;
        bool modified = false, newRecord = false, deleted = false;
        QList<TChordSymbol *> symbols;
        QList<std::array<bool, 3>> symbolFlags;
        TChordContextLinks savedContextLinks;
    };
    SaveState m_saveState;

    bool saveUserNames(TTaskResult &result, TSqlQuery &query);
    bool saveVoicings(TTaskResult &result, TSqlQuery &query);
    bool saveContextLinks(TTaskResult &result, TSqlQuery &query);
};
