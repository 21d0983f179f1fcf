/*
 * Runs the midicsv program found on the search path over the bytes of a Standard MIDI File and
 * turns its text output into rows of track, time, type and values. midiCsvRows does the work
 * through a temporary file and a child process. rowsOfType and unmatchedNotes only read the list
 * it fills. unmatchedNotes pairs note starts with note ends within each track, keyed by channel
 * and note number.
 */
#include "support/midicsv.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace velnor::test {

QString midiCsvProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("midicsv"));
}

bool midiCsvRows(const QByteArray &smf, QList<MidiCsvRow> &rows, QString &error)
{
    // The list is cleared first. If a row later proves malformed, the rows before it stay in the
    // list even though the result is false.
    rows.clear();
    const QString program = midiCsvProgram();
    if (program.isEmpty()) {
        error = QStringLiteral("midicsv is not installed");
        return false;
    }
    // The file is removed when it goes out of scope, so it must outlive the child process. The
    // flush puts the bytes on disk before the other process reads them.
    QTemporaryFile file;
    if (!file.open() || file.write(smf) != smf.size() || !file.flush()) {
        error = QStringLiteral("cannot write a temporary MIDI file");
        return false;
    }
    QProcess process;
    process.start(program, {file.fileName()});
    // Ends on its own; the bound only stops a tool that hangs.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // A crash, a nonzero exit code or running past the two-minute bound all end here, with the
        // tool's error output in the message.
        error = QStringLiteral("midicsv failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.isEmpty())
            continue;
        // This is a plain split on commas, so a quoted text field that itself holds a comma yields
        // several values.
        QStringList fields = text.split(QLatin1Char(','));
        for (QString &f : fields)
            f = f.trimmed();
        if (fields.size() < 3) {
            error = QStringLiteral("midicsv row without a type: %1").arg(text);
            return false;
        }
        MidiCsvRow row;
        // For the line "1, 480, Note_on_c, 0, 60, 90" this gives track 1, time 480, type Note_on_c
        // and values 0, 60, 90. A field that is not a number reads as 0.
        row.track = fields.takeFirst().toInt();
        row.time = fields.takeFirst().toLongLong();
        row.type = fields.takeFirst();
        row.values = fields;
        rows.append(row);
    }
    error.clear();
    return true;
}

QList<MidiCsvRow> rowsOfType(const QList<MidiCsvRow> &rows, const QString &type)
{
    QList<MidiCsvRow> out;
    for (const MidiCsvRow &row : rows)
        if (row.type == type)
            out.append(row);
    return out;
}

QStringList unmatchedNotes(const QList<MidiCsvRow> &rows)
{
    QStringList problems;
    QHash<QPair<int, int>, int> sounding; // (channel, note) of the current track
    for (const MidiCsvRow &row : rows) {
        if (row.type == QLatin1String("Start_track")) {
            sounding.clear();
        } else if (row.type == QLatin1String("Note_on_c") || row.type == QLatin1String("Note_off_c")) {
            const QPair<int, int> key(row.value(0), row.value(1));
            // A note-on with velocity 0 ends a note just as a note-off does. Trace for channel 0,
            // note 60: on, on, off leaves a count of 1, so End_track reports that note.
            const bool ends = row.type == QLatin1String("Note_off_c") || row.value(2) == 0;
            if (!ends) {
                ++sounding[key];
            } else if (sounding.value(key) == 0) {
                problems << QStringLiteral("track %1 at %2: note-off of note %3 on channel %4 ends no note")
                                .arg(row.track)
                                .arg(row.time)
                                .arg(key.second)
                                .arg(key.first);
            } else {
                --sounding[key];
            }
        } else if (row.type == QLatin1String("End_track")) {
            // QHash iteration order is not fixed, so the problems found at the end of one track
            // may come in any order.
            for (auto it = sounding.constBegin(); it != sounding.constEnd(); ++it)
                if (it.value() > 0)
                    problems << QStringLiteral("track %1: note %2 on channel %3 still sounds at the end")
                                    .arg(row.track)
                                    .arg(it.key().second)
                                    .arg(it.key().first);
            sounding.clear();
        }
    }
    return problems;
}

} // namespace velnor::test
