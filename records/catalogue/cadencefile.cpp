/*
 * Loads the supplied cadence files from the database into one process-wide list and picks one at
 * random to match a drill's filter. A column table, built once, maps each C_CADENCE_MIDI_FILES
 * column to its field for reading. load empties the list and refills it in filename order. choose
 * keeps the files that agree on major or minor, on melody and on the two cadence numbers of the
 * naming scheme the filter selects, then draws one of them.
 */
#include "records/catalogue/cadencefile.h"

#include "core/random.h"
#include "database/columntable.h"

namespace {

const TColumnTable<TCadenceMidiFile> &cadenceColumns()
{
    // The table is built on the first call and shared by every later load.
    static const TColumnTable<TCadenceMidiFile> table = [] {
        TColumnTable<TCadenceMidiFile> t;
        t.text("FILENAME", &TCadenceMidiFile::FILENAME);
        t.integer("UK_ID_1", &TCadenceMidiFile::UK_ID_1);
        t.integer("UK_ID_2", &TCadenceMidiFile::UK_ID_2);
        t.integer("USA_PERF_AUTH_ID_1", &TCadenceMidiFile::USA_PERF_AUTH_ID_1);
        t.integer("USA_PERF_AUTH_ID_2", &TCadenceMidiFile::USA_PERF_AUTH_ID_2);
        t.integer("USA_AUTH_ID_1", &TCadenceMidiFile::USA_AUTH_ID_1);
        t.integer("USA_AUTH_ID_2", &TCadenceMidiFile::USA_AUTH_ID_2);
        t.integer("CHORD_NUM_ID_1", &TCadenceMidiFile::CHORD_NUM_ID_1);
        t.integer("CHORD_NUM_ID_2", &TCadenceMidiFile::CHORD_NUM_ID_2);
        t.boolean("MAJOR", &TCadenceMidiFile::MAJOR);
        t.boolean("MELODY", &TCadenceMidiFile::MELODY);
        t.bytes("XML_BLOB", &TCadenceMidiFile::XML_BLOB);
        t.boolean("IS_PIANO", &TCadenceMidiFile::IS_PIANO);
        return t;
    }();
    return table;
}

// The filter decides which pair of numbers is compared: without useNames the chord numbers, with
// terminology 0 the UK pair, with 1 the USA_PERF_AUTH pair, and with any other terminology the
// USA_AUTH pair set at the start; e.g. useNames set and terminology 2 compares USA_AUTH_ID_1 and
// USA_AUTH_ID_2 with cadType1 and cadType2.
bool idsMatch(const TCadenceMidiFile &file, const TCadenceFilter &filter)
{
    int first = file.USA_AUTH_ID_1, second = file.USA_AUTH_ID_2;
    if (!filter.useNames) {
        first = file.CHORD_NUM_ID_1;
        second = file.CHORD_NUM_ID_2;
    } else if (filter.terminology == 0) {
        first = file.UK_ID_1;
        second = file.UK_ID_2;
    } else if (filter.terminology == 1) {
        first = file.USA_PERF_AUTH_ID_1;
        second = file.USA_PERF_AUTH_ID_2;
    }
    return first == filter.cadType1 && second == filter.cadType2;
}

} // namespace

TCadenceMidiFileList &TCadenceMidiFileList::instance()
{
    static TCadenceMidiFileList list;
    return list;
}

bool TCadenceMidiFileList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Clearing first makes a second load replace the rows instead of adding to them; when the
    // query fails the list is left empty.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_CADENCE_MIDI_FILES c order by c.FILENAME")))
        return false;
    // The column positions are looked up once from the result's record and reused for every row.
    const auto positions = cadenceColumns().positions(query.record());
    while (query.next()) {
        auto *file = new TCadenceMidiFile;
        cadenceColumns().read(query, positions, *file);
        append(file);
    }
    return true;
}

TCadenceMidiFile *TCadenceMidiFileList::choose(const TCadenceFilter &filter) const
{
    QList<TCadenceMidiFile *> candidates;
    for (TCadenceMidiFile *file : items)
        if (file->MAJOR == filter.useMajor && file->MELODY == filter.useMelody && idsMatch(*file, filter))
            candidates.append(file);
    if (candidates.isEmpty())
        return nullptr;
    // Each matching file is equally likely.
    return candidates.at(randomInt(candidates.size()));
}
