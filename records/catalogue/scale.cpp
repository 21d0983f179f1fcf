/*
 * Loads the scale catalogue, the chord-scale relations and the scale home keys from the database
 * into process-wide lists, and lets a scale play, name and validate itself. The scale list must be
 * loaded first, because the relation and home-key loads look up their chords and scales in the
 * shared chord and scale instances and drop any row whose chord or scale they cannot find. After
 * loading, scales whose number isSuppliedNumber accepts get translated names and descriptions, and
 * the list is then re-sorted by shown name. Each selectBy method fills a non-owning list with
 * pointers borrowed from the list it is called on, so that list must outlive the selection.
 */
#include "records/catalogue/scale.h"

#include "database/schemacache.h"
#include "database/translationcontext.h"
#include "records/catalogue/chordlist.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"

#include <QSqlRecord>

#include <algorithm>

// -------------------------------------------------------------------------------------------- scale

const TColumnTable<TScale> &TScale::columns()
{
    // Built once on the first call and shared by bindValues and load, so the column names here
    // must match those of C_SCALE.
    static const TColumnTable<TScale> table = [] {
        TColumnTable<TScale> t;
        t.key("SCALE_NUM", &TScale::SCALE_NUM);
        // A supplied scale writes its stored name and description, never their translations.
        t.text("SCALE_NAME", &TScale::shownName).stored(&TScale::storedName);
        t.text("SCALE_NAME_USER", &TScale::userName);
        t.text("NOTES_MP", &TScale::NOTES_MP);
        t.text("SCALE_DESC", &TScale::description).stored(&TScale::storedDescription);
        t.boolean("EDITABLE", &TScale::EDITABLE);
        t.boolean("ENHARMONIC_NOTE_ENTRY", &TScale::ENHARMONIC_NOTE_ENTRY);
        t.integer("SOLFEGE_BASE_DEGREE", &TScale::SOLFEGE_BASE_DEGREE);
        t.integer("TONALITY", &TScale::TONALITY);
        return t;
    }();
    return table;
}

void TScale::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TScale::name(int which) const
{
    switch (which) {
    case 1: return storedName;
    case 2: return userName;
    default: return shownName;
    }
}

// A selector other than 0, 1 or 2 changes nothing, while name falls back to the shown name for the
// same selector.
void TScale::setName(int which, const QString &text)
{
    switch (which) {
    case 0: shownName = text; break;
    case 1: storedName = text; break;
    case 2: userName = text; break;
    default: break;
    }
}

void TScale::playNotes(TMidiPlayNoteList &notes, int direction) const
{
    if (SCALE_NUM == 3 && direction != TDirectionClass::dirUp) {
        // The supplied melodic minor goes up as written and comes down as the natural minor.
        parsePlayString(notes, NOTES_MP + QStringLiteral("GFEDC<BA"), true);
    } else {
        // The other directions are derived from the single ascending play string: up and down
        // appends the return notes, and down reverses the list.
        parsePlayString(notes, NOTES_MP, true);
        if (direction == TDirectionClass::dirUpDown)
            appendReturnNotes(notes);
        else if (direction == TDirectionClass::dirDown)
            reverseNotes(notes);
    }
    // Applied after the direction is settled, so appended and reversed notes get the same length
    // as the written ones.
    setDurationValues(notes, 4);
}

// Returns the first failed check as a translated message, or an empty string when the scale
// passes. The checks run in order: name, notes, ascending order, then description length. For
// example, with a column limit of 255 and a 260-character description, the message reports 5
// characters too many.
QString TScale::validate(const QSqlDatabase &connection) const
{
    if (shownName.isEmpty())
        return tr("Each scale must have a name!");
    TMidiPlayNoteList notes;
    appendPlayString(notes, NOTES_MP, false);
    if (notes.isEmpty())
        return tr("The scale '%1' has no notes!").arg(shownName);
    if (!isStrictlyAscending(notes))
        return tr("Scales must be ascending only.  Please check this scale: %1").arg(shownName);
    // The limit is the length of the database column, so the connection must be open.
    const int maxLength = descriptionMaxLength(connection);
    if (description.length() > maxLength)
        return tr("The scale '%1' description is too long - you have %2 characters too many.")
            .arg(shownName)
            .arg(description.length() - maxLength);
    return QString();
}

int TScale::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_SCALE"), QStringLiteral("SCALE_NAME"));
}

int TScale::descriptionMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_SCALE"), QStringLiteral("SCALE_DESC"));
}

// --------------------------------------------------------------------------------------- scale list

TScaleList *TScaleList::instance()
{
    // A heap object held by a function-local static pointer; nothing here deletes it, so the scale
    // pointers it hands out stay valid for the relation and home-key lists.
    static TScaleList *list = new TScaleList(true);
    return list;
}

// Clears first, so a reload replaces the contents, and a failed query leaves the list empty.
// Column positions are resolved once from the result record before the rows are read. The SQL
// order by upper-case stored name is only provisional, because translate re-sorts by shown name.
bool TScaleList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from c_scale c order by upper(c.scale_name)")))
        return false;
    const auto positions = TScale::columns().positions(query.record());
    while (query.next()) {
        auto *scale = new TScale;
        TScale::columns().read(query, positions, *scale);
        append(scale);
    }
    translate();
    return true;
}

void TScaleList::translate()
{
    // Scales that are not supplied keep their stored text as their shown text.
    for (TScale *scale : items) {
        if (!isSuppliedNumber(scale->SCALE_NUM))
            continue;
        scale->shownName = translateInNamedContext("c_scale.scale_name", scale->storedName);
        scale->description = translateInNamedContext("c_scale.scale_desc", scale->storedDescription);
    }
    // Sorting has to come after translation, because translated names change the order.
    sortByName();
}

void TScaleList::sortByName()
{
    // std::sort is not stable, so scales whose names differ only in case may end up in either
    // order.
    std::sort(items.begin(), items.end(), [](const TScale *a, const TScale *b) {
        return a->shownName.compare(b->shownName, Qt::CaseInsensitive) < 0;
    });
}

TScale *TScaleList::findScale(int number) const
{
    for (TScale *scale : items)
        if (scale && scale->SCALE_NUM == number)
            return scale;
    return nullptr;
}

// Returns the index of the first other scale that is not deleted and has the same shown name
// ignoring case, or -1. For example, with "Dorian" at 0 and "dorian" at 3, index 0 gives 3. An
// index out of range gives -1, and the scale at index may itself be deleted.
int TScaleList::duplicateNameIndex(int index) const
{
    if (index < 0 || index >= items.size())
        return -1;
    const QString &name = items.at(index)->shownName;
    for (int i = 0; i < items.size(); ++i)
        if (i != index && !items.at(i)->deleted && items.at(i)->shownName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TScaleList::numbers() const
{
    QList<int> list;
    for (const TScale *scale : items)
        list.append(scale->SCALE_NUM);
    return list;
}

// The order of out follows numbers; unknown numbers are skipped, and a number listed twice gives
// the same pointer twice.
void TScaleList::selectByNumbers(const QList<int> &numbers, TScaleList &out) const
{
    out.clear();
    out.owning = false;
    for (int number : numbers)
        if (TScale *scale = findScale(number))
            out.append(scale);
}

// For example, with this list holding numbers 1, 2 and 5 and the other holding only 2, the result
// is 2.
int TScaleList::countMissingFrom(const TScaleList &other) const
{
    int missing = 0;
    for (const TScale *scale : items)
        if (!other.findScale(scale->SCALE_NUM))
            ++missing;
    return missing;
}

int TScaleList::newScaleNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("C_SCALE"));
}

// ------------------------------------------------------------------------------- chord-scale relations

TChordScaleRelationList *TChordScaleRelationList::instance()
{
    static TChordScaleRelationList *list = new TChordScaleRelationList(true);
    return list;
}

// The grouping relies on the order by CHORD_NUM: consecutive rows of one chord are collected into
// a single relation. For example, the rows (7,1), (7,4) and (9,2) give chord 7 with scales 1 and
// 4, then chord 9 with scale 2. A skipped row leaves current unchanged, so the group continues.
bool TChordScaleRelationList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select CHORD_NUM, SCALE_NUM from C_CHORDSCALE_RELATION order by "
                                              "CHORD_NUM, SCALE_NUM")))
        return false;
    const TChordList &chords = TChordList::instance()->chords;
    const TScaleList &scales = *TScaleList::instance();
    TChordScaleRelation *current = nullptr;
    int currentNumber = 0;
    while (query.next()) {
        const int chordNumber = query.valueIntAt(0);
        TChord *chord = chords.findChord(chordNumber);
        TScale *scale = scales.findScale(query.valueIntAt(1));
        // The topics expect every relation to name a chord and scales of the catalogues.
        if (!chord || !scale)
            continue;
        // The null check covers the first row, since currentNumber starts at 0.
        if (!current || currentNumber != chordNumber) {
            current = new TChordScaleRelation;
            current->chord = chord;
            currentNumber = chordNumber;
            append(current);
        }
        // The relation's scale list does not own its entries; the scales still belong to the scale
        // catalogue.
        current->scales.append(scale);
    }
    return true;
}

TChordScaleRelation *TChordScaleRelationList::findRelation(int chordNumber) const
{
    for (TChordScaleRelation *relation : items)
        if (relation->chord && relation->chord->CHORD_NUM == chordNumber)
            return relation;
    return nullptr;
}

QList<int> TChordScaleRelationList::chordNumbers() const
{
    QList<int> list;
    for (const TChordScaleRelation *relation : items)
        if (relation->chord)
            list.append(relation->chord->CHORD_NUM);
    return list;
}

void TChordScaleRelationList::selectByChordNumbers(const QList<int> &numbers, TChordScaleRelationList &out) const
{
    out.clear();
    out.owning = false;
    for (int number : numbers)
        if (TChordScaleRelation *relation = findRelation(number))
            out.append(relation);
}

// -------------------------------------------------------------------------------------- home keys

TIntervalName TScaleHomeKey::transposeInterval() const
{
    // TRANSPOSE is a count of semitones from 1 to 11; 0 and any other value give a unison. For
    // example, 7 gives a perfect fifth.
    switch (TRANSPOSE) {
    case 1: return TIntervalNameClass::intMin2;
    case 2: return TIntervalNameClass::intMaj2;
    case 3: return TIntervalNameClass::intMin3;
    case 4: return TIntervalNameClass::intMaj3;
    case 5: return TIntervalNameClass::intPer4;
    // Six semitones span a fifth up from the fourth degree of the source, a fourth from any other.
    case 6: return DEGREE == 4 ? TIntervalNameClass::intDim5 : TIntervalNameClass::intAug4;
    case 7: return TIntervalNameClass::intPer5;
    case 8: return TIntervalNameClass::intMin6;
    case 9: return TIntervalNameClass::intMaj6;
    case 10: return TIntervalNameClass::intMin7;
    case 11: return TIntervalNameClass::intMaj7;
    default: return TIntervalNameClass::intUnison;
    }
}

TScaleHomeKeyList *TScaleHomeKeyList::instance()
{
    static TScaleHomeKeyList *list = new TScaleHomeKeyList(true);
    return list;
}

// Rows are kept in order of source scale, then degree, so when a scale has several rows,
// findHomeKey returns the one with the lowest source number and degree.
bool TScaleHomeKeyList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select SCALE_NUM, SOURCE_SCALE_NUM, DEGREE, TRANSPOSE from "
                                              "c_scale_homekeys order by SOURCE_SCALE_NUM, DEGREE")))
        return false;
    const TScaleList &scales = *TScaleList::instance();
    while (query.next()) {
        TScale *scale = scales.findScale(query.valueIntAt(0));
        TScale *source = scales.findScale(query.valueIntAt(1));
        if (!scale || !source)
            continue;
        auto *homeKey = new TScaleHomeKey;
        homeKey->scale = scale;
        homeKey->sourceScale = source;
        homeKey->DEGREE = query.valueIntAt(2);
        homeKey->TRANSPOSE = query.valueIntAt(3);
        append(homeKey);
    }
    return true;
}

TScaleHomeKey *TScaleHomeKeyList::findHomeKey(int scaleNumber) const
{
    for (TScaleHomeKey *homeKey : items)
        if (homeKey->scale && homeKey->scale->SCALE_NUM == scaleNumber)
            return homeKey;
    return nullptr;
}

QList<int> TScaleHomeKeyList::scaleNumbers() const
{
    QList<int> list;
    for (const TScaleHomeKey *homeKey : items)
        if (homeKey->scale)
            list.append(homeKey->scale->SCALE_NUM);
    return list;
}

void TScaleHomeKeyList::selectByScaleNumbers(const QList<int> &numbers, TScaleHomeKeyList &out) const
{
    out.clear();
    out.owning = false;
    for (int number : numbers)
        if (TScaleHomeKey *homeKey = findHomeKey(number))
            out.append(homeKey);
}
