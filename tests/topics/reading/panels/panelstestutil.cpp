/*
 * Prepares the reference panel tests by steering sound to local devices, loading every catalogue
 * once from a test database with extra school rows, routing MIDI to a recording output, and
 * turning recorded MIDI, staves, lists and play strings into plain lists to compare.
 * loadCatalogues keeps its outcome in function statics, so every later call in the process gets
 * the first result without touching the database again. recordedNoteOns and clearRecording look
 * the recording output up by name on each call and do nothing when the lookup yields no recording
 * output.
 */
#include "panelstestutil.h"

#include "core/taskresult.h"
#include "notation/notationpart.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midilocaldevices.h"
#include "soundmidi/playstring.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "generators/harmonydata.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "uiwidgets/tlistwidget.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace panelstest {

namespace {

// Executed in order against the fixture database before any catalogue loads, so each list reads
// these rows along with the supplied ones; the header's constants name the numbers used here.
const char *const schoolRows[] = {
    "INSERT INTO C_CHORD_USER (CHORD_NUM, CHORD_NAME_CLASSICAL, CHORD_NAME_JAZZ) VALUES (1, 'Minor triad', 'm')",
    "INSERT INTO C_CONCEPT (CONCEPT_NUM, QUESTION, ANSWER_1, ANSWER_2, RATING_1, RATING_2) VALUES (1000001, "
    "'What is a [[duration=4]]?', 'Not a minim', '<p>One <b>beat</b> in 4/4: a [[duration=4]]</p>', 2, 1)",
    "INSERT INTO C_CONCEPT (CONCEPT_NUM, QUESTION, ANSWER_1, ANSWER_2, RATING_1, RATING_2) VALUES (1000002, "
    "'Aaa unrated concept', 'Maybe', 'Perhaps', 2, 3)",
    "INSERT INTO C_TERM (TERM_NUM, QUESTION, CATEGORY, QUESTION_LANGUAGE, ANSWER_1, RATING_1) VALUES (1000001, "
    "'Langsam', 0, 7, '<i>Slowly</i>', 1)",
    "INSERT INTO C_SYMBOL (SYMBOL_NUM, QUESTION_TEXT, CATEGORY, ANSWER_1, RATING_1) VALUES (1000001, "
    "'[[duration=8]] rest sign', 4, 'Silence for half a [[duration=4]]', 1)",
    "INSERT INTO C_SCALE (SCALE_NUM, SCALE_NAME, NOTES_MP, SCALE_DESC) VALUES (1000001, 'Zz rich scale', "
    "'O5CDEFGABO6C', '<p>Every step a <b>[[duration=4]]</b></p>')",
    "INSERT INTO C_SCALE (SCALE_NUM, SCALE_NAME, NOTES_MP, SCALE_DESC) VALUES (1000002, 'Zz step scale', "
    "'O5CCE-FG', 'Plain text with <angle> signs & more')",
};

} // namespace

// qputenv changes the whole process environment, so these settings hold for every later test in
// the process, not just the caller.
void useLocalDevices()
{
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

bool loadCatalogues(QString &error)
{
    // The first outcome, either success or its error text, is cached and replayed to every later
    // caller.
    static bool loaded = false;
    static QString loadError;
    // An empty cached error means the first load succeeded.
    if (loaded)
        return error = loadError, loadError.isEmpty();
    // Set before any step runs, so a failed load is never retried; later calls just return the
    // stored error.
    loaded = true;
    velnor::test::TestDatabase fixture;
    if (!fixture.ok())
        return error = loadError = fixture.error(), false;
    const QSqlDatabase db = fixture.open();
    // The first school row that fails stops the load, with the error that run wrote into
    // loadError.
    for (const char *sql : schoolRows)
        if (!velnor::test::run(db, QString::fromLatin1(sql), &loadError))
            return error = loadError, false;
    // The notation check is set before the pattern list is loaded at the end of the chain below.
    TPolRhyPatternList::setNotationCheck(notation::checkNotationData);
    TTaskResult r;
    // The && chain stops at the first loader that fails; all loaders report into the shared result
    // r, whose full text becomes the cached error. The pattern list takes its arguments in the
    // other order.
    const bool ok = TTimeSigData::instance().readDB(r, db) && TTonalityData::instance().load(r, db)
                    && TChordList::instance()->load(r, db) && TScaleList::instance()->load(r, db)
                    && TChordScaleRelationList::instance()->load(r, db) && TScaleHomeKeyList::instance()->load(r, db)
                    && TTermList::instance()->load(r, db) && TConceptList::instance()->load(r, db)
                    && TGuitarSymbolList::instance().load(r, db) && TInstrumentData::instance().load(r, db)
                    && TSymbolList::instance().load(r, db) && TPolRhyPatternList::instance().load(db, r);
    if (!ok)
        return error = loadError = r.fullText(), false;
    // Harmony data reports problems as messages rather than a return value; any message at all
    // counts as failure, joined one per line.
    QStringList messages;
    loadHarmonyData(THarData::instance(), db, messages);
    if (!messages.isEmpty())
        return error = loadError = messages.join(QLatin1Char('\n')), false;
    return true;
}

// Selects the recording output by the same name recordingOutput looks for, with GM reset off and
// no delay before playing.
SoundScope::SoundScope(int tempo)
{
    m_settings->midiOutput = true;
    m_settings->midiOutputDevice = QStringLiteral("Recording output");
    m_settings->midiGmReset = false;
    m_settings->delayBeforePlayMsecs = 0;
    // MIDI output is opened after the settings change, then the tempo is set on the player.
    TAudioSystem::instance()->openMidiOutput(nullptr);
    TAudioSystem::instance()->midiPlay()->setTempoValue(tempo);
    // Each test starts from an empty recording.
    clearRecording();
}

// Stops MIDI and wave playback so nothing from one test keeps sounding into the next test's
// recording.
SoundScope::~SoundScope()
{
    TAudioSystem::instance()->midiPlay()->stop();
    TAudioSystem::instance()->stopWavePlayback();
}

// qobject_cast gives null when the output found under that name is not a TMidiOutputRecording.
static TMidiOutputRecording *recordingOutput()
{
    TMidiSystem *midi = TMidiSystem::instance();
    return qobject_cast<TMidiOutputRecording *>(midi->output(midi->outputNames().indexOf("Recording output")));
}

// Each record packs a MIDI short message: status and channel in the low byte, key in the second,
// velocity in the third. Only note-ons (0x90) with nonzero velocity count, since a note-on of
// velocity 0 acts as note-off. Example: 0x007F3C91 gives status 0x90, channel 1+1 = 2, key 0x3C =
// 60, velocity 127.
QList<QPair<int, int>> recordedNoteOns()
{
    QList<QPair<int, int>> out;
    if (TMidiOutputRecording *output = recordingOutput())
        for (const TMidiRecord &record : output->records()) {
            const int status = int(record.message & 0xF0);
            const int velocity = int((record.message >> 16) & 0x7F);
            if (status == 0x90 && velocity > 0)
                out.append({int(record.message & 0x0F) + 1, int((record.message >> 8) & 0x7F)});
        }
    return out;
}

// Keys only, in arrival order; channels are dropped.
QList<int> recordedKeys()
{
    QList<int> out;
    for (const auto &note : recordedNoteOns())
        out.append(note.second);
    return out;
}

void clearRecording()
{
    if (TMidiOutputRecording *output = recordingOutput())
        output->clearRecords();
}

// Notes for which isSounding is false are skipped; the rest keep their list order.
QList<int> keysOf(const TMidiPlayNoteList &notes)
{
    QList<int> out;
    for (const TMidiPlayNote &note : notes)
        if (note.isSounding())
            out.append(note.noteNum);
    return out;
}

// A part number out of range, negative included, gives an empty list instead of touching the
// score.
QList<int> staffKeys(TNotation *staff, int part)
{
    TNotationScore *score = staff->score();
    if (part < 0 || part >= score->partCount())
        return {};
    TMidiPlayNoteList notes;
    score->part(part)->toPlayNotes(notes, 0);
    return keysOf(notes);
}

// -1 is the fallback valueAt returns for a row with no value.
QList<int> listValues(const TListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->valueAt(i, -1);
    return out;
}

QStringList listTexts(const TListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Takes the list by value and returns a sorted copy; localeAwareCompare sets the order.
QStringList sortedTexts(QStringList texts)
{
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return texts;
}

QList<int> sortedKeys(QList<int> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Parses the text into play notes and keeps the sounding keys in play order.
QList<int> playStringKeys(const QString &text)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, text, true);
    return keysOf(notes);
}

// The first property whose name matches ends the inner loop even when it is read-only and nothing
// is written. When an attribute name appears twice, its first occurrence is written last and so
// wins.
void applyParameters(QObject *widget, const QList<QPair<QString, QString>> &attributes)
{
    const QMetaObject *meta = widget->metaObject();
    for (int a = attributes.size() - 1; a >= 0; --a)
        for (int p = meta->propertyCount() - 1; p >= 0; --p) {
            QMetaProperty property = meta->property(p);
            if (QString::fromLatin1(property.name()).compare(attributes.at(a).first, Qt::CaseInsensitive) == 0) {
                if (property.isWritable())
                    property.write(widget, attributes.at(a).second);
                break;
            }
        }
}

// Returns false if the window is not exposed in time; the extra processEvents lets pending layout
// and paint events run before the test reads geometry or clicks.
bool showAndSettle(QWidget *widget)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace panelstest
