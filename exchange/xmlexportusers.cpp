// The start of a transfer document: the school's catalogue rows, classes and users.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"

// Builds the transfer document in order: content tables, classes with their syllabus links, user
// drill options, then users with their classes, editions and key ranges. It saves to fileName only
// when one is given. Returns an empty string on success and a message text on EXmlError. Other
// exceptions are not caught here.
QString TXmlExport::loadContentTables(const QString &fileName)
{
    try {
        // The document is emptied first, so a second call does not add to what an earlier one
        // built.
        clearDocument();
        ShowProgress(tr("Exporting %1 from database version %2").arg(exchange::kTransferRoot).arg(dbVersion));
        // These four checks run before the root element exists.
        CheckContentTable(0, QStringLiteral("C_SCALE"), QStringLiteral("SCALE_NUM"));
        CheckContentTable(0, QStringLiteral("C_CHORD"), QStringLiteral("CHORD_NUM"));
        CheckContentTable(0, QStringLiteral("C_CONCEPT"), QStringLiteral("CONCEPT_NUM"));
        CheckContentTable(0, QStringLiteral("C_TERM"), QStringLiteral("TERM_NUM"));
        QDomElement root = createRoot(exchange::kTransferRoot);
        OutputContentTables(root);

        // Class 1 travels with the school's own classes; the other supplied classes do not.
        ShowProgress(tr("Exporting classes"));
        QDomElement classes = doc.createElement(exchange::kClassesElement);
        root.appendChild(classes);
        // userNumberFilter's text is appended straight after "or", so it has to supply its own
        // leading space and condition. UPPER gives a case-blind order by class name.
        prepareOrThrow(QStringLiteral("select * from G_CLASS where CLASS_NUM = 1 or") + userNumberFilter(QStringLiteral("CLASS_NUM"))
                           + QStringLiteral(" order by UPPER(CLASS_NAME)"),
                       tr("loadContentTables: Unable to prepare select on G_CLASS"));
        OutputQuery(classes, QStringLiteral("G_CLASS"));
        // Class-syllabus links exist only from kClassSyllabiVersion, and they use the same class
        // filter, so only links of the classes written above go out.
        if (dbVersion >= exchange::kClassSyllabiVersion) {
            prepareOrThrow(QStringLiteral("select * from G_CLASS_SYLLABUS where CLASS_NUM = 1 or")
                               + userNumberFilter(QStringLiteral("CLASS_NUM")) + QStringLiteral(" order by CLASS_NUM, SYLLABUS_NUM"),
                           tr("loadContentTables: Unable to prepare select on G_CLASS_SYLLABUS"));
            OutputQuery(classes, QStringLiteral("G_CLASS_SYLLABUS"));
        }

        ShowProgress(tr("Exporting users"));
        // Before USERS, which name them; a row that several users share is written once.
        if (dbVersion >= exchange::kDrillOptionsVersion) {
            // The join gives one row per user that has options; they go to root before the users
            // element.
            prepareOrThrow(QStringLiteral("select dr.* from G_DRILL_OPTIONS dr, G_USER u where dr.DRILL_OPTIONS_NUM = u.DRILL_OPTIONS_NUM "
                                          "order by dr.DRILL_OPTIONS_NUM"),
                           tr("loadContentTables: Unable to prepare select on user G_DRILL_OPTIONS"));
            outputDrillOptions(root, true, true);
        }
        QDomElement users = doc.createElement(exchange::kUsersElement);
        root.appendChild(users);
        prepareOrThrow(QStringLiteral("select * from G_USER order by LOGIN_NAME"),
                       tr("loadContentTables: Unable to prepare select on G_USER"));
        OutputQuery(users, QStringLiteral("G_USER"));
        // The user-class rows and the two tables below come only from kUserClassesVersion. Each of
        // the two tables is also skipped when this database lacks it.
        if (dbVersion >= exchange::kUserClassesVersion) {
            prepareOrThrow(QStringLiteral("select * from G_USER_CLASS where CLASS_NUM = 1 or") + userNumberFilter(QStringLiteral("CLASS_NUM"))
                               + QStringLiteral(" order by USER_NUM, CLASS_NUM"),
                           tr("loadContentTables: Unable to prepare select on G_USER_CLASS"));
            OutputQuery(users, QStringLiteral("G_USER_CLASS"));
            // The editions each user may run and the user's instrument.
            const QList<QPair<QString, QString>> userRows{
                {QStringLiteral("G_USER_APP"), QStringLiteral("APP_NUM")},
                {QStringLiteral("G_USER_INSTRUMENT_KEY_RANGE"), QStringLiteral("INSTRUMENT_KEY_RANGE_NUM")}};
            for (const auto &rows : userRows) {
                if (!hasTable(rows.first))
                    continue;
                // The table and key names come from the fixed list above; rows are ordered by
                // user, then by that key.
                prepareOrThrow(QStringLiteral("select * from ") + rows.first + QStringLiteral(" order by USER_NUM, ") + rows.second,
                               tr("loadContentTables: Unable to prepare select on %1").arg(rows.first));
                OutputQuery(users, rows.first);
            }
        }

        // With an empty fileName the document stays in memory only.
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        QString text = tr("There was an error when exporting your course.") + QStringLiteral("\n\n") + tr("Error: ")
                       + error.message;
        if (!fileName.isEmpty())
            text += QLatin1Char('\n') + tr("XML file: ") + fileName;
        return text;
    }
}
