#pragma once
// Shared by the catalogue tests: pitch classes of play strings and a translator that marks every
// database text it translates, so that which rows are translated can be seen.
#include "soundmidi/playstring.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

namespace cataloguetest {

// Semitones of every sounding note above the first one.
inline QList<int> semitonesAboveFirst(const QString &playString)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    QList<int> out;
    int first = -1;
    for (const TMidiPlayNote &note : notes) {
        if (!note.isSounding())
            continue;
        if (first < 0)
            first = note.noteNum;
        out.append(note.noteNum - first);
    }
    return out;
}

// Pitch classes relative to a root pitch class.
inline QSet<int> pitchClasses(const QString &playString, int rootPitchClass)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    QSet<int> out;
    for (const TMidiPlayNote &note : notes)
        if (note.isSounding())
            out.insert(((note.noteNum - rootPitchClass) % 12 + 12) % 12);
    return out;
}

// Translates the texts of the database contexts as "<text>*".
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context).contains('.') && sourceText && *sourceText)
            return QString::fromUtf8(sourceText) + QLatin1Char('*');
        return QString();
    }
    bool isEmpty() const override { return false; }
};

struct ScopedMarkingTranslator
{
    ScopedMarkingTranslator() { QCoreApplication::installTranslator(&translator); }
    ~ScopedMarkingTranslator() { QCoreApplication::removeTranslator(&translator); }
    MarkingTranslator translator;
};

} // namespace cataloguetest
