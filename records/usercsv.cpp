/*
 * Imports students from a CSV file in two passes, and exports students in the same columns so that
 * the file can be imported again. readFile loads the file into `lines` under a size cap and a line
 * cap. checkHeader maps each header field to a column number in `columns`, which checkLines,
 * unknownClasses and importUsers all read. checkLines checks every line against the users on file
 * and sorts the good lines into new users and updates. findRefusals stops at that point;
 * importUsers goes on only when no line is refused, writes everything in one transaction and
 * hashes the new passwords on worker threads meanwhile. The export puts an apostrophe before
 * formula-like cells and keptValue takes it off again.
 */
#include "records/usercsv.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "database/database.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"
#include "records/schoolclass.h"
#include "records/user.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QAtomicInt>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace usercsvimpl {

// The position of each name is its Column value, so this order must follow the enum. columnName
// and columnOfHeader both index it.
const char *const kColumnNames[TUserImport::ColumnCount] = {"LOGIN_NAME", "PASSWORD", "CLASS", "FIRST_NAME", "LAST_NAME",
                                                            "EMAIL", "VOICE", "TONVALE", "THEORANT", "EXTERNAL_ID"};

// Headers the export wrote before it wrote the import's own names: its files still import.
struct OldHeader
{
    const char *name;
    int column;
};
// These are tried only after every current name has failed to match. For example, a header
// "class_name" is upper-cased to CLASS_NAME and maps to ClassName.
const OldHeader kOldHeaders[] = {{"CLASS_NAME", TUserImport::ClassName}, {"VOICE_NAME", TUserImport::Voice}};

// One checked line of the file, ready to become a user or to update one.
struct ImportLine
{
    int lineNumber = 0;
    // Indexed by Column, not by position in the file. A column the header names twice is written
    // twice here, and the later field stays.
    QString fields[TUserImport::ColumnCount];
    // Tells a column the header lacks from a field left empty. updateStudent needs both this and
    // the field to change a stored value.
    bool hasField[TUserImport::ColumnCount] = {};
    // Filled only for new users, by the hashing workers in importUsers, and only on a local
    // connection.
    QString passwordHash;
    int existing = 0;  // the student on file the line updates; 0 for a new user
};

// What the first pass of an import found: the refused lines, and the others as they will create or
// update users.
struct CheckedLines
{
    // In file order. One line can add several refusals when more than one of its fields is too
    // long.
    QVector<TUserImport::TRefusal> refusals;
    QVector<ImportLine> newUsers;
    QVector<ImportLine> updates;
    QStringList unknownClassTexts;
    // Counts the lines passed over: repeated login names and users on file who are not students.
    int ignoredLines = 0;
};

// The voice type a VOICE text names: the shown (translated) names, the stored English names and the
// numbers 0 to 3 all do, so a file reads the same under every interface language; -1 for none.
int voiceOfText(const TIntTextList &voiceNames, const QString &voice)
{
    // Shown names are tried before the English names and the digits, so a shown name that matches
    // wins. When none matches, "tenor" gives 1 and "2" gives 2, whatever the interface language.
    const int shown = valueOfText(voiceNames, voice, -1);
    if (shown >= 0)
        return shown;
    static const char *const english[] = {"BASS", "TENOR", "ALTO", "SOPRANO"};
    for (int v = 0; v < 4; ++v)
        if (voice.compare(QLatin1String(english[v]), Qt::CaseInsensitive) == 0 || voice == QString::number(v))
            return v;
    return -1;
}

// The field as the import keeps it: trimmed, the export's formula guard taken off, upper-cased but for
// the password, the class and the two program columns.
QString keptValue(int column, const QString &field)
{
    // The password is only trimmed. An apostrophe at its start is kept as part of the password.
    // Other fields lose the export's apostrophe: " '=x " becomes "=X", but "'anna" stays "'ANNA",
    // because "anna" never needed one.
    const QString trimmed = column == TUserImport::Password ? field.trimmed() : spreadsheetCellText(field.trimmed());
    // The class text keeps its case and is matched through indexOfText. The two program columns
    // are left as written for textToBool.
    const bool upperCased = column != TUserImport::Password && column != TUserImport::ClassName
                            && column != TUserImport::Tonvale && column != TUserImport::Theorant;
    return upperCased ? trimmed.toUpper() : trimmed;
}

// The editions a user may run, ascending.
QList<int> editionList(bool tonvale, bool theorant)
{
    // Tonvale maps to edition 1 and theorant to edition 2. Both give [1, 2]; neither gives an
    // empty list, which means no edition.
    QList<int> editions;
    if (tonvale)
        editions.append(1);
    if (theorant)
        editions.append(2);
    return editions;
}

} // namespace usercsvimpl

using usercsvimpl::ImportLine;

QString TUserImport::columnName(int column)
{
    // A column of -1, which checkHeader stores for an unknown header, is named "?" by columnNames.
    if (column < 0 || column >= ColumnCount)
        return QStringLiteral("?");
    return QLatin1String(usercsvimpl::kColumnNames[column]);
}

QStringList TUserImport::columnNames() const
{
    QStringList names;
    for (int column : columns)
        names.append(columnName(column));
    return names;
}

bool TUserImport::isCloudOnlyColumn(int column)
{
    return column == Email || column == Tonvale || column == Theorant;
}

int TUserImport::columnOfHeader(const QString &header)
{
    // The header is upper-cased but not trimmed here, so matching is case-blind but depends on the
    // exact text around the name.
    const QString upper = header.toUpper();
    for (int i = 0; i < ColumnCount; ++i)
        if (upper == QLatin1String(usercsvimpl::kColumnNames[i]))
            return i;
    for (const usercsvimpl::OldHeader &old : usercsvimpl::kOldHeaders)
        if (upper == QLatin1String(old.name))
            return old.column;
    return -1;
}

bool TUserImport::readFile(TTaskResult &result, const QString &fileName)
{
    // Cleared first, so that no lines of an earlier file remain when this read fails.
    lines.clear();
    // Measured before it is read: the whole file is held in memory as lines.
    const QFileInfo info(fileName);
    // A file that does not exist passes this test, and readUtf8File reports the problem instead.
    // MaxFileBytes / (1024 * 1024) gives the 10 shown in the message.
    if (info.exists() && info.size() > MaxFileBytes)
        return result.set(tr("The file is larger than %1 MiB, the most a user file may hold.").arg(MaxFileBytes / (1024 * 1024)),
                          TTaskResult::etGeneralError, fileName);
    // A bad line is reported by its number and byte position only: the file holds passwords.
    const QString problem = readUtf8File(fileName, lines, true, false);
    if (!problem.isEmpty())
        return result.set(problem, TTaskResult::etGeneralError, fileName);
    if (lines.isEmpty())
        return result.set(tr("The file is empty"), TTaskResult::etGeneralError, fileName);
    if (lines.size() > MaxLines) {
        // Dropped, so that nothing of an over-long file can be checked or imported afterwards.
        lines.clear();
        return result.set(tr("The file holds more than %1 lines, the most a user file may hold.").arg(MaxLines),
                          TTaskResult::etGeneralError, fileName);
    }
    return true;
}

QString TUserImport::quotingProblem(int lineNumber, const TCsvLineProblem &problem)
{
    return tr("Line %1, column %2:  %3").arg(lineNumber).arg(problem.column).arg(problem.message);
}

QString TUserImport::checkHeader()
{
    // Cleared first, so that an empty or badly quoted header leaves `columns` empty and
    // unknownClasses returns nothing.
    columns.clear();
    if (lines.isEmpty())
        return tr("File is empty.");
    QStringList fields;
    TCsvLineProblem quoting;
    if (!splitCsvLine(lines.first(), fields, quoting))
        return quotingProblem(1, quoting);
    QString problem;
    // Every field is appended, known or not, so that `columns` keeps the file's positions. Only
    // the first unknown header is reported.
    for (const QString &field : qAsConst(fields)) {
        const int column = columnOfHeader(field);
        columns.append(column);
        if (column < 0 && problem.isEmpty())
            problem = tr("Unknown column header '%1'.").arg(field);
    }
    // LOGIN_NAME is demanded only once every header is known, so at most one problem is returned.
    if (problem.isEmpty() && !columns.contains(LoginName))
        problem = tr("You must include the column header %1.").arg(columnName(LoginName));
    return problem;
}

QStringList TUserImport::unknownClasses() const
{
    QStringList unknown;
    // A column named twice is read twice: the later field wins.
    const int position = columns.lastIndexOf(ClassName);
    if (position < 0 || !columns.contains(LoginName))
        return unknown;
    for (int index = 1; index < lines.size(); ++index) {
        // Lines with the wrong number of fields are skipped without a word. Lines that checkLines
        // would refuse for other reasons still count here, so their classes can appear in the
        // list.
        const QStringList fields = splitCsvLine(lines.at(index));
        if (fields.size() != columns.size())
            continue;
        const QString text = usercsvimpl::keptValue(ClassName, fields.at(position));
        // Duplicates are dropped without regard to case, keeping the spelling met first.
        if (!text.isEmpty() && indexOfText(classNames, text) < 0 && !unknown.contains(text, Qt::CaseInsensitive))
            unknown.append(text);
    }
    return unknown;
}

QString TUserImport::summary() const
{
    QString text = tr("Users Inserted: %1\nStudents on file updated: %2\n\nUsers ignored due to duplicate user names: %3")
                       .arg(inserted)
                       .arg(updated)
                       .arg(ignored);
    if (!classesNotFound.isEmpty())
        text += QStringLiteral("\n\n")
                + tr("These classes were not found: %1.\nNew students of those lines went into %2; students "
                     "already on file kept their class.")
                      .arg(classesNotFound.join(QStringLiteral(", ")), textOfValue(classNames, defaultClass));
    return text;
}

bool TUserImport::findRefusals(TTaskResult &result, const QSqlDatabase &connection)
{
    // Cleared first, so that an unusable header leaves no refusals and returns true; the caller
    // learns the reason from checkHeader.
    refusals.clear();
    if (!checkHeader().isEmpty())
        return true;
    usercsvimpl::CheckedLines checked;
    if (!checkLines(result, connection, checked))
        return false;
    refusals = checked.refusals;
    return true;
}

bool TUserImport::checkLines(TTaskResult &result, const QSqlDatabase &connection, usercsvimpl::CheckedLines &checked)
{
    // Rebuilt on each call from the database's column sizes. A maximum of 0 means no limit, which
    // is the case for VOICE and the two program columns.
    maximumLengths = QVector<int>(ColumnCount, 0);
    maximumLengths[LoginName] = TUser::maxLoginNameLength(connection);
    maximumLengths[Password] = TUser::maxPasswordLength();
    maximumLengths[ClassName] = TClass::maxNameLength(connection);
    maximumLengths[FirstName] = TUser::maxFirstNameLength(connection);
    maximumLengths[LastName] = TUser::maxLastNameLength(connection);
    maximumLengths[Email] = TUser::maxEmailLength(connection);
    maximumLengths[ExternalId] = TUser::maxExternalIdLength(connection);
    // Checked again here, so that `columns` matches the current `lines` even when checkHeader was
    // last run on another file.
    const QString headerProblem = checkHeader();
    if (!headerProblem.isEmpty())
        return result.set(headerProblem, TTaskResult::etGeneralError);

    const TPasswordRules rules = recordsettings::passwordRules();

    // The users on file by login name, compared without regard to case: number and access level.
    QHash<QString, QPair<int, int>> onFile;
    {
        // Every user is read in one query, keyed by loginNameKey, with the pair (USER_NUM,
        // USER_ACCESS).
        TSqlQuery query(connection);
        if (!query.execSql(result, QStringLiteral("select USER_NUM, LOGIN_NAME, USER_ACCESS from G_USER")))
            return false;
        while (query.next())
            onFile.insert(loginNameKey(query.valueStringAt(1)), qMakePair(query.valueIntAt(0), query.valueIntAt(2)));
    }

    QSet<QString> named;  // the login names of earlier lines
    auto refuse = [&checked](int lineNumber, const QString &text, bool needsPassword = false) {
        checked.refusals.append(TRefusal{lineNumber, text, needsPassword});
    };
    for (int index = 1; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        const QString &line = lines.at(index);
        // Blank lines are neither refused nor counted as ignored.
        if (line.trimmed().isEmpty())
            continue;
        // Split as it stands, so that a reported column is the one in the file.
        QStringList fields;
        TCsvLineProblem quoting;
        if (!splitCsvLine(line, fields, quoting)) {
            refuse(lineNumber, quotingProblem(lineNumber, quoting));
            continue;
        }
        if (fields.size() != columns.size()) {
            refuse(lineNumber, tr("Line %1:  Expected %2 columns, found %3.").arg(lineNumber).arg(columns.size()).arg(fields.size()));
            continue;
        }
        ImportLine entry;
        entry.lineNumber = lineNumber;
        bool lineOk = true;
        for (int f = 0; f < fields.size(); ++f) {
            const int column = columns.at(f);
            if (column < 0)
                continue;
            const QString value = usercsvimpl::keptValue(column, fields.at(f));
            entry.fields[column] = value;
            entry.hasField[column] = true;
            // The stored (upper-cased) value is what must fit its column.
            const int maximum = maximumLengths.at(column);
            // A password that is too long is reported without its text, so the message never shows
            // a password. Every other field that is too long is quoted.
            if (maximum > 0 && value.size() > maximum) {
                lineOk = false;
                if (column == Password)
                    refuse(lineNumber, tr("Line %1:  %2 length %3 is longer than the maximum allowed %4.")
                                           .arg(lineNumber).arg(columnName(column)).arg(value.size()).arg(maximum));
                else
                    refuse(lineNumber, tr("Line %1:  %2 \"%5\" length %3 is longer than the maximum allowed %4.")
                                           .arg(lineNumber).arg(columnName(column)).arg(value.size()).arg(maximum)
                                           .arg(fields.at(f).trimmed()));
            }
        }
        if (!lineOk)
            continue;
        const QString login = entry.fields[LoginName];
        const QString password = entry.fields[Password];
        if (login.isEmpty()) {
            refuse(lineNumber, tr("Line %1:  %2 or %3 value is empty.").arg(lineNumber).arg(columnName(LoginName), columnName(Password)));
            continue;
        }
        // A password is checked wherever one is given, also on a line that will not use it.
        if (!password.isEmpty()) {
            const QString weakness = TUser::passwordProblems(password, rules);
            if (!weakness.isEmpty()) {
                refuse(lineNumber, tr("Line %1:  the password for %2 is not strong enough: %3")
                                       .arg(lineNumber).arg(login, weakness.trimmed()));
                continue;
            }
        }
        // A name is claimed only by a line that got this far. When a line is refused, a later line
        // with the same name is checked on its own and can still be imported.
        const QString key = loginNameKey(login);
        if (named.contains(key)) {
            ++checked.ignoredLines;
            continue;
        }
        named.insert(key);
        const auto found = onFile.constFind(key);
        // Only students are written by a file: the names of teachers and administrators are passed over.
        if (found != onFile.constEnd() && found->second != 0) {
            ++checked.ignoredLines;
            continue;
        }
        // A student on file may come without a password, because an update never touches the
        // password.
        if (found == onFile.constEnd() && password.isEmpty()) {
            refuse(lineNumber, tr("Line %1:  %2 is a new user and needs a %3 value.").arg(lineNumber).arg(login, columnName(Password)),
                   true);
            continue;
        }
        // Unknown classes are collected only from lines that will be written.
        const QString classText = entry.fields[ClassName];
        if (!classText.isEmpty() && indexOfText(classNames, classText) < 0
            && !checked.unknownClassTexts.contains(classText, Qt::CaseInsensitive))
            checked.unknownClassTexts << classText;
        if (found != onFile.constEnd()) {
            // Keeps USER_NUM, so that importUsers can find the loaded student with students.find.
            entry.existing = found->first;
            checked.updates.append(entry);
        } else {
            checked.newUsers.append(entry);
        }
    }
    return true;
}

bool TUserImport::importUsers(TTaskResult &result, const QSqlDatabase &connection)
{
    // Reset at the start but set only after the commit, so an import that fails reports zeros.
    ignored = 0;
    inserted = 0;
    updated = 0;
    classesNotFound.clear();
    usercsvimpl::CheckedLines checked;
    if (!checkLines(result, connection, checked))
        return false;
    // A single refusal stops the whole import before anything is written. Every message is
    // returned, one per line.
    if (!checked.refusals.isEmpty()) {
        QStringList problems;
        for (const TRefusal &refusal : qAsConst(checked.refusals))
            problems << refusal.text;
        return result.set(problems.join(QLatin1Char('\n')), TTaskResult::etGeneralError);
    }
    QVector<ImportLine> &newUsers = checked.newUsers;
    const QVector<ImportLine> &updates = checked.updates;
    int ignoredLines = checked.ignoredLines;
    // When a program column is present, its field is read even when empty. When it is absent, the
    // default for that program applies.
    const bool tonvaleColumn = columns.contains(Tonvale);
    const bool theorantColumn = columns.contains(Theorant);
    const TIntTextList voiceNames = TUser::voiceTypeList(true);

    // Hashing is the slow part of creating a user: it runs on the other cores while this thread writes
    // the rows, and the passwords follow once every hash is made.
    const bool cloud = TDatabase::isCloudConnection(connection);
    // Every worker takes the next line still to hash; this thread joins in once the rows are written.
    QAtomicInt nextToHash(0);
    // Set only by HashingWait, so that workers stop early when the import returns before the
    // passwords are stored.
    QAtomicInt stopHashing(0);
    // Workers write into this buffer through the pointer, so newUsers must not be resized or
    // copied while they run.
    ImportLine *const hashed = newUsers.data();  // detached once here, before any worker starts
    const int hashCount = newUsers.size();
    auto hashLines = [hashed, hashCount, &nextToHash, &stopHashing]() {
        const TUserPassword::Local verifier;
        // fetchAndAddRelaxed gives each index to one caller only, so each line is hashed once,
        // whichever thread takes it.
        for (int i = nextToHash.fetchAndAddRelaxed(1); i < hashCount && !stopHashing.loadRelaxed();
             i = nextToHash.fetchAndAddRelaxed(1))
            hashed[i].passwordHash = verifier.encode(hashed[i].fields[Password]);
    };
    QList<QFuture<void>> hashing;
    if (!cloud)
        for (int t = 0; t < qMax(1, QThread::idealThreadCount()); ++t)
            hashing.append(QtConcurrent::run(hashLines));
    // Its destructor runs on every return path, sets the stop flag and waits for the workers.
    // Because it is declared after `checked`, it is destroyed first, and no worker writes into
    // newUsers after that memory is gone.
    struct HashingWait {
        QList<QFuture<void>> &futures;
        QAtomicInt &stop;
        ~HashingWait()
        {
            stop.storeRelaxed(1);
            for (QFuture<void> &f : futures)
                f.waitForFinished();
        }
    } hashingWait{hashing, stopHashing};

    // The students the file updates, as they are on file.
    TUserList students;
    if (!updates.isEmpty()
        && !students.load(result, connection, 0, false, TUser::Rows | TUser::Editions | TUser::Classes))
        return false;

    // Second pass: create and update the users, all or none.
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    TSqlQuery keyQuery(connection);
    TSqlQuery editionQuery(connection);
    TSqlQuery classQuery(connection);
    // Each execution of keyQuery yields the new user's number as its first value, which must be
    // positive.
    if (!keyQuery.prepare(result, QStringLiteral("SELECT * FROM ID_G_USER"))
        || !editionQuery.prepare(result, QStringLiteral("insert into G_USER_APP(USER_NUM, APP_NUM) values (:v1, :v2)"))
        || !classQuery.prepare(result, QStringLiteral("insert into G_USER_CLASS(USER_NUM, CLASS_NUM) values (:v1, :v2)")))
        return false;
    // Kept parallel to newUsers by index, so that the password pass can find each row it updates.
    QVector<int> numbers;
    numbers.reserve(newUsers.size());
    // One TUser is reused for every line, so each field and flag that save reads is set again on
    // each pass.
    TUser user;
    for (const ImportLine &entry : qAsConst(newUsers)) {
        user.loginName = entry.fields[LoginName];
        user.firstName = entry.fields[FirstName];
        user.lastName = entry.fields[LastName];
        user.email = entry.fields[Email];
        user.externalId = entry.fields[ExternalId];
        // An empty or unknown CLASS puts the new student in defaultClass. For example, an unknown
        // "7B" gives defaultClass, and "7B" is listed in classesNotFound.
        int classNumber = defaultClass;
        if (!entry.fields[ClassName].isEmpty()) {
            const int position = indexOfText(classNames, entry.fields[ClassName]);
            if (position >= 0)
                classNumber = classNames.at(position).value;
        }
        user.classNum = classNumber;
        user.classes = {classNumber};
        // An empty or unrecognised VOICE gives 3, the value voiceOfText returns for SOPRANO.
        user.voiceType = 3;
        if (!entry.fields[Voice].isEmpty()) {
            const int voice = usercsvimpl::voiceOfText(voiceNames, entry.fields[Voice]);
            user.voiceType = voice < 0 ? 3 : voice;
        }
        user.mustChangePassword = mustChangePassword;
        user.useInstrumentForDrills = useInstrumentForDrills;
        const bool tonvale = tonvaleColumn ? textToBool(entry.fields[Tonvale]) : tonvaleDefault;
        const bool theorant = theorantColumn ? textToBool(entry.fields[Theorant]) : theorantDefault;
        user.editions = usercsvimpl::editionList(tonvale, theorant);
        // A new user has no link rows yet: they are inserted here with statements prepared once.
        user.editionsChanged = false;
        user.classesChanged = false;
        // On the local database the password is stored below, from the hash made meanwhile.
        user.newPassword = cloud ? entry.fields[Password] : QString();
        user.newPasswordHash.clear();
        if (!keyQuery.exec(result) || !keyQuery.next() || keyQuery.valueIntAt(0) <= 0) {
            // A query error already recorded in result is kept; only a missing or non-positive key
            // gets this generic message.
            if (result.isOk())
                result.setSqlError(QStringLiteral("getTableKey: Next failed."), QString());
            return false;
        }
        user.userNum = keyQuery.valueIntAt(0);
        user.newRecord = true;
        user.modified = false;
        user.deleted = false;
        bool ok = user.save(result, query);
        for (int edition : qAsConst(user.editions)) {
            if (!ok)
                break;
            editionQuery.bindInt(QStringLiteral(":v1"), user.userNum);
            editionQuery.bindInt(QStringLiteral(":v2"), edition);
            ok = editionQuery.exec(result);
        }
        if (ok) {
            classQuery.bindInt(QStringLiteral(":v1"), user.userNum);
            classQuery.bindInt(QStringLiteral(":v2"), classNumber);
            ok = classQuery.exec(result);
        }
        if (!ok) {
            result.prependMessage(tr("Line %1:  the user %2 could not be created.").arg(entry.lineNumber).arg(user.loginName));
            return false;
        }
        numbers.append(user.userNum);
    }
    int updatedStudents = 0;
    // A student missing from the loaded list is counted as ignored instead of failing the import.
    for (const ImportLine &entry : qAsConst(updates)) {
        TUser *student = students.find(entry.existing);
        if (!student) {
            ++ignoredLines;
            continue;
        }
        // save runs only when updateStudent reports a change. updatedStudents counts every student
        // found, whether changed or not.
        if (updateStudent(*student, entry.fields, entry.hasField, voiceNames) && !student->save(result, query)) {
            result.prependMessage(
                tr("Line %1:  the user %2 could not be updated.").arg(entry.lineNumber).arg(student->loginName));
            return false;
        }
        ++updatedStudents;
    }
    if (!cloud) {
        // This thread hashes whatever lines remain, then waits for the workers. The stop flag is
        // not set on this path, so every index is done when the waits return.
        hashLines();
        for (QFuture<void> &f : hashing)
            f.waitForFinished();
        TSqlQuery passwordQuery(connection);
        if (!passwordQuery.prepare(result, QStringLiteral("update G_USER set PASS_WORD = :password, "
                                                          "MUST_CHANGE_PASSWORD = :must where USER_NUM = :num")))
            return false;
        for (int i = 0; i < newUsers.size(); ++i) {
            // An empty hash means encode produced nothing for that password, and the whole import
            // is refused.
            if (newUsers.at(i).passwordHash.isEmpty())
                return result.set(TUser::tr("The new password could not be encoded."), TTaskResult::etGeneralError);
            passwordQuery.bindString(QStringLiteral(":password"), newUsers.at(i).passwordHash);
            // MUST_CHANGE_PASSWORD is written again alongside the hash, from the same
            // mustChangePassword setting.
            passwordQuery.bindBool(QStringLiteral(":must"), mustChangePassword);
            passwordQuery.bindInt(QStringLiteral(":num"), numbers.at(i));
            if (!passwordQuery.exec(result))
                return false;
        }
    }
    // The counts and classesNotFound are published only once the commit succeeds.
    if (!transaction.commit(result))
        return false;
    inserted = newUsers.size();
    updated = updatedStudents;
    ignored = ignoredLines;
    classesNotFound = checked.unknownClassTexts;
    return true;
}

bool TUserImport::updateStudent(TUser &student, const QString *fields, const bool *hasField,
                                const TIntTextList &voiceNames) const
{
    // An empty field leaves the stored value. A value equal to the stored one but for case keeps the
    // stored spelling: the import upper-cases what it reads, which is no change.
    auto given = [&](int column) { return hasField[column] && !fields[column].isEmpty(); };
    auto setText = [&](int column, QString &stored) {
        // The comparison ignores case. For example, stored "Anna" and field "ANNA" leave the
        // record unchanged and unmodified.
        if (given(column) && QString::compare(fields[column], stored, Qt::CaseInsensitive) != 0) {
            stored = fields[column];
            student.modified = true;
        }
    };
    setText(FirstName, student.firstName);
    setText(LastName, student.lastName);
    setText(Email, student.email);
    setText(ExternalId, student.externalId);
    // A class the file names moves the student there from the main class; an unknown one moves nobody.
    if (given(ClassName)) {
        const int position = indexOfText(classNames, fields[ClassName]);
        const int classNumber = position >= 0 ? classNames.at(position).value : 0;
        // Only the main class is swapped; other classes stay. With classNum 4, classes [4, 6] and
        // a file class of 9, the result is [6, 9] with main class 9. A file class of 6 gives [6]
        // with main class 6.
        if (classNumber > 0 && classNumber != student.classNum) {
            QList<int> classes = student.classes;
            classes.removeAll(student.classNum);
            if (!classes.contains(classNumber))
                classes.append(classNumber);
            student.setClasses(classes, classNumber);
        }
    }
    if (given(Voice)) {
        const int voice = usercsvimpl::voiceOfText(voiceNames, fields[Voice]);
        // Voice text that is not recognised leaves the stored voice as it is.
        if (voice >= 0 && voice != student.voiceType) {
            student.voiceType = voice;
            student.modified = true;
        }
    }
    // A program column that is not given keeps the student's current edition. For example, TONVALE
    // "0" with THEORANT absent leaves [2] for a student who had both.
    const bool tonvale = given(Tonvale) ? textToBool(fields[Tonvale]) : student.hasEdition(1);
    const bool theorant = given(Theorant) ? textToBool(fields[Theorant]) : student.hasEdition(2);
    if (tonvale != student.hasEdition(1) || theorant != student.hasEdition(2)) {
        student.editions = usercsvimpl::editionList(tonvale, theorant);
        student.editionsChanged = true;
    }
    // Returns what student.isChanged() reports after the changes above, including any edition
    // change.
    return student.isChanged();
}

// ------------------------------------------------------------------------------------------------

namespace {
bool startsLikeFormula(const QString &cell)
{
    // A cell is formula-like when it starts with =, +, - or @ and is not a number. "=SUM(A1)" and
    // "-" need a guard; "-5" and "+1.5" do not.
    if (cell.isEmpty() || !QStringLiteral("=+-@").contains(cell.at(0)))
        return false;
    bool number = false;
    cell.toDouble(&number);
    return !number;
}

// A cell that itself starts with an apostrophe gets one more, so that the import's removal gives it back.
bool needsApostrophe(const QString &cell)
{
    return startsLikeFormula(cell) || cell.startsWith(QLatin1Char('\''));
}
} // namespace

QString spreadsheetSafeCell(const QString &cell)
{
    // A formula-like cell or a cell that begins with an apostrophe gets one added in front: "=1"
    // becomes "'=1", and "'x" becomes "''x".
    return needsApostrophe(cell) ? QLatin1Char('\'') + cell : cell;
}

QString spreadsheetCellText(const QString &cell)
{
    // The apostrophe is removed only when the rest would have needed one. "'=1" gives "=1" and
    // "''x" gives "'x", but "'abc" stays as it is, so each exported cell reads back unchanged.
    return cell.startsWith(QLatin1Char('\'')) && needsApostrophe(cell.mid(1)) ? cell.mid(1) : cell;
}

int TUserList::exportCsv(TTaskResult &result, const QSqlDatabase &connection, const QString &fileName, int full)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.set(QCoreApplication::translate("TUserList", "Unable to open file %1").arg(fileName),
                   TTaskResult::etGeneralError);
        return -1;
    }
    // The import's own headers, in its column order, so that the file imports again (into this school
    // or another); the password column is never read. The two program columns say whether the student
    // may use each edition.
    QStringList columns = {TUserImport::columnName(TUserImport::LoginName), TUserImport::columnName(TUserImport::ClassName)};
    QString statement;
    if (full == 1) {
        for (int column : {TUserImport::FirstName, TUserImport::LastName, TUserImport::Email, TUserImport::Voice,
                           TUserImport::Tonvale, TUserImport::Theorant, TUserImport::ExternalId})
            columns << TUserImport::columnName(column);
        // The selected values are read back by position, so their order must match `columns`.
        // VOICE_NAME fills the VOICE column, and voiceOfText reads it back.
        statement = QStringLiteral(
            "select u.LOGIN_NAME, c.CLASS_NAME, u.FIRST_NAME, u.LAST_NAME, u.EMAIL, v.VOICE_NAME, "
            "(select count(*) from G_USER_APP a where a.USER_NUM = u.USER_NUM and a.APP_NUM = 1), "
            "(select count(*) from G_USER_APP a where a.USER_NUM = u.USER_NUM and a.APP_NUM = 2), u.EXTERNAL_ID "
            "from G_USER u, G_CLASS c, G_VOICE v "
            "where u.USER_ACCESS = 0 and c.CLASS_NUM = u.CLASS_NUM and v.VOICE_CODE = u.VOICETYPE "
            "order by u.LOGIN_NAME");
    } else {
        statement = QStringLiteral("select u.LOGIN_NAME, c.CLASS_NAME from G_USER u, G_CLASS c where u.USER_ACCESS = 0 "
                                   "and c.CLASS_NUM = u.CLASS_NUM order by u.LOGIN_NAME");
    }
    TSqlQuery query(connection);
    if (!query.execSql(result, statement))
        return -1;
    // In the short export neither name is in `columns`, so both positions are -1 and no value is
    // treated as a program flag.
    const int tonvaleAt = columns.indexOf(TUserImport::columnName(TUserImport::Tonvale));
    const int theorantAt = columns.indexOf(TUserImport::columnName(TUserImport::Theorant));
    // The whole file is built in memory and written in one call after the last row.
    QByteArray text = csvLine(columns).toUtf8() + '\n';
    int rows = 0;
    while (query.next()) {
        QStringList values;
        for (int position = 0; position < columns.size(); ++position) {
            if (position == tonvaleAt || position == theorantAt)
                values.append(query.valueIntAt(position) > 0 ? QStringLiteral("1") : QStringLiteral("0"));
            else
                values.append(spreadsheetSafeCell(query.valueStringAt(position)));
        }
        text += csvLine(values).toUtf8() + '\n';
        ++rows;
    }
    // A short write or a failed commit reports the same message as a failed open and returns -1.
    if (file.write(text) != text.size() || !file.commit()) {
        result.set(QCoreApplication::translate("TUserList", "Unable to open file %1").arg(fileName),
                   TTaskResult::etGeneralError);
        return -1;
    }
    // The number of student rows written, not counting the header.
    return rows;
}
