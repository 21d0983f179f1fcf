/*
 * Holds three catalogues of rhythm material loaded from the database: drum MIDI files grouped by
 * style, sticking patterns for the two hands, and rhythm-style MIDI files grouped by style type.
 * Style, part and note-value names come from fixed tables marked for translation, and the sticking
 * names follow American or British terms. Files are bucketed by their style column when loaded,
 * and rows whose style falls outside the table are dropped, so lookups by style only need a bounds
 * check. Sticking patterns are strings of L and R strokes that can be filtered, joined at random
 * to a bar length, turned into drum notes or used to mark tap hands.
 */
#include "records/catalogue/rhythmcatalogues.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "database/sqlquery.h"
#include "theory/timesig.h"

#include <QLocale>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Indexed by the style number stored in C_DRUMMING.
const char *const kStyleNames[TDrumFile::styleCount] = {
    QT_TRANSLATE_NOOP("TDrumFile", "Rock"),      QT_TRANSLATE_NOOP("TDrumFile", "Shuffle"),
    QT_TRANSLATE_NOOP("TDrumFile", "Jazz"),      QT_TRANSLATE_NOOP("TDrumFile", "Dance"),
    QT_TRANSLATE_NOOP("TDrumFile", "Waltz"),     QT_TRANSLATE_NOOP("TDrumFile", "Bossa Nova"),
    QT_TRANSLATE_NOOP("TDrumFile", "Cha Cha"),   QT_TRANSLATE_NOOP("TDrumFile", "Mambo"),
    QT_TRANSLATE_NOOP("TDrumFile", "Samba"),     QT_TRANSLATE_NOOP("TDrumFile", "Calypso"),
    QT_TRANSLATE_NOOP("TDrumFile", "16th Note"), QT_TRANSLATE_NOOP("TDrumFile", "12/8"),
    QT_TRANSLATE_NOOP("TDrumFile", "Hip Hop"),   QT_TRANSLATE_NOOP("TDrumFile", "Merengue")};
// Part 0 has no name, and partName returns empty for it.
const char *const kPartNames[TDrumFile::partCount] = {
    "", QT_TRANSLATE_NOOP("TDrumFile", "Hihat pedal"), QT_TRANSLATE_NOOP("TDrumFile", "Hihat closed"),
    QT_TRANSLATE_NOOP("TDrumFile", "Snare"), QT_TRANSLATE_NOOP("TDrumFile", "Kick"), QT_TRANSLATE_NOOP("TDrumFile", "Ride"),
    QT_TRANSLATE_NOOP("TDrumFile", "Crash"), QT_TRANSLATE_NOOP("TDrumFile", "Cowbell"), QT_TRANSLATE_NOOP("TDrumFile", "Tom"),
    QT_TRANSLATE_NOOP("TDrumFile", "Cross-stick")};
// Holds the key for each part, at the same index as kPartNames; part 0 has none.
const int kPartKeys[TDrumFile::partCount] = {0, 44, 42, 38, 36, 59, 49, 56, 50, 37};
const char *const kRhythmStyleNames[TRhythmStyleData::styleCount] = {
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Rock (ballad 12/8)"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Rock (even 8ths)"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Waltz"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Disco / Dance"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Reggae"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Rock (shuffle)"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Early Jazz"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Rap / Hiphop"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Swing"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Bossa Nova"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Cha-Cha"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Tango"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Jazz Waltz"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Samba"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Rhumba"), QT_TRANSLATE_NOOP("TRhythmStyleData", "Carribbean"),
    QT_TRANSLATE_NOOP("TRhythmStyleData", "Mambo")};

// The rhythm terminology: the setting, or by the system locale while it is unset.
bool americanRhythmNames()
{
    // A negative setting means unset; 0 selects British names and any other value American ones.
    const int setting = TProgramSettings::instance()->langRhythm;
    if (setting >= 0)
        return setting != 0;
    // Only the system locale's country decides here, not its language.
    const QLocale::Country country = QLocale::system().country();
    return country == QLocale::UnitedStates || country == QLocale::UnitedStatesMinorOutlyingIslands
           || country == QLocale::Canada;
}

} // namespace

// ----------------------------------------------------------------------------------- drum files

QString TDrumFile::styleName(int style)
{
    return style >= 0 && style < styleCount ? tr(kStyleNames[style]) : QString();
}

QString TDrumFile::partName(int part)
{
    if (part <= 0 || part >= partCount)
        return QString();
    return tr(kPartNames[part]);
}

int TDrumFile::partDrumKey(int part)
{
    return part >= 0 && part < partCount ? kPartKeys[part] : 0;
}

TDrumFileList &TDrumFileList::instance()
{
    static TDrumFileList list;
    return list;
}

void TDrumFileList::clear()
{
    // Each style's bucket owns its files, so they are deleted here and on every reload.
    for (auto &style : m_styles) {
        qDeleteAll(style);
        style.clear();
    }
}

bool TDrumFileList::load(const QSqlDatabase &connection, TTaskResult &result)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_DRUMMING")))
        return false;
    const QSqlRecord record = query.record();
    // Columns are found by name, so the table's column order does not matter.
    const int style = record.indexOf(QStringLiteral("STYLE"));
    const int part = record.indexOf(QStringLiteral("PART"));
    const int name = record.indexOf(QStringLiteral("MIDIFILE"));
    const int blob = record.indexOf(QStringLiteral("MIDIFILE_BLOB"));
    while (query.next()) {
        auto *file = new TDrumFile;
        file->style = query.valueIntAt(style);
        file->part = query.valueIntAt(part);
        file->midiFileName = query.valueStringAt(name);
        file->midiFileData = query.value(blob).toByteArray();
        // Rows out of range are read and then discarded, which keeps m_styles[style] below in
        // bounds; part 0 is accepted even though it has no name.
        if (file->style < 0 || file->style >= TDrumFile::styleCount || file->part < 0 || file->part >= TDrumFile::partCount) {
            delete file;
            continue;
        }
        m_styles[file->style].append(file);
    }
    return true;
}

int TDrumFileList::count() const
{
    int total = 0;
    for (const auto &style : m_styles)
        total += style.size();
    return total;
}

int TDrumFileList::fileCount(int style) const
{
    return style >= 0 && style < TDrumFile::styleCount ? m_styles[style].size() : 0;
}

const TDrumFile *TDrumFileList::randomFile(int style) const
{
    const int n = fileCount(style);
    // Picks from the style's bucket through randomInt; an unknown or empty style gives null.
    return n == 0 ? nullptr : m_styles[style].at(randomInt(n));
}

const TDrumFile *TDrumFileList::fileAt(int style, int index) const
{
    // fileCount already returns 0 for an unknown style, so this single bound check also guards the
    // style index.
    return index >= 0 && index < fileCount(style) ? m_styles[style].at(index) : nullptr;
}

const TDrumFile *TDrumFileList::findFile(const QString &name) const
{
    // Case-insensitive search over all styles in style order; if names repeat, the first match
    // wins.
    for (const auto &style : m_styles)
        for (const TDrumFile *file : style)
            if (file->midiFileName.compare(name, Qt::CaseInsensitive) == 0)
                return file;
    return nullptr;
}

// ------------------------------------------------------------------------------------ sticking

QString TDruStiPattern::noteValueName(int kind)
{
    static const char *const british[4] = {
        QT_TRANSLATE_NOOP("TDruStiPattern", "Quavers"), QT_TRANSLATE_NOOP("TDruStiPattern", "Quaver Triplets"),
        QT_TRANSLATE_NOOP("TDruStiPattern", "Semiquavers"), QT_TRANSLATE_NOOP("TDruStiPattern", "Semiquaver Triplets")};
    static const char *const american[4] = {
        QT_TRANSLATE_NOOP("TDruStiPattern", "Eighth Notes"), QT_TRANSLATE_NOOP("TDruStiPattern", "Eighth Note Triplets"),
        QT_TRANSLATE_NOOP("TDruStiPattern", "Sixteenth Notes"),
        QT_TRANSLATE_NOOP("TDruStiPattern", "Sixteenth Note Triplets")};
    // Kinds 1 to 4 index the tables at kind - 1: 1 and 3 are plain eighths and sixteenths, 2 and 4
    // their triplets.
    if (kind < 1 || kind > 4)
        return QString();
    return tr(americanRhythmNames() ? american[kind - 1] : british[kind - 1]);
}

TDuration TDruStiPattern::duration(int kind)
{
    // Triplet kinds get a 3:2 tuplet on the same base value, e.g. kind 2 is an eighth with
    // tupletBase 8; any other kind falls back to value 1.
    switch (kind) {
    case 1: return TDuration(8, 0, false);
    case 3: return TDuration(16, 0, false);
    case 2:
    case 4: {
        TDuration d(kind == 2 ? 8 : 16, 0, false);
        d.tupletBase = d.duration;
        d.tupletLeft = 3;
        d.tupletRight = 2;
        return d;
    }
    default: return TDuration(1, 0, false);
    }
}

TDruStiPatternList &TDruStiPatternList::instance()
{
    static TDruStiPatternList list;
    return list;
}

bool TDruStiPatternList::load(const QSqlDatabase &connection, TTaskResult &result)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_DRUSTI_PATTERN")))
        return false;
    const QSqlRecord record = query.record();
    const int number = record.indexOf(QStringLiteral("PATTERN_NUM"));
    const int text = record.indexOf(QStringLiteral("PATTERN"));
    const int name = record.indexOf(QStringLiteral("PATTERN_NAME"));
    const int kind = record.indexOf(QStringLiteral("NV"));
    const int timeSig = record.indexOf(QStringLiteral("TIME_SIG_NUM"));
    while (query.next()) {
        auto *pattern = new TDruStiPattern;
        pattern->patternNum = query.valueIntAt(number);
        pattern->pattern = query.valueStringAt(text);
        pattern->patternName = query.valueStringAt(name);
        // An unnamed pattern shows its stroke text; filterPatterns later treats a name equal to
        // the text as unnamed.
        if (pattern->patternName.isEmpty())
            pattern->patternName = pattern->pattern;
        pattern->noteValue = query.valueIntAt(kind);
        // A missing column or a null value leaves the pattern without a time signature.
        pattern->timeSig = timeSig >= 0 && !query.value(timeSig).isNull()
                               ? TTimeSigData::instance().typeOfTimeSigNum(query.valueIntAt(timeSig))
                               : TTimeSigClass::tsNone;
        append(pattern);
    }
    return true;
}

TDruStiPattern *TDruStiPatternList::findPattern(int number) const
{
    for (TDruStiPattern *pattern : items)
        if (pattern->patternNum == number)
            return pattern;
    return nullptr;
}

bool TDruStiPatternList::hasLongEighthPattern() const
{
    // True when any pattern's own test holds; an empty list gives false.
    return std::any_of(items.begin(), items.end(), [](const TDruStiPattern *p) { return p->hasLongEighthPattern(); });
}

void TDruStiPatternList::filterPatterns(const TDruStiPatternList &source, TDruStiPatternList &target,
                                        const QString &hand, int kind)
{
    target.clear();
    for (TDruStiPattern *pattern : source) {
        // An empty hand matches only empty stickings; otherwise the sticking must begin with the
        // hand's strokes, e.g. hand RL keeps RLRR but not LRLR.
        const bool handMatches = hand.isEmpty() ? pattern->pattern.isEmpty() : pattern->pattern.startsWith(hand);
        if (handMatches && pattern->noteValue == kind)
            target.append(pattern);
    }
    // Unnamed patterns come first, then named ones by case-sensitive name; the stable sort keeps
    // load order among equal keys.
    std::stable_sort(target.items.begin(), target.items.end(), [](const TDruStiPattern *a, const TDruStiPattern *b) {
        const bool aUnnamed = a->patternName == a->pattern;
        const bool bUnnamed = b->patternName == b->pattern;
        if (aUnnamed != bUnnamed)
            return aUnnamed;
        return a->patternName < b->patternName;
    });
    // The filtered list keeps the source's note value, which combinePatterns reads.
    target.noteValue = source.noteValue;
}

bool TDruStiPatternList::combinePatterns(TDruStiPattern &target, TTimeSig timeSig, int bars) const
{
    const int barTicks = TTimeSigData::instance().item(timeSig).barTicks;
    // An unknown time signature or note value gives no length, so no join is tried.
    if (barTicks <= 0)
        return false;
    const int strokeTicks = TDruStiPattern::duration(noteValue).baseTicks();
    if (strokeTicks <= 0)
        return false;
    // Strokes needed to fill the bars, e.g. a bar of 8 strokes over 2 bars needs 16; triplet kinds
    // need half again, so 24.
    int needed = bars * (barTicks / strokeTicks);
    if (TDruStiPattern::isTripletKind(noteValue))
        needed = needed * 3 / 2;
    target.noteValue = noteValue;
    target.pattern.clear();
    target.patternName.clear();
    QList<const TDruStiPattern *> candidates;
    // An empty sticking never brings the joined one nearer its length: it would join for ever.
    for (const TDruStiPattern *pattern : items)
        if (pattern->noteValue == noteValue && !pattern->pattern.isEmpty())
            candidates.append(pattern);
    if (candidates.isEmpty())
        return false;
    // Random pieces are appended until the length is hit exactly, and overshooting starts over;
    // after 1000 restarts the join gives up, e.g. with only 3-stroke pieces and 16 needed, every
    // attempt jumps from 15 to 18.
    int restarts = 0;
    while (true) {
        target.pattern += candidates.at(randomInt(candidates.size()))->pattern;
        if (target.pattern.size() > needed) {
            if (restarts >= 1000)
                return false;
            ++restarts;
            target.pattern.clear();
        } else if (target.pattern.size() == needed) {
            return true;
        }
    }
}

void TDruStiPatternList::playNotes(const TDruStiPattern &pattern, TMidiPlayNoteList &notes, int repetitions,
                                   int leftKey, int rightKey)
{
    TMidiPlayNote left(TDruStiPattern::duration(pattern.noteValue));
    // Both hands play on channel 10 with the stroke's duration; only the key differs.
    left.channel = 10;
    left.setNoteNumber(leftKey, true);
    TMidiPlayNote right = left;
    right.setNoteNumber(rightKey, true);
    const bool triplets = TDruStiPattern::isTripletKind(pattern.noteValue);
    notes.clear();
    notes.reserve(pattern.pattern.size() * qMax(1, repetitions));
    static const TDuration::NotationPosition positions[3] = {TDuration::npStart, TDuration::npMiddle, TDuration::npEnd};
    for (int i = 0; i < pattern.pattern.size(); ++i) {
        // Any character other than L plays the right-hand key.
        TMidiPlayNote note = pattern.pattern.at(i) == QLatin1Char('L') ? left : right;
        // Triplet strokes cycle start, middle and end by their index in the pattern.
        if (triplets)
            note.tupletPosition = positions[i % 3];
        notes.append(note);
    }
    const int strokes = notes.size();
    // Repetitions copy the first pass, so a repetitions value of 0 or 1 gives a single pass.
    for (int r = 1; r < repetitions; ++r)
        for (int i = 0; i < strokes; ++i)
            notes.append(notes.at(i));
}

void TDruStiPatternList::markHands(const TDruStiPattern &pattern, QList<TTapItem> &taps, int repetitions)
{
    const int strokes = pattern.pattern.size();
    // Characters other than L and R keep the previous hand, and a first stroke that is neither
    // counts as left.
    TTapEnums::TTapKey previous = TTapEnums::tkLeft;
    for (int i = 0; i < strokes && i < taps.size(); ++i) {
        const QChar stroke = pattern.pattern.at(i);
        if (stroke == QLatin1Char('L'))
            previous = TTapEnums::tkLeft;
        else if (stroke == QLatin1Char('R'))
            previous = TTapEnums::tkRight;
        taps[i].key = previous;
    }
    // Later repetitions copy the first pass's hands and stop where the taps run out.
    for (int r = 1; r < repetitions; ++r)
        for (int i = 0; i < strokes && r * strokes + i < taps.size(); ++i)
            taps[r * strokes + i].key = taps.at(i).key;
}

// -------------------------------------------------------------------------------- rhythm styles

TRhythmStyleData &TRhythmStyleData::instance()
{
    static TRhythmStyleData data;
    return data;
}

TRhythmStyleData::~TRhythmStyleData()
{
    // Files are owned per style and deleted with the singleton.
    for (Style &style : m_styles)
        qDeleteAll(style.files);
}

bool TRhythmStyleData::load(const QSqlDatabase &connection, TTaskResult &result)
{
    for (int i = 0; i < styleCount; ++i) {
        qDeleteAll(m_styles[i].files);
        m_styles[i].files.clear();
        // Names are translated at each load, so they follow the translator in effect at that time;
        // the old files are freed even if the query below fails.
        m_styles[i].name = tr(kRhythmStyleNames[i]);
    }
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM c_rhythmstyle")))
        return false;
    const QSqlRecord record = query.record();
    const int type = record.indexOf(QStringLiteral("STYLE_TYPE"));
    const int name = record.indexOf(QStringLiteral("MIDIFILE_NAME"));
    const int blob = record.indexOf(QStringLiteral("MIDIFILE_BLOB"));
    while (query.next()) {
        const int styleType = query.valueIntAt(type);
        // Rows with an unknown style type are skipped before anything is allocated.
        if (styleType < 0 || styleType >= styleCount)
            continue;
        auto *file = new TRhythmStyleFile;
        file->styleType = styleType;
        file->midiFileName = query.valueStringAt(name);
        file->midiFileData = query.value(blob).toByteArray();
        m_styles[styleType].files.append(file);
    }
    return true;
}

int TRhythmStyleData::count() const
{
    int total = 0;
    for (const Style &style : m_styles)
        total += style.files.size();
    return total;
}

const TRhythmStyleFile *TRhythmStyleData::randomFile(int type) const
{
    // An out-of-range or empty style gives null.
    if (type < 0 || type >= styleCount || m_styles[type].files.isEmpty())
        return nullptr;
    return m_styles[type].files.at(randomInt(m_styles[type].files.size()));
}

QString TRhythmStyleData::styleName(int type) const
{
    return type >= 0 && type < styleCount ? m_styles[type].name : QString();
}

QList<TRhythmStyleFile *> TRhythmStyleData::files(int type) const
{
    // Returns a copy of the pointer list, while the files stay owned by this object.
    return type >= 0 && type < styleCount ? m_styles[type].files : QList<TRhythmStyleFile *>();
}
