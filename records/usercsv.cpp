#include "records/usercsv.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "database/database.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"
#include "records/schoolclass.h"
#include "records/user.h"

#include <QSaveFile>
#include <QSqlRecord>
#include <QSet>
#include <QAtomicInt>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace usercsvimpl {

const char *const kColumnNames[TUserImport::ColumnCount] = {"LOGIN_NAME", "PASSWORD", "CLASS", "FIRST_NAME", "LAST_NAME",
                                                            "EMAIL", "VOICE", "TONVALE", "THEORANT", "EXTERNAL_ID"};

// One checked line of the file, ready to become a user.
struct ImportLine
{
    int lineNumber = 0;
    QString fields[TUserImport::ColumnCount];
    bool hasField[TUserImport::ColumnCount] = {};
    QString passwordHash;
};

} // namespace usercsvimpl

using usercsvimpl::ImportLine;

QString TUserImport::columnName(int column)
{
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
    const QString upper = header.toUpper();
    for (int i = 0; i < ColumnCount; ++i)
        if (upper == QLatin1String(usercsvimpl::kColumnNames[i]))
            return i;
    return -1;
}

bool TUserImport::readFile(TTaskResult &result, const QString &fileName)
{
    // A bad line is reported by its number and byte position only: the file holds passwords.
    const QString problem = readUtf8File(fileName, lines, true, false);
    if (!problem.isEmpty())
        return result.set(problem, TTaskResult::etGeneralError, fileName);
    if (lines.isEmpty())
        return result.set(tr("The file is empty"), TTaskResult::etGeneralError, fileName);
    return true;
}

QString TUserImport::quotingProblem(int lineNumber, const TCsvLineProblem &problem)
{
    return tr("Line %1, column %2:  %3").arg(lineNumber).arg(problem.column).arg(problem.message);
}

QString TUserImport::checkHeader()
{
    columns.clear();
    if (lines.isEmpty())
        return tr("File is empty.");
    QStringList fields;
    TCsvLineProblem quoting;
    if (!splitCsvLine(lines.first(), fields, quoting))
        return quotingProblem(1, quoting);
    QString problem;
    for (const QString &field : qAsConst(fields)) {
        const int column = columnOfHeader(field);
        columns.append(column);
        if (column < 0 && problem.isEmpty())
            problem = tr("Unknown column header '%1'.").arg(field);
    }
    if (problem.isEmpty()) {
        if (!columns.contains(LoginName))
            problem = tr("You must include the column header %1.").arg(columnName(LoginName));
        else if (!columns.contains(Password))
            problem = tr("You must include the column header %1.").arg(columnName(Password));
    }
    return problem;
}

bool TUserImport::importUsers(TTaskResult &result, const QSqlDatabase &connection)
{
    maximumLengths = QVector<int>(ColumnCount, 0);
    maximumLengths[LoginName] = TUser::maxLoginNameLength(connection);
    maximumLengths[Password] = TUser::maxPasswordLength();
    maximumLengths[ClassName] = TClass::maxNameLength(connection);
    maximumLengths[FirstName] = TUser::maxFirstNameLength(connection);
    maximumLengths[LastName] = TUser::maxLastNameLength(connection);
    maximumLengths[Email] = TUser::maxEmailLength(connection);
    maximumLengths[ExternalId] = TUser::maxExternalIdLength(connection);
    ignored = 0;
    inserted = 0;
    const QString headerProblem = checkHeader();
    if (!headerProblem.isEmpty())
        return result.set(headerProblem, TTaskResult::etGeneralError);

    const bool tonvaleColumn = columns.contains(Tonvale);
    const bool theorantColumn = columns.contains(Theorant);
    const TIntTextList voiceNames = TUser::voiceTypeList(true);
    const TPasswordRules rules = recordsettings::passwordRules();

    // Logins already on file and those the file creates, compared without regard to case.
    QSet<QString> takenLogins;
    {
        TSqlQuery query(connection);
        if (!query.execSql(result, QStringLiteral("select LOGIN_NAME from G_USER")))
            return false;
        while (query.next())
            takenLogins.insert(loginNameKey(query.valueStringAt(0)));
    }

    // First pass: check every line, collect every problem, keep the new users' lines.
    QStringList problems;
    QVector<ImportLine> newUsers;
    int ignoredLines = 0;
    for (int index = 1; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        const QString &line = lines.at(index);
        if (line.trimmed().isEmpty())
            continue;
        // Split as it stands, so that a reported column is the one in the file.
        QStringList fields;
        TCsvLineProblem quoting;
        if (!splitCsvLine(line, fields, quoting)) {
            problems << quotingProblem(lineNumber, quoting);
            continue;
        }
        if (fields.size() != columns.size()) {
            problems << tr("Line %1:  Expected %2 columns, found %3.").arg(lineNumber).arg(columns.size()).arg(fields.size());
            continue;
        }
        ImportLine entry;
        entry.lineNumber = lineNumber;
        bool lineOk = true;
        for (int f = 0; f < fields.size(); ++f) {
            const int column = columns.at(f);
            if (column < 0)
                continue;
            // Passwords are never exported, so they keep every character as typed.
            const QString trimmed = column == Password ? fields.at(f).trimmed() : spreadsheetCellText(fields.at(f).trimmed());
            const bool upperCased = column != Password && column != ClassName && column != Tonvale && column != Theorant;
            const QString value = upperCased ? trimmed.toUpper() : trimmed;
            entry.fields[column] = value;
            entry.hasField[column] = true;
            // The stored (upper-cased) value is what must fit its column.
            const int maximum = maximumLengths.at(column);
            if (maximum > 0 && value.size() > maximum) {
                lineOk = false;
                if (column == Password)
                    problems << tr("Line %1:  %2 length %3 is longer than the maximum allowed %4.")
                                    .arg(lineNumber).arg(columnName(column)).arg(value.size()).arg(maximum);
                else
                    problems << tr("Line %1:  %2 \"%5\" length %3 is longer than the maximum allowed %4.")
                                    .arg(lineNumber).arg(columnName(column)).arg(value.size()).arg(maximum).arg(trimmed);
            }
        }
        if (!lineOk)
            continue;
        if (entry.fields[LoginName].isEmpty() || entry.fields[Password].isEmpty()) {
            problems << tr("Line %1:  %2 or %3 value is empty.").arg(lineNumber).arg(columnName(LoginName), columnName(Password));
            continue;
        }
        const QString weakness = TUser::passwordProblems(entry.fields[Password], rules);
        if (!weakness.isEmpty()) {
            problems << tr("Line %1:  the password for %2 is not strong enough: %3")
                            .arg(lineNumber).arg(entry.fields[LoginName], weakness.trimmed());
            continue;
        }
        const QString login = loginNameKey(entry.fields[LoginName]);
        if (takenLogins.contains(login)) {
            ++ignoredLines;
            continue;
        }
        takenLogins.insert(login);
        newUsers.append(entry);
    }
    if (!problems.isEmpty())
        return result.set(problems.join(QLatin1Char('\n')), TTaskResult::etGeneralError);

    // Hashing is the slow part of creating a user: it runs on the other cores while this thread writes
    // the rows, and the passwords follow once every hash is made.
    const bool cloud = TDatabase::isCloudConnection(connection);
    // Every worker takes the next line still to hash; this thread joins in once the rows are written.
    QAtomicInt nextToHash(0);
    QAtomicInt stopHashing(0);
    ImportLine *const hashed = newUsers.data();  // detached once here, before any worker starts
    const int hashCount = newUsers.size();
    auto hashLines = [hashed, hashCount, &nextToHash, &stopHashing]() {
        const TUserPassword::Local verifier;
        for (int i = nextToHash.fetchAndAddRelaxed(1); i < hashCount && !stopHashing.loadRelaxed();
             i = nextToHash.fetchAndAddRelaxed(1))
            hashed[i].passwordHash = verifier.encode(hashed[i].fields[Password]);
    };
    QList<QFuture<void>> hashing;
    if (!cloud)
        for (int t = 0; t < qMax(1, QThread::idealThreadCount()); ++t)
            hashing.append(QtConcurrent::run(hashLines));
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

    // Second pass: create the users, all or none.
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    TSqlQuery keyQuery(connection);
    TSqlQuery editionQuery(connection);
    TSqlQuery classQuery(connection);
    if (!keyQuery.prepare(result, QStringLiteral("SELECT * FROM ID_G_USER"))
        || !editionQuery.prepare(result, QStringLiteral("insert into G_USER_APP(USER_NUM, APP_NUM) values (:v1, :v2)"))
        || !classQuery.prepare(result, QStringLiteral("insert into G_USER_CLASS(USER_NUM, CLASS_NUM) values (:v1, :v2)")))
        return false;
    QVector<int> numbers;
    numbers.reserve(newUsers.size());
    TUser user;
    for (const ImportLine &entry : qAsConst(newUsers)) {
        user.loginName = entry.fields[LoginName];
        user.firstName = entry.fields[FirstName];
        user.lastName = entry.fields[LastName];
        user.email = entry.fields[Email];
        user.externalId = entry.fields[ExternalId];
        int classNumber = defaultClass;
        if (!entry.fields[ClassName].isEmpty()) {
            const int position = indexOfText(classNames, entry.fields[ClassName]);
            if (position >= 0)
                classNumber = classNames.at(position).value;
        }
        user.classNum = classNumber;
        user.classes = {classNumber};
        user.voiceType = 3;
        const QString voice = entry.fields[Voice];
        if (!voice.isEmpty()) {
            // The shown (translated) names, the stored English names and the numbers 0 to 3 all name
            // a voice, so a file reads the same under every interface language.
            user.voiceType = valueOfText(voiceNames, voice, -1);
            if (user.voiceType < 0) {
                static const char *const english[] = {"BASS", "TENOR", "ALTO", "SOPRANO"};
                for (int v = 0; v < 4; ++v)
                    if (voice == QLatin1String(english[v]) || voice == QString::number(v))
                        user.voiceType = v;
            }
            if (user.voiceType < 0)
                user.voiceType = 3;
        }
        user.mustChangePassword = mustChangePassword;
        user.useInstrumentForDrills = useInstrumentForDrills;
        const bool tonvale = tonvaleColumn ? textToBool(entry.fields[Tonvale]) : tonvaleDefault;
        const bool theorant = theorantColumn ? textToBool(entry.fields[Theorant]) : theorantDefault;
        user.editions.clear();
        if (tonvale)
            user.editions.append(1);
        if (theorant)
            user.editions.append(2);
        // A new user has no link rows yet: they are inserted here with statements prepared once.
        user.editionsChanged = false;
        user.classesChanged = false;
        // On the local database the password is stored below, from the hash made meanwhile.
        user.newPassword = cloud ? entry.fields[Password] : QString();
        user.newPasswordHash.clear();
        if (!keyQuery.exec(result) || !keyQuery.next() || keyQuery.valueIntAt(0) <= 0) {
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
    if (!cloud) {
        hashLines();
        for (QFuture<void> &f : hashing)
            f.waitForFinished();
        TSqlQuery passwordQuery(connection);
        if (!passwordQuery.prepare(result, QStringLiteral("update G_USER set PASS_WORD = :password, "
                                                          "MUST_CHANGE_PASSWORD = :must where USER_NUM = :num")))
            return false;
        for (int i = 0; i < newUsers.size(); ++i) {
            if (newUsers.at(i).passwordHash.isEmpty())
                return result.set(TUser::tr("The new password could not be encoded."), TTaskResult::etGeneralError);
            passwordQuery.bindString(QStringLiteral(":password"), newUsers.at(i).passwordHash);
            passwordQuery.bindBool(QStringLiteral(":must"), mustChangePassword);
            passwordQuery.bindInt(QStringLiteral(":num"), numbers.at(i));
            if (!passwordQuery.exec(result))
                return false;
        }
    }
    if (!transaction.commit(result))
        return false;
    inserted = newUsers.size();
    ignored = ignoredLines;
    return true;
}

// ------------------------------------------------------------------------------------------------

namespace {
bool startsLikeFormula(const QString &cell)
{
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
    return needsApostrophe(cell) ? QLatin1Char('\'') + cell : cell;
}

QString spreadsheetCellText(const QString &cell)
{
    return cell.startsWith(QLatin1Char('\'')) && needsApostrophe(cell.mid(1)) ? cell.mid(1) : cell;
}

int TUserList::exportCsv(TTaskResult &result, const QSqlDatabase &connection, const QString &fileName, int full)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.set(QCoreApplication::translate("TUserList", "Unable to open file %1").arg(fileName),
                   TTaskResult::etGeneralError);
        return -1;
    }
    // The password column is never read for an export.
    QStringList columns = {QStringLiteral("LOGIN_NAME"), QStringLiteral("CLASS_NAME")};
    QString statement;
    if (full == 1) {
        columns << QStringLiteral("FIRST_NAME") << QStringLiteral("LAST_NAME") << QStringLiteral("EMAIL")
                << QStringLiteral("VOICE_NAME") << QStringLiteral("EXTERNAL_ID");
        statement = QStringLiteral("select u.%2, c.%3 , u.%4, u.%5, u.%6, v.%7, u.%8  from G_USER u, G_CLASS c, G_VOICE v "
                                   "where u.USER_ACCESS = %1 and c.CLASS_NUM = u.CLASS_NUM and v.VOICE_CODE = u.VOICETYPE "
                                   "order by u.LOGIN_NAME")
                        .arg(0)
                        .arg(columns.at(0), columns.at(1), columns.at(2), columns.at(3), columns.at(4), columns.at(5),
                             columns.at(6));
    } else {
        statement = QStringLiteral("select u.%2, c.%3 from G_USER u, G_CLASS c where u.USER_ACCESS = %1 "
                                   "and c.CLASS_NUM = u.CLASS_NUM order by u.LOGIN_NAME")
                        .arg(0)
                        .arg(columns.at(0), columns.at(1));
    }
    TSqlQuery query(connection);
    if (!query.execSql(result, statement))
        return -1;
    QVector<int> positions;
    for (const QString &column : qAsConst(columns))
        positions.append(query.record().indexOf(column));
    QByteArray text = csvLine(columns).toUtf8() + '\n';
    int rows = 0;
    while (query.next()) {
        QStringList values;
        for (int position : qAsConst(positions))
            values.append(spreadsheetSafeCell(query.valueStringAt(position)));
        text += csvLine(values).toUtf8() + '\n';
        ++rows;
    }
    if (file.write(text) != text.size() || !file.commit()) {
        result.set(QCoreApplication::translate("TUserList", "Unable to open file %1").arg(fileName),
                   TTaskResult::etGeneralError);
        return -1;
    }
    return rows;
}
