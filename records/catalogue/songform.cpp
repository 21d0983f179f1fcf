/*
 * Groups the MIDI files of C_SONG_FORM_MIDI into classical and jazz song forms, with one form per
 * form number, and picks files from them. load empties the shared TSongFormData instance and
 * refills its two lists, creating each form the first time its number appears. chooseFile later
 * draws a random file of a wanted time signature from one form. Form names come from two fixed
 * translatable tables indexed by form number.
 */
#include "records/catalogue/songform.h"

#include "core/random.h"
#include "database/sqlquery.h"

#include <QSqlRecord>

#include <algorithm>

QString TSongForm::formName(int number, bool jazz)
{
    static const char *const classical[] = {
        QT_TRANSLATE_NOOP("TSongForm", "Binary (AB)"), QT_TRANSLATE_NOOP("TSongForm", "Ternary (ABA)"),
        QT_TRANSLATE_NOOP("TSongForm", "Rondo (ABACA)"), QT_TRANSLATE_NOOP("TSongForm", "AABA"),
        QT_TRANSLATE_NOOP("TSongForm", "Theme and Variations")};
    static const char *const jazzForms[] = {
        QT_TRANSLATE_NOOP("TSongForm", "Major II - V - I"), QT_TRANSLATE_NOOP("TSongForm", "Minor II - V - I"),
        QT_TRANSLATE_NOOP("TSongForm", "Major Turnaround"), QT_TRANSLATE_NOOP("TSongForm", "Minor Turnaround"),
        QT_TRANSLATE_NOOP("TSongForm", "Basic Blues"), QT_TRANSLATE_NOOP("TSongForm", "Jazz Blues"),
        QT_TRANSLATE_NOOP("TSongForm", "Minor Blues"), QT_TRANSLATE_NOOP("TSongForm", "Parker Blues"),
        QT_TRANSLATE_NOOP("TSongForm", "Coltrane Blues"), QT_TRANSLATE_NOOP("TSongForm", "Basic Rhythm Changes (A)"),
        QT_TRANSLATE_NOOP("TSongForm", "Jazz Rhythm Changes (A)"), QT_TRANSLATE_NOOP("TSongForm", "Rhythm Changes (B)")};
    // Numbers are zero-based indexes into the tables: 0 to 11 for jazz and 0 to 4 for classical.
    // Anything else, negatives included, gives an empty name.
    if (jazz)
        return number >= 0 && number < 12 ? tr(jazzForms[number]) : QString();
    return number >= 0 && number < 5 ? tr(classical[number]) : QString();
}

void TSongForm::chooseFile(TSongFormFile &out, int timeSignature) const
{
    QList<const TSongFormFile *> candidates;
    // A time signature of 0 keeps every file.
    for (const TSongFormFile &file : files)
        if (timeSignature == 0 || file.TIME_SIG == timeSignature)
            candidates.append(&file);
    // With no matching file, out is left exactly as it was passed in.
    if (!candidates.isEmpty())
        out = *candidates.at(randomInt(candidates.size()));
}

TSongForm *TSongFormList::findForm(int number) const
{
    const int at = indexOfForm(number);
    return at < 0 ? nullptr : items.at(at);
}

int TSongFormList::indexOfForm(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->formNumber == number)
            return i;
    return -1;
}

TSongForm *TSongFormList::findOrCreateForm(int number)
{
    if (TSongForm *form = findForm(number))
        return form;
    // New forms go to the end, so the list stays in order of first appearance until sortByNumber
    // runs.
    auto *form = new TSongForm(number);
    append(form);
    return form;
}

void TSongFormList::sortByNumber()
{
    std::sort(items.begin(), items.end(), [](const TSongForm *a, const TSongForm *b) {
        return a->formNumber < b->formNumber;
    });
}

TSongFormData &TSongFormData::instance()
{
    static TSongFormData data;
    return data;
}

bool TSongFormData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Both lists and the count are reset before the query runs, so a failed query leaves them
    // empty and load returns false.
    classicalForms.clear();
    jazzForms.clear();
    fileCount = 0;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from C_SONG_FORM_MIDI order by IS_JAZZ, MIDI_NAME")))
        return false;
    const QSqlRecord record = query.record();
    // Column positions are looked up once from the result's record and reused for every row.
    const int jazz = record.indexOf(QStringLiteral("IS_JAZZ"));
    const int name = record.indexOf(QStringLiteral("MIDI_NAME"));
    const int number = record.indexOf(QStringLiteral("FORM_NUM"));
    const int timeSig = record.indexOf(QStringLiteral("TIME_SIG"));
    const int blob = record.indexOf(QStringLiteral("MIDI_BLOB"));
    while (query.next()) {
        // Every row is counted, including rows that add a file to an already existing form.
        ++fileCount;
        const bool isJazz = query.valueBoolAt(jazz);
        TSongFormFile file;
        file.FORM_NUM = query.valueIntAt(number);
        file.TIME_SIG = query.valueIntAt(timeSig);
        file.MIDI_NAME = query.valueStringAt(name);
        file.MIDI_BLOB = query.value(blob).toByteArray();
        // Rows arrive ordered by IS_JAZZ and then MIDI_NAME. Each form's files are therefore
        // appended in name order, and forms are created in the order their first file name sorts,
        // not by number.
        TSongForm *form = (isJazz ? jazzForms : classicalForms).findOrCreateForm(file.FORM_NUM);
        form->isJazz = isJazz;
        form->addFile(file);
    }
    return true;
}
