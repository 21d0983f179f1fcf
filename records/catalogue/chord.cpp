/*
 * Chord records and their parts: contexts, voicings and symbols, with the column tables that map
 * each to its database rows. A chord save runs in phases: beginSave snapshots the flags, the
 * symbol list and the saved context links, writeRows writes the chord and its dependent rows, and
 * endSave frees symbols that were removed, or revertSave restores the snapshot when writing
 * failed. Context link lists are kept in one sort order by the free helpers and compared without
 * regard to order, so rows are written only when the set really changed. Random choices pick a
 * voicing, a symbol or a context among the enabled ones.
 */
#include "records/catalogue/chord.h"

#include "core/random.h"
#include "database/schemacache.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------- contexts

QString TChordContext::degreeText() const
{
    // Accidentals of 1, 2, -1 and -2 give a suffix, any other value none; e.g. scale degree 4 with
    // accidental -1 gives "4 b".
    QString suffix;
    switch (degree.accidental) {
    case 1: suffix = QStringLiteral(" #"); break;
    case 2: suffix = QStringLiteral(" ##"); break;
    case -1: suffix = QStringLiteral(" b"); break;
    case -2: suffix = QStringLiteral(" bb"); break;
    default: break;
    }
    return QString::number(degree.scaleDegree) + suffix;
}

// Linear search returning the first context with that number, or null.
TChordContext *TChordContextList::findContext(int number) const
{
    for (TChordContext *context : items)
        if (context->CHORD_CONTEXT_NUM == number)
            return context;
    return nullptr;
}

// Links with a null context are skipped, so they never match; -1 when no link has that context
// number.
int contextLinkIndex(const TChordContextLinks &links, int contextNumber)
{
    for (int i = 0; i < links.size(); ++i)
        if (links.at(i).context && links.at(i).context->CHORD_CONTEXT_NUM == contextNumber)
            return i;
    return -1;
}

// Keeps the links' order; links without a context are dropped.
TChordContextLinks contextLinksOfTonality(const TChordContextLinks &links, int tonality)
{
    TChordContextLinks out;
    for (const TChordContextLink &link : links)
        if (link.context && link.context->TONALITY == tonality)
            out.append(link);
    return out;
}

void sortContextLinks(TChordContextLinks &links)
{
    // Standard links go before non-standard ones, then links with a context before those without,
    // then by scale degree, accidental and tonality; the sort is stable, so links equal on all
    // keys keep their order. E.g. a standard link on degree 5 goes before a non-standard one on
    // degree 1.
    std::stable_sort(links.begin(), links.end(), [](const TChordContextLink &a, const TChordContextLink &b) {
        if (a.NON_STANDARD != b.NON_STANDARD)
            return !a.NON_STANDARD;
        const TChordContext *x = a.context;
        const TChordContext *y = b.context;
        // A link with a context goes before one without; two links without a context count as
        // equal.
        if (!x || !y)
            return x && !y;
        if (x->degree.scaleDegree != y->degree.scaleDegree)
            return x->degree.scaleDegree < y->degree.scaleDegree;
        if (x->degree.accidental != y->degree.accidental)
            return x->degree.accidental < y->degree.accidental;
        return x->TONALITY < y->TONALITY;
    });
}

void replaceContextLinks(TChordContextLinks &links, int tonality, const TChordContextLinks &newLinks)
{
    // Walks backwards so that removeAt does not shift an unvisited link into the index just
    // checked.
    for (int i = links.size() - 1; i >= 0; --i)
        if (links.at(i).context && links.at(i).context->TONALITY == tonality)
            links.removeAt(i);
    // Re-sorting after the append keeps the list in sort order whatever order the new links came
    // in.
    links.append(newLinks);
    sortContextLinks(links);
}

// Compares as sets: equal size, and each link of a must be found in b by context number with the
// same NON_STANDARD flag; order does not matter.
bool sameContextLinks(const TChordContextLinks &a, const TChordContextLinks &b)
{
    if (a.size() != b.size())
        return false;
    for (const TChordContextLink &link : a) {
        const int at = contextLinkIndex(b, link.contextNumber());
        if (at < 0 || b.at(at).NON_STANDARD != link.NON_STANDARD)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------- voicings

const TColumnTable<TChordVoicing> &TChordVoicing::columns()
{
    static const TColumnTable<TChordVoicing> table = [] {
        TColumnTable<TChordVoicing> t;
        t.key("CHORD_NUM", &TChordVoicing::chordNumber);
        t.key("VOICING_NUM", &TChordVoicing::VOICING_NUM);
        t.text("VOICING_NAME", &TChordVoicing::VOICING_NAME);
        t.text("NOTES_MP_T", &TChordVoicing::NOTES_MP_T);
        t.text("NOTES_MP_B", &TChordVoicing::NOTES_MP_B);
        t.boolean("EDITABLE", &TChordVoicing::EDITABLE);
        t.boolean("ENABLED", &TChordVoicing::ENABLED);
        // Voicings have no translated texts.
        t.setSupplied([](const TChordVoicing &) { return false; });
        return t;
    }();
    return table;
}

int TChordVoicing::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CHORD_VOICING"), QStringLiteral("VOICING_NAME"));
}

TChordVoicing *TChordVoicingList::findVoicing(int number) const
{
    const int at = indexOfVoicing(number);
    return at < 0 ? nullptr : items.at(at);
}

int TChordVoicingList::indexOfVoicing(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->VOICING_NUM == number)
            return i;
    return -1;
}

// out is emptied and made non-owning, so it only borrows this list's voicings and must not outlive
// them.
void TChordVoicingList::enabledVoicings(TChordVoicingList &out) const
{
    out.clear();
    out.owning = false;
    for (TChordVoicing *voicing : items)
        if (voicing->ENABLED)
            out.append(voicing);
}

// ----------------------------------------------------------------------------------------- symbols

const TColumnTable<TChordSymbol> &TChordSymbol::columns()
{
    static const TColumnTable<TChordSymbol> table = [] {
        TColumnTable<TChordSymbol> t;
        t.key("CHORD_NUM", &TChordSymbol::CHORD_NUM);
        t.key("SYMBOL_NUM", &TChordSymbol::SYMBOL_NUM);
        t.text("SYMBOL", &TChordSymbol::SYMBOL);
        t.setSupplied([](const TChordSymbol &) { return false; });
        return t;
    }();
    return table;
}

void TChordSymbol::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

int TChordSymbol::textMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CHORD_SYMBOL"), QStringLiteral("SYMBOL"));
}

// Symbol numbers missing from the settings count as disabled; returns an empty string when no
// symbol is enabled, otherwise one enabled symbol's text drawn at random.
QString TChordSymbolList::randomEnabledText(const QMap<int, bool> &symbolSettings) const
{
    QList<int> enabled;
    for (int i = 0; i < items.size(); ++i)
        if (symbolSettings.value(items.at(i)->SYMBOL_NUM, false))
            enabled.append(i);
    if (enabled.isEmpty())
        return QString();
    return items.at(enabled.at(randomInt(enabled.size())))->SYMBOL;
}

// ------------------------------------------------------------------------------------------- chord

TChord::TChord() = default;
TChord::~TChord() = default;

// Symbols and voicings are copied into new objects, symbols keeping their modified, new and
// deleted flags, while the chosen contexts are copied as pointers, so both chords then point at
// the same context objects. The save snapshot is not copied.
void TChord::copyFrom(const TChord &other)
{
    modified = other.modified;
    newRecord = other.newRecord;
    deleted = other.deleted;
    chosenContexts.items = other.chosenContexts.items;
    name = other.name;
    storedName = other.storedName;
    classicalName = other.classicalName;
    jazzName = other.jazzName;
    CHORD_NUM = other.CHORD_NUM;
    JAZZ_TONALITY = other.JAZZ_TONALITY;
    JAZZ_EXTENSION = other.JAZZ_EXTENSION;
    JAZZ_UI_GROUP = other.JAZZ_UI_GROUP;
    JAZZ_TONALITY_ALTER_GROUP = other.JAZZ_TONALITY_ALTER_GROUP;
    NOTES_MP = other.NOTES_MP;
    description = other.description;
    storedDescription = other.storedDescription;
    EDITABLE = other.EDITABLE;
    CHOREC = other.CHOREC;
    DEFAULT_CONTEXT_MAJOR = other.DEFAULT_CONTEXT_MAJOR;
    DEFAULT_CONTEXT_MINOR = other.DEFAULT_CONTEXT_MINOR;
    contextLinks = other.contextLinks;
    savedContextLinks = other.savedContextLinks;
    symbols.clear();
    for (const TChordSymbol *symbol : other.symbols) {
        auto *copy = new TChordSymbol(symbol->CHORD_NUM, symbol->SYMBOL_NUM, symbol->SYMBOL);
        copy->modified = symbol->modified;
        copy->newRecord = symbol->newRecord;
        copy->deleted = symbol->deleted;
        symbols.append(copy);
    }
    voicings.clear();
    for (const TChordVoicing *voicing : other.voicings)
        voicings.append(new TChordVoicing(*voicing));
}

const TColumnTable<TChord> &TChord::columns()
{
    static const TColumnTable<TChord> table = [] {
        TColumnTable<TChord> t;
        t.key("CHORD_NUM", &TChord::CHORD_NUM);
        // A supplied chord writes its stored texts, never their translations.
        t.text("CHORD_NAME", &TChord::name).stored(&TChord::storedName);
        t.text("NOTES_MP", &TChord::NOTES_MP);
        t.integer("JAZZ_TONALITY", &TChord::JAZZ_TONALITY);
        t.integer("JAZZ_EXTENSION", &TChord::JAZZ_EXTENSION);
        t.integer("JAZZ_UI_GROUP", &TChord::JAZZ_UI_GROUP);
        // Read from the row but never written back.
        t.integer("JAZZ_TONALITY_ALTER_GROUP", &TChord::JAZZ_TONALITY_ALTER_GROUP).readOnly();
        t.text("CHORD_DESC", &TChord::description).stored(&TChord::storedDescription);
        t.boolean("CHOREC", &TChord::CHOREC);
        t.boolean("EDITABLE", &TChord::EDITABLE);
        // A default context of 0 means none and is written as NULL.
        t.integer("DEFAULT_CONTEXT_MAJOR", &TChord::DEFAULT_CONTEXT_MAJOR).nullIf(0);
        t.integer("DEFAULT_CONTEXT_MINOR", &TChord::DEFAULT_CONTEXT_MINOR).nullIf(0);
        // Read from the left-joined C_CHORD_USER row; written by saveUserNames.
        t.text("CHORD_NAME_CLASSICAL", &TChord::classicalName).readOnly();
        t.text("CHORD_NAME_JAZZ", &TChord::jazzName).readOnly();
        return t;
    }();
    return table;
}

void TChord::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

// A change only to a symbol still counts as a change of the chord, so the save below does not skip
// it.
bool TChord::isChanged() const
{
    if (TDataRecord::isChanged())
        return true;
    for (const TChordSymbol *symbol : symbols)
        if (symbol->isChanged())
            return true;
    return false;
}

// On failure the in-memory chord is put back as it was before the save, so it matches a
// rolled-back transaction and can be saved again; on success removed symbols are freed.
bool TChord::save(TTaskResult &result, TSqlQuery &query)
{
    beginSave();
    if (!writeRows(result, query)) {
        revertSave();
        return false;
    }
    endSave();
    return true;
}

void TChord::beginSave()
{
    m_saveState = SaveState();
    m_saveState.active = true;
    m_saveState.modified = modified;
    m_saveState.newRecord = newRecord;
    m_saveState.deleted = deleted;
    // Each symbol's three flags are stored in the list's order; revertSave restores them by the
    // same index.
    m_saveState.symbols = symbols.items;
    for (const TChordSymbol *symbol : symbols)
        m_saveState.symbolFlags.append({symbol->modified, symbol->newRecord, symbol->deleted});
    m_saveState.savedContextLinks = savedContextLinks;
}

bool TChord::writeRows(TTaskResult &result, TSqlQuery &query)
{
    // Both values are taken before the base save writes the chord row, so the decisions below go
    // by the state the chord had before writing.
    const bool changed = isChanged();
    const bool wasDeleted = deleted;
    if (!TDataRecord::save(result, query))
        return false;
    // A deleted chord's rows go with its C_CHORD row (the schema cascades).
    if (wasDeleted || !changed)
        return true;
    // Every save of a changed chord rewrites its user names and all its voicings.
    if (!saveUserNames(result, query) || !saveVoicings(result, query))
        return false;
    // Each symbol takes the chord's number after the chord row is written, so the symbol rows
    // carry it.
    for (TChordSymbol *symbol : symbols)
        symbol->CHORD_NUM = CHORD_NUM;
    // Deleted symbols leave the list but stay alive until endSave, so that revertSave can put them back.
    const bool owning = symbols.owning;
    symbols.owning = false;
    const bool symbolsSaved = symbols.save(result, query);
    symbols.owning = owning;
    if (!symbolsSaved)
        return false;
    // Link rows are written only when the current set differs from the one last saved.
    if (!sameContextLinks(contextLinks, savedContextLinks) && !saveContextLinks(result, query))
        return false;
    return true;
}

void TChord::endSave()
{
    if (!m_saveState.active)
        return;
    // Only an owning list frees its symbols, and only those no longer in it; symbols still listed
    // stay alive.
    if (symbols.owning)
        for (TChordSymbol *symbol : qAsConst(m_saveState.symbols))
            if (!symbols.items.contains(symbol))
                delete symbol;
    m_saveState = SaveState();
}

void TChord::revertSave()
{
    if (!m_saveState.active)
        return;
    modified = m_saveState.modified;
    newRecord = m_saveState.newRecord;
    deleted = m_saveState.deleted;
    // Restoring the snapshot list brings back symbols the save removed, which endSave has not yet
    // freed; flags are then restored by index.
    symbols.items = m_saveState.symbols;
    for (int i = 0; i < symbols.items.size(); ++i) {
        symbols.items[i]->modified = m_saveState.symbolFlags.at(i)[0];
        symbols.items[i]->newRecord = m_saveState.symbolFlags.at(i)[1];
        symbols.items[i]->deleted = m_saveState.symbolFlags.at(i)[2];
    }
    savedContextLinks = m_saveState.savedContextLinks;
    m_saveState = SaveState();
}

bool TChord::saveUserNames(TTaskResult &result, TSqlQuery &query)
{
    // Writes this chord's single C_CHORD_USER row with both names.
    if (!query.prepareInsert(result, QStringLiteral("C_CHORD_USER"), true))
        return false;
    query.bindInt(QStringLiteral(":CHORD_NUM"), CHORD_NUM);
    query.bindString(QStringLiteral(":CHORD_NAME_CLASSICAL"), classicalName);
    query.bindString(QStringLiteral(":CHORD_NAME_JAZZ"), jazzName);
    return query.exec(result);
}

bool TChord::saveVoicings(TTaskResult &result, TSqlQuery &query)
{
    // All voicing rows of the chord are deleted and each voicing in memory is inserted again, so
    // removed voicings vanish from the table.
    if (!query.deleteWhere(result, QStringLiteral("C_CHORD_VOICING"), QStringLiteral("CHORD_NUM"), CHORD_NUM))
        return false;
    if (voicings.isEmpty())
        return true;
    if (!query.prepareInsert(result, QStringLiteral("C_CHORD_VOICING"), true))
        return false;
    for (TChordVoicing *voicing : voicings) {
        // Every voicing takes the chord's number before it is bound.
        voicing->chordNumber = CHORD_NUM;
        TChordVoicing::columns().bind(query, *voicing, false);
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TChord::saveContextLinks(TTaskResult &result, TSqlQuery &query)
{
    // Rows are deleted only for links saved earlier but no longer present; the delete is prepared
    // lazily, once, when the first such link is found. Every current link is then inserted with
    // its NON_STANDARD flag.
    bool deletePrepared = false;
    for (const TChordContextLink &link : qAsConst(savedContextLinks)) {
        if (contextLinkIndex(contextLinks, link.contextNumber()) >= 0)
            continue;
        if (!deletePrepared) {
            if (!query.prepareDelete(result, QStringLiteral("C_CHORD_CONTEXT_L")))
                return false;
            deletePrepared = true;
        }
        query.bindInt(QStringLiteral(":CHORD_NUM"), CHORD_NUM);
        query.bindInt(QStringLiteral(":CHORD_CONTEXT_NUM"), link.contextNumber());
        if (!query.exec(result))
            return false;
    }
    if (!contextLinks.isEmpty()) {
        if (!query.prepareInsert(result, QStringLiteral("C_CHORD_CONTEXT_L"), true))
            return false;
        for (const TChordContextLink &link : qAsConst(contextLinks)) {
            query.bindInt(QStringLiteral(":CHORD_NUM"), CHORD_NUM);
            query.bindInt(QStringLiteral(":CHORD_CONTEXT_NUM"), link.contextNumber());
            query.bindBool(QStringLiteral(":NON_STANDARD"), link.NON_STANDARD);
            if (!query.exec(result))
                return false;
        }
    }
    // Later comparisons now run against what was just written; a failed save gets the old list
    // back through revertSave.
    savedContextLinks = contextLinks;
    return true;
}

// Returns the message of the first failed check, or an empty string when all pass; checks run in
// order: name, sounding notes, any voicing, any enabled voicing, a context link, description
// length. E.g. a 260-character description against a limit of 255 reports 5 characters too many.
QString TChord::validate(const QSqlDatabase &connection) const
{
    if (name.isEmpty())
        return tr("Each chord must have a name!");
    TMidiPlayNoteList notes;
    appendPlayString(notes, NOTES_MP, false);
    // A negative index means the play string has no note that sounds.
    if (firstSoundingIndex(notes) < 0)
        return tr("The chord '%1' has no notes!").arg(name);
    if (voicings.isEmpty())
        return tr("The chord '%1' has no voicings!").arg(name);
    TChordVoicingList enabled(false);
    voicings.enabledVoicings(enabled);
    if (enabled.isEmpty())
        return tr("The chord %1 has no enabled voicings!").arg(name);
    if (contextLinks.isEmpty())
        return tr("The chord '%1' must have at least one context selected!").arg(name);
    const int maxLength = descriptionMaxLength(connection);
    if (description.length() > maxLength)
        return tr("The chord '%1' description is too long - you have %2 characters too many.")
            .arg(name)
            .arg(description.length() - maxLength);
    return QString();
}

int TChord::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CHORD"), QStringLiteral("CHORD_NAME"));
}

int TChord::descriptionMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_CHORD"), QStringLiteral("CHORD_DESC"));
}

// Kind 1 is the stored name, 2 classical, 3 jazz; 0 and any other value give the shown name.
// setNameOfKind below ignores kinds outside 0 to 3.
QString TChord::nameOfKind(int kind) const
{
    switch (kind) {
    case 1: return storedName;
    case 2: return classicalName;
    case 3: return jazzName;
    default: return name;
    }
}

void TChord::setNameOfKind(int kind, const QString &text)
{
    switch (kind) {
    case 0: name = text; break;
    case 1: storedName = text; break;
    case 2: classicalName = text; break;
    case 3: jazzName = text; break;
    default: break;
    }
}

// Terminology 3 prefers the jazz name and 2 the classical name, each falling back to the shown
// name when empty; any other terminology gives the shown name.
QString TChord::displayName(int terminology) const
{
    if (terminology == 3 && !jazzName.isEmpty())
        return jazzName;
    if (terminology == 2 && !classicalName.isEmpty())
        return classicalName;
    return name;
}

// Only pointers are kept, so the contexts must outlive the chord's use of them.
void TChord::setContexts(const TChordContextList &contexts)
{
    chosenContexts.clear();
    for (TChordContext *context : contexts)
        chosenContexts.append(context);
}

// Null when no context is chosen; otherwise each chosen context is equally likely.
TChordContext *TChord::randomContext() const
{
    if (chosenContexts.isEmpty())
        return nullptr;
    return chosenContexts.at(randomInt(chosenContexts.size()));
}

// Fills the chosen contexts only when none are chosen: first the major and then the minor default,
// each only when a link to it exists; failing both, the first link's context. E.g. a major default
// of 5 with no link to 5 and a minor default of 0 falls back to the first link.
void TChord::ensureDefaultContexts()
{
    if (!chosenContexts.isEmpty())
        return;
    for (int number : {DEFAULT_CONTEXT_MAJOR, DEFAULT_CONTEXT_MINOR}) {
        if (number <= 0)
            continue;
        const int at = contextLinkIndex(contextLinks, number);
        if (at >= 0)
            chosenContexts.append(contextLinks.at(at).context);
    }
    if (chosenContexts.isEmpty() && !contextLinks.isEmpty() && contextLinks.first().context)
        chosenContexts.append(contextLinks.first().context);
}

// Each tonality appears once, in the order the chosen contexts first give it.
QList<int> TChord::contextTonalities() const
{
    QList<int> tonalities;
    for (const TChordContext *context : chosenContexts)
        if (!tonalities.contains(context->TONALITY))
            tonalities.append(context->TONALITY);
    return tonalities;
}

// A chord without symbols needs none enabled; otherwise one enabled symbol is enough, and the
// message is returned only when none is.
QString TChord::checkEnabledSymbols(const QMap<int, bool> &symbolSettings) const
{
    if (symbols.isEmpty())
        return QString();
    for (const TChordSymbol *symbol : symbols)
        if (symbolSettings.value(symbol->SYMBOL_NUM, false))
            return QString();
    return QCoreApplication::translate("TChordSymbolOptions", "You must enable at least one symbol for the %1 chord!")
        .arg(name);
}

TMidiPlayNoteList TChord::voicingNotes(bool useVoicing, bool broken, bool ascending) const
{
    // The spelling is drawn first, before any other random choice.
    const bool sharps = randomBool();
    TMidiPlayNoteList notes;
    if (!useVoicing) {
        // Without a voicing the chord's own play string is used.
        parsePlayString(notes, NOTES_MP, sharps);
    } else {
        TChordVoicingList enabled(false);
        voicings.enabledVoicings(enabled);
        if (enabled.isEmpty()) {
            // No enabled voicing leaves only an empty play string to parse.
            parsePlayString(notes, QString(), sharps);
        } else {
            // The bass part is parsed first to test whether it sounds: if not, only the treble
            // part is used, otherwise bass and treble are parsed together.
            const TChordVoicing *voicing = enabled.at(randomInt(enabled.size()));
            parsePlayString(notes, voicing->NOTES_MP_B, sharps);
            if (firstSoundingIndex(notes) < 0)
                parsePlayString(notes, voicing->NOTES_MP_T, sharps);
            else
                parsePlayString(notes, voicing->NOTES_MP_B + voicing->NOTES_MP_T, sharps);
        }
    }
    makeChord(notes, broken, ascending, 1);
    return notes;
}

void TChord::setContextLinks(int tonality, const TChordContextLinks &links, int defaultContext)
{
    // Any tonality other than major is taken as minor for the default context.
    const bool major = tonality == TTonalityClass::tonMajor;
    const int currentDefault = major ? DEFAULT_CONTEXT_MAJOR : DEFAULT_CONTEXT_MINOR;
    // An unchanged link set and default leave the chord unmarked, so no save is triggered.
    if (sameContextLinks(links, contextLinksOfTonality(contextLinks, tonality)) && defaultContext == currentDefault)
        return;
    replaceContextLinks(contextLinks, tonality, links);
    if (major)
        DEFAULT_CONTEXT_MAJOR = defaultContext;
    else
        DEFAULT_CONTEXT_MINOR = defaultContext;
    modified = true;
}
