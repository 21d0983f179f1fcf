/*
 * Maps column names to the key maps and tables their numbers refer to, turns column values into
 * attribute text, finds characters XML cannot carry, and converts document text to and from its
 * scrambled form. referenceOf looks first in a hash keyed "TABLE.COLUMN" and only then in a hash
 * keyed by column name alone, so a table's own entry overrides the shared one. Both hashes are
 * function-local statics built on first use. On export a document goes through documentText and
 * then scrambleDocumentText; on import plainDocumentText undoes the scrambling and passes plain
 * bytes through as they are.
 */
#include "exchange/exchangeformat.h"

#include "core/scrambler.h"
#include "core/texthelpers.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QHash>
#include <QLocale>
#include <QTime>

namespace exchange {

namespace {

// References by column name alone, whatever the table.
const QHash<QString, TReference> &columnReferences()
{
    // Each entry is {map, table, key}. SOURCE_SCALE_NUM and CREATED_BY reuse the maps of SCALE_NUM
    // and USER_NUM, so their numbers are remapped through those same maps.
    static const QHash<QString, TReference> references{
        {"CHORD_NUM", {"CHORD_NUM", "C_CHORD", "CHORD_NUM"}},
        {"SCALE_NUM", {"SCALE_NUM", "C_SCALE", "SCALE_NUM"}},
        {"SOURCE_SCALE_NUM", {"SCALE_NUM", "C_SCALE", "SCALE_NUM"}},
        {"CONCEPT_NUM", {"CONCEPT_NUM", "C_CONCEPT", "CONCEPT_NUM"}},
        {"TERM_NUM", {"TERM_NUM", "C_TERM", "TERM_NUM"}},
        {"DRILL_OPTIONS_NUM", {"DRILL_OPTIONS_NUM", "G_DRILL_OPTIONS", "DRILL_OPTIONS_NUM"}},
        {"LEVEL_DEF_NUM", {"LEVEL_DEF_NUM", "G_LEVEL", "LEVEL_DEF_NUM"}},
        {"SYLLABUS_NUM", {"SYLLABUS_NUM", "G_SYLLABUS", "SYLLABUS_NUM"}},
        {"COURSE_NUM", {"COURSE_NUM", "G_COURSE", "COURSE_NUM"}},
        // A course entry's test is a G_COURSE row too.
        {"TEST_NUM", {"COURSE_NUM", "G_COURSE", "COURSE_NUM"}},
        {"CLASS_NUM", {"CLASS_NUM", "G_CLASS", "CLASS_NUM"}},
        {"USER_NUM", {"USER_NUM", "G_USER", "USER_NUM"}},
        {"CREATED_BY", {"USER_NUM", "G_USER", "USER_NUM"}},
        {"LESSON_NUM", {QString(), "G_LESSON", "LESSON_NUM"}}};
    return references;
}

// References of one table's column that differ from the column name's, or that only this table has.
const QHash<QString, TReference> &tableReferences()
{
    static const TReference harmonyChord{QString(), "C_CHOPRO_CHORD", "CHORD_NUM"};
    static const TReference libraryQuestion{QString(), "C_CONTENT_QUESTION", "QUESTION_NUM"};
    static const TReference chordSymbol{"SYMBOL_NUM", "C_CHORD_SYMBOL", "SYMBOL_NUM"};
    static const TReference olderTest{"TEST_NUM", "G_TEST", "TEST_NUM"};
    static const QHash<QString, TReference> references{
        // Harmony settings name chords of the harmony data, not of the chord catalogue.
        {"L_HARMONY_CHORD.CHORD_NUM", harmonyChord},
        {"L_HARMONY_APPCHORD.CHORD_NUM", harmonyChord},
        {"L_HARMONY_APPCHORD.APPLIED_CHORD", harmonyChord},
        {"G_COURSE_ENTRY_QUESTION.QUESTION_NUM", libraryQuestion},
        {"C_CHORD_VOICING.VOICING_NUM", {"VOICING_NUM", "C_CHORD_VOICING", "VOICING_NUM"}},
        {"C_CHORD_SYMBOL.SYMBOL_NUM", chordSymbol},
        {"G_DRILL_CHORD_SYMBOL.SYMBOL_NUM", chordSymbol},
        {"G_DRILL_TIME_SIG_GROUPING.TIME_SIG_NUM", {QString(), "C_TIME_SIG", "TIME_SIG_NUM"}},
        {"G_DRILL_TIME_SIG_GROUPING.GROUPING_NUM", {QString(), "C_TIME_SIG_GROUPING", "GROUPING_NUM"}},
        {"G_USER_APP.APP_NUM", {QString(), "G_APPLICATION", "APP_NUM"}},
        {"G_USER_INSTRUMENT_KEY_RANGE.INSTRUMENT_KEY_RANGE_NUM",
         {QString(), "C_INSTRUMENT_KEY_RANGE", "INSTRUMENT_KEY_RANGE_NUM"}},
        {"G_TEST.TEST_NUM", olderTest},
        {"G_TESTENTRIES.TEST_NUM", olderTest},
        {"G_TESTCLASS.TEST_NUM", olderTest}};
    return references;
}

} // namespace

TReference referenceOf(const QString &table, const QString &column)
{
    // For example, ("G_TEST", "TEST_NUM") is found here as an older test. ("G_COURSE_ENTRY",
    // "TEST_NUM") is not found, so it falls through to the column hash and names a G_COURSE row.
    const auto own = tableReferences().constFind(table + QLatin1Char('.') + column);
    if (own != tableReferences().constEnd())
        return *own;
    // A column in neither hash gives a default TReference, whose empty table makes isEmpty() true.
    return columnReferences().value(column);
}

TReference referenceOfMap(const QString &map)
{
    // VOICING_NUM and SYMBOL_NUM appear only in the table hash, and the column hash files TEST_NUM
    // under the COURSE_NUM map, so these three are answered before the column lookup.
    if (map == QLatin1String("VOICING_NUM"))
        return {map, QStringLiteral("C_CHORD_VOICING"), map};
    if (map == QLatin1String("SYMBOL_NUM"))
        return {map, QStringLiteral("C_CHORD_SYMBOL"), map};
    if (map == QLatin1String("TEST_NUM"))
        return {map, QStringLiteral("G_TEST"), map};
    const TReference reference = columnReferences().value(map);
    // Only an entry whose own map is the name asked for counts. "USER_NUM" gives G_USER, while
    // "CREATED_BY" (whose map is USER_NUM) and "LESSON_NUM" (which has no map) give empty
    // references.
    return reference.map == map ? reference : TReference();
}

bool isSuppliedRow(int number)
{
    // Zero and negative numbers are refused before isSuppliedNumber is asked.
    return number > 0 && isSuppliedNumber(number);
}

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (int(value.type())) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Double:
    case QMetaType::Float:
        // FloatingPointShortest gives the shortest text that reads back to the same double, e.g.
        // "0.1" rather than a long expansion.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // Integers, strings and every other type use QVariant's own conversion to text.
        return value.toString();
    }
}

bool hasCharacterXmlCannotCarry(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != 0x09 && c != 0x0A && c != 0x0D)
                return true;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate is legal only when a low one follows it; the pair then counts as
            // one character and the loop skips past both.
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            // A low surrogate reached here has no high surrogate before it.
            return true;
        }
    }
    return false;
}

QByteArray documentText(const QDomDocument &doc)
{
    // Indentation of one space per level, the same as SaveText uses.
    return doc.toByteArray(1);
}

QByteArray scrambleDocumentText(const QByteArray &text)
{
    QByteArray bytes = text;
    // The copy is scrambled in place, so the caller's text is left unchanged.
    scrambleToHex(bytes, exchangeKey());
    return bytes;
}

bool isScrambledFile(const QByteArray &fileBytes)
{
    return looksLikeHex(fileBytes);
}

QByteArray plainDocumentText(const QByteArray &fileBytes, QString *error)
{
    // Plain text is returned unchanged, and error is not touched.
    if (!isScrambledFile(fileBytes))
        return fileBytes;
    QByteArray bytes = fileBytes;
    unscrambleFromHex(bytes, exchangeKey(), error);
    return bytes;
}

} // namespace exchange
