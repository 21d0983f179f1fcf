/*
 * Stores a level's harmony settings in two places: scalar options in the level row, through
 * readFields and bindFields, and per-tonality lists of chords, applied chords, cadences and
 * vocabulary groups in the L_HARMONY_ tables, through read and write. TLevelHarmony owns a list of
 * heap-allocated TLevelHarmonyTonality entries, and each entry points back to it through harmony
 * so that its check can see numberCadences. readFields ends by deleting every entry, so it must
 * run before read, or the lists just loaded are lost. check validates all entries before a save.
 * prepareGenerator draws one random entry and key signature to build a question's generator input.
 */
#include "topicsframework/levelblocks/levelharmony.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/sublevel.h"

namespace levelharmonyimpl {

// Indexed by applied-chord group; each value is what the APPLIED_CHORD column stores for that
// group in major, and the next line gives the same for harmonic minor. Groups 0 to 2 share their
// numbers, while groups 3 and 4 differ.
const int kMajorApplied[TLevelHarmonyTonality::appliedGroupCount] = {13, 30, 19, 96, 34};
const int kMinorApplied[TLevelHarmonyTonality::appliedGroupCount] = {13, 30, 19, 100, 4};

} // namespace levelharmonyimpl

using namespace levelharmonyimpl;

// ---------------------------------------------------------------------------------------------

void TLevelHarmonyTonality::clear()
{
    // Empties every list but leaves tonality and harmony as they are.
    chords.clear();
    for (QList<int> &group : appliedChords)
        group.clear();
    vocabs.clear();
    internalCadences.clear();
    finalCadences.clear();
}

// Returns -1 for a group outside 0 to appliedGroupCount-1, or for any tonality other than major
// and harmonic minor.
int TLevelHarmonyTonality::appliedChordNumber(int group) const
{
    if (group < 0 || group >= appliedGroupCount)
        return -1;
    if (tonality == TTonalityClass::tonMajor)
        return kMajorApplied[group];
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return kMinorApplied[group];
    return -1;
}

// Linear inverse of appliedChordNumber. For example, in harmonic minor 100 gives group 3, while 96
// matches no group and gives -1.
int TLevelHarmonyTonality::appliedChordGroup(int number) const
{
    // Groups 3 and 4 are stored under their tonality's numbers so that they survive a save.
    for (int group = 0; group < appliedGroupCount; ++group)
        if (appliedChordNumber(group) == number)
            return group;
    return -1;
}

QString TLevelHarmonyTonality::displayName() const
{
    return TTonalityData::instance().item(tonality).displayName();
}

// Returns the first problem found as translated text, or an empty string when the entry suits the
// topic. A diatonic topic needs only chords. A plain progression topic also needs vocabs, final
// cadences, internal cadences when there is more than one cadence, and cadences compatible with
// the vocabs. An advanced topic accepts applied chords in place of harmony chords. Any other topic
// always passes.
QString TLevelHarmonyTonality::check(int topicNumber) const
{
    const QString name = displayName();
    const QString noChords = tr("You haven't selected any chords for the tonality of %1.").arg(name);
    const QString noFinal = tr("You must select one or more final cadence types for the tonality of %1.").arg(name);
    const QString noInternal = tr("You must select one or more internal cadence types for the tonality of %1.").arg(name);
    // An entry with no owning harmony counts as having one cadence, so internal cadences are never
    // required for it.
    const int cadenceCount = harmony ? harmony->numberCadences : 1;
    if (TLevelHarmony::isDiatonicTopic(topicNumber))
        return chords.isEmpty() ? noChords : QString();
    if (TLevelHarmony::isPlainProgressionTopic(topicNumber)) {
        if (chords.isEmpty())
            return noChords;
        if (vocabs.isEmpty())
            return tr("You must select some chord vocabulary groups for the tonality of %1.").arg(name) + QLatin1Char('\n')
                   + tr("If there are no vocabulary groups listed, then you will need to select other combinations of "
                        "chords.");
        if (finalCadences.isEmpty())
            return noFinal;
        // For example, numberCadences 3 requires internal cadences, while 1 needs only final ones.
        if (cadenceCount > 1 && internalCadences.isEmpty())
            return noInternal;
        const THarData &data = THarData::instance();
        // The I64 test runs only when internal cadences exist, but the vocabulary test below runs
        // even when that list is empty.
        if (!internalCadences.isEmpty() && data.cadencesAllUseI64(internalCadences))
            return tr("The internal cadences that you have chosen for the tonality %1, all use the I64 chord.\n\n"
                      "You need to choose some other cadences, to ensure that we can generate the progression "
                      "correctly.\nThis is because I64 cadences can have problems with rhythmic placement.")
                .arg(name);
        if (!data.vocabsHaveCadences(vocabs, internalCadences, finalCadences))
            return tr("You have chosen certain chord vocabulary groups without selecting cadences that can be used in "
                      "those groups for the tonality %1.\n\nAn example would be if you have chosen a chord vocab group "
                      "of 'IV I', and only have a final cadence of 'V - I' selected.\n\nYou need to either select more "
                      "cadences which have chords that belong to your chosen chord vocab groups, or deselect some "
                      "chord vocab groups.")
                .arg(name);
        return QString();
    }
    if (TLevelHarmony::isAdvancedProgressionTopic(topicNumber)) {
        bool anyApplied = false;
        // Any non-empty applied group counts, so an advanced entry can pass with no harmony chords
        // at all.
        for (const QList<int> &group : appliedChords)
            anyApplied = anyApplied || !group.isEmpty();
        if (chords.isEmpty() && !anyApplied)
            return tr("You must select some chords for the tonality of %1.").arg(name);
        if (finalCadences.isEmpty())
            return noFinal;
        if (cadenceCount >= 2 && internalCadences.isEmpty())
            return noInternal;
    }
    return QString();
}

QString TLevelHarmonyTonality::tooFewChordsName() const
{
    // An empty result means the entry has at least two chords; tonalityWithTooFewChords relies on
    // that.
    return chords.size() < 2 ? displayName() : QString();
}

const THar_Vocab *TLevelHarmonyTonality::defaultVocab() const
{
    // Each supported tonality looks up a fixed vocabulary id; every other tonality gets null.
    if (tonality == TTonalityClass::tonMajor)
        return THarData::instance().vocabs.find(10038);
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return THarData::instance().vocabs.find(20038);
    return nullptr;
}

// When useDefault is false, draws one of the selected vocabulary ids uniformly and looks it up;
// returns null when none are selected.
const THar_Vocab *TLevelHarmonyTonality::chooseVocab(bool useDefault) const
{
    if (useDefault)
        return defaultVocab();
    if (vocabs.isEmpty())
        return nullptr;
    return THarData::instance().vocabs.find(vocabs.at(randomInt(vocabs.size())));
}

// ---------------------------------------------------------------------------------------------

TLevelHarmony::~TLevelHarmony()
{
    // Entries are raw pointers owned by this object, so the destructor deletes them; copying is
    // deleted in the class for the same reason.
    clearTonalities();
}

// Progression-only fields are read only for progression topics; for other topics they keep their
// current values. The tonality entries are deleted at the end, so read must follow to refill them.
void TLevelHarmony::readFields(const TSqlQuery &query, int topicNumber)
{
    romanStyle = query.valueInt(QStringLiteral("CS_ROMAN"));
    figuredBass = query.valueBool(QStringLiteral("CS_FIGURED_BASS"));
    if (isDiatonicTopic(topicNumber))
        alternateInversionName = query.valueBool(QStringLiteral("ALTERNATE_INVERSION_NAME"));
    keySignatures.readFields(query);
    if (isProgressionTopic(topicNumber)) {
        lengthInBars = query.valueBool(QStringLiteral("LENGTH_BAR"));
        numberBars = query.valueInt(QStringLiteral("NUMBER_BAR"));
        numberChords = query.valueInt(QStringLiteral("NUMBER_CHORD"));
        numberCadences = query.valueInt(QStringLiteral("NUMBER_CADENCES"));
        tempo = query.valueInt(QStringLiteral("TEMPO_SIMP"));
        // The column holds a time-signature number, converted here to the internal type and
        // converted back in bindFields.
        timeSig = TTimeSigData::instance().typeOfTimeSigNum(query.valueInt(QStringLiteral("TIME_SIGNATURE")));
        startingPitch.readFields(query, false);
    }
    clearTonalities();
}

void TLevelHarmony::bindFields(TSqlQuery &query, int topicNumber) const
{
    query.bindInt(QStringLiteral(":CS_ROMAN"), romanStyle);
    query.bindBool(QStringLiteral(":CS_FIGURED_BASS"), figuredBass);
    if (isDiatonicTopic(topicNumber))
        query.bindBool(QStringLiteral("ALTERNATE_INVERSION_NAME"), alternateInversionName);
    keySignatures.bindFields(query);
    // The MAJOR and MINOR flags come from whether an entry exists for each tonality. They are
    // bound only for the diatonic and advanced progression topics.
    if (isDiatonicTopic(topicNumber) || isAdvancedProgressionTopic(topicNumber)) {
        query.bindBool(QStringLiteral("MAJOR"), indexOfTonality(TTonalityClass::tonMajor) >= 0);
        query.bindBool(QStringLiteral("MINOR"), indexOfTonality(TTonalityClass::tonHarmonicMinor) >= 0);
    }
    if (isProgressionTopic(topicNumber)) {
        query.bindBool(QStringLiteral(":LENGTH_BAR"), lengthInBars);
        query.bindInt(QStringLiteral(":NUMBER_BAR"), numberBars);
        query.bindInt(QStringLiteral(":NUMBER_CHORD"), numberChords);
        query.bindInt(QStringLiteral(":NUMBER_CADENCES"), numberCadences);
        query.bindInt(QStringLiteral(":TEMPO_SIMP"), tempo);
        query.bindInt(QStringLiteral(":TIME_SIGNATURE"), TTimeSigData::instance().item(TTimeSig(timeSig)).timeSigNum);
        startingPitch.bindFields(query, false);
    }
    if (isAdvancedProgressionTopic(topicNumber)) {
        // Advanced topics always store these three fixed values rather than any setting of this
        // object.
        query.bindBool(QStringLiteral("VOCAB_USEALL"), false);
        query.bindBool(QStringLiteral("CADENCE_INTERNAL_USEANY"), true);
        query.bindBool(QStringLiteral("CADENCE_FINAL_USEANY"), true);
    }
}

// Rebuilds every entry from the tables. An entry is created on the first row naming its tonality,
// so a tonality with no rows gets no entry. On a failed query this returns false and keeps the
// entries loaded so far.
bool TLevelHarmony::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber, int topicNumber)
{
    clearTonalities();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_HARMONY_CHORD")))
        return false;
    while (rows.next())
        findOrCreateTonality(rows.valueInt(QStringLiteral("TONALITY")))->chords.append(rows.valueInt(QStringLiteral("CHORD_NUM")));
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_HARMONY_APPCHORD")))
        return false;
    while (rows.next()) {
        TLevelHarmonyTonality *entry = findOrCreateTonality(rows.valueInt(QStringLiteral("TONALITY")));
        // A row whose APPLIED_CHORD is not one of this tonality's group numbers is dropped.
        const int group = entry->appliedChordGroup(rows.valueInt(QStringLiteral("APPLIED_CHORD")));
        if (group >= 0)
            entry->appliedChords[group].append(rows.valueInt(QStringLiteral("CHORD_NUM")));
    }
    // The cadence and vocabulary tables exist only for progression topics.
    if (!isProgressionTopic(topicNumber))
        return true;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_HARMONY_CAD_INTERNAL")))
        return false;
    while (rows.next())
        findOrCreateTonality(rows.valueInt(QStringLiteral("TONALITY")))
            ->internalCadences.append(rows.valueInt(QStringLiteral("SEQUENCE_NUM")));
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_HARMONY_CAD_FINAL")))
        return false;
    while (rows.next())
        findOrCreateTonality(rows.valueInt(QStringLiteral("TONALITY")))
            ->finalCadences.append(rows.valueInt(QStringLiteral("SEQUENCE_NUM")));
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_HARMONY_VOCAB")))
        return false;
    while (rows.next())
        findOrCreateTonality(rows.valueInt(QStringLiteral("TONALITY")))->vocabs.append(rows.valueInt(QStringLiteral("VOCAB_NUM")));
    return true;
}

// First deletes this level's rows from every table the topic uses. Then it inserts one row per
// list value per entry, and stops at the first failure.
bool TLevelHarmony::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, int topicNumber) const
{
    QStringList tables{QStringLiteral("L_HARMONY_CHORD"), QStringLiteral("L_HARMONY_APPCHORD")};
    if (isProgressionTopic(topicNumber))
        tables << QStringLiteral("L_HARMONY_CAD_INTERNAL") << QStringLiteral("L_HARMONY_CAD_FINAL")
               << QStringLiteral("L_HARMONY_VOCAB");
    for (const QString &table : qAsConst(tables))
        if (!sublevel::remove(result, connection, levelNumber, table))
            return false;
    TSqlQuery insert(connection);
    // Prepares the table's insert once and reuses it for every row. listOf picks which list of an
    // entry to store, and the column name gets a leading colon to form its placeholder.
    auto insertRows = [&](const QString &table, const QString &column, auto listOf) {
        if (!insert.prepareInsert(result, table))
            return false;
        for (const TLevelHarmonyTonality *entry : tonalities) {
            for (int value : listOf(*entry)) {
                insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
                insert.bindInt(QStringLiteral(":TONALITY"), entry->tonality);
                insert.bindInt(QLatin1Char(':') + column, value);
                if (!insert.exec(result))
                    return false;
            }
        }
        return true;
    };
    if (!insertRows(QStringLiteral("L_HARMONY_CHORD"), QStringLiteral("CHORD_NUM"),
                    [](const TLevelHarmonyTonality &e) { return e.chords; }))
        return false;
    // Applied chords need a fourth column, the group's stored number, so they are written outside
    // insertRows.
    if (!insert.prepareInsert(result, QStringLiteral("L_HARMONY_APPCHORD")))
        return false;
    for (const TLevelHarmonyTonality *entry : tonalities) {
        for (int group = 0; group < TLevelHarmonyTonality::appliedGroupCount; ++group) {
            for (int chord : entry->appliedChords[group]) {
                insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
                insert.bindInt(QStringLiteral(":TONALITY"), entry->tonality);
                // The group index is turned back into its stored number here, and read maps it
                // back through appliedChordGroup.
                insert.bindInt(QStringLiteral(":APPLIED_CHORD"), entry->appliedChordNumber(group));
                insert.bindInt(QStringLiteral(":CHORD_NUM"), chord);
                if (!insert.exec(result))
                    return false;
            }
        }
    }
    if (!isProgressionTopic(topicNumber))
        return true;
    // The && chain stops at the first table that fails.
    return insertRows(QStringLiteral("L_HARMONY_CAD_INTERNAL"), QStringLiteral("SEQUENCE_NUM"),
                      [](const TLevelHarmonyTonality &e) { return e.internalCadences; })
           && insertRows(QStringLiteral("L_HARMONY_CAD_FINAL"), QStringLiteral("SEQUENCE_NUM"),
                         [](const TLevelHarmonyTonality &e) { return e.finalCadences; })
           && insertRows(QStringLiteral("L_HARMONY_VOCAB"), QStringLiteral("VOCAB_NUM"),
                         [](const TLevelHarmonyTonality &e) { return e.vocabs; });
}

// Level-wide checks come first, then each entry in list order; the first message found is
// returned.
QString TLevelHarmony::check(int topicNumber) const
{
    if (keySignatures.count() == 0)
        return tr("You must select at least one key signature!");
    if (tonalities.isEmpty())
        return tr("You must select at least one tonality!");
    for (const TLevelHarmonyTonality *entry : tonalities) {
        const QString text = entry->check(topicNumber);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString TLevelHarmony::tonalityWithTooFewChords() const
{
    for (const TLevelHarmonyTonality *entry : tonalities) {
        const QString name = entry->tooFewChordsName();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

void TLevelHarmony::addTonality(TLevelHarmonyTonality *entry)
{
    // Sets the back pointer; the list then owns the entry until clearTonalities deletes it.
    entry->harmony = this;
    tonalities.append(entry);
}

TLevelHarmonyTonality *TLevelHarmony::findOrCreateTonality(int tonality)
{
    // Reusing an existing entry lets rows for one tonality from several tables merge into a single
    // entry.
    const int at = indexOfTonality(tonality);
    if (at >= 0)
        return tonalities.at(at);
    auto *entry = new TLevelHarmonyTonality;
    entry->tonality = tonality;
    addTonality(entry);
    return entry;
}

int TLevelHarmony::indexOfTonality(int tonality) const
{
    for (int i = 0; i < tonalities.size(); ++i)
        if (tonalities.at(i)->tonality == tonality)
            return i;
    return -1;
}

void TLevelHarmony::clearTonalities()
{
    // Deletes the entries and then clears the list, so no deleted pointer is left behind.
    qDeleteAll(tonalities);
    tonalities.clear();
}

TLevelHarmonyTonality *TLevelHarmony::randomTonality() const
{
    if (tonalities.isEmpty())
        return nullptr;
    // Uniform pick; null when there are no entries.
    return tonalities.at(randomInt(tonalities.size()));
}

// The parameters are always filled from the level fields. The entry-dependent parts are filled
// only when a tonality exists, and hasEntry tells setupGenerator whether to go on.
THarmonySetup TLevelHarmony::prepareGenerator(bool aural, bool advanced, bool noAltoBelowTenor) const
{
    THarmonySetup setup;
    THar_GeneratorParams &p = setup.params;
    p.advanced = advanced;
    p.anacrusis = false;
    p.aural = aural;
    p.cadenceCount = numberCadences;
    p.chordNaming.terminology = 0;
    p.chordNaming.romanStyle = romanStyle;
    p.chordNaming.figuredBass = figuredBass;
    p.chordNaming.alternateInversionName = alternateInversionName;
    p.lengthInBars = lengthInBars;
    // For example, with lengthInBars true and numberBars 4 the length is 4 bars; with lengthInBars
    // false it is numberChords.
    p.length = lengthInBars ? numberBars : numberChords;
    p.timeSig = TTimeSig(timeSig);
    p.useVoiceLeading = true;
    if (noAltoBelowTenor)
        p.maxAltoBelowTenor = 0;
    if (tonalities.isEmpty())
        return setup;
    // The random draws come in a fixed order: entry, key signature, then a vocabulary. The
    // vocabulary is drawn only when advanced is false, because advanced passes useDefault to
    // chooseVocab.
    const TLevelHarmonyTonality *entry = tonalities.at(randomInt(tonalities.size()));
    setup.hasEntry = true;
    setup.key = TKey(TTonality(entry->tonality), keySignatures.randomKeySignature());
    setup.vocab = entry->chooseVocab(advanced);
    // The entry's harmony chords are passed whatever the advanced flag is.
    setup.advancedChords = entry->chords;
    setup.internalCadences = entry->internalCadences;
    setup.finalCadences = entry->finalCadences;
    return setup;
}
