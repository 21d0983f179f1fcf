// Developer command line for the content database: stores prepared media folders into it and writes
// the translatable text source. Built with the tests; the program itself never runs these.
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/enginesetup.h"
#include "devtools/medialoaders.h"
#include "devtools/translationsource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

using Loader = std::function<QStringList(const QSqlDatabase &, bool, const QString &)>;

// Maps each command name to its loader; std::map keeps the names sorted, so the help text lists
// them in that order. The two song-form entries call one loader and differ only in its jazz flag.
const std::map<QString, Loader> &loaders()
{
    static const std::map<QString, Loader> table{
        {QStringLiteral("symbols"), loadSymbolImages},
        {QStringLiteral("solfege"), loadSolfegeImages},
        {QStringLiteral("ornaments"), loadOrnamentImages},
        {QStringLiteral("rhythm-styles"), loadRhythmStyleMidi},
        {QStringLiteral("jazz-progressions"), loadJazzProgressionMidi},
        {QStringLiteral("drum-styles"), loadDrumStyleMidi},
        {QStringLiteral("drum-waves"), loadDrumWaves},
        {QStringLiteral("cadences"), loadCadenceXml},
        {QStringLiteral("polyrhythms"), loadPolyrhythmXml},
        {QStringLiteral("reports"), loadAllReportXml},
        {QStringLiteral("instrument-waves"), loadInstrumentWaves},
        {QStringLiteral("modulations"), loadModulationMidi},
        {QStringLiteral("song-forms"),
         [](const QSqlDatabase &db, bool skip, const QString &folder) { return loadSongFormMidi(db, skip, folder, false); }},
        {QStringLiteral("jazz-song-forms"),
         [](const QSqlDatabase &db, bool skip, const QString &folder) { return loadSongFormMidi(db, skip, folder, true); }},
        {QStringLiteral("content-files"), loadContentFileData},
    };
    return table;
}

// Gathers every occurrence of a repeated option, each split on commas with empty pieces dropped:
// "--course a,,b --course c" gives a, b, c.
QStringList listOption(const QCommandLineParser &parser, const QString &name)
{
    QStringList names;
    for (const QString &value : parser.values(name))
        names += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    // Receives the program path before QCoreApplication is made, or a null pointer when argc is 0.
    TDatabase::initialiseEnvironment(argc > 0 ? argv[0] : nullptr);
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);

    QStringList commands;
    for (const auto &entry : loaders())
        commands << entry.first;
    QCommandLineParser parser;
    // The two built-in commands lead the list; the table's names follow, joined with commas.
    parser.setApplicationDescription(
        QStringLiteral("Content database tools. Commands: translations, language-reports, ") + commands.join(QStringLiteral(", ")));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to run."));
    parser.addOption({QStringLiteral("database"), QStringLiteral("The database file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("The source folder of the media files."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("skip-files"), QStringLiteral("Look for file names without their extension.")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Language of language-reports (such as en_US)."), QStringLiteral("code")});
    parser.addOption({QStringLiteral("output"), QStringLiteral("Output file of translations."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("notation-folder"), QStringLiteral("Notation XML folder of translations."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("syllabus"), QStringLiteral("Syllabus whose texts are translated."), QStringLiteral("names")});
    parser.addOption({QStringLiteral("level-syllabus"), QStringLiteral("Syllabus whose level texts are translated."), QStringLiteral("names")});
    parser.addOption({QStringLiteral("course"), QStringLiteral("Course translated."), QStringLiteral("names")});
    parser.addOption({QStringLiteral("exclude-course"), QStringLiteral("Course never translated."), QStringLiteral("names")});
    // Exits by itself for --help and for options it does not know.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // Exactly one command and a database file are required; otherwise the help text goes to
    // standard error with exit code 2, as it does for an unknown command below.
    if (positional.size() != 1 || !parser.isSet(QStringLiteral("database"))) {
        err << parser.helpText();
        return 2;
    }
    const QString command = positional.first();
    const auto loader = loaders().find(command);
    // loader is dereferenced only in the last branch below, which is reached only when the table
    // holds the command.
    const bool known = loader != loaders().end() || command == QLatin1String("translations")
                       || command == QLatin1String("language-reports");
    if (!known) {
        err << "Unknown command " << command << "\n";
        return 2;
    }

    // The inner block destroys db before TEngineSetup::shutdown runs.
    int exitCode = 0;
    {
        // The password is passed only when a server host is set.
        QSqlDatabase db = TDatabase::addFirebirdConnection(
            QStringLiteral("devtools"), TDatabase::serverHost(), parser.value(QStringLiteral("database")), firebirdUser,
            TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
        if (!db.open()) {
            err << "Cannot open the database: " << db.lastError().text() << "\n";
            exitCode = 1;
        } else {
            // The loaders put file names straight behind the folder.
            QString folder = parser.value(QStringLiteral("folder"));
            // An empty folder stays empty, so loaders then read names relative to the working
            // directory.
            if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            QStringList messages;
            if (command == QLatin1String("translations")) {
                // translations uses neither the folder nor skip-files; an empty returned text
                // means success.
                const QString error = generateTranslationSource(
                    db, parser.value(QStringLiteral("output")), parser.value(QStringLiteral("notation-folder")),
                    listOption(parser, QStringLiteral("syllabus")), listOption(parser, QStringLiteral("level-syllabus")),
                    listOption(parser, QStringLiteral("course")), listOption(parser, QStringLiteral("exclude-course")));
                if (!error.isEmpty())
                    messages << error;
            } else if (command == QLatin1String("language-reports")) {
                // language-reports loads one language from the folder and ignores skip-files.
                messages = loadReportXml(db, folder, parser.value(QStringLiteral("language")));
            } else {
                messages = loader->second(db, parser.isSet(QStringLiteral("skip-files")), folder);
            }
            for (const QString &message : qAsConst(messages))
                err << message << "\n";
            // Any message gives exit code 1, whether it reports a missing file or a failed
            // statement.
            exitCode = messages.isEmpty() ? 0 : 1;
        }
    }
    // Reached on every path past the argument checks, including a failed open.
    TEngineSetup::shutdown();
    return exitCode;
}
