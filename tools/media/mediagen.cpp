// Build-time generator of the supplied catalogue media.
//   velnor_mediagen midi <script.sql>
//   velnor_mediagen pictures <script.sql> <ornament script.sql> <Bravura.otf> <bravura_metadata.json> <hand-sign folder>
//   velnor_mediagen samples <sound font> <sample folder> <collection.qrc>
// Outputs are rewritten only when their content changes.
#include "media.h"
#include "sqlscript.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace media {

bool writeIfChanged(const QString &fileName, const QByteArray &bytes)
{
    QFile existing(fileName);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace media

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "velnor_mediagen: " << message << '\n';
    return 1;
}

int run(const QStringList &args)
{
    using namespace media;
    const QString command = args.value(1);
    if (command == QLatin1String("midi") && args.size() == 3) {
        SqlScript sql;
        sql.comment(QStringLiteral("Generated at build time by velnor_mediagen: do not edit."));
        writeJazzProgressions(sql);
        writeModulations(sql);
        writeCadences(sql);
        writeSongForms(sql);
        writeDrumStyles(sql);
        writeRhythmStyles(sql);
        return writeIfChanged(args[2], sql.bytes()) ? 0 : fail(QStringLiteral("cannot write ") + args[2]);
    }
    if (command == QLatin1String("pictures") && args.size() == 7) {
        SqlScript sql, ornamentSql;
        for (SqlScript *script : {&sql, &ornamentSql})
            script->comment(QStringLiteral("Generated at build time by velnor_mediagen: do not edit."));
        QString error;
        if (!writePictures(sql, ornamentSql, {args[4], args[5], args[6]}, error))
            return fail(error);
        if (!writeIfChanged(args[2], sql.bytes()))
            return fail(QStringLiteral("cannot write ") + args[2]);
        return writeIfChanged(args[3], ornamentSql.bytes()) ? 0 : fail(QStringLiteral("cannot write ") + args[3]);
    }
    if (command == QLatin1String("samples") && args.size() == 5) {
        QString error;
        return writeSamples(args[2], args[3], args[4], error) ? 0 : fail(error);
    }
    return fail(QStringLiteral("usage: velnor_mediagen midi|pictures|samples ..."));
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures need fonts and painting, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
