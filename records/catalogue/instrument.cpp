/*
 * Holds the instrument catalogue: instruments, their key ranges, groups, and the questions and
 * answers that describe them, all read from the C_INSTRUMENT tables by TInstrumentData::load. load
 * reads the tables in a fixed order because later rows attach to earlier ones: answers to
 * questions, and key ranges, built keys and knowledge answers to instruments found by number. The
 * catalogue's list owns the instruments, each instrument owns its key ranges, and the
 * number-to-key-range map only points at them. Filtered TInstrumentList views share those
 * pointers, and samples come from a resource pack registered on first use.
 */
#include "records/catalogue/instrument.h"

#include "core/random.h"
#include "database/resourcefiles.h"
#include "database/sqlquery.h"
#include "database/translationcontext.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Sample prefixes come from the database and form a resource path: only plain names are accepted.
bool isPlainPrefix(const QString &prefix)
{
    // The pattern is anchored at both ends, so every character of the prefix must be a letter,
    // digit, underscore or hyphen; a prefix with a slash or dot fails.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]*$"));
    return plain.match(prefix).hasMatch();
}

TMappedResourceFile &instrumentPack()
{
    // There is one pack per process; once it is registered, later loadSample calls skip opening it
    // again.
    static TMappedResourceFile pack;
    return pack;
}

} // namespace

// ---------------------------------------------------------------------------------------- key range

bool TInstrumentKeyRange::hasRanges() const
{
    // All four range texts must be present; one missing bound makes the key range count as having
    // no ranges for hasRanges and rangeKeyRange.
    return !RANGE_PRO_START.isEmpty() && !RANGE_PRO_FINISH.isEmpty() && !RANGE_REG_START.isEmpty()
           && !RANGE_REG_FINISH.isEmpty();
}

TPitch TInstrumentKeyRange::pitchFromRangeText(const QString &text)
{
    // Empty text gives no note at octave 1.
    if (text.isEmpty())
        return TPitch(TNoteNameClass::nnNone, 1);
    const QChar last = text.at(text.size() - 1);
    // The last character is the octave digit plus one: "C4" gives octave 5, and a text whose last
    // character is not an ASCII digit gives octave 1.
    const int octave = (last.isDigit() && last.unicode() < 128 ? last.digitValue() : 0) + 1;
    TNoteName note = TNoteNameClass::nnNone;
    // Everything before the last character names the note; text that does not parse, or parses to
    // no note, leaves nnNone.
    if (!noteNameFromText(text.left(text.size() - 1), note) || note == TNoteNameClass::nnNone)
        note = TNoteNameClass::nnNone;
    return TPitch(note, octave);
}

TPitch TInstrumentKeyRange::rangePitch(bool professional, bool start) const
{
    if (professional)
        return pitchFromRangeText(start ? RANGE_PRO_START : RANGE_PRO_FINISH);
    return pitchFromRangeText(start ? RANGE_REG_START : RANGE_REG_FINISH);
}

TPitchRange TInstrumentKeyRange::range(bool professional) const
{
    // Both ends come from the same set, professional or regular, and the range type is rtUnused.
    return TPitchRange(rangePitch(professional, true), rangePitch(professional, false), TPitchRange::rtUnused);
}

bool TInstrumentKeyRange::rangesEqual() const
{
    return RANGE_PRO_START == RANGE_REG_START && RANGE_PRO_FINISH == RANGE_REG_FINISH;
}

// upperClef takes the highest flagged clef and lowerClef the lowest, so treble and bass flags give
// treble above and bass below.
int TInstrumentKeyRange::upperClef() const
{
    if (CLEF_TREBLE) return TClefTypeClass::ctTreble;
    if (CLEF_ALTO) return TClefTypeClass::ctAlto;
    if (CLEF_TENOR) return TClefTypeClass::ctTenor;
    if (CLEF_BASS) return TClefTypeClass::ctBass;
    return TClefTypeClass::ctNone;
}

int TInstrumentKeyRange::lowerClef() const
{
    if (CLEF_BASS) return TClefTypeClass::ctBass;
    if (CLEF_TENOR) return TClefTypeClass::ctTenor;
    if (CLEF_ALTO) return TClefTypeClass::ctAlto;
    if (CLEF_TREBLE) return TClefTypeClass::ctTreble;
    return TClefTypeClass::ctNone;
}

int TInstrumentKeyRange::defaultClef() const
{
    // Treble, then bass, is preferred over the middle clefs, and treble is the fallback when no
    // flag is set, where upperClef and lowerClef give ctNone.
    if (CLEF_TREBLE) return TClefTypeClass::ctTreble;
    if (CLEF_BASS) return TClefTypeClass::ctBass;
    if (CLEF_ALTO) return TClefTypeClass::ctAlto;
    if (CLEF_TENOR) return TClefTypeClass::ctTenor;
    return TClefTypeClass::ctTreble;
}

QList<int> TInstrumentKeyRange::clefs() const
{
    QList<int> list;
    // The order is treble, alto, tenor, bass; randomClef picks a position in this list with
    // randomInt, and gives ctNone when the list is empty.
    if (CLEF_TREBLE) list.append(TClefTypeClass::ctTreble);
    if (CLEF_ALTO) list.append(TClefTypeClass::ctAlto);
    if (CLEF_TENOR) list.append(TClefTypeClass::ctTenor);
    if (CLEF_BASS) list.append(TClefTypeClass::ctBass);
    return list;
}

int TInstrumentKeyRange::randomClef() const
{
    const QList<int> list = clefs();
    return list.isEmpty() ? int(TClefTypeClass::ctNone) : list.at(randomInt(list.size()));
}

void TInstrumentKeyRange::staffClefs(int &upper, int &lower) const
{
    upper = upperClef();
    lower = lowerClef();
    // Both clefs come from the same flags, so either is ctNone only when no flag is set; then both
    // staves default to treble. With only a bass flag, upper and lower are both bass.
    if (upper == TClefTypeClass::ctNone || lower == TClefTypeClass::ctNone)
        upper = lower = TClefTypeClass::ctTreble;
}

TIntervalName TInstrumentKeyRange::transpositionOf(const TKey &key)
{
    const TNoteName tonic = key.tonic();
    // A C key needs no transposition; any other tonic gives the interval between that tonic at
    // octave 4 and C at octave 5.
    if (tonic == TNoteNameClass::nnC)
        return TIntervalNameClass::intUnison;
    return intervalBetween(tonic, 4, TNoteNameClass::nnC, 5);
}

TKey TInstrumentKeyRange::transposeKey(const TKey &from) const
{
    // Uses the interval computed at load, always upwards and with no tonality.
    return from.transpose(transpositionInterval, TDirectionClass::dirUp, TTonalityClass::tonNone);
}

// --------------------------------------------------------------------------------------- instrument

TInstrument::TInstrument() = default;

TInstrument::~TInstrument()
{
    // Instruments own their key ranges; the catalogue's keyRanges map only points at them.
    qDeleteAll(keyRanges);
}

QString TInstrument::nameInKey(const TInstrumentKeyRange *keyRange) const
{
    // Without a key range, or when the range does not ask for its key in the name, the plain name
    // is used.
    if (!keyRange || !keyRange->ADD_KEY_TO_NAME)
        return name;
    // %1 is the instrument name and %2 the tonic's name, so a translation may reorder them.
    return tr("%1 in %2", "instrument in keyname").arg(name, keyRange->key.tonicName());
}

QString TInstrument::keyPrefixedName(const TInstrumentKeyRange *keyRange) const
{
    if (!keyRange || !keyRange->ADD_KEY_TO_NAME)
        return name;
    // The tonic comes first here; findByName accepts this form as well as nameInKey's.
    return keyRange->key.tonicName() + QLatin1Char(' ') + name;
}

int TInstrument::randomSampleNumber() const
{
    // Gives 0 when there are no samples; otherwise randomBetween over 1 and NUMBER_WAVE_FILES, the
    // span loadSample accepts.
    return NUMBER_WAVE_FILES <= 0 ? 0 : randomBetween(1, NUMBER_WAVE_FILES);
}

bool TInstrument::loadSample(int sampleNumber, QByteArray &bytes) const
{
    // Only numbers 1 to NUMBER_WAVE_FILES name a sample; a prefix rejected at load has a count of
    // 0, so every number fails here.
    if (sampleNumber < 1 || sampleNumber > NUMBER_WAVE_FILES)
        return false;
    if (!registerSamplePack())
        return false;
    // For prefix "flute" and sample 3 the path is ":/topics/instruments/flute3.ogg", inside the
    // registered pack.
    QFile file(QStringLiteral(":/topics/instruments/") + WAVE_FILE_PREFIX + QString::number(sampleNumber)
               + QStringLiteral(".ogg"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

bool TInstrument::registerSamplePack()
{
    TMappedResourceFile &pack = instrumentPack();
    // The pack is opened only if it is not yet registered; a failed open returns false, and the
    // next call tries again.
    return pack.isRegistered() || pack.open(QStringLiteral("instruments:instruments.rcc"));
}

bool TInstrument::hasKnowledge() const
{
    // A knowledge position of -1 means no answer, so any answer at 0 or above counts.
    for (int answer : knowledgeAnswers)
        if (answer >= 0)
            return true;
    return false;
}

bool TInstrument::hasRanges() const
{
    return std::any_of(keyRanges.begin(), keyRanges.end(), [](const TInstrumentKeyRange *k) { return k->hasRanges(); });
}

bool TInstrument::hasKeySignature() const
{
    // Only a key with at least one accidental counts as having a key signature.
    return std::any_of(keyRanges.begin(), keyRanges.end(),
                       [](const TInstrumentKeyRange *k) { return k->key.keySignature.accidentals > 0; });
}

bool TInstrument::hasOctaveShift() const
{
    return std::any_of(keyRanges.begin(), keyRanges.end(), [](const TInstrumentKeyRange *k) { return k->OCTAVE != 0; });
}

bool TInstrument::hasKeyWithTonic(TNoteName tonic) const
{
    return std::any_of(keyRanges.begin(), keyRanges.end(),
                       [tonic](const TInstrumentKeyRange *k) { return k->key.tonic() == tonic; });
}

QList<TNoteName> TInstrument::builtTonics() const
{
    // Key-range tonics come first, then built-key tonics; a tonic in both appears twice.
    QList<TNoteName> tonics;
    for (const TInstrumentKeyRange *keyRange : keyRanges)
        tonics << keyRange->key.tonic();
    for (const TKey &key : builtKeys)
        tonics << key.tonic();
    return tonics;
}

TInstrumentKeyRange *TInstrument::commonKeyRange() const
{
    const int at = commonKeyRangeIndex();
    return at < 0 ? nullptr : keyRanges.at(at);
}

int TInstrument::commonKeyRangeIndex() const
{
    for (int i = 0; i < keyRanges.size(); ++i)
        if (keyRanges.at(i)->COMMON)
            return i;
    return -1;
}

int TInstrument::defaultKeyRangeNumber() const
{
    // The common key range wins; otherwise the first one, and 0 when the instrument has none.
    if (const TInstrumentKeyRange *common = commonKeyRange())
        return common->INSTRUMENT_KEY_RANGE_NUM;
    return keyRanges.isEmpty() ? 0 : keyRanges.first()->INSTRUMENT_KEY_RANGE_NUM;
}

TInstrumentKeyRange *TInstrument::findKeyRange(int number) const
{
    for (TInstrumentKeyRange *keyRange : keyRanges)
        if (keyRange->INSTRUMENT_KEY_RANGE_NUM == number)
            return keyRange;
    return nullptr;
}

TInstrumentKeyRange *TInstrument::randomKeyRange() const
{
    return keyRanges.isEmpty() ? nullptr : keyRanges.at(randomInt(keyRanges.size()));
}

TInstrumentKeyRange *TInstrument::rangeKeyRange() const
{
    // The common key range is used when it has all four range texts; otherwise one key range with
    // ranges is chosen at random, and nullptr when none has them.
    TInstrumentKeyRange *common = commonKeyRange();
    if (common && common->hasRanges())
        return common;
    QList<TInstrumentKeyRange *> withRanges;
    for (TInstrumentKeyRange *keyRange : keyRanges)
        if (keyRange->hasRanges())
            withRanges.append(keyRange);
    return withRanges.isEmpty() ? nullptr : withRanges.at(randomInt(withRanges.size()));
}

// ---------------------------------------------------------------------------------- instrument list

TInstrumentList &TInstrumentList::operator=(const TInstrumentList &other)
{
    // Only the pointers are copied and this list becomes non-owning, so it never deletes
    // instruments the other list holds.
    if (this != &other) {
        items = other.items;
        owning = false;
    }
    return *this;
}

TInstrumentList::~TInstrumentList()
{
    if (owning)
        qDeleteAll(items);
}

void TInstrumentList::clearAndDelete()
{
    // Items are deleted only by an owning list; a view just forgets its pointers.
    if (owning)
        qDeleteAll(items);
    items.clear();
}

TInstrument *TInstrumentList::findInstrument(int number) const
{
    const int at = indexOfInstrument(number);
    return at < 0 ? nullptr : items.at(at);
}

int TInstrumentList::indexOfInstrument(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->INSTRUMENT_NUM == number)
            return i;
    return -1;
}

TInstrument *TInstrumentList::randomInstrument() const
{
    return items.isEmpty() ? nullptr : items.at(randomInt(items.size()));
}

TInstrument *TInstrumentList::randomForQuestion(int questionIndex) const
{
    // There are nine question slots, 0 to 8, matching the knowledge rows load accepts for
    // questions 1 to 9.
    if (questionIndex < 0 || questionIndex > 8)
        return nullptr;
    QList<TInstrument *> candidates;
    for (TInstrument *instrument : items)
        if (instrument->knowledgeAnswers[questionIndex] != -1)
            candidates.append(instrument);
    return candidates.isEmpty() ? nullptr : candidates.at(randomInt(candidates.size()));
}

void TInstrumentList::moveInstrument(int number, TInstrumentList &other)
{
    const int at = indexOfInstrument(number);
    // The pointer moves without being copied or deleted; an unknown number does nothing.
    if (at >= 0)
        other.items.append(items.takeAt(at));
}

void TInstrumentList::sortByName()
{
    std::sort(items.begin(), items.end(), [](const TInstrument *a, const TInstrument *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
}

namespace {
template <typename Match>
void filterInstruments(const TInstrumentList &source, TInstrumentList &target, Match match)
{
    // The target is emptied first, deleting its items only if it owns them, and then receives
    // pointers that still belong to the source.
    target.clearAndDelete();
    for (TInstrument *instrument : source)
        if (match(instrument))
            target.items.append(instrument);
}
} // namespace

void TInstrumentList::withSamples(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->NUMBER_WAVE_FILES > 0; });
}

void TInstrumentList::withKnowledge(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->hasKnowledge(); });
}

void TInstrumentList::withKeyRanges(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return !i->keyRanges.isEmpty(); });
}

void TInstrumentList::withSeveralKeyRanges(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->keyRanges.size() > 1; });
}

void TInstrumentList::withCommonKeyRange(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->commonKeyRange() != nullptr; });
}

void TInstrumentList::withRanges(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->hasRanges(); });
}

void TInstrumentList::withKeySignatures(TInstrumentList &target) const
{
    filterInstruments(*this, target, [](const TInstrument *i) { return i->hasKeySignature(); });
}

void TInstrumentList::withTransposition(TInstrumentList &target) const
{
    // Instruments count as transposing when some key range has a key signature or a non-zero
    // octave shift.
    filterInstruments(*this, target, [](const TInstrument *i) { return i->hasKeySignature() || i->hasOctaveShift(); });
}

void TInstrumentList::inGroup(TInstrumentList &target, int group) const
{
    filterInstruments(*this, target, [group](const TInstrument *i) { return i->groups.contains(group); });
}

void TInstrumentList::inMainGroup(TInstrumentList &target, int group) const
{
    // The main group is the first entry in groups, which load fills from INSTRUMENT_GROUP before
    // the optional second group.
    filterInstruments(*this, target, [group](const TInstrument *i) { return !i->groups.isEmpty() && i->groups.first() == group; });
}

// ---------------------------------------------------------------------------------------- catalogue

TInstrumentData &TInstrumentData::instance()
{
    static TInstrumentData data;
    return data;
}

TInstrumentData::TInstrumentData()
{
    // The catalogue list owns the instruments, so clearAll deletes them.
    instruments.owning = true;
}

TInstrumentData::~TInstrumentData()
{
    clearAll();
}

void TInstrumentData::clearAll()
{
    // Instruments go first and take their key ranges with them; the keyRanges map is then cleared
    // without deleting anything.
    instruments.clearAndDelete();
    qDeleteAll(groups);
    groups.clear();
    keyRanges.clear();
    questions.clear();
    rowsRead = 0;
}

bool TInstrumentData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Each step returns false on a failed query and leaves the tables read before it in place.
    clearAll();
    TSqlQuery query(connection);

    if (!query.execSql(result, QStringLiteral("SELECT QUESTION_NUM, QUESTION_TEXT FROM C_INSTRUMENT_QUESTION ORDER BY QUESTION_NUM")))
        return false;
    while (query.next()) {
        const int q = query.valueIntAt(0);
        ++rowsRead;
        // Questions are stored by number at position q - 1, and gaps are padded with empty
        // questions, so numbers 1 and 3 give three entries. Rows numbered below 1 are skipped but
        // still counted in rowsRead.
        if (q < 1)
            continue;
        while (questions.size() < q)
            questions.append(TInstrumentQuestion());
        TInstrumentQuestion &question = questions[q - 1];
        question.text = question.storedText = query.valueStringAt(1);
    }

    if (!query.execSql(result, QStringLiteral("SELECT QUESTION_NUM, ANSWER_TEXT, ANSWER_NUM FROM C_INSTRUMENT_ANSWER "
                                              "ORDER BY QUESTION_NUM, ANSWER_NUM")))
        return false;
    while (query.next()) {
        ++rowsRead;
        const int q = query.valueIntAt(0);
        // Answers to question numbers with no slot are dropped; answers, storedAnswers and
        // answerNumbers grow together, so one index reaches all three.
        if (q < 1 || q > questions.size())
            continue;
        TInstrumentQuestion &question = questions[q - 1];
        question.answers.append(query.valueStringAt(1));
        question.storedAnswers.append(query.valueStringAt(1));
        question.answerNumbers.append(query.valueIntAt(2));
    }

    if (!query.execSql(result, QStringLiteral("SELECT GROUP_NUM, GROUP_NAME FROM C_INSTRUMENT_GROUP ORDER BY GROUP_NUM")))
        return false;
    while (query.next()) {
        auto *group = new TInstrumentGroup;
        group->GROUP_NUM = query.valueIntAt(0);
        group->name = group->storedName = query.valueStringAt(1);
        groups.append(group);
        ++rowsRead;
    }

    // Instruments are read before key ranges, built keys and knowledge, because those rows are
    // attached by INSTRUMENT_NUM through findInstrument.
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_INSTRUMENT ORDER BY UPPER(INSTRUMENT_NAME)")))
        return false;
    {
        const QSqlRecord r = query.record();
        // Column positions are found by name once, before the rows are read.
        const int num = r.indexOf(QStringLiteral("INSTRUMENT_NUM")), name = r.indexOf(QStringLiteral("INSTRUMENT_NAME"));
        const int group1 = r.indexOf(QStringLiteral("INSTRUMENT_GROUP")), group2 = r.indexOf(QStringLiteral("INSTRUMENT_GROUP2"));
        const int midi = r.indexOf(QStringLiteral("MIDI_NUMBER")), prefix = r.indexOf(QStringLiteral("WAVE_FILE_PREFIX"));
        const int waves = r.indexOf(QStringLiteral("NUMBER_WAVE_FILES")), image = r.indexOf(QStringLiteral("IMAGE_NAME"));
        const int unpitched = r.indexOf(QStringLiteral("UNPITCHED")), drum = r.indexOf(QStringLiteral("MIDI_DRUM_NUMBER"));
        const int midiDefault = r.indexOf(QStringLiteral("IS_MIDI_DEFAULT"));
        const int grand = r.indexOf(QStringLiteral("USES_GRAND_STAFF"));
        while (query.next()) {
            auto *instrument = new TInstrument;
            instrument->INSTRUMENT_NUM = query.valueIntAt(num);
            instrument->name = instrument->storedName = query.valueStringAt(name);
            instrument->MIDI_NUMBER = query.valueIntAt(midi);
            instrument->WAVE_FILE_PREFIX = query.valueStringAt(prefix);
            instrument->NUMBER_WAVE_FILES = query.valueIntAt(waves);
            // A prefix that is not plain is cleared and the sample count set to 0, so loadSample
            // refuses every number and withSamples leaves the instrument out.
            if (!isPlainPrefix(instrument->WAVE_FILE_PREFIX)) {
                instrument->WAVE_FILE_PREFIX.clear();
                instrument->NUMBER_WAVE_FILES = 0;
            }
            instrument->IMAGE_NAME = query.valueStringAt(image);
            instrument->UNPITCHED = query.valueBoolAt(unpitched);
            instrument->MIDI_DRUM_NUMBER = query.valueIntAt(drum);
            instrument->IS_MIDI_DEFAULT = query.valueBoolAt(midiDefault);
            instrument->USES_GRAND_STAFF = query.valueBoolAt(grand);
            // The first group is always added and serves as the main group for inMainGroup; the
            // second is added only when its column exists and holds a value.
            instrument->groups.append(query.valueIntAt(group1));
            if (group2 >= 0 && !query.value(group2).isNull())
                instrument->groups.append(query.valueIntAt(group2));
            instruments.items.append(instrument);
            ++rowsRead;
        }
    }

    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_INSTRUMENT_KEY_RANGE ORDER BY INSTRUMENT_NUM, KEY_ACCIDENTALS, KEY_SHARPS")))
        return false;
    {
        const QSqlRecord r = query.record();
        auto at = [&r](const char *name) { return r.indexOf(QLatin1String(name)); };
        const int num = at("INSTRUMENT_KEY_RANGE_NUM"), inst = at("INSTRUMENT_NUM"), acc = at("KEY_ACCIDENTALS"),
                  sharps = at("KEY_SHARPS"), common = at("COMMON"), treble = at("CLEF_TREBLE"), alto = at("CLEF_ALTO"),
                  tenor = at("CLEF_TENOR"), bass = at("CLEF_BASS"), proS = at("RANGE_PRO_START"),
                  proF = at("RANGE_PRO_FINISH"), regS = at("RANGE_REG_START"), regF = at("RANGE_REG_FINISH"),
                  octave = at("OCTAVE"), sounds = at("LESSON_SOUNDS_NOTE"), addKey = at("ADD_KEY_TO_NAME");
        while (query.next()) {
            TInstrument *instrument = instruments.findInstrument(query.valueIntAt(inst));
            // Rows for an instrument that was not loaded are skipped and not counted.
            if (!instrument)
                continue;
            auto *keyRange = new TInstrumentKeyRange;
            // Every key range is read as a major key from its accidental count and sharp flag.
            keyRange->key = TKey(TTonalityClass::tonMajor, query.valueIntAt(acc), query.valueBoolAt(sharps));
            keyRange->INSTRUMENT_KEY_RANGE_NUM = query.valueIntAt(num);
            keyRange->INSTRUMENT_NUM = instrument->INSTRUMENT_NUM;
            keyRange->COMMON = query.valueBoolAt(common);
            keyRange->CLEF_TREBLE = query.valueBoolAt(treble);
            keyRange->CLEF_ALTO = query.valueBoolAt(alto);
            keyRange->CLEF_TENOR = query.valueBoolAt(tenor);
            keyRange->CLEF_BASS = query.valueBoolAt(bass);
            keyRange->RANGE_PRO_START = query.valueStringAt(proS);
            keyRange->RANGE_PRO_FINISH = query.valueStringAt(proF);
            keyRange->RANGE_REG_START = query.valueStringAt(regS);
            keyRange->RANGE_REG_FINISH = query.valueStringAt(regF);
            keyRange->OCTAVE = query.valueIntAt(octave);
            keyRange->LESSON_SOUNDS_NOTE = query.valueStringAt(sounds);
            keyRange->ADD_KEY_TO_NAME = query.valueBoolAt(addKey);
            // The transposition interval is computed once here and reused by transposeKey.
            keyRange->transpositionInterval = TInstrumentKeyRange::transpositionOf(keyRange->key);
            keyRange->instrument = instrument;
            // The map gives keyRange() lookup by number; the instrument keeps its key ranges in
            // query order, by accidentals then sharps.
            keyRanges.insert(keyRange->INSTRUMENT_KEY_RANGE_NUM, keyRange);
            instrument->keyRanges.append(keyRange);
            ++rowsRead;
        }
    }

    if (!query.execSql(result, QStringLiteral("SELECT INSTRUMENT_NUM, KEY_ACCIDENTALS, KEY_SHARPS FROM C_INSTRUMENT_BUILT_KEY "
                                              "ORDER BY INSTRUMENT_NUM, KEY_ACCIDENTALS, KEY_SHARPS")))
        return false;
    while (query.next()) {
        TInstrument *instrument = instruments.findInstrument(query.valueIntAt(0));
        const int accidentals = query.valueIntAt(1);
        // Only counts of 0 to 7 accidentals are kept.
        if (!instrument || accidentals < 0 || accidentals > 7)
            continue;
        instrument->builtKeys << TKey(TTonalityClass::tonMajor, accidentals, query.valueBoolAt(2));
        ++rowsRead;
    }

    if (!query.execSql(result, QStringLiteral("SELECT INSTRUMENT_NUM, QUESTION_NUM, ANSWER_NUM FROM C_INSTRUMENT_KNOWLEDGE "
                                              "ORDER BY INSTRUMENT_NUM, QUESTION_NUM")))
        return false;
    while (query.next()) {
        TInstrument *instrument = instruments.findInstrument(query.valueIntAt(0));
        const int q = query.valueIntAt(1);
        // Only questions 1 to 9 fit the nine knowledge slots.
        if (!instrument || q < 1 || q > 9)
            continue;
        // Callers take the answer as a position in the question's answer list: the stored answer number
        // becomes that position, whatever numbering the answers have.
        const int position = q <= questions.size() ? questions.at(q - 1).answerNumbers.indexOf(query.valueIntAt(2)) : -1;
        // Answer numbers 10, 20 and 30 with stored answer 20 give position 1; an answer number not
        // in the list gives -1, which reads as no answer.
        instrument->knowledgeAnswers[q - 1] = position;
        ++rowsRead;
    }

    // Translation runs last on every load, since it also sorts the instruments by their translated
    // names.
    translate();
    return true;
}

void TInstrumentData::translate()
{
    for (TInstrument *instrument : instruments)
        instrument->name = translateInNamedContext("c_instrument.instrument_name", instrument->storedName);
    // Sorting follows translation because the query sorted by stored names, which may order
    // differently once translated.
    instruments.sortByName();
    for (TInstrumentGroup *group : qAsConst(groups))
        group->name = translateInNamedContext("c_instrument_group.group_name", group->storedName);
    for (TInstrumentQuestion &question : questions) {
        question.text = translateInNamedContext("c_instrument_question.question_text", question.storedText);
        // Relies on answers having one entry per stored answer, as load appends them together.
        for (int i = 0; i < question.storedAnswers.size(); ++i)
            question.answers[i] = translateInNamedContext("c_instrument_answer.answer_text", question.storedAnswers.at(i));
    }
}

const TInstrumentKeyRange *TInstrumentData::keyRange(int number) const
{
    const TInstrumentKeyRange *found = keyRanges.value(number, nullptr);
    // Unknown numbers get defaultKeyRange, so callers never receive nullptr.
    return found ? found : &defaultKeyRange;
}

bool TInstrumentData::instrumentForMidi(int channel, int program, int &instrumentNumber, int &keyRangeNumber) const
{
    // Program 1 maps straight to instrument 33 and key range 35, without searching the list or
    // checking the channel.
    if (program == 1) {
        instrumentNumber = 33;
        keyRangeNumber = 35;
        return true;
    }
    for (const TInstrument *instrument : instruments) {
        if (!instrument->IS_MIDI_DEFAULT)
            continue;
        // Channel 10 is matched against the drum number and every other channel against the
        // melodic program; only instruments marked IS_MIDI_DEFAULT take part, and the first in
        // name order wins.
        const int number = channel == 10 ? instrument->MIDI_DRUM_NUMBER : instrument->MIDI_NUMBER;
        if (number == program) {
            instrumentNumber = instrument->INSTRUMENT_NUM;
            keyRangeNumber = instrument->defaultKeyRangeNumber();
            return true;
        }
    }
    return false;
}

bool TInstrumentData::findByName(const QString &text, int &instrumentNumber, int &keyRangeNumber, int &channel,
                                 int &program) const
{
    const TInstrument *found = nullptr;
    int foundKeyRange = 0;
    for (const TInstrument *instrument : instruments) {
        // Each instrument is tried by plain name, then by both key-named forms of its key ranges
        // that add the key. Case is ignored, and the search stops at the first instrument in list
        // order that matches.
        if (instrument->name.compare(text, Qt::CaseInsensitive) == 0) {
            found = instrument;
            foundKeyRange = instrument->defaultKeyRangeNumber();
            break;
        }
        for (const TInstrumentKeyRange *keyRange : instrument->keyRanges) {
            if (!keyRange->ADD_KEY_TO_NAME)
                continue;
            if (instrument->keyPrefixedName(keyRange).compare(text, Qt::CaseInsensitive) == 0
                || instrument->nameInKey(keyRange).compare(text, Qt::CaseInsensitive) == 0) {
                found = instrument;
                foundKeyRange = keyRange->INSTRUMENT_KEY_RANGE_NUM;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found)
        return false;
    instrumentNumber = found->INSTRUMENT_NUM;
    keyRangeNumber = foundKeyRange;
    // A drum number sets channel 10; a melodic program keeps the caller's channel unless it is 0,
    // which becomes 1. With neither number, channel and program stay as passed in and the call
    // still returns true.
    if (found->MIDI_DRUM_NUMBER > 0) {
        channel = 10;
        program = found->MIDI_DRUM_NUMBER;
    } else if (found->MIDI_NUMBER > 0) {
        if (channel == 0)
            channel = 1;
        program = found->MIDI_NUMBER;
    }
    return true;
}

void TInstrumentData::instrumentsByNumbers(TInstrumentList &list, const QList<int> &numbers) const
{
    list.clearAndDelete();
    // The result only points at the catalogue's instruments, in the order of numbers; unknown
    // numbers are skipped.
    list.owning = false;
    for (int number : numbers)
        if (TInstrument *instrument = instruments.findInstrument(number))
            list.items.append(instrument);
}

TIntTextList TInstrumentData::instrumentChoices() const
{
    TIntTextList list;
    // Value 0 means no choice and comes first, followed by one entry per key range.
    list.append(TIntText(0, tr("Not selected")));
    list.append(keyRangeChoices());
    return list;
}

TIntTextList TInstrumentData::keyRangeChoices() const
{
    TIntTextList list;
    // Gives one entry per key range, valued by key range number and labelled with the instrument's
    // name in that key, in instrument name order.
    for (const TInstrument *instrument : instruments)
        for (const TInstrumentKeyRange *keyRange : instrument->keyRanges)
            list.append(TIntText(keyRange->INSTRUMENT_KEY_RANGE_NUM, instrument->nameInKey(keyRange)));
    return list;
}

TIntTextList TInstrumentData::unpitchedChoices() const
{
    TIntTextList list;
    for (const TInstrument *instrument : instruments)
        if (instrument->UNPITCHED)
            list.append(TIntText(instrument->INSTRUMENT_NUM, instrument->name));
    return list;
}

int TInstrumentData::groupIndex(const QList<TInstrumentGroup *> &groups, int number)
{
    // Linear search by GROUP_NUM; -1 when no group has the number.
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i)->GROUP_NUM == number)
            return i;
    return -1;
}
