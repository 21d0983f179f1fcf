// Classes and users of a transfer document, and the updates made once the whole document is read.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"

// Resolves a number read from the file into its stored key. A hit in the key map for mapColumn
// wins. An unmapped supplied number is returned unchanged, and if it is positive its referrer is
// recorded under the table it points to. For example, user 5 referenced from G_CLASS.USER_NUM is
// recorded under "G_USER.USER_NUM" with "G_CLASS.USER_NUM" and 5 comes back. Anything else is
// reported as missing and yields 0, which callers treat as "skip".
int TXmlImport::mapPending(int number, const QString &mapColumn, const QString &tag, const QString &column)
{
    const QHash<int, int> &map = keyMap(mapColumn);
    const auto found = map.constFind(number);
    if (found != map.constEnd())
        return *found;
    if (isSuppliedNumber(number)) {
        if (number > 0) {
            // Only USER_NUM and CLASS_NUM are told apart; every other mapColumn is filed under
            // G_SYLLABUS.
            const QString table = mapColumn == QLatin1String("USER_NUM")    ? QStringLiteral("G_USER")
                                  : mapColumn == QLatin1String("CLASS_NUM") ? QStringLiteral("G_CLASS")
                                                                            : QStringLiteral("G_SYLLABUS");
            m_suppliedReferences[table + QLatin1Char('.') + mapColumn].insert(number, tag + QLatin1Char('.') + column);
        }
        return number;
    }
    noteMissing(tr("FixupReference: Old key for node '%1' field '%2' value %3 not found").arg(tag, column).arg(number));
    return 0;
}

// Dispatches each child of the classes node to its reader in document order. Any other node name
// aborts the whole import with an EXmlError.
void TXmlImport::ImportClasses(TExchangeNode &element)
{
    ShowMessage(tr("Importing classes"));
    const int count = element.childCount();
    for (int i = 0; i < count; ++i) {
        TExchangeNode &child = element.children[size_t(i)];
        // Non-element children get an empty name, so they reach the final else and throw.
        const QString name = child.isElement ? child.name : QString();
        if (name == QLatin1String("G_CLASS"))
            InputClass(child);
        else if (name == QLatin1String("G_CLASS_SYLLABUS"))
            InputClassSyllabus(child);
        else
            throw EXmlError(tr("Unknown classes node '%1'").arg(name));
    }
}

// Reads one G_CLASS row. Its syllabus and owning user are read and then removed before the row is
// stored, so the row goes in without them. They are kept in pendingClassSyllabi and
// pendingClassUsers and written by the later update passes, once those keys can be resolved.
void TXmlImport::InputClass(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("Class node '%1' has unexpected sub-nodes").arg(element.attribute(QStringLiteral("CLASS_NAME"))));
    const QString keyColumn = QStringLiteral("CLASS_NUM");
    const int syllabus = element.intAttribute(QStringLiteral("SYLLABUS_NUM"));
    const int user = element.intAttribute(QStringLiteral("USER_NUM"));
    element.removeAttribute(QStringLiteral("SYLLABUS_NUM"));
    element.removeAttribute(QStringLiteral("USER_NUM"));
    const int found = FindName(element, keyColumn, QStringLiteral("CLASS_NAME"));
    int target = found;
    // A class found by name reuses the stored row. Any match other than id 1 aborts the import.
    if (found > 0) {
        RemapKey(element, keyColumn, keyColumn, found);
        // Only the standard class takes another class's row.
        if (found != 1)
            throw EXmlError(tr("Class '%1' has unexpected standard id %2").arg(element.attribute(QStringLiteral("CLASS_NAME"))).arg(found));
        // Files older than kDrillOptionsVersion get USE_SOLFEGE forced to "0" on the standard
        // class.
        if (fileVersion < exchange::kDrillOptionsVersion)
            element.setAttribute(QStringLiteral("USE_SOLFEGE"), QStringLiteral("0"));
        InsertNode(element, true);
    } else {
        // target now holds the stored class number, so the pending maps are keyed in stored
        // numbering. This is why UpdateClassUser and UpdateClassSyllabus bind it.key() without
        // mapping it.
        target = AssignNewKey(element, keyColumn, keyColumn, QStringLiteral("G_CLASS"));
        InsertNode(element, false);
    }
    // Zero or negative references leave no pending entry, so the column keeps whatever InsertNode
    // stored.
    if (syllabus > 0)
        pendingClassSyllabi.insert(target, syllabus);
    if (user > 0)
        pendingClassUsers.insert(target, user);
}

// Reads one class–syllabus link. Both numbers are kept exactly as they appear in the file and are
// only mapped in UpdateClassSyllabus.
void TXmlImport::InputClassSyllabus(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("Class node '%1' has unexpected sub-nodes").arg(element.attribute(QStringLiteral("CLASS_NUM"))));
    const int classNum = element.intAttribute(QStringLiteral("CLASS_NUM"));
    const int syllabus = element.intAttribute(QStringLiteral("SYLLABUS_NUM"));
    // The link row may carry only its two key columns; any other attribute aborts the import.
    for (const auto &a : qAsConst(element.attributes))
        if (a.first != QLatin1String("CLASS_NUM") && a.first != QLatin1String("SYLLABUS_NUM"))
            throw EXmlError(tr("Unknown column '%1' of table '%2'").arg(a.first, element.name));
    // A class may have several syllabi: every link is kept.
    if (classNum > 0 && syllabus > 0)
        pendingClassSyllabusLinks.append({classNum, syllabus});
}

// Dispatches user nodes in document order. G_USER_APP and G_USER_INSTRUMENT_KEY_RANGE share one
// reader.
void TXmlImport::ImportUsers(TExchangeNode &element)
{
    ShowMessage(tr("Importing users"));
    const int count = element.childCount();
    for (int i = 0; i < count; ++i) {
        TExchangeNode &child = element.children[size_t(i)];
        const QString name = child.isElement ? child.name : QString();
        if (name == QLatin1String("G_USER"))
            InputUser(child);
        else if (name == QLatin1String("G_USER_CLASS"))
            InputUserClass(child);
        else if (name == QLatin1String("G_USER_APP") || name == QLatin1String("G_USER_INSTRUMENT_KEY_RANGE"))
            InputUserRow(child);
        else
            throw EXmlError(tr("Unknown users node '%1'").arg(name));
    }
    // Runs after every user row has been read, so mapPending can resolve the user numbers recorded
    // by InputClass.
    UpdateClassUser();
}

// Reads one G_USER row. A login already stored is matched instead of inserted. Its key is remapped
// to the stored user and added to m_matchedUsers, which makes InputUserRow drop that user's rows.
void TXmlImport::InputUser(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("User node '%1' has unexpected sub-nodes").arg(element.attribute(QStringLiteral("LOGIN_NAME"))));
    const QString keyColumn = QStringLiteral("USER_NUM");
    const int found = FindName(element, keyColumn, QStringLiteral("LOGIN_NAME"));
    if (found > 0) {
        // The stored user stays as it is; the row is checked all the same.
        checkColumns(element, false);
        RemapKey(element, keyColumn, keyColumn, found);
        m_matchedUsers.insert(found);
        return;
    }
    AssignNewKey(element, keyColumn, keyColumn, QStringLiteral("G_USER"));
    // Picks how CLASS_NUM is handled. A number that is not supplied goes through FixupReference. A
    // supplied number other than 1 is replaced by 1; for example, supplied class 3 becomes 1. A
    // supplied 1 also goes through FixupReference.
    const int classNum = element.intAttribute(QStringLiteral("CLASS_NUM"));
    if (!isSuppliedNumber(classNum))
        FixupReference(element, QStringLiteral("CLASS_NUM"), QStringLiteral("CLASS_NUM"), true);
    else if (classNum != 1)
        element.settle(QStringLiteral("CLASS_NUM"), 1);
    else
        FixupReference(element, QStringLiteral("CLASS_NUM"), QStringLiteral("CLASS_NUM"), true);
    // DRILL_OPTIONS_NUM is only remapped for files at or after kDrillOptionsVersion.
    if (fileVersion >= exchange::kDrillOptionsVersion)
        FixupReference(element, QStringLiteral("DRILL_OPTIONS_NUM"), QStringLiteral("DRILL_OPTIONS_NUM"), true);
    InsertNode(element, false);
}

// Both FixupReference calls write into user and classNum, which feed the error text and the
// duplicate-link check. The references are fixed up before the sub-node check runs.
void TXmlImport::InputUserClass(TExchangeNode &element)
{
    int user = 0;
    int classNum = 0;
    FixupReference(element, QStringLiteral("USER_NUM"), QStringLiteral("USER_NUM"), true, &user);
    FixupReference(element, QStringLiteral("CLASS_NUM"), QStringLiteral("CLASS_NUM"), true, &classNum);
    if (element.hasChildNodes())
        throw EXmlError(tr("UserClass node %1,%2 has unexpected sub-nodes").arg(user).arg(classNum));
    // A matched user may be in the class already.
    if (linkExists(QStringLiteral("G_USER_CLASS"), QStringLiteral("USER_NUM"), user, QStringLiteral("CLASS_NUM"), classNum))
        return;
    InsertNode(element, false);
}

// Stores one per-user row unless its user was matched by login.
void TXmlImport::InputUserRow(TExchangeNode &element)
{
    if (element.hasChildNodes())
        throw EXmlError(tr("User node '%1' has unexpected sub-nodes").arg(element.name));
    int user = 0;
    // user, as written by FixupReference, is the value tested against m_matchedUsers.
    FixupReference(element, QStringLiteral("USER_NUM"), QStringLiteral("USER_NUM"), true, &user);
    // A user matched by name keeps its own editions and instrument.
    if (m_matchedUsers.contains(user))
        return;
    InsertNode(element, false);
}

// Writes each class's owner once all users are known. Each key is already a stored class number,
// and each value is a file user number that mapPending resolves.
void TXmlImport::UpdateClassUser()
{
    if (pendingClassUsers.isEmpty())
        return;
    ShowMessage(tr("Updating class-user"));
    for (auto it = pendingClassUsers.cbegin(); it != pendingClassUsers.cend(); ++it) {
        const int user = mapPending(it.value(), QStringLiteral("USER_NUM"), QStringLiteral("G_CLASS"), QStringLiteral("USER_NUM"));
        // In the check pass mapPending still runs, so unresolved users are reported, but nothing
        // is written. A result of 0 or less skips that class.
        if (user <= 0 || m_pass == Pass::Check)
            continue;
        if (!query.prepare(taskResult, QStringLiteral("update G_CLASS set USER_NUM = :USER_NUM where CLASS_NUM = :CLASS_NUM")))
            throw EXmlError(tr("Unable to prepare class user update"), taskResult);
        query.bindInt(QStringLiteral(":CLASS_NUM"), it.key());
        query.bindInt(QStringLiteral(":USER_NUM"), user);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute class user update"), taskResult);
    }
}

// Applies two kinds of syllabus reference. Links from G_CLASS_SYLLABUS rows have both ends mapped
// and are inserted through insertLink. A class row's own SYLLABUS_NUM has only the syllabus
// mapped, because the class key is already stored numbering.
void TXmlImport::UpdateClassSyllabus()
{
    if (pendingClassSyllabusLinks.isEmpty() && pendingClassSyllabi.isEmpty())
        return;
    ShowMessage(tr("Updating class-syllabus"));
    for (const auto &link : qAsConst(pendingClassSyllabusLinks)) {
        const int classNum = mapPending(link.first, QStringLiteral("CLASS_NUM"), QStringLiteral("G_CLASS_SYLLABUS"), QStringLiteral("CLASS_NUM"));
        const int syllabus =
            mapPending(link.second, QStringLiteral("SYLLABUS_NUM"), QStringLiteral("G_CLASS_SYLLABUS"), QStringLiteral("SYLLABUS_NUM"));
        // A link is inserted only when both ends resolve to a positive number.
        if (classNum > 0 && syllabus > 0)
            insertLink(QStringLiteral("G_CLASS_SYLLABUS"), QStringLiteral("CLASS_NUM"), classNum, QStringLiteral("SYLLABUS_NUM"), syllabus,
                       tr("Unable to execute class syllabus insert"));
    }
    for (auto it = pendingClassSyllabi.cbegin(); it != pendingClassSyllabi.cend(); ++it) {
        const int syllabus = mapPending(it.value(), QStringLiteral("SYLLABUS_NUM"), QStringLiteral("G_CLASS"), QStringLiteral("SYLLABUS_NUM"));
        // Same rule as the class-user pass: the mapping runs in every pass, but the update is
        // issued only outside the check pass and only for a positive syllabus.
        if (syllabus <= 0 || m_pass == Pass::Check)
            continue;
        if (!query.prepare(taskResult, QStringLiteral("update G_CLASS set SYLLABUS_NUM = :SYLLABUS_NUM where CLASS_NUM = :CLASS_NUM")))
            throw EXmlError(tr("Unable to prepare class syllabus update"), taskResult);
        query.bindInt(QStringLiteral(":CLASS_NUM"), it.key());
        query.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabus);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute class syllabus update"), taskResult);
    }
}

// Writes each pending accuracy into L_RHYTHM_TIME, keyed by LEVEL_DEF_NUM. Both numbers are bound
// as stored, without any key mapping.
void TXmlImport::UpdatePultapAccuracy()
{
    if (pendingPultapAccuracies.isEmpty())
        return;
    ShowMessage(tr("Updating pulse tapping accuracy"));
    // The check pass stops after the progress message, so no rows are touched.
    if (m_pass == Pass::Check)
        return;
    for (auto it = pendingPultapAccuracies.cbegin(); it != pendingPultapAccuracies.cend(); ++it) {
        if (!query.prepare(taskResult, QStringLiteral("update L_RHYTHM_TIME set ACCURACY = :ACCURACY where LEVEL_DEF_NUM = :LEVEL_DEF_NUM")))
            throw EXmlError(tr("Unable to prepare pulse tapping accuracy update"), taskResult);
        query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), it.key());
        query.bindInt(QStringLiteral(":ACCURACY"), it.value());
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute pulse tapping accuracy update"), taskResult);
    }
}

// Inserts one L_RHYTHM_FRAGMENT row per distinct level, time-signature and rhythm combination. The
// check pass writes nothing.
void TXmlImport::UpdateTuplets()
{
    if (pendingTuplets.isEmpty())
        return;
    ShowMessage(tr("Updating tuplets"));
    if (m_pass == Pass::Check)
        return;
    // written only removes duplicates within this call. For example, two pending entries 4, 2, 9
    // both give the key "4/2/9", and the second is skipped. Rows already stored in the table are
    // not consulted.
    QSet<QString> written;
    for (const TPendingTuplet &tuplet : qAsConst(pendingTuplets)) {
        // Two flags can name one fragment (a triplet quaver is 165 or 67): the row goes in once.
        const QString key = QStringLiteral("%1/%2/%3").arg(tuplet.levelDefNum).arg(tuplet.timeSigNum).arg(tuplet.rhythmNum);
        if (written.contains(key))
            continue;
        written.insert(key);
        if (!query.prepare(taskResult, QStringLiteral("insert into L_RHYTHM_FRAGMENT(LEVEL_DEF_NUM, TIME_SIG_NUM, RHYTHM_NUM) "
                                                      "values (:LEVEL_DEF_NUM, :TIME_SIG_NUM, :RHYTHM_NUM)")))
            throw EXmlError(tr("Unable to prepare tuplet insert"), taskResult);
        query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), tuplet.levelDefNum);
        query.bindInt(QStringLiteral(":TIME_SIG_NUM"), tuplet.timeSigNum);
        query.bindInt(QStringLiteral(":RHYTHM_NUM"), tuplet.rhythmNum);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute tuplet insert"), taskResult);
    }
}
