/*
 * Builds the scale spellings of every key signature once and answers key questions from them:
 * scale notes, degrees of a note, respellings, transposition and random keys. A key is a tonality
 * number plus a key signature, and every degree query goes through the row that scaleRow picks for
 * that pair. How many degrees count comes from TTonalityData, which load fills from the c_tonality
 * table; until then every tonality reads as the built-in major item with seven steps. The free
 * functions build the choice and name lists for keys, signatures and tonics, and sort and filter
 * key lists.
 */
#include "theory/key.h"
#include "theory/keychoices.h"

#include "core/random.h"
#include "core/taskresult.h"
#include "core/texthelpers.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <algorithm>

namespace key_detail {

using T = TTonalityClass;

// Index of the context "c_tonality.tonality_name" among the database text contexts.
int tonalityContextIndex()
{
    // The function-local static looks the context up once, on the first call, and reuses it
    // afterwards.
    static const int index = translationContextIndex("c_tonality.tonality_name");
    return index;
}

// Indexed by tonality (0..5), side (0 flats, 1 sharps) and accidental count (0..7); each row lists
// the scale from its tonic.
struct ScaleTables {
    // [tonality 0..5][sharps][accidentals]
    TNoteNameRow rows[6][2][8];
};

// A note name is letter * 5 + spelling, where spelling 2 is natural, so +1 is a sharp and -1 a
// flat. With two sharps the tonic letter is (4 * 2) % 7 = 1 (D), F and C get sharps, and the row
// is D E F# G A B C#.
TNoteNameRow majorRow(bool sharps, int count)
{
    static const int sharpOrder[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B
    static const int flatOrder[7] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F
    // Each sharp moves the tonic up a fifth (four letters) and each flat moves it up a fourth
    // (three letters), both counted from letter 0.
    const int tonicLetter = sharps ? (4 * count) % 7 : (3 * count) % 7;
    int accidental[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        accidental[sharps ? sharpOrder[i] : flatOrder[i]] = sharps ? 1 : -1;
    TNoteNameRow row;
    for (int i = 0; i < 7; ++i) {
        const int letter = (tonicLetter + i) % 7;
        row << TNoteName(letter * 5 + 2 + accidental[letter]);
    }
    return row;
}

ScaleTables buildScales()
{
    ScaleTables t;
    const TNoteName none = TNoteNameClass::nnNone;
    for (int side = 0; side < 2; ++side) {
        for (int count = 0; count <= 7; ++count) {
            // With no accidentals the tonic letter is 0 on either side, so both sides hold the
            // same row.
            const bool sharps = side == 1 || count == 0;
            const TNoteNameRow major = majorRow(sharps, count);
            TNoteNameRow minor;
            for (int i = 0; i < 7; ++i)
                minor << major.at((i + 5) % 7);
            TNoteNameRow harmonic = minor;
            // Raises the seventh by one spelling step (G to G#). The melodic minor entry keeps the
            // unaltered minor row.
            harmonic[6] = TNoteName(int(harmonic[6]) + 1);
            t.rows[T::tonNone][side][count] = major;
            t.rows[T::tonMajor][side][count] = major;
            t.rows[T::tonHarmonicMinor][side][count] = harmonic;
            t.rows[T::tonMelodicMinor][side][count] = minor;
            // Pentatonic rows keep five notes and pad the last two places with nnNone, so every
            // row has seven entries.
            t.rows[T::tonMinorPentatonic][side][count] =
                TNoteNameRow{minor[0], minor[2], minor[3], minor[4], minor[6], none, none};
            t.rows[T::tonMajorPentatonic][side][count] =
                TNoteNameRow{major[0], major[1], major[2], major[4], major[5], none, none};
        }
    }
    return t;
}

const ScaleTables &scales()
{
    // Built on the first call and shared by every later scaleRow call.
    static const ScaleTables t = buildScales();
    return t;
}

QString tonalityText(const char *text)
{
    return QCoreApplication::translate("TTonalityItem", text);
}

} // namespace key_detail

using namespace key_detail;

// An accidental count outside 0..7 yields an empty row; a tonality outside 0..5 is read as major.
TNoteNameRow scaleRow(TTonality tonality, bool sharps, int accidentals)
{
    if (accidentals < 0 || accidentals > 7)
        return TNoteNameRow();
    int t = int(tonality);
    if (t < 0 || t > 5)
        t = T::tonMajor;
    return scales().rows[t][sharps ? 1 : 0][accidentals];
}

// ---- TKey ----------------------------------------------------------------------------------------

TKey::TKey() = default;

// Spellings 1..3 on each of the seven letters give flat, natural and sharp, which is 21 choices
// with no double accidentals.
TIntTextList keyTonicChoices()
{
    TIntTextList list;
    for (int letter = 0; letter < 7; ++letter)
        for (int alteration = 1; alteration <= 3; ++alteration) {
            const auto name = TNoteName(letter * 5 + alteration);
            list << TIntText(name, noteNameText(name));
        }
    return list;
}

TKey::TKey(TTonality tonality, const TKeySignature &signature) : keySignature(signature), keyTonality(tonality) {}

TKey::TKey(TTonality tonality, int accidentals, bool sharps)
    : keySignature(accidentals, sharps), keyTonality(tonality)
{
}

bool TKey::isValid() const
{
    // tonNone (0) is excluded, so keys built by fromTonic, randomKey or transpose on failure
    // report invalid.
    return keyTonality >= 1 && keyTonality <= 5 && keySignature.accidentals >= 0 && keySignature.accidentals <= 7;
}

int TKey::toCode() const
{
    // Packs the tonality into the multiples of 256 and the signed signature count, shifted by 7,
    // into the low byte.
    return int(keyTonality) * 256 + keySignature.signedCount() + 7;
}

TKey TKey::fromCode(int code)
{
    // The low byte decodes as flats below 7 and sharps from 7 upwards: code 516 gives tonality 2
    // and b = 4, so 3 flats; b = 7 gives no accidentals on the sharp side.
    const int b = code % 256;
    TKey key;
    key.keyTonality = TTonality(code / 256);
    if (b < 7)
        key.keySignature = TKeySignature(7 - b, false);
    else
        key.keySignature = TKeySignature(b - 7, true);
    return key;
}

TKey TKey::fromSignedCount(int count, TTonality tonality)
{
    // A negative count means flats; zero is stored on the sharp side.
    return TKey(tonality, qAbs(count), count >= 0);
}

// Only major and harmonic minor are searched: sharp rows 0..7 first, then flat rows 1..7, and the
// first row starting on the tonic wins. F major finds no sharp row, then matches one flat.
TKey TKey::fromTonic(TTonality tonality, TNoteName tonic)
{
    if (tonality == T::tonMajor || tonality == T::tonHarmonicMinor) {
        for (int n = 0; n <= 7; ++n)
            if (scaleRow(tonality, true, n).value(0, TNoteNameClass::nnNone) == tonic)
                return TKey(tonality, n, true);
        for (int n = 1; n <= 7; ++n)
            if (scaleRow(tonality, false, n).value(0, TNoteNameClass::nnNone) == tonic)
                return TKey(tonality, n, false);
    }
    // Any other tonality, or a tonic that no signature starts on, gives a tonNone key.
    return TKey(T::tonNone, 0, true);
}

TKey TKey::relativeKey() const
{
    TKey key = *this;
    // Only major and harmonic minor swap; the signature stays, and any other tonality is returned
    // unchanged.
    if (keyTonality == T::tonMajor)
        key.keyTonality = T::tonHarmonicMinor;
    else if (keyTonality == T::tonHarmonicMinor)
        key.keyTonality = T::tonMajor;
    return key;
}

void TKey::setRandom()
{
    keyTonality = randomBool() ? T::tonMajor : T::tonHarmonicMinor;
    // A negative draw becomes flats, so both sides of the circle can come up.
    const int s = randomBetween(-7, 7);
    keySignature = TKeySignature(qAbs(s), s >= 0);
}

void TKey::setRandomLimited(bool major, int limit)
{
    keyTonality = major ? T::tonMajor : T::tonHarmonicMinor;
    const int s = randomBetween(-limit, limit);
    keySignature = TKeySignature(qAbs(s), s >= 0);
}

TNoteNameRow TKey::scaleNotes() const
{
    return scaleRow(keyTonality, keySignature.sharps, keySignature.accidentals);
}

TNoteName TKey::degreeNote(int degree) const
{
    // Degrees outside 1..7 have no note (the row has seven entries).
    if (degree < 1 || degree > 7)
        return TNoteNameClass::nnNone;
    // Pentatonic rows return nnNone for degrees 6 and 7 through their padding.
    return scaleNotes().value(degree - 1, TNoteNameClass::nnNone);
}

QString TKey::tonicName() const
{
    return TNoteDesc::name(tonic());
}

int TKey::tonicPitchClass() const
{
    return noteNumber(tonic(), 0) % 12;
}

int TKey::majorTonicPitchClass() const
{
    // A harmonic minor tonic three semitones below its relative major is shifted up: pitch class 9
    // becomes (9 + 3) % 12 = 0.
    const int pc = tonicPitchClass();
    if (keyTonality == T::tonHarmonicMinor)
        return (pc + 3) % 12;
    return pc;
}

int TKey::stepCount() const
{
    // Falls back to the default major item, seven steps, when the tonality was not loaded.
    return TTonalityData::instance().item(keyTonality).stepCount;
}

TNoteName TKey::noteName(const TScaDeg &degree) const
{
    const TNoteName note = degreeNote(degree.scaleDegree);
    if (note == TNoteNameClass::nnNone)
        return note;
    // note % 5 is the spelling of the degree's note, so the altered spelling must stay within 0..4
    // (double flat to double sharp). An F# (3) raised by 2 gives 5 and yields nnNone.
    const int index = int(note) % 5 + degree.accidental;
    // An alteration beyond a double accidental has no spelling on the degree's letter.
    if (index < 0 || index > 4)
        return TNoteNameClass::nnNone;
    return TNoteName(int(note) + degree.accidental);
}

int TKey::degreeOfLetter(TNoteName note) const
{
    if (note == TNoteNameClass::nnNone)
        return -1;
    const TNoteNameRow row = scaleNotes();
    // Only the tonality's step count of entries is searched, so pentatonic padding and degrees
    // beyond the step count never match.
    const int count = qMin(stepCount(), row.size());
    for (int i = 0; i < count; ++i)
        if (row.at(i) != TNoteNameClass::nnNone && noteLetter(row.at(i)) == noteLetter(note))
            return i + 1;
    return -1;
}

int TKey::degreeOfNote(TNoteName note) const
{
    const TNoteNameRow row = scaleNotes();
    const int count = qMin(stepCount(), row.size());
    for (int i = 0; i < count; ++i)
        if (row.at(i) == note && note != TNoteNameClass::nnNone)
            return i + 1;
    return -1;
}

int TKey::degreeOfPitchClass(int number) const
{
    const TNoteNameRow row = scaleNotes();
    const int count = qMin(stepCount(), row.size());
    // Folds negative numbers into 0..11 as well: -1 becomes 11.
    const int pc = ((number % 12) + 12) % 12;
    for (int i = 0; i < count; ++i) {
        if (row.at(i) == TNoteNameClass::nnNone)
            continue;
        if (((noteNumber(row.at(i), 5) % 12) + 12) % 12 == pc)
            return i + 1;
    }
    return -1;
}

TNoteName TKey::noteOfLetter(TNoteName note) const
{
    // A letter outside the scale gives degree -1, which degreeNote turns into nnNone.
    return degreeNote(degreeOfLetter(note));
}

TScaDeg TKey::scaleDegree(TNoteName note) const
{
    // nnNone maps to degree 0 and a letter outside the scale to (-1, -1), so callers can tell the
    // two cases apart.
    if (note == TNoteNameClass::nnNone)
        return TScaDeg(0, 0);
    const int degree = degreeOfLetter(note);
    if (degree < 0)
        return TScaDeg(-1, -1);
    // Same letter, so the index difference is the alteration against the key: F in D major gives
    // (3, -1). Differences of two are clamped to one.
    const int accidental = qBound(-1, int(note) - int(degreeNote(degree)), 1);
    return TScaDeg(degree, accidental);
}

TNoteName TKey::spellInKey(TNoteName note) const
{
    if (note == TNoteNameClass::nnNone)
        return note;
    // Pitch class is tried first, so a note that sounds like a scale note takes that note's
    // spelling; only then does the letter decide, which keeps the key's own accidental.
    const int byPitch = degreeOfPitchClass(noteNumber(note, 5));
    if (byPitch > 0)
        return degreeNote(byPitch);
    const int byLetter = degreeOfLetter(note);
    if (byLetter > 0)
        return degreeNote(byLetter);
    return TNoteNameClass::nnNone;
}

TIntervalName TKey::degreeInterval(const TScaDeg &degree) const
{
    const TNoteName root = tonic();
    const TNoteName note = noteName(degree);
    if (root == TNoteNameClass::nnNone || note == TNoteNameClass::nnNone)
        return TIntervalNameClass::intNone;
    // A note whose index is below the tonic's is placed an octave higher so the interval is always
    // measured upward: from A, a C is taken as C6 and gives a third.
    return intervalBetween(TPitch(root, 5), TPitch(note, int(note) >= int(root) ? 5 : 6));
}

TPitch TKey::degreePitch(int number, const TScaDeg &degree) const
{
    const TNoteName note = noteName(degree);
    if (note == TNoteNameClass::nnNone)
        return TPitch::none();
    return TPitch(note, octaveFor(number, note));
}

bool TKey::degreesSoundAlike(const TScaDeg &a, const TScaDeg &b) const
{
    return isSamePitchClass(noteName(a), noteName(b));
}

TNoteName TKey::stepNote(TNoteName note, int steps, bool down, int *octaveCounter) const
{
    TScaDeg degree = scaleDegree(note);
    // Notes that have no degree in the key, including nnNone, cannot be stepped.
    if (!degree.isValid())
        return TNoteNameClass::nnNone;
    degree.move(steps, down, octaveCounter);
    return noteName(degree);
}

TPitch TKey::movePitchToDegree(const TPitch &pitch, const TScaDeg &from, const TScaDeg &to) const
{
    // Keeps the pitch's octave first and then corrects it where the new note would land on the
    // wrong side of the old one.
    TPitch result = pitch.withNoteName(noteName(to));
    const bool toBelow = to.scaleDegree < from.scaleDegree
                         || (to.scaleDegree == from.scaleDegree && to.accidental < from.accidental);
    const bool toAbove = to.scaleDegree > from.scaleDegree
                         || (to.scaleDegree == from.scaleDegree && to.accidental > from.accidental);
    // Moving to a lower degree must not end above the start; octave 1 is not lowered any further.
    if (toBelow && TPitch::staffLess(pitch, result) && result.octave != 1)
        --result.octave;
    // Moving to a higher degree must not end below the start; octave 9 is not raised any further.
    if (toAbove && TPitch::staffLess(result, pitch) && result.octave < 9)
        ++result.octave;
    return result;
}

// Searches only the key's current side and tonality and returns the smallest accidental count
// whose row has the note on that degree, or -1.
int TKey::signatureWithDegreeNote(TNoteName note, int degree) const
{
    if (degree < 1 || degree > 7 || note == TNoteNameClass::nnNone)
        return -1;
    for (int n = 0; n <= 7; ++n)
        if (scaleRow(keyTonality, keySignature.sharps, n).value(degree - 1) == note)
            return n;
    return -1;
}

TNoteName TKey::setTonic(TNoteName note, int degree)
{
    // The side is picked at random, then the other side is tried, then the enharmonic spelling on
    // both sides. When every attempt fails, the sharps flag is left flipped and the accidental
    // count unchanged.
    keySignature.sharps = randomBool();
    int count = signatureWithDegreeNote(note, degree);
    if (count >= 0) {
        keySignature.accidentals = count;
        return note;
    }
    keySignature.sharps = !keySignature.sharps;
    count = signatureWithDegreeNote(note, degree);
    if (count >= 0) {
        keySignature.accidentals = count;
        return note;
    }
    const TNoteName respelled = swapEnharmonic(note);
    keySignature.sharps = !keySignature.sharps;
    count = signatureWithDegreeNote(respelled, degree);
    if (count < 0) {
        keySignature.sharps = !keySignature.sharps;
        count = signatureWithDegreeNote(respelled, degree);
    }
    if (count >= 0) {
        keySignature.accidentals = count;
        // The caller gets the spelling that was actually used, which can differ from the requested
        // note.
        return respelled;
    }
    return TNoteNameClass::nnNone;
}

TKey TKey::transpose(TIntervalName interval, TDirection direction, TTonality newTonality) const
{
    const TPitch from(tonic(), 5);
    TPitch to = from.addInterval(interval, direction);
    // Double accidentals are respelled from their note number before searching, since no signature
    // row starts on one.
    if (isDoubleSharp(to.noteName) || isDoubleFlat(to.noteName)) {
        int octave = 0;
        to.noteName = noteNameFromNumber(noteNumber(to.noteName, 5), isDoubleSharp(to.noteName), octave);
    }
    TKey result = *this;
    if (newTonality != T::tonNone)
        result.keyTonality = newTonality;
    // A tonic without accidentals matches count 0 on either side, so the side of the result stays
    // random.
    if (result.setTonic(to.noteName, 1) == TNoteNameClass::nnNone) {
        // No signature spells the new tonic: the key is marked unusable rather than left looking valid.
        const QString diagnostic = QStringLiteral("TKey.transpose: Unable to transpose from %1 to %2")
                                       .arg(from.name(), to.name());
        Q_UNUSED(diagnostic);
        result.keyTonality = T::tonNone;
    }
    return result;
}

bool TKey::prefersSharps() const
{
    if (keySignature.accidentals > 0)
        return keySignature.sharps;
    // A major key without accidentals has no side of its own and picks one at random; other
    // tonalities without accidentals use sharps.
    if (keyTonality == T::tonMajor || keyTonality == T::tonMajorPentatonic)
        return randomBool();
    return true;
}

QString TKey::name() const
{
    // The item decides: harmonic and melodic minor items read "Minor"; a tonality that was not
    // loaded falls back to the default (major) item.
    return tonicName() + QLatin1Char(' ') + TTonalityData::instance().item(keyTonality).displayName();
}

int TKey::countTonality(const QList<TKey> &list, TTonality tonality)
{
    int count = 0;
    for (const TKey &k : list)
        if (k.keyTonality == tonality)
            ++count;
    return count;
}

TKey TKey::randomKey(const QList<TKey> &list, TTonality tonality)
{
    // tonNone means the whole list is drawn from; otherwise only keys of that tonality are.
    TKeyList choice;
    if (tonality == T::tonNone)
        choice = list;
    else
        keysOfTonality(list, choice, tonality);
    if (choice.isEmpty())
        return TKey(T::tonNone, 0, false);
    return choice.at(randomInt(choice.size()));
}

// ---- names and lists ---------------------------------------------------------------------------

void keySignatureNames(TIntTextList &list)
{
    list.clear();
    // Fifteen entries from seven sharps down to seven flats, each valued with its signed count.
    for (int n = 7; n >= 2; --n)
        list << TIntText(n, QCoreApplication::translate("TKey", "%1 Sharps").arg(n));
    list << TIntText(1, QCoreApplication::translate("TKey", "1 Sharp"));
    list << TIntText(0, QCoreApplication::translate("TKey", "None"));
    list << TIntText(-1, QCoreApplication::translate("TKey", "1 Flat"));
    for (int n = 2; n <= 7; ++n)
        list << TIntText(-n, QCoreApplication::translate("TKey", "%1 Flats").arg(n));
}

void keyNoteNames(TIntTextList &list)
{
    // Same 21 tonics as keyTonicChoices, with the note-name number as the value.
    list.clear();
    for (int letter = 0; letter < 7; ++letter)
        for (int acc = 1; acc <= 3; ++acc) {
            const TNoteName n = TNoteName(letter * 5 + acc);
            list << TIntText(int(n), TNoteDesc::name(n));
        }
}

void keySearchNames(TIntTextList &list)
{
    list.clear();
    const QString major = QCoreApplication::translate("TKey", "major");
    const QString minor = QCoreApplication::translate("TKey", "minor");
    // Each key is entered twice under one code, with and without a space before the tonality word,
    // so either spelling of the search text matches.
    auto add = [&](const TKey &key) {
        const QString word = key.keyTonality == T::tonMajor ? major : minor;
        list << TIntText(key.toCode(), key.tonicName() + word);
        list << TIntText(key.toCode(), key.tonicName() + QLatin1Char(' ') + word);
    };
    // Count 0 exists only on the sharp side, so the loop yields 30 keys and 60 entries.
    for (int n = 0; n <= 7; ++n) {
        add(TKey(T::tonMajor, n, true));
        add(TKey(T::tonHarmonicMinor, n, true));
        if (n >= 1) {
            add(TKey(T::tonMajor, n, false));
            add(TKey(T::tonHarmonicMinor, n, false));
        }
    }
}

void appendKey(TKeyList &list, TTonality tonality, int accidentals, bool sharps)
{
    list << TKey(tonality, accidentals, sharps);
}

void keysOfTonality(const TKeyList &list, TKeyList &out, TTonality tonality)
{
    out.clear();
    for (const TKey &k : list)
        if (k.keyTonality == tonality)
            out << k;
}

void removeTonality(TKeyList &list, TTonality tonality)
{
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i).keyTonality == tonality)
            list.removeAt(i);
}

void sortKeys(TKeyList &list)
{
    // Stable, so equal keys keep their order; within one count, flats sort before sharps.
    std::stable_sort(list.begin(), list.end(), [](const TKey &a, const TKey &b) {
        if (a.keyTonality != b.keyTonality)
            return a.keyTonality < b.keyTonality;
        if (a.keySignature.accidentals != b.keySignature.accidentals)
            return a.keySignature.accidentals < b.keySignature.accidentals;
        return !a.keySignature.sharps && b.keySignature.sharps;
    });
}

int indexOfKeySignature(const QList<TKeySignature> &list, int signedCount)
{
    for (int i = 0; i < list.size(); ++i) {
        const TKeySignature &s = list.at(i);
        if (signedCount > 0 && s.sharps && s.accidentals == signedCount)
            return i;
        if (signedCount < 0 && !s.sharps && s.accidentals == -signedCount)
            return i;
        // A count of zero matches a signature without accidentals on either side.
        if (signedCount == 0 && s.accidentals == 0)
            return i;
    }
    return -1;
}

// ---- tonality data -----------------------------------------------------------------------------

QString TTonalityItem::displayName() const
{
    // Harmonic and melodic minor show the translated word Minor whatever name the table gives
    // them.
    if (tonalityNum == T::tonHarmonicMinor || tonalityNum == T::tonMelodicMinor)
        return tonalityText(QT_TRANSLATE_NOOP("TTonalityItem", "Minor"));
    return shownName;
}

TTonalityData &TTonalityData::instance()
{
    // Function-local static, created on the first call; it stays empty until load succeeds.
    static TTonalityData data;
    return data;
}

TTonalityData::TTonalityData()
{
    // The default item answers item() for every number not loaded, so lookups never fail.
    m_default.tonalityNum = T::tonMajor;
    m_default.name = tonalityText(QT_TRANSLATE_NOOP("TTonalityItem", "Major"));
    m_default.shownName = m_default.name;
    m_default.isMinor = false;
    m_default.stepCount = 7;
    m_default.validDegrees = {1, 2, 3, 4, 5, 6, 7};
}

TTonalityData::~TTonalityData()
{
    clear();
}

void TTonalityData::clear()
{
    // The list owns the items; the map only points into them and is emptied with it.
    qDeleteAll(m_list);
    m_list.clear();
    m_map.clear();
    m_count = 0;
}

bool TTonalityData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Clearing first means a failed query leaves no stale items behind.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * FROM c_tonality tn ORDER BY tn.tonality_sequence")))
        return false;
    const QSqlRecord record = query.record();
    const int iNum = record.indexOf(QStringLiteral("TONALITY_NUM"));
    const int iName = record.indexOf(QStringLiteral("TONALITY_NAME"));
    const int iMinor = record.indexOf(QStringLiteral("IS_MINOR"));
    const int iSteps = record.indexOf(QStringLiteral("NUM_STEPS"));
    const int iDegrees = record.indexOf(QStringLiteral("VALID_DEGREES"));
    // All five columns are required; one missing stops the load before any item is read.
    if (iNum < 0 || iName < 0 || iMinor < 0 || iSteps < 0 || iDegrees < 0)
        return result.set(QStringLiteral("TTonalityData.load: c_tonality lacks a column"), TTaskResult::etGeneralError);
    while (query.next()) {
        auto *item = new TTonalityItem;
        item->tonalityNum = query.valueIntAt(iNum);
        item->name = query.valueStringAt(iName);
        item->shownName = item->name;
        item->isMinor = query.valueIntAt(iMinor) != 0;
        item->stepCount = query.valueIntAt(iSteps);
        const QVector<int> degrees = textToNumbers(query.valueStringAt(iDegrees));
        item->validDegrees = QList<int>(degrees.begin(), degrees.end());
        // Without listed degrees, every degree from 1 to the step count counts as valid.
        if (item->validDegrees.isEmpty())
            for (int d = 1; d <= item->stepCount; ++d)
                item->validDegrees << d;
        m_map.insert(item->tonalityNum, item);
        m_list << item;
        ++m_count;
    }
    // Names are translated only after every item is in the list, because retranslate walks that
    // list.
    retranslate();
    return true;
}

void TTonalityData::retranslate()
{
    const int context = tonalityContextIndex();
    // The default item is retranslated as well, so its name follows the database texts too.
    m_default.shownName = translateDatabaseText(context, m_default.name);
    for (TTonalityItem *item : qAsConst(m_list))
        item->shownName = translateDatabaseText(context, item->name);
}

const TTonalityItem &TTonalityData::item(int number) const
{
    const auto it = m_map.constFind(number);
    return it != m_map.constEnd() ? **it : m_default;
}

void TTonalityData::tonalityNames(TIntTextList &list) const
{
    list.clear();
    for (const TTonalityItem *item : m_list) {
        // Melodic minor gets no entry of its own, and harmonic minor is offered as plain Minor.
        if (item->tonalityNum == T::tonMelodicMinor)
            continue;
        if (item->tonalityNum == T::tonHarmonicMinor)
            list << TIntText(item->tonalityNum, QCoreApplication::translate("TTonalityData", "Minor"));
        else
            list << TIntText(item->tonalityNum, item->shownName);
    }
}
