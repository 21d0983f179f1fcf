// Catalogue rows (chords, scales, relations, concepts, terms) and drill options of a document.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/playstring.h"

namespace {

// What makes two catalogue rows of one name the same row.
QStringList contentColumns(const QString &table)
{
    if (table == QLatin1String("C_CHORD") || table == QLatin1String("C_SCALE"))
        return {QStringLiteral("NOTES_MP")};
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("ANSWER_%1").arg(i) << QStringLiteral("RATING_%1").arg(i);
    return columns;
}

QString attributeOf(const QVector<QPair<QString, QString>> &attributes, const QString &name)
{
    for (const auto &a : attributes)
        if (a.first == name)
            return a.second;
    return QString();
}

bool sameValue(const QString &a, const QString &b)
{
    // An empty attribute stands for NULL or the column's default.
    if (a.isEmpty() || b.isEmpty())
        return (a.isEmpty() || a == QLatin1String("0")) && (b.isEmpty() || b == QLatin1String("0"));
    bool okA = false;
    bool okB = false;
    const int na = a.toInt(&okA);
    const int nb = b.toInt(&okB);
    return okA && okB ? na == nb : a == b;
}

} // namespace

bool TXmlImport::sameContent(const QString &table, int existingKey, const TExchangeNode &element)
{
    const QStringList columns = contentColumns(table);
    QStringList stored;
    // One copy: an iterator into a temporary would dangle.
    const auto rows = m_writtenRows.value(table);
    const auto written = rows.constFind(existingKey);
    if (written != rows.constEnd()) {
        for (const QString &column : columns)
            stored.append(attributeOf(*written, column));
    } else {
        if (!query.prepare(taskResult, QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + table
                                           + QStringLiteral(" where ") + keyColumnOf(table) + QStringLiteral(" = :key")))
            throw EXmlError(tr("Unable to prepare select on %1").arg(table), taskResult);
        query.bindInt(QStringLiteral(":key"), existingKey);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute select on %1").arg(table), taskResult);
        if (!query.next())
            return false;
        for (int i = 0; i < columns.size(); ++i)
            stored.append(query.isNull(i) ? QString() : exchange::valueText(query.value(i)));
    }
    for (int i = 0; i < columns.size(); ++i)
        if (!sameValue(element.attribute(columns.at(i)), stored.at(i)))
            return false;
    return true;
}

int TXmlImport::matchContent(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn, bool *nameTaken)
{
    // Every row of the name, this document's own first: the first with the same content matches.
    const QString table = element.name;
    const QString name = element.attribute(nameColumn);
    QList<int> candidates;
    const int written = m_writtenNames.value(table).value(name.toUpper(), 0);
    if (written > 0)
        candidates.append(written);
    const QString statement = QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table
                              + QStringLiteral(" where upper(") + nameColumn + QStringLiteral(") = upper(:name) order by ") + keyColumn;
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("FindName: Unable to prepare select for table '%1' key '%2' name '%3'").arg(table, keyColumn, nameColumn),
                        taskResult);
    query.bindString(QStringLiteral(":name"), name);
    if (!query.exec(taskResult))
        throw EXmlError(tr("FindName: Unable to execute select for table '%1'").arg(table), taskResult);
    while (query.next())
        if (!candidates.contains(query.valueIntAt(0)))
            candidates.append(query.valueIntAt(0));
    *nameTaken = !candidates.isEmpty();
    for (int candidate : qAsConst(candidates))
        if (sameContent(table, candidate, element))
            return candidate;
    return 0;
}

int TXmlImport::tonicContext(int tonality)
{
    // The catalogue numbers its contexts itself: the tonic is found by degree and tonality.
    const int context = selectInt(QStringLiteral("select CHORD_CONTEXT_NUM from C_CHORD_CONTEXT where SCADEG = 1 and ACCIDENTAL = 0 "
                                                 "and TONALITY = :tonality order by CHORD_CONTEXT_NUM"),
                                  QStringLiteral(":tonality"), tonality, tr("Unable to read the chord contexts"));
    if (context <= 0)
        throw EXmlError(tr("This database has no chord context for the tonic of tonality %1").arg(tonality));
    return context;
}

void TXmlImport::addRootVoicing(int chordNum, const QString &notes)
{
    // The format carries no voicings: a chord gets one in root position from its own notes, the
    // root an octave lower in the bass, the other notes above.
    TMidiPlayNoteList list;
    parsePlayString(list, notes, false);
    const int root = firstSoundingIndex(list);
    if (root < 0)
        return;
    TMidiPlayNoteList bass;
    TMidiPlayNoteList treble;
    for (int i = 0; i < list.size(); ++i) {
        const TMidiPlayNote &note = list.at(i);
        if (!note.isSounding())
            continue;
        if (i == root) {
            TMidiPlayNote low = note;
            low.setNote(note.noteName, note.octave - 1);
            bass.append(low);
        } else {
            treble.append(note);
        }
    }
    TExchangeNode voicing;
    voicing.name = QStringLiteral("C_CHORD_VOICING");
    voicing.settle(QStringLiteral("CHORD_NUM"), chordNum);
    voicing.settle(QStringLiteral("VOICING_NUM"), GetID(QStringLiteral("C_CHORD_VOICING")));
    voicing.setAttribute(QStringLiteral("VOICING_NAME"), tr("Root position"));
    voicing.setAttribute(QStringLiteral("NOTES_MP_T"), notesToPlainPlayString(treble, false));
    voicing.setAttribute(QStringLiteral("NOTES_MP_B"), notesToPlainPlayString(bass, false));
    voicing.setAttribute(QStringLiteral("EDITABLE"), QStringLiteral("1"));
    voicing.setAttribute(QStringLiteral("ENABLED"), QStringLiteral("1"));
    InsertNode(voicing, false);
}

namespace {

// The rows a chord element may hold: its contexts, voicings, symbols and the school's names of it.
bool isChordRow(const QString &tag)
{
    return tag == QLatin1String("C_CHORD_CONTEXT_L") || tag == QLatin1String("C_CHORD_VOICING")
           || tag == QLatin1String("C_CHORD_SYMBOL") || tag == QLatin1String("C_CHORD_USER");
}

} // namespace

void TXmlImport::InputChord(TExchangeNode &element)
{
    for (const TExchangeNode &child : element.children) {
        if (!child.isElement || !isChordRow(child.name))
            throw EXmlError(tr("Unexpected chord sub-node '%1'").arg(child.isElement ? child.name : QString()));
        if (child.hasChildNodes())
            throw EXmlError(tr("InputChordSub: Node '%1' has unexpected sub-nodes").arg(child.name));
    }
    if (fileVersion < exchange::kDrillOptionsVersion && element.hasChildNodes())
        throw EXmlError(tr("InputChord: Has unexpected sub-nodes on older version"));
    const QString keyColumn = QStringLiteral("CHORD_NUM");
    // A column of older chords that this database does not have.
    if (fileVersion < exchange::kDrillOptionsVersion)
        element.removeAttribute(QStringLiteral("CHOSCAREL_ONLY"));
    bool nameTaken = false;
    const int existing = matchContent(element, keyColumn, QStringLiteral("CHORD_NAME"), &nameTaken);
    if (existing > 0) {
        // Matched, not written: its columns are checked all the same.
        checkColumns(element, true);
        RemapKey(element, keyColumn, keyColumn, existing);
        mapMatchedChordSymbols(element, existing);
        return;
    }
    // Another chord of that name: this one comes in beside it.
    if (nameTaken)
        FixupName(element, QStringLiteral("CHORD_NAME"));
    const int newNum = GetID(QStringLiteral("C_CHORD"));
    RemapKey(element, keyColumn, keyColumn, newNum);
    if (fileVersion < exchange::kDrillOptionsVersion) {
        // Older chords knew only the tonic of a major and of a minor key.
        const int major = tonicContext(1);
        const int minor = tonicContext(2);
        element.setAttribute(QStringLiteral("DEFAULT_CONTEXT_MAJOR"), major);
        element.setAttribute(QStringLiteral("DEFAULT_CONTEXT_MINOR"), minor);
        for (const int context : {major, minor}) {
            TExchangeNode &row = element.appendChild(QStringLiteral("C_CHORD_CONTEXT_L"));
            row.setAttribute(keyColumn, newNum);
            row.setAttribute(QStringLiteral("CHORD_CONTEXT_NUM"), context);
            row.setAttribute(QStringLiteral("NON_STANDARD"), 0);
        }
    }
    ClearZeroReference(element, QStringLiteral("DEFAULT_CONTEXT_MAJOR"));
    ClearZeroReference(element, QStringLiteral("DEFAULT_CONTEXT_MINOR"));
    InsertNode(element, false);
    bool voicings = false;
    for (TExchangeNode &child : element.children) {
        voicings = voicings || child.name == QLatin1String("C_CHORD_VOICING");
        InputChordSub(child, newNum);
    }
    // Files written before voicings travelled carry none: the chord gets one from its notes.
    if (!voicings)
        addRootVoicing(newNum, element.attribute(QStringLiteral("NOTES_MP")));
}

void TXmlImport::InputChordSub(TExchangeNode &element, int chordNum)
{
    const QString tag = element.isElement ? element.name : QString();
    if (!isChordRow(tag))
        throw EXmlError(tr("Unexpected chord sub-node '%1'").arg(tag));
    if (element.hasChildNodes())
        throw EXmlError(tr("InputChordSub: Node '%1' has unexpected sub-nodes").arg(tag));
    element.settle(QStringLiteral("CHORD_NUM"), chordNum);
    if (tag == QLatin1String("C_CHORD_VOICING")) {
        AssignNewKey(element, QStringLiteral("VOICING_NUM"), QStringLiteral("VOICING_NUM"), tag);
    } else if (tag == QLatin1String("C_CHORD_SYMBOL")) {
        // Symbol numbers are unique over the catalogue: every symbol of a new chord takes a new one.
        const int symbol = AssignNewKey(element, QStringLiteral("SYMBOL_NUM"), QStringLiteral("SYMBOL_NUM"), tag);
        m_chordSymbols[chordNum].insert(element.attribute(QStringLiteral("SYMBOL")), symbol);
    }
    InsertNode(element, false);
}

void TXmlImport::mapMatchedChordSymbols(const TExchangeNode &element, int existingChord)
{
    for (const TExchangeNode &child : element.children) {
        if (child.name != QLatin1String("C_CHORD_SYMBOL"))
            continue;
        TExchangeNode symbol = child;
        const QString text = symbol.attribute(QStringLiteral("SYMBOL"));
        int found = m_chordSymbols.value(existingChord).value(text, 0);
        if (found <= 0) {
            if (!query.prepare(taskResult, QStringLiteral("select SYMBOL_NUM from C_CHORD_SYMBOL where CHORD_NUM = :chord "
                                                          "and SYMBOL = :symbol order by SYMBOL_NUM")))
                throw EXmlError(tr("Unable to prepare select on %1").arg(QStringLiteral("C_CHORD_SYMBOL")), taskResult);
            query.bindInt(QStringLiteral(":chord"), existingChord);
            query.bindString(QStringLiteral(":symbol"), text);
            if (!query.exec(taskResult))
                throw EXmlError(tr("Unable to execute select on %1").arg(QStringLiteral("C_CHORD_SYMBOL")), taskResult);
            found = query.next() ? query.valueIntAt(0) : 0;
        }
        if (found > 0)
            RemapKey(symbol, QStringLiteral("SYMBOL_NUM"), QStringLiteral("SYMBOL_NUM"), found);
        else
            m_droppedSymbols.insert(symbol.intAttribute(QStringLiteral("SYMBOL_NUM")));
    }
}

void TXmlImport::ImportScale(TExchangeNode &element)
{
    for (const TExchangeNode &child : element.children) {
        if (!child.isElement || child.name != QLatin1String("C_SCALE_HOMEKEYS"))
            throw EXmlError(tr("Unexpected scale sub-node '%1'").arg(child.isElement ? child.name : QString()));
        if (child.hasChildNodes())
            throw EXmlError(tr("InputScaleSub: Node '%1' has unexpected sub-nodes").arg(child.name));
    }
    const QString keyColumn = QStringLiteral("SCALE_NUM");
    bool nameTaken = false;
    const int existing = matchContent(element, keyColumn, QStringLiteral("SCALE_NAME"), &nameTaken);
    if (existing > 0) {
        // Matched, not written: its columns are checked all the same.
        checkColumns(element, true);
        RemapKey(element, keyColumn, keyColumn, existing);
        return;
    }
    if (nameTaken)
        FixupName(element, QStringLiteral("SCALE_NAME"));
    const int newNum = GetID(QStringLiteral("C_SCALE"));
    RemapKey(element, keyColumn, keyColumn, newNum);
    InsertNode(element, false);
    for (TExchangeNode &child : element.children)
        InputScaleSub(child, newNum);
}

void TXmlImport::InputScaleSub(TExchangeNode &element, int scaleNum)
{
    if (!element.isElement || element.name != QLatin1String("C_SCALE_HOMEKEYS"))
        throw EXmlError(tr("Unexpected scale sub-node '%1'").arg(element.isElement ? element.name : QString()));
    if (element.hasChildNodes())
        throw EXmlError(tr("InputScaleSub: Node '%1' has unexpected sub-nodes").arg(element.name));
    element.settle(QStringLiteral("SCALE_NUM"), scaleNum);
    // SOURCE_SCALE_NUM goes through the scales of the file like every other reference.
    InsertNode(element, false);
}

void TXmlImport::InputChordScale(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("InputChordScale: Has unexpected sub-nodes"));
    int chord = 0;
    int scale = 0;
    FixupReference(element, QStringLiteral("CHORD_NUM"), QStringLiteral("CHORD_NUM"), true, &chord);
    FixupReference(element, QStringLiteral("SCALE_NUM"), QStringLiteral("SCALE_NUM"), true, &scale);
    // A relation of two supplied rows is the program's own: a file does not add to them.
    if (isSuppliedNumber(chord) && isSuppliedNumber(scale))
        return;
    if (linkExists(QStringLiteral("C_CHORDSCALE_RELATION"), QStringLiteral("CHORD_NUM"), chord, QStringLiteral("SCALE_NUM"), scale))
        return;
    InsertNode(element, false);
}

void TXmlImport::InputConcept(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("InputConcept: Has unexpected sub-nodes"));
    const QString keyColumn = QStringLiteral("CONCEPT_NUM");
    // Older files carry the language of the row, which this database keeps elsewhere.
    element.removeAttribute(QStringLiteral("LANGID"));
    bool nameTaken = false;
    const int existing = matchContent(element, keyColumn, QStringLiteral("QUESTION"), &nameTaken);
    if (existing > 0) {
        // Matched, not written: its columns are checked all the same.
        checkColumns(element, true);
        RemapKey(element, keyColumn, keyColumn, existing);
        return;
    }
    // A concept of the same question with other answers comes in beside it, its question unchanged.
    const int newNum = GetID(QStringLiteral("C_CONCEPT"));
    RemapKey(element, keyColumn, keyColumn, newNum);
    InsertNode(element, false);
}

void TXmlImport::InputTerm(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("InputTerm: Has unexpected sub-nodes"));
    const QString keyColumn = QStringLiteral("TERM_NUM");
    // Older files carry the language of the row, which this database keeps elsewhere.
    element.removeAttribute(QStringLiteral("LANGID"));
    bool nameTaken = false;
    const int existing = matchContent(element, keyColumn, QStringLiteral("QUESTION"), &nameTaken);
    if (existing > 0) {
        // Matched, not written: its columns are checked all the same.
        checkColumns(element, true);
        RemapKey(element, keyColumn, keyColumn, existing);
        return;
    }
    const int newNum = GetID(QStringLiteral("C_TERM"));
    RemapKey(element, keyColumn, keyColumn, newNum);
    InsertNode(element, false);
}

void TXmlImport::InputDrillOptions(TExchangeNode &element)
{
    // Its solfege syllables, chord symbols and time-signature groupings belong to the row.
    for (const TExchangeNode &child : element.children) {
        if (!child.isElement
            || (child.name != QLatin1String("G_DRILL_SOLFEGE") && child.name != QLatin1String("G_DRILL_CHORD_SYMBOL")
                && child.name != QLatin1String("G_DRILL_TIME_SIG_GROUPING"))
            || child.hasChildNodes())
            throw EXmlError(tr("InputDrillOptions: Has unexpected sub-nodes"));
    }
    const int newNum = GetID(QStringLiteral("G_DRILL_OPTIONS"));
    RemapKey(element, QStringLiteral("DRILL_OPTIONS_NUM"), QStringLiteral("DRILL_OPTIONS_NUM"), newNum);
    InsertNode(element, true);
    m_ownDrillOptions.insert(newNum);
    for (TExchangeNode &child : element.children)
        InputDrillOptionsSub(child, newNum);
}

void TXmlImport::InputDrillOptionsSub(TExchangeNode &element, int drillOptionsNum)
{
    element.settle(QStringLiteral("DRILL_OPTIONS_NUM"), drillOptionsNum);
    if (element.name == QLatin1String("G_DRILL_CHORD_SYMBOL")) {
        // A symbol of a matched chord that this database's chord lacks cannot be offered here.
        const int symbol = element.intAttribute(QStringLiteral("SYMBOL_NUM"));
        if (m_droppedSymbols.contains(symbol) && !keyMap(QStringLiteral("SYMBOL_NUM")).contains(symbol))
            return;
    }
    InsertNode(element, false);
}
