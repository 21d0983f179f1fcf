// The rows of a level's tables, with the conversions of files written by older databases. A
// conversion runs only on a row that carries the older columns: a row with the current columns
// keeps its values.
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"
#include "musicvalues/intervalcolumns.h"

namespace {

// The last versions whose files carry the older columns.
constexpr int kOldSettingsVersion = 49;  // tuplet flags, pulse-tapping accuracy, key-signature columns
// Both limits are inclusive, because every check below uses "<=": a file of version 52 still goes
// through the interval conversion, and a file of version 53 does not.
constexpr int kIntervalColumnsVersion = 52; // one column per interval

// A column the row lacks reads as "0" and counts as unset. Any other text counts as set, including
// an empty value.
bool isSet(const exchange::TExchangeNode &element, const QString &column)
{
    return element.attribute(column, QStringLiteral("0")) != QLatin1String("0");
}

// Only the presence of a column counts, not its value. An empty list gives false.
bool hasAny(const exchange::TExchangeNode &element, const QStringList &columns)
{
    for (const QString &column : columns)
        if (element.hasAttribute(column))
            return true;
    return false;
}

// The count and the naming both come from intervalColumnCount and intervalColumnName, so this list
// matches the columns that InsertIntervalRows and RemoveIntervalColumns walk for the same flags
// and prefix.
QStringList intervalColumns(bool compound, bool unison, const QString &prefix)
{
    QStringList names;
    const int count = intervalColumnCount(compound, unison);
    for (int i = 0; i < count; ++i)
        names.append(intervalColumnName(i, prefix));
    return names;
}

} // namespace

// Checks the table and nesting of a level row, settles its level key and references, and converts
// older columns. It then inserts the row and, for the two nesting tables, inserts the child rows
// after the parent.
void TXmlImport::InsertSubLevel(TExchangeNode &element, int levelKey)
{
    // A node that is not an element gets an empty tag, which fails the topic check below.
    const QString tag = element.isElement ? element.name : QString();
    // A row must belong to a level table of its level's topic.
    if (!topicAllowsTable(levelTopic(levelKey), tag)) {
        // The two messages separate a tag that is no level table at all from a level table that
        // the level's topic does not allow.
        if (!isLevelTable(tag))
            throw EXmlError(tr("Unknown table '%1'").arg(tag));
        throw EXmlError(tr("The table '%1' holds no settings of the topic of level %2").arg(tag).arg(levelTopic(levelKey)));
    }
    // Only these two tables may carry child rows, and those are inserted by FixupChordScale after
    // the parent.
    const bool nestsRows = tag == QLatin1String("M_SCAHOMKEY") || tag == QLatin1String("M_CHOSCAREL");
    if (!nestsRows && element.hasChildNodes())
        throw EXmlError(tr("InsertSubLevel: Node '%1' has unexpected sub-nodes").arg(tag));

    // A settled column is skipped by resolveReferences, so the level key given here is never
    // remapped.
    element.settle(QStringLiteral("LEVEL_DEF_NUM"), levelKey);

    // Each of these columns maps through the key map of the same name with required set. A key
    // that is neither mapped nor supplied is therefore noted as missing.
    static const QHash<QString, QString> references{{"L_SCALE", "SCALE_NUM"},
                                                    {"L_CHORD", "CHORD_NUM"},
                                                    {"L_CHORD_CONTEXT", "CHORD_NUM"},
                                                    {"L_CONCEPT", "CONCEPT_NUM"},
                                                    {"L_TERM", "TERM_NUM"}};
    const QString reference = references.value(tag);
    if (!reference.isEmpty())
        FixupReference(element, reference, reference, true);
    if (tag == QLatin1String("L_SYMBOL") && element.attribute(QStringLiteral("SYMBOL_NUM")) == QLatin1String("248"))
        element.setAttribute(QStringLiteral("SYMBOL_NUM"), QStringLiteral("265"));

    // Every L_ row takes a plain insert and returns here, so none of the A_ and M_ conversions
    // below reach it.
    if (tag.startsWith(QLatin1String("L_"))) {
        // Each flag column is paired with the rhythm it is queued under. A 0 means the rhythm
        // depends on the row's time signature.
        static const QList<QPair<QString, int>> tuplets{
            {"TRIPLET_QUAVER", 0}, {"TRIPLET_CROTCHET", 19}, {"TRIPLET_MINIM", 7}, {"DUPLET_QUAVER", 57}, {"DUPLET_SEMIQUAVER", 87}};
        QStringList flags;
        for (const auto &t : tuplets)
            flags.append(t.first);
        // The conversion runs only for an old file whose row still carries at least one flag
        // column.
        if (tag == QLatin1String("L_RHYTHM_TIME") && fileVersion <= kOldSettingsVersion && hasAny(element, flags)) {
            const int timeSignature = element.intAttribute(QStringLiteral("TIME_SIG_NUM"));
            for (const auto &t : tuplets) {
                // Only a flag of exactly "1" queues a tuplet. Any other value is dropped with the
                // column.
                if (element.attribute(t.first) != QLatin1String("1"))
                    continue;
                // Example: TRIPLET_QUAVER set with TIME_SIG_NUM 3 gives 165, and with TIME_SIG_NUM
                // 6 it gives 67. TRIPLET_MINIM always gives 7.
                const int rhythm = t.second != 0 ? t.second : (timeSignature < 5 ? 165 : 67);
                pendingTuplets.append({levelKey, timeSignature, rhythm});
            }
            // The flags must go before InsertNode, because checkColumns refuses any column the
            // table lacks.
            for (const QString &flag : qAsConst(flags))
                element.removeAttribute(flag);
            // When the row has no maximum columns, each one starts from the old single value.
            if (!element.hasAttribute(QStringLiteral("NUMBER_BAR_MAX")))
                element.setAttribute(QStringLiteral("NUMBER_BAR_MAX"), element.attribute(QStringLiteral("NUMBER_BAR")));
            if (!element.hasAttribute(QStringLiteral("TEMPO_MAX")))
                element.setAttribute(QStringLiteral("TEMPO_MAX"), element.attribute(QStringLiteral("TEMPO")));
        }
        InsertNode(element, false);
        return;
    }

    const QString accuracy = QStringLiteral("ACCURACY");
    // The accuracy column is removed whenever it is present. Only a value of 0 or more other than
    // 2 is kept, in pendingPultapAccuracies under the level key.
    if (tag == QLatin1String("A_PULTAP") && fileVersion <= kOldSettingsVersion && element.hasAttribute(accuracy)) {
        const int value = element.intAttribute(accuracy, -1);
        if (value >= 0 && value != 2)
            pendingPultapAccuracies.insert(levelKey, value);
        element.removeAttribute(accuracy);
    } else if (fileVersion <= kIntervalColumnsVersion && tag.startsWith(QLatin1String("A_INT"))) {
        // compound and unison choose the set of interval columns. Each group is written only when
        // all of its listed columns are set, and further is a comma-separated list of other old
        // columns that are removed afterwards.
        struct Groups {
            bool compound;
            bool unison;
            QList<QPair<int, QStringList>> groups; // group and the columns that must all be set
            QString further;
        };
        static const QHash<QString, Groups> tables{
            {"A_INTCOM", {false, false, {{1, {"INT_MELODY", "INT_UP"}}, {2, {"INT_MELODY", "INT_DOWN"}}, {3, {"INT_CHORD"}}},
                          "INT_MELODY,INT_CHORD,INT_UP,INT_DOWN"}},
            {"A_INTIMI", {false, false, {{1, {"AS_MELODY_UP"}}, {2, {"AS_MELODY_DOWN"}}, {3, {"AS_CHORD"}}},
                          "AS_MELODY_UP,AS_MELODY_DOWN,AS_CHORD"}},
            {"A_INTREC", {true, true, {{1, {"INT_MELODY", "INT_UP"}}, {2, {"INT_MELODY", "INT_DOWN"}}, {3, {"INT_CHORD"}}},
                          "INT_MELODY,INT_CHORD,INT_UP,INT_DOWN"}},
            {"A_INTSIN", {false, false, {{1, {"INT_UP"}}, {2, {"INT_DOWN"}}}, "INT_UP,INT_DOWN"}}};
        // An A_INT table missing from this list passes through unchanged.
        const auto found = tables.constFind(tag);
        if (found != tables.constEnd()) {
            // These members are shared state: InsertIntervalRows and RemoveIntervalColumns read
            // them, so they must be set before either is called.
            m_intervalCompound = found->compound;
            m_intervalUnison = found->unison;
            m_intervalPrefix.clear();
            const QStringList old = intervalColumns(m_intervalCompound, m_intervalUnison, QString())
                                    + found->further.split(QLatin1Char(','), Qt::SkipEmptyParts);
            // A row with none of the old columns carries the current ones and keeps its values.
            if (hasAny(element, old)) {
                // Example: A_INTCOM with INT_MELODY, INT_UP and INT_CHORD set and INT_DOWN at 0
                // writes groups 1 and 3, but not group 2.
                for (const auto &g : found->groups) {
                    bool all = true;
                    for (const QString &column : g.second)
                        all = all && isSet(element, column);
                    if (all)
                        InsertIntervalRows(element, g.first);
                }
                // The old columns go even when no group was complete, so the row then passes
                // checkColumns.
                RemoveIntervalColumns(element, found->further);
            }
        }
    } else if (fileVersion <= kIntervalColumnsVersion && tag == QLatin1String("M_INT")) {
        // Each pass gives a column prefix, the group it writes, and the start column that must be
        // set for the group to be written.
        static const QList<std::tuple<QString, int, QString>> passes{
            {"INT_RND_ASC_", 4, "START_RANDOM"}, {"INT_RND_DESC_", 5, "START_RANDOM"}, {"INT_MAJ_ASC_", 6, "START_TONIC"},
            {"INT_MAJ_DESC_", 7, "START_TONIC"}, {"INT_MIN_ASC_", 8, "START_TONIC"},  {"INT_MIN_DESC_", 9, "START_TONIC"}};
        m_intervalCompound = true;
        m_intervalUnison = false;
        for (const auto &pass : passes) {
            m_intervalPrefix = std::get<0>(pass);
            // A pass whose prefixed columns are all absent neither writes rows nor removes
            // columns.
            if (!hasAny(element, intervalColumns(true, false, m_intervalPrefix)))
                continue;
            // When the start column is unset, no rows are written, but the prefixed columns are
            // still removed on the next line.
            if (isSet(element, std::get<2>(pass)))
                InsertIntervalRows(element, std::get<1>(pass));
            RemoveIntervalColumns(element, QString());
        }
    } else if (fileVersion <= kOldSettingsVersion
               && (tag == QLatin1String("M_CHO") || tag == QLatin1String("M_JAZCHO") || tag == QLatin1String("M_JAZCHOSYM"))) {
        // Sharp and flat columns 0 to 7 are dropped without conversion, sixteen in all.
        for (int i = 0; i <= 7; ++i) {
            element.removeAttribute(QStringLiteral("KEY_SHARP_%1").arg(i));
            element.removeAttribute(QStringLiteral("KEY_FLAT_%1").arg(i));
        }
        if (tag == QLatin1String("M_JAZCHOSYM"))
            element.removeAttribute(QStringLiteral("SHOW_KEY_SIGNATURE"));
    }

    // A second row of the same level replaces the first.
    InsertNode(element, true);

    // The children are handled only after the parent row is inserted, each under the same level
    // key.
    if (tag == QLatin1String("M_SCAHOMKEY")) {
        for (TExchangeNode &child : element.children)
            FixupChordScale(child, levelKey, QStringLiteral("M_SCAHOMKEY_L"), QStringLiteral("SCALE_NUM"));
    } else if (tag == QLatin1String("M_CHOSCAREL")) {
        for (TExchangeNode &child : element.children)
            FixupChordScale(child, levelKey, QStringLiteral("M_CHOSCAREL_RELATION"), QStringLiteral("CHORD_NUM"));
    }
}

// Writes one L_INTERVAL row for each set interval column of the row, under the given group. It
// reads the column set and prefix from the members that InsertSubLevel set.
void TXmlImport::InsertIntervalRows(TExchangeNode &element, int group)
{
    // Only rows of M_INT get the tritones split into two spellings.
    const bool intervalTable = element.name == QLatin1String("M_INT");
    TExchangeNode row;
    row.name = QStringLiteral("L_INTERVAL");
    // The source line is kept so that errors about the new row point at the row it came from.
    row.line = element.line;
    // The level number is copied as the text InsertSubLevel settled. Settling it keeps it out of
    // resolveReferences.
    row.settle(QStringLiteral("LEVEL_DEF_NUM"), element.attribute(QStringLiteral("LEVEL_DEF_NUM")));
    row.settle(QStringLiteral("GROUP_NUM"), group);
    const int count = intervalColumnCount(m_intervalCompound, m_intervalUnison);
    for (int i = 0; i < count; ++i) {
        if (!isSet(element, intervalColumnName(i, m_intervalPrefix)))
            continue;
        const int interval = int(intervalColumnInterval(i));
        // Example: an M_INT row with the tritone column set writes two rows, intAug4 and intDim5.
        // In any other table it writes a single row.
        QList<int> numbers{interval};
        // The interval table spells the tritones.
        if (intervalTable && interval == int(TIntervalNameClass::intTritone))
            numbers = {int(TIntervalNameClass::intAug4), int(TIntervalNameClass::intDim5)};
        else if (intervalTable && interval == int(TIntervalNameClass::intCompTritone))
            numbers = {int(TIntervalNameClass::intAug11), int(TIntervalNameClass::intDim12)};
        // The same row object is reused, and INTERVAL_NUM is overwritten before each plain insert.
        for (int number : qAsConst(numbers)) {
            row.settle(QStringLiteral("INTERVAL_NUM"), number);
            InsertNode(row, false);
        }
    }
}

// The prefix and flags come from the members, so this removes the same columns that
// InsertIntervalRows read.
void TXmlImport::RemoveIntervalColumns(TExchangeNode &element, const QString &furtherColumns)
{
    const int count = intervalColumnCount(m_intervalCompound, m_intervalUnison);
    for (int i = 0; i < count; ++i)
        element.removeAttribute(intervalColumnName(i, m_intervalPrefix));
    for (const QString &column : furtherColumns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        element.removeAttribute(column);
}
