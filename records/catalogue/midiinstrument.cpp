/*
 * Keeps two process-wide catalogues read from the database: General MIDI programs and drum notes.
 * Each loadAll empties the given list, reads every row into a new heap record, then replaces each
 * display name with the translation of its stored name and sorts by that name, so positions are
 * only meaningful after loading. The lists own their records: clearAll and the static holders
 * behind list() delete them. Drums also carry a sample read from the application resources, which
 * choiceList can require. The drill program table is fixed in code.
 */
#include "records/catalogue/midiinstrument.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/translationcontext.h"
#include "records/catalogue/instrument.h"

#include <QFile>

#include <algorithm>

namespace {

// The fixed program numbers a drill may use; randomDrillProgram and drillPrograms read only this
// table, never the loaded catalogue.
const int kDrillPrograms[35] = {1,  2,  3,  5,  6,  7,  8,  12, 22, 23, 25, 26, 27, 28, 41, 42, 43, 44,
                                57, 58, 59, 60, 61, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76};

template <typename T>
void sortByName(QList<T *> &list)
{
    // Compares the translated names case-insensitively; std::sort is not stable, so records whose
    // names compare equal end in no fixed order.
    std::sort(list.begin(), list.end(), [](const T *a, const T *b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
}

template <typename T>
int indexOfNumber(const QList<T *> &list, int number)
{
    // A linear scan that returns the first match, so with duplicate numbers the later records are
    // never found; -1 when absent.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->number == number)
            return i;
    return -1;
}

} // namespace

// ----------------------------------------------------------------------------------------- programs

TMidiInstrument::List &TMidiInstrument::list()
{
    // The holder's destructor deletes whatever records are still in the list when the program
    // exits; reloading goes through clearAll instead.
    static struct Holder {
        List items;
        ~Holder() { qDeleteAll(items); }
    } holder;
    return holder.items;
}

bool TMidiInstrument::loadAll(List &list, TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is emptied before the query runs, so a failed query leaves it empty rather than
    // stale.
    clearAll(list);
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_MIDI")))
        return false;
    while (query.next()) {
        auto *record = new TMidiInstrument;
        record->read(query);
        list.append(record);
    }
    // Translating also sorts, so the final order is by translated name, not by table order.
    translateAll(list);
    return true;
}

void TMidiInstrument::read(const TSqlQuery &query)
{
    number = query.valueInt(QStringLiteral("MIDI_NUMBER"));
    // storedName keeps the untranslated text so that translateAll can be run again from the
    // original.
    name = storedName = query.valueString(QStringLiteral("MIDI_NAME"));
}

void TMidiInstrument::translateAll(List &list)
{
    for (TMidiInstrument *record : list)
        record->name = translateInNamedContext("g_midi.midi_name", record->storedName);
    sortByName(list);
}

void TMidiInstrument::clearAll(List &list)
{
    qDeleteAll(list);
    list.clear();
}

TMidiInstrument *TMidiInstrument::find(const List &list, int number)
{
    const int at = indexOfNumber(list, number);
    return at < 0 ? nullptr : list.at(at);
}

int TMidiInstrument::indexOf(const List &list, int number)
{
    return indexOfNumber(list, number);
}

TIntTextList TMidiInstrument::choiceList(const List &list)
{
    TIntTextList choices;
    for (const TMidiInstrument *record : list)
        choices.append(TIntText(record->number, record->name));
    return choices;
}

QString TMidiInstrument::validate(const TMidiInstrument &record)
{
    // Zero is the default number, so a record that was never given a number fails here; a name of
    // only spaces counts as missing.
    if (record.number == 0)
        return tr("Each midi instrument must have a number!");
    if (record.name.trimmed().isEmpty())
        return tr("Each midi instrument must have a name!");
    return QString();
}

int TMidiInstrument::randomDrillProgram()
{
    // Picks an entry by position; the 35 here must match the table's length.
    return kDrillPrograms[randomInt(35)];
}

QList<int> TMidiInstrument::drillPrograms()
{
    return QList<int>(std::begin(kDrillPrograms), std::end(kDrillPrograms));
}

int getRadomInstrumentNum(const TMidiInstrument::List &list)
{
    if (list.isEmpty()) {
        qWarning("getRadomInstrumentNum: List is empty.");
        return 0;
    }
    return list.at(randomInt(list.size()))->number;
}

// -------------------------------------------------------------------------------------------- drums

TMidiDrum::List &TMidiDrum::list()
{
    static struct Holder {
        List items;
        ~Holder() { qDeleteAll(items); }
    } holder;
    return holder.items;
}

bool TMidiDrum::loadAll(List &list, TTaskResult &result, const QSqlDatabase &connection)
{
    clearAll(list);
    // The drum samples travel in the instruments resource pack; without it drums load without samples.
    TInstrument::registerSamplePack();
    TSqlQuery query(connection);
    // Columns are read by position, so the select's column order is what maps number, then name.
    if (!query.execSql(result, QStringLiteral("select drum_number, drum_name from G_MIDIDRUM")))
        return false;
    while (query.next()) {
        auto *drum = new TMidiDrum;
        drum->number = query.valueIntAt(0);
        drum->name = drum->storedName = query.valueStringAt(1);
        // Each drum's sample is looked up as the resource named after its number with the suffix
        // -0, e.g. drum 38 reads :/wave/midi_drum/38-0.ogg; a missing file leaves the sample empty
        // rather than failing the load.
        QFile file(QStringLiteral(":/wave/midi_drum/%1-%2.ogg").arg(drum->number).arg(QStringLiteral("0")));
        if (file.open(QIODevice::ReadOnly))
            drum->sample = file.readAll();
        list.append(drum);
    }
    translateAll(list);
    return true;
}

void TMidiDrum::translateAll(List &list)
{
    for (TMidiDrum *drum : list)
        drum->name = translateInNamedContext("g_mididrum.drum_name", drum->storedName);
    sortByName(list);
}

void TMidiDrum::clearAll(List &list)
{
    qDeleteAll(list);
    list.clear();
}

TMidiDrum *TMidiDrum::find(const List &list, int number)
{
    const int at = indexOfNumber(list, number);
    return at < 0 ? nullptr : list.at(at);
}

int TMidiDrum::indexOf(const List &list, int number)
{
    return indexOfNumber(list, number);
}

TIntTextList TMidiDrum::choiceList(const List &list, bool onlyWithSample)
{
    TIntTextList choices;
    for (const TMidiDrum *drum : list)
        if (!onlyWithSample || !drum->sample.isEmpty())
            choices.append(TIntText(drum->number, drum->name));
    return choices;
}

QString TMidiDrum::validate(const TMidiDrum &record)
{
    if (record.number == 0)
        return tr("Each drum instrument must have a number!");
    if (record.name.trimmed().isEmpty())
        return tr("Each drum instrument must have a name!");
    return QString();
}
