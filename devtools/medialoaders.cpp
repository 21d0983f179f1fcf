/*
 * Fills the content database's media columns and tables from files in a folder. Most loaders read
 * the keys of existing rows and derive one file path per row. checkFolder then refuses a folder
 * that is not a directory or holds none of those files. Only after that does a loader open a
 * TTransaction, bind each file's bytes through bindFileData and run one prepared UPDATE or INSERT
 * per row. Problems with single rows are added to the returned list and the loop goes on, and
 * commitInto adds a failed commit to the same list.
 */
#include "devtools/medialoaders.h"

#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <vector>

namespace {

using Row = std::vector<QVariant>;

// Runs one SELECT and copies every column of every row into plain vectors. On a failed prepare or
// exec it returns no rows and reports through ok and error when they are given; without ok, a
// failure looks like an empty table. At most one named value is bound, and only when bindName is
// not empty.
std::vector<Row> readRows(const QSqlDatabase &connection, const QString &statement, bool *ok = nullptr,
                          QString *error = nullptr, const QString &bindName = QString(),
                          const QVariant &bindValue = QVariant())
{
    std::vector<Row> rows;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    bool done = query.prepare(statement);
    if (done) {
        if (!bindName.isEmpty())
            query.bindValue(bindName, bindValue);
        done = query.exec();
    }
    if (ok)
        *ok = done;
    if (!done) {
        if (error)
            *error = query.lastError().text();
        return rows;
    }
    // The column count is taken once from the result record, and every Row gets that many values.
    const int columns = query.record().count();
    while (query.next()) {
        Row row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.push_back(query.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Builds "Problem executing VERB - " followed by the executed statement, the tail naming the row,
// a space and the driver's error.
QString executeFailure(const QString &verb, const QSqlQuery &query, const QString &tail)
{
    return QStringLiteral("Problem executing %1 - ").arg(verb) + query.executedQuery() + tail + QLatin1Char(' ')
           + query.lastError().text();
}

// A wrong folder must not clear or rebuild anything: the loader refuses before it writes. Loaders
// that list the folder itself (rather than look for the files of existing rows) need at least one file.
bool checkFolder(const QString &folder, const QStringList &paths, QStringList &messages, bool listed = false)
{
    // A missing folder, or a path that is a file, refuses the load.
    if (!QFileInfo(folder).isDir()) {
        messages << QStringLiteral("Folder %1 does not exist; nothing was changed.").arg(folder);
        return false;
    }
    // Row-driven loaders with no rows accept the folder, since they have nothing to read; listed
    // loaders with an empty listing fall through to the refusal below.
    if (paths.isEmpty() && !listed)
        return true;
    // One existing file is enough; the others are reported later, row by row.
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            return true;
    }
    messages << QStringLiteral("Folder %1 holds none of the files this loader reads; nothing was changed.").arg(folder);
    return false;
}

// The commit's failure text follows commitText in one message; a successful commit adds nothing.
void commitInto(TTransaction &guard, QStringList &messages, const QString &commitText)
{
    TTaskResult result;
    if (!guard.commit(result))
        messages << commitText + result.fullText();
}

// Integer and text keys both become text, e.g. 12 gives "12", for file names and messages.
QString keyText(const QVariant &value)
{
    return value.toString();
}

// One media column of rows found by one key column, the file named after the row.
struct SimpleLoader
{
    // A SELECT whose column 0 is the key bound to keyBind; any further columns are seen only by
    // the lambdas.
    QString keyQuery;
    // A prepared UPDATE with two named values: fileBind for the file bytes and keyBind for the
    // key.
    QString statement;
    QString fileBind;
    QString keyBind;
    // Binds the key as int when true, and as text otherwise.
    bool keyIsInteger;
    // Appended to the base name unless skip-files is set.
    QString extension;
    // The file name without folder or extension, built from a row.
    std::function<QString(const Row &)> baseName;
    // The message for a row whose file is absent; that row's column is left as it was.
    std::function<QString(const Row &, const QString &path)> noFile;
    // Text added after the statement in an execution failure.
    std::function<QString(const Row &, const QString &path)> failureTail;
    // The prefix of the message for a failed commit.
    QString commitText;
};

// Paths are built in the order of the rows, so index i of paths belongs to rows[i]. The folder is
// checked before the transaction opens, so a refused folder writes nothing. The one prepared
// UPDATE has both values bound again before each run.
QStringList runSimpleLoader(const QSqlDatabase &connection, bool skipFiles, const QString &folder,
                            const SimpleLoader &loader)
{
    QStringList messages;
    // A failed key query gives no rows, which checkFolder treats like an empty table.
    const std::vector<Row> rows = readRows(connection, loader.keyQuery);
    QStringList paths;
    for (const Row &row : rows)
        paths << folder + loader.baseName(row) + (skipFiles ? QString() : loader.extension);
    if (!checkFolder(folder, paths, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery update(connection);
    update.prepare(loader.statement);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString &path = paths.at(int(i));
        // Checked again here because checkFolder proved only that one of the files exists.
        if (!QFileInfo::exists(path)) {
            messages << loader.noFile(row, path);
            continue;
        }
        // bindFileData has already added its own message when it fails.
        if (!bindFileData(path, update, loader.fileBind, messages))
            continue;
        update.bindValue(loader.keyBind, loader.keyIsInteger ? QVariant(row[0].toInt()) : QVariant(row[0].toString()));
        if (!update.exec())
            messages << executeFailure(QStringLiteral("UPDATE"), update, loader.failureTail(row, path));
    }
    commitInto(guard, messages, loader.commitText);
    return messages;
}

// Reads every report row of one language and stores the file <report_filename>.xml for each,
// always with the extension. The UPDATE matches all four values read, so a file name repeated
// across report types or indexes updates only its own row.
QStringList loadReportLanguage(const QSqlDatabase &connection, const QString &folder, const QString &language)
{
    QStringList messages;
    const std::vector<Row> rows = readRows(
        connection,
        QStringLiteral("SELECT gr.report_filename, gr.report_type_num, report_type_index FROM g_report_xml gr "
                       "where gr.language_code = :lang_code"),
        nullptr, nullptr, QStringLiteral(":lang_code"), language);
    QStringList paths;
    for (const Row &row : rows)
        paths << folder + row[0].toString() + QStringLiteral(".xml");
    if (!checkFolder(folder, paths, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery update(connection);
    update.prepare(QStringLiteral(
        "UPDATE g_report_xml gr SET gr.report_xml = :report_xml WHERE gr.report_filename = :filename AND "
        "gr.language_code = :lang AND gr.report_type_num = :report_num AND gr.report_type_index = :report_index"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString fileName = row[0].toString();
        const QString &path = paths.at(int(i));
        if (!QFileInfo::exists(path)) {
            messages << QStringLiteral("No file for report filename ") + fileName + QStringLiteral(" language ") + language;
            continue;
        }
        if (!bindFileData(path, update, QStringLiteral(":report_xml"), messages))
            continue;
        update.bindValue(QStringLiteral(":filename"), fileName);
        update.bindValue(QStringLiteral(":lang"), language);
        update.bindValue(QStringLiteral(":report_num"), row[1].toInt());
        update.bindValue(QStringLiteral(":report_index"), row[2].toInt());
        if (!update.exec())
            messages << executeFailure(QStringLiteral("UPDATE"), update,
                                       QStringLiteral(" - report - ") + fileName + QStringLiteral(" language ")
                                           + language + QStringLiteral(" num ") + row[1].toString()
                                           + QStringLiteral(" index ") + row[2].toString());
    }
    commitInto(guard, messages, QStringLiteral("Problem committing reports "));
    return messages;
}

} // namespace

// Binds the whole file as a binary input value under bindName, or adds a message and returns
// false, leaving any earlier binding of that name in place. The file is read fully into memory.
bool bindFileData(const QString &path, QSqlQuery &query, const QString &bindName, QStringList &messages)
{
    if (!QFileInfo::exists(path)) {
        messages << QStringLiteral("Couldn't find file ") + path;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages << QStringLiteral("Couldn't open file (it does exist)") + path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        messages << QStringLiteral("Couldn't open file (it does exist)") + path;
        return false;
    }
    // QSql::Binary makes the driver send the bytes as a blob rather than as text.
    query.bindValue(bindName, bytes, QSql::In | QSql::Binary);
    return true;
}

// Symbol n is read from symbol_n.png into its question column, and the key binds as an integer.
QStringList loadSymbolImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT cs.symbol_num FROM C_SYMBOL cs"),
        QStringLiteral("UPDATE c_symbol cs SET cs.question = :questionData WHERE cs.symbol_num = :symbol_num"),
        QStringLiteral(":questionData"), QStringLiteral(":symbol_num"), true, QStringLiteral(".png"),
        [](const Row &r) { return QStringLiteral("symbol_") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral("No image for symbol # ") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral(" - symbol num - ") + keyText(r[0]); },
        QStringLiteral("Problem committing symbols ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// The file is named after the scale degree (column 1), while the row is found by solfege_num
// (column 0): scale degree 3 reads solfege_3_1.png. Rows sharing a scale degree receive the same
// picture.
QStringList loadSolfegeImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT cs.solfege_num, cs.scale_degree FROM C_SOLFEGE cs"),
        QStringLiteral("UPDATE c_solfege cs SET cs.pic_1 = :questionData WHERE cs.solfege_num = :solfege_num"),
        QStringLiteral(":questionData"), QStringLiteral(":solfege_num"), true, QStringLiteral(".png"),
        [](const Row &r) { return QStringLiteral("solfege_") + keyText(r[1]) + QStringLiteral("_1"); },
        [](const Row &r, const QString &) { return QStringLiteral("No image for solfege # ") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral(" - solfege num - ") + keyText(r[0]); },
        QStringLiteral("Problem committing solfege ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// Keyed by the stored file name itself, bound as text: midifile_name "waltz" reads waltz.mid.
QStringList loadRhythmStyleMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT cr.midifile_name, cr.style_type FROM C_RHYTHMSTYLE cr"),
        QStringLiteral("UPDATE c_rhythmstyle cr SET cr.midifile_blob = :midifile_blob WHERE cr.midifile_name = :midifile_name"),
        QStringLiteral(":midifile_blob"), QStringLiteral(":midifile_name"), false, QStringLiteral(".mid"),
        [](const Row &r) { return keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral("No file for rhythmstyle # ") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral(" - rhythm style - ") + keyText(r[0]); },
        QStringLiteral("Problem committing rhythm styles ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// Same shape as the rhythm styles: the stored name plus ".mid".
QStringList loadJazzProgressionMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT cj.midifile_name FROM c_jazchopro_midi cj"),
        QStringLiteral("UPDATE c_jazchopro_midi cj SET cj.midifile_blob = :midifile_blob WHERE cj.midifile_name = :midifile_name"),
        QStringLiteral(":midifile_blob"), QStringLiteral(":midifile_name"), false, QStringLiteral(".mid"),
        [](const Row &r) { return keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral("No file for jazchopro # ") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral(" - jazchopro - ") + keyText(r[0]); },
        QStringLiteral("Problem committing jazz progressions ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// Keyed by the midifile column, so all drum style rows with the same file name receive that file.
QStringList loadDrumStyleMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT cr.midifile, cr.style FROM C_DRUMMING cr"),
        QStringLiteral("UPDATE C_DRUMMING cr SET cr.midifile_blob = :midifile_blob WHERE cr.midifile = :midifile"),
        QStringLiteral(":midifile_blob"), QStringLiteral(":midifile"), false, QStringLiteral(".mid"),
        [](const Row &r) { return keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral("No file for drum style # ") + keyText(r[0]); },
        [](const Row &r, const QString &) { return QStringLiteral(" - drum style - ") + keyText(r[0]); },
        QStringLiteral("Problem committing drum styles ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// Pattern 5 reads 1005.xml, and every message names the full path instead of the number.
QStringList loadPolyrhythmXml(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    SimpleLoader loader{
        QStringLiteral("SELECT pattern_num FROM c_polrhy_pattern"),
        QStringLiteral("UPDATE c_polrhy_pattern SET notation_xml = :notation_xml WHERE pattern_num = :pattern_num"),
        QStringLiteral(":notation_xml"), QStringLiteral(":pattern_num"), true, QStringLiteral(".xml"),
        // The files are numbered from 1000 on, not by the pattern number itself.
        [](const Row &r) { return QString::number(r[0].toInt() + 1000); },
        [](const Row &, const QString &path) { return QStringLiteral("No file for polyrhythm ") + path; },
        [](const Row &, const QString &path) { return QStringLiteral(" - ") + path; },
        QStringLiteral("Problem committing polyrhythms ")};
    return runSimpleLoader(connection, skipFiles, folder, loader);
}

// Each ornament needs a question and an answer picture; the accidental pair and the turn answer
// are optional. The statement is built per row because which optional columns it sets depends on
// the files present. For ornament 7 with extensions it reads orn_q_7.png and orn_a_7.png, then
// orn_q_7_acc.png and orn_a_7_acc.png when the first of those exists, and orn_a_7_turn.png when
// present.
QStringList loadOrnamentImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    QStringList messages;
    const std::vector<Row> rows = readRows(connection, QStringLiteral("SELECT co.ornament_num FROM c_ornament co"));
    const QString ext = skipFiles ? QString() : QStringLiteral(".png");
    // The ornament number fills %1, followed by the extension unless skip-files is set.
    auto path = [&](const char *pattern, const Row &row) {
        return folder + QString::fromLatin1(pattern).arg(keyText(row[0])) + ext;
    };
    QStringList questionPaths;
    for (const Row &row : rows)
        questionPaths << path("orn_q_%1", row);
    // Only the question pictures decide whether the folder is accepted.
    if (!checkFolder(folder, questionPaths, messages))
        return messages;

    TTransaction guard(connection);
    for (const Row &row : rows) {
        const QString key = keyText(row[0]);
        const QString questionAcc = path("orn_q_%1_acc", row);
        const QString answerTurn = path("orn_a_%1_turn", row);
        // The question-accidental file alone decides the pair: when it exists but the
        // answer-accidental file does not, the row fails to bind and is skipped.
        const bool hasAccidentals = QFileInfo::exists(questionAcc);
        const bool hasTurn = QFileInfo::exists(answerTurn);
        // Without extensions the optional pictures that are absent keep what the row holds; otherwise
        // an absent optional picture clears its column.
        const bool writeAccidentals = hasAccidentals || !skipFiles;
        const bool writeTurn = hasTurn || !skipFiles;
        QString statement = QStringLiteral("UPDATE c_ornament co SET co.question = :questionData, co.answer = :answerData");
        if (writeAccidentals)
            statement += QStringLiteral(", co.question_acc = :questionAccData, co.answer_acc = :answerAccData");
        if (writeTurn)
            statement += QStringLiteral(", co.answer_turn = :answerTurnData");
        statement += QStringLiteral(" WHERE co.ornament_num = :ornament_num");
        // Prepared inside the loop, one query per row, since the statement text varies.
        QSqlQuery update(connection);
        update.prepare(statement);
        update.bindValue(QStringLiteral(":ornament_num"), row[0].toInt());
        // Each later bind call comes before its && so every missing file gets its own message, and
        // bound ends false if any bind failed.
        bool bound = bindFileData(path("orn_q_%1", row), update, QStringLiteral(":questionData"), messages);
        bound = bindFileData(path("orn_a_%1", row), update, QStringLiteral(":answerData"), messages) && bound;
        if (hasAccidentals) {
            bound = bindFileData(questionAcc, update, QStringLiteral(":questionAccData"), messages) && bound;
            bound = bindFileData(path("orn_a_%1_acc", row), update, QStringLiteral(":answerAccData"), messages) && bound;
        } else if (writeAccidentals) {
            // A null QVariant of byte-array type sets the column to NULL.
            update.bindValue(QStringLiteral(":questionAccData"), QVariant(QVariant::ByteArray));
            update.bindValue(QStringLiteral(":answerAccData"), QVariant(QVariant::ByteArray));
        }
        if (hasTurn)
            bound = bindFileData(answerTurn, update, QStringLiteral(":answerTurnData"), messages) && bound;
        else if (writeTurn)
            update.bindValue(QStringLiteral(":answerTurnData"), QVariant(QVariant::ByteArray));
        // A row missing any file it needs is skipped whole, and none of its columns are updated.
        if (!bound)
            continue;
        if (!update.exec())
            messages << executeFailure(QStringLiteral("UPDATE"), update, QStringLiteral(" - ornament num - ") + key);
    }
    commitInto(guard, messages, QStringLiteral("Problem committing ornaments "));
    return messages;
}

// Drum n reads n.wav, n-6.wav and n-12.wav, e.g. 36.wav, 36-6.wav and 36-12.wav. When the main
// file is present, all three must bind or the drum is skipped. When it is absent, the three waves
// are cleared, or kept as they are when skip-files is set.
QStringList loadDrumWaves(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    QStringList messages;
    const std::vector<Row> rows = readRows(connection, QStringLiteral("SELECT d.drum_number FROM g_mididrum d"));
    const QString ext = skipFiles ? QString() : QStringLiteral(".wav");
    QStringList mainPaths;
    for (const Row &row : rows)
        mainPaths << folder + keyText(row[0]) + ext;
    if (!checkFolder(folder, mainPaths, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery update(connection);
    update.prepare(QStringLiteral("UPDATE g_mididrum d SET d.drum_wave = :drum_wave, d.drum_wave_6 = :drum_wave_6, "
                                  "d.drum_wave_12 = :drum_wave_12 WHERE d.drum_number = :drum_number"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = keyText(rows[i][0]);
        const QString mainWave = mainPaths.at(int(i));
        const QString wave6 = folder + key + QStringLiteral("-6") + ext;
        const QString wave12 = folder + key + QStringLiteral("-12") + ext;
        // The key is bound as text here, unlike the integer keys of other loaders.
        update.bindValue(QStringLiteral(":drum_number"), key);
        if (QFileInfo::exists(mainWave)) {
            bool bound = bindFileData(mainWave, update, QStringLiteral(":drum_wave"), messages);
            bound = bindFileData(wave6, update, QStringLiteral(":drum_wave_6"), messages) && bound;
            bound = bindFileData(wave12, update, QStringLiteral(":drum_wave_12"), messages) && bound;
            if (!bound)
                continue;
        } else if (skipFiles) {
            continue;   // names without extension: a drum not found keeps its waves
        } else {
            // With extensions, a drum whose main file is absent has all three columns set to NULL.
            const QVariant none(QVariant::ByteArray);
            update.bindValue(QStringLiteral(":drum_wave"), none);
            update.bindValue(QStringLiteral(":drum_wave_6"), none);
            update.bindValue(QStringLiteral(":drum_wave_12"), none);
        }
        // The failure message is followed by a second one listing the three paths tried.
        if (!update.exec()) {
            messages << executeFailure(QStringLiteral("UPDATE"), update, QStringLiteral(" - drum wave - ") + key);
            messages << mainWave + QLatin1Char(' ') + wave6 + QLatin1Char(' ') + wave12;
        }
    }
    commitInto(guard, messages, QStringLiteral("Problem committing drum waves "));
    return messages;
}

QStringList loadCadenceXml(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    QStringList messages;
    bool ok = false;
    QString error;
    const std::vector<Row> rows =
        readRows(connection, QStringLiteral("SELECT cr.filename FROM c_cadence_midi_files cr"), &ok, &error);
    // A failed key query returns at once with the driver's message, before the folder is checked.
    if (!ok)
        return {QStringLiteral("Problem executing SELECT for cadences - ") + error};
    const QString ext = skipFiles ? QString() : QStringLiteral(".xml");
    QStringList paths;
    for (const Row &row : rows)
        paths << folder + row[0].toString() + ext;
    if (!checkFolder(folder, paths, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery update(connection);
    // On a failed prepare no row is written, and the function returns before commitInto runs.
    if (!update.prepare(QStringLiteral("UPDATE c_cadence_midi_files cr SET cr.xml_blob = :xml_blob WHERE cr.filename = :filename"))) {
        messages << QStringLiteral("Problem executing PREPARE for cadences - ") + update.lastError().text();
        return messages;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString fileName = rows[i][0].toString();
        const QString &path = paths.at(int(i));
        if (!QFileInfo::exists(path)) {
            messages << QStringLiteral("No xml file for cadence filename ") + fileName;
            continue;
        }
        if (!bindFileData(path, update, QStringLiteral(":xml_blob"), messages))
            continue;
        update.bindValue(QStringLiteral(":filename"), fileName);
        // This failure message carries only the driver's error, without the executed statement.
        if (!update.exec())
            messages << QStringLiteral("Problem executing UPDATE - ") + update.lastError().text()
                            + QStringLiteral(" - cadence - ") + fileName;
    }
    commitInto(guard, messages, QStringLiteral("Problem committing cadences "));
    return messages;
}

// File names are appended to the folder directly, so the folder must end with "/" unless it is
// empty.
QStringList loadReportXml(const QSqlDatabase &connection, const QString &folder, const QString &languageCode)
{
    return loadReportLanguage(connection, folder, languageCode);
}

QStringList loadAllReportXml(const QSqlDatabase &connection, bool, const QString &folder)
{
    QStringList messages = loadReportXml(connection, folder, QStringLiteral("en_US"));
    if (!messages.isEmpty())
        return messages;
    const QStringList languages =
        QDir(folder).entryList({QStringLiteral("??_??")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &language : languages) {
        messages = loadReportXml(connection, folder + language + QLatin1Char('/'), language);
        if (!messages.isEmpty())
            return messages;
    }
    return {};
}

// Indexed by instrument_group: group 0 reads from the folder itself, group 1 from woodwind/, and
// so on up to group 9, others/.
const QStringList &instrumentGroupFolders()
{
    static const QStringList folders{QString(),
                                     QStringLiteral("woodwind/"),
                                     QStringLiteral("brass/"),
                                     QStringLiteral("perc/"),
                                     QStringLiteral("pitched_perc/"),
                                     QStringLiteral("guitars/"),
                                     QStringLiteral("voices/"),
                                     QStringLiteral("keyboards/"),
                                     QStringLiteral("string/"),
                                     QStringLiteral("others/")};
    return folders;
}

// Rebuilds each instrument's wave rows. For every C_INSTRUMENT row it derives number_wave_files
// paths of the form <group folder><prefix><n>.wav, deletes the instrument's stored waves and
// inserts those found, numbered from 1. For example, prefix "flute" with three waves in group 1
// gives woodwind/flute1.wav to woodwind/flute3.wav.
QStringList loadInstrumentWaves(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    struct Instrument
    {
        int number = 0;
        QStringList waves;   // the file of wave n at index n - 1
    };
    QStringList messages;
    std::vector<Instrument> instruments;
    QStringList allWaves;
    {
        QSqlQuery catalogue(connection);
        catalogue.setForwardOnly(true);
        // Columns are found by name in the record, so the column order of SELECT * does not
        // matter.
        catalogue.exec(QStringLiteral("select * from C_INSTRUMENT order by instrument_group, wave_file_prefix"));
        const QSqlRecord record = catalogue.record();
        const int numberField = record.indexOf(QStringLiteral("instrument_num"));
        const int groupField = record.indexOf(QStringLiteral("instrument_group"));
        const int prefixField = record.indexOf(QStringLiteral("wave_file_prefix"));
        const int countField = record.indexOf(QStringLiteral("number_wave_files"));
        while (catalogue.next()) {
            Instrument instrument;
            instrument.number = catalogue.value(numberField).toInt();
            const int group = catalogue.value(groupField).toInt();
            const QString prefix = catalogue.value(prefixField).toString();
            const int count = catalogue.value(countField).toInt();
            // A group outside the folder table is reported, and the instrument is kept with no
            // wave paths.
            if (group < 0 || group >= instrumentGroupFolders().size()) {
                messages << QStringLiteral("Instrument # %1 has group %2, which has no wave folder.")
                                .arg(instrument.number)
                                .arg(group);
            } else if (!prefix.isEmpty()) {
                // Wave n sits at index n - 1; a count of 0 or below gives none.
                for (int n = 1; n <= count; ++n)
                    instrument.waves << folder + instrumentGroupFolders().at(group) + prefix + QString::number(n)
                                            + (skipFiles ? QString() : QStringLiteral(".wav"));
            }
            // All paths of all instruments go to checkFolder, so one existing wave anywhere
            // accepts the folder.
            allWaves += instrument.waves;
            instruments.push_back(std::move(instrument));
        }
    }
    if (!checkFolder(folder, allWaves, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery count(connection);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM c_instrument_wave WHERE instrument_num = :instrument_num"));
    QSqlQuery remove(connection);
    if (!remove.prepare(QStringLiteral("DELETE FROM c_instrument_wave WHERE instrument_num = :instrument_num")))
        messages << QStringLiteral("Problem preparing DELETE - ") + remove.lastQuery();
    QSqlQuery insert(connection);
    if (!insert.prepare(QStringLiteral("INSERT INTO c_instrument_wave( instrument_num, wave_num, wave_blob ) "
                                       "VALUES( :instrument_num, :wave_num, :wave_blob )")))
        messages << QStringLiteral("Problem preparing INSERT - ") + insert.lastQuery();
    for (const Instrument &instrument : instruments) {
        count.bindValue(QStringLiteral(":instrument_num"), instrument.number);
        // Read before the DELETE below; a failed count is taken as no waves.
        const bool hadWaves = count.exec() && count.next() && count.value(0).toInt() > 0;
        remove.bindValue(QStringLiteral(":instrument_num"), instrument.number);
        // A failed delete is reported, and the inserts still run.
        if (!remove.exec())
            messages << QStringLiteral("Problem executing DELETE - ") + remove.executedQuery();
        int inserted = 0;
        // n starts at 1 and is stored as wave_num, so missing files leave gaps in the numbering
        // rather than shifting later waves.
        for (int n = 1; n <= instrument.waves.size(); ++n) {
            const QString &path = instrument.waves.at(n - 1);
            if (!QFileInfo::exists(path)) {
                messages << QStringLiteral("No wave for instrument # ") + QString::number(instrument.number)
                                + QStringLiteral(" wave num - ") + QString::number(n);
                continue;
            }
            if (!bindFileData(path, insert, QStringLiteral(":wave_blob"), messages))
                continue;
            insert.bindValue(QStringLiteral(":instrument_num"), instrument.number);
            insert.bindValue(QStringLiteral(":wave_num"), n);
            if (insert.exec())
                ++inserted;
            else
                messages << executeFailure(QStringLiteral("INSERT"), insert,
                                           QStringLiteral(" - instrument num - ") + QString::number(instrument.number)
                                               + QStringLiteral(" wave num - ") + QString::number(n));
        }
        // Losing an instrument's stored waves to a folder that lacks them all is never intended.
        if (hadWaves && !instrument.waves.isEmpty() && inserted == 0) {
            // Returns before commitInto, so this run never commits its transaction.
            messages << QStringLiteral("Instrument # %1 had waves and none of its files was stored; nothing was changed.")
                            .arg(instrument.number);
            return messages;
        }
    }
    commitInto(guard, messages, QStringLiteral("Problem committing instruments "));
    return messages;
}

// Clears c_modulation_midi and inserts up to 216 files: modulations 1 to 9, each with files 1 to
// 24, named "mod", then m, then f in three digits. For example, m 2 and f 5 give mod2005.mid.
QStringList loadModulationMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder)
{
    QStringList messages;
    QStringList paths;
    for (int m = 1; m <= 9; ++m) {
        for (int f = 1; f <= 24; ++f)
            paths << folder + QStringLiteral("mod%1").arg(m) + QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0'))
                         + (skipFiles ? QString() : QStringLiteral(".mid"));
    }
    // Any one of the 216 files existing is enough to let the table be cleared.
    if (!checkFolder(folder, paths, messages))
        return messages;

    TTransaction guard(connection);
    QSqlQuery remove(connection);
    // All rows are deleted first, so files absent now leave no row at all; a failed delete is
    // reported and the inserts still run.
    if (!remove.exec(QStringLiteral("DELETE FROM c_modulation_midi")))
        messages << QStringLiteral("Problem executing DELETE - ") + remove.lastQuery();
    QSqlQuery insert(connection);
    if (!insert.prepare(QStringLiteral("INSERT INTO c_modulation_midi( modulation_id, file_id, midifile_blob ) "
                                       "VALUES( :modulation_id, :file_id, :midifile_blob )")))
        messages << QStringLiteral("Problem preparing INSERT - ") + insert.lastQuery();
    int index = 0;
    for (int m = 1; m <= 9; ++m) {
        for (int f = 1; f <= 24; ++f) {
            // index walks paths in the order they were filled, with m outer and f inner.
            const QString &path = paths.at(index++);
            if (!QFileInfo::exists(path)) {
                messages << QStringLiteral("No midi file for mod_id ") + QString::number(m) + QStringLiteral(" file_id - ")
                                + QString::number(f) + QLatin1Char(' ') + path;
                continue;
            }
            if (!bindFileData(path, insert, QStringLiteral(":midifile_blob"), messages))
                continue;
            insert.bindValue(QStringLiteral(":modulation_id"), m);
            insert.bindValue(QStringLiteral(":file_id"), f);
            if (!insert.exec())
                messages << executeFailure(QStringLiteral("INSERT"), insert,
                                           QStringLiteral(" - mod_id - ") + QString::number(m)
                                               + QStringLiteral(" file_id - ") + QString::number(f));
        }
    }
    commitInto(guard, messages, QStringLiteral("Problem committing modulations "));
    return messages;
}

namespace {

// The form number of a song-form file's base name, or -1 when the name does not follow the rule.
int songFormNumber(const QString &baseName, bool jazz, int &timeSignature)
{
    // The position of a letter in these strings is the form number: "b" is 0 and "v" is 4 in the
    // classical set, and "a" is 0 and "l" is 11 in the jazz set.
    static const QString classicalLetters = QStringLiteral("btrav");
    static const QString jazzLetters = QStringLiteral("abcdefghijkl");
    // Reset first, so jazz names and refused names report time signature 0.
    timeSignature = 0;
    if (jazz) {
        // Jazz names are exactly 12 characters starting with "jazfor_" in any case; character 7,
        // just after the underscore, gives the form. A letter outside the set gives -1 through
        // indexOf.
        if (baseName.size() != 12 || !baseName.startsWith(QLatin1String("jazfor_"), Qt::CaseInsensitive))
            return -1;
        return jazzLetters.indexOf(baseName.at(7).toLower());
    }
    // Classical names are exactly 8 characters starting with "for". Character 3 is the time
    // signature when it is a digit (else 0), and character 4 is the form letter: "for3rxyz" gives
    // time signature 3 and form 2.
    if (baseName.size() != 8 || !baseName.startsWith(QLatin1String("for"), Qt::CaseInsensitive))
        return -1;
    const QChar time = baseName.at(3);
    timeSignature = time.isDigit() ? time.digitValue() : 0;
    return classicalLetters.indexOf(baseName.at(4).toLower());
}

} // namespace

// Replaces every song-form row of one kind (jazz or not) with the .mid files the folder lists,
// taking the form number and time signature from each file name. Rows of the other kind are
// untouched.
QStringList loadSongFormMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder, bool jazz)
{
    QStringList messages;
    // The folder itself is listed, sorted by name regardless of case, rather than read from
    // existing rows.
    const QStringList entries =
        QDir(folder).entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList listed;
    for (const QString &entry : entries)
        listed << folder + entry;
    // With listed set, an empty listing is refused with a message before the DELETE.
    if (!checkFolder(folder, listed, messages, true))
        return messages;

    TTransaction guard(connection);
    QSqlQuery remove(connection);
    // The flag is formatted into the statement as 1 or 0; a failed delete ends the load before any
    // insert.
    if (!remove.exec(QStringLiteral("DELETE FROM c_song_form_midi where is_jazz = %1").arg(jazz ? 1 : 0))) {
        messages << QStringLiteral("Problem executing DELETE - ") + remove.lastQuery();
        return messages;
    }
    QSqlQuery insert(connection);
    if (!insert.prepare(QStringLiteral("INSERT INTO c_song_form_midi( is_jazz, midi_name, form_num, time_sig, midi_blob ) "
                                       "VALUES( :is_jazz, :midi_name, :form_num, :time_sig, :midi_blob )"))) {
        messages << QStringLiteral("Problem preparing INSERT - ") + insert.lastQuery();
        return messages;
    }
    for (const QString &entry : entries) {
        QString baseName = entry;
        // Removes ".mid" in any case wherever it occurs: "FOR3RXYZ.MID" gives "FOR3RXYZ".
        baseName.remove(QStringLiteral(".mid"), Qt::CaseInsensitive);
        int timeSignature = 0;
        const int form = songFormNumber(baseName, jazz, timeSignature);
        // Names that break the pattern are reported and skipped, and the others still load.
        if (form < 0) {
            messages << QStringLiteral("No form_num from filename - ") + baseName;
            continue;
        }
        // The stored name is the base name plus ".mid", or the base name alone with skip-files.
        const QString midiName = baseName + (skipFiles ? QString() : QStringLiteral(".mid"));
        // The stored name ends in a lower-case ".mid"; the file is read under its listed name, which
        // on a case-sensitive file system may differ in the extension's case.
        const QString path = folder + (skipFiles ? baseName : entry);
        // With skip-files, the file read is the base name without any extension.
        if (!bindFileData(path, insert, QStringLiteral(":midi_blob"), messages))
            continue;
        insert.bindValue(QStringLiteral(":is_jazz"), jazz ? 1 : 0);
        insert.bindValue(QStringLiteral(":form_num"), form);
        insert.bindValue(QStringLiteral(":time_sig"), timeSignature);
        insert.bindValue(QStringLiteral(":midi_name"), midiName);
        if (!insert.exec())
            messages << executeFailure(QStringLiteral("INSERT"), insert, QStringLiteral(" - filename - ") + midiName);
    }
    commitInto(guard, messages, QStringLiteral("Problem committing song forms "));
    return messages;
}

// Stores every file whose name holds a "{" before a "}" in c_content_file_data, under the text
// between them with the braces included: "a{12}.bin" is stored under "{12}". Rows are written
// through UPDATE OR INSERT. skip-files is ignored.
QStringList loadContentFileData(const QSqlDatabase &connection, bool, const QString &folder)
{
    QStringList messages;
    // The files whose names hold a braced UUID, with that UUID (braces included).
    QStringList keyed;
    QStringList uuids;
    for (const QString &entry :
         QDir(folder).entryList({QStringLiteral("*.*")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // Only the first "{" and the first "}" count; a name whose first "}" comes before its
        // first "{" is left out.
        const int open = entry.indexOf(QLatin1Char('{'));
        const int close = entry.indexOf(QLatin1Char('}'));
        if (open >= 0 && close > open) {
            keyed << folder + entry;
            uuids << entry.mid(open, close - open + 1);
        }
    }
    // With listed set, a folder with no matching file is refused.
    if (!checkFolder(folder, keyed, messages, true))
        return messages;

    QSqlQuery upsert(connection);
    // A failed prepare is reported, and the loop still runs.
    if (!upsert.prepare(QStringLiteral("UPDATE OR INSERT INTO c_content_file_data( uuid, file_blob ) VALUES( :uuid, :file_blob )")))
        messages << QStringLiteral("Problem preparing INSERT - ") + upsert.lastQuery();
    for (int i = 0; i < keyed.size(); ++i) {
        const QString &uuid = uuids.at(i);
        upsert.bindValue(QStringLiteral(":uuid"), uuid);
        // bindFileData reports its own failure, and that file's row is then skipped.
        if (!bindFileData(keyed.at(i), upsert, QStringLiteral(":file_blob"), messages))
            continue;
        if (!upsert.exec())
            messages << executeFailure(QStringLiteral("INSERT"), upsert, QStringLiteral(" - uuid - ") + uuid);
    }
    return messages;
}
