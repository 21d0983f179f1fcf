/*
 * Builds the test library: notation scores, solid-colour PNGs and note lists encoded as MIDI are
 * turned into bytes, kept in MemoryStore under fresh UUIDs and registered as file records with one
 * default extract each. Every question from qTextChoices to qLast is built by makeQuestion, saved
 * as a committed record and then read back into the question catalogue for application 2. clear
 * undoes each of these steps and is called by the destructor. The tests must fill figured,
 * jazzMajor and jazzDominant before install, because the cadence and turnaround scores read them
 * while they are built. addTopicAndLevel does not depend on install and only writes the topic,
 * group, level and level-question rows.
 */
#pragma once
// The library questions of the tests, one of every kind the drill asks, written through the question
// records into the test database and read back into the process's catalogue; their media (notation,
// pictures, MIDI and stand-in audio) live in an in-memory content store. A school's own topic with one
// level lists them all.
#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"
#include "records/library/contentquestiondata.h"
#include "records/library/stores/contentfilestore.h"
#include "soundmidi/smf.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"

#include "../../../notation/notationtestsupport.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSqlDatabase>
#include <QUuid>

#include <functional>

namespace libfix {

// The topic and level numbers are shared by addTopicAndLevel's rows and by the tests that look the
// topic and level up again.
constexpr int topicNumber = 1000001;
constexpr int levelNumber = 1000101;

// Question numbers.
enum Question : int {
    // The numbers go up by one from qTextChoices. install saves every number from qTextChoices to
    // qLast, so a new kind must fall inside that range, or qLast must move with it.
    qTextChoices = 1000201,
    qAudioChoices,
    qImageChoices,
    qNotationChoices,
    qMidiChoices,
    qFreeText,
    qBlankNotation,
    qEditNotation,
    qHighlightNotes,
    qHighlightBars,
    qFiguredChords,
    qJazzChords,
    qTapShown,
    qTapDuring,
    qTapAfter,
    qLast = qTapAfter
};

// Media by file number (one default extract each, numbered as the file).
enum File : int {
    // addFile gives each file's extract the same number as the file, so these values also serve as
    // extract numbers in makeQuestion's setExtract calls.
    fMelody = 1000301,   // C D E F | G F E D, one part
    fMelodyWrong,        // C D E F | G F E C
    fChoiceA,            // C major triad notes
    fChoiceB,            // A minor triad notes
    fPicture1,
    fPicture2,
    fMidi1,
    fMidi2,
    fAudio1,
    fAudio2,
    fFigured,            // four bars with figured chords I IV V I in C major
    fJazz,               // two bars with jazz chords C and G7
    fRhythm,             // quarter, quarter, eighths, quarter
    fEditStart           // C C C C | C C C C, to be edited into the melody
};

// Bars of one part; "a || b" puts b in voice 2.
inline QByteArray notationData(const QStringList &bars, const std::function<void(TNotationScore &)> &extra = {})
{
    TNotationScore score;
    TNotationPart *part = score.addPart();
    part->partName = QStringLiteral("Melody");
    // Each string becomes one bar. For "4C5 4D5 || 2E4", voice 0 gets "4C5 4D5" and voice 1 gets
    // "2E4", each trimmed of the spaces around the separator.
    for (const QString &bar : bars) {
        TNotationMeasure *measure = part->addMeasure(-1);
        const QStringList voices = bar.split(QStringLiteral("||"));
        for (int v = 0; v < voices.size(); ++v)
            notationtest::fillVoice(*measure->voice(v), voices.at(v).trimmed());
    }
    // Alignment runs once every bar exists. The extra step then works on the aligned score, so bar
    // chords inserted there land on bars that are already in place, before refresh and
    // serialization.
    score.alignBarsAndParts();
    if (extra)
        extra(score);
    score.refresh();
    return score.toData();
}

// Makes a single-colour image encoded as PNG in memory, so the picture choices have bytes that
// QImage::fromData can decode back.
inline QByteArray pngData(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before QImage::save can put the encoded bytes into the
    // array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray midiData(const TMidiPlayNoteList &notes)
{
    TSMF file;
    file.setNotes(notes, 0);
    return file.toBytes();
}

// Reads answer from memory; counts the reads.
class MemoryStore : public TContentFileStore
{
public:
    // No database stands behind this store, so the base class gets a default, unopened connection.
    MemoryStore() : TContentFileStore(QSqlDatabase()) {}
    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override
    {
        // Every call is counted, including one for a UUID that is missing. This lets the tests see
        // how many fetches a question makes.
        ++reads;
        if (!files.contains(uuid))
            return result.set(QStringLiteral("The media is not in the store."), TTaskResult::etGeneralError);
        bytes = files.value(uuid);
        return true;
    }
    // Writing always fails, and uncaching always succeeds without doing anything, since the tests
    // only read from the store.
    bool writeFile(QUuid &, QIODevice *, const QString &, TTaskResult &) override { return false; }
    bool uncacheFile(const QUuid &) override { return true; }
    void clearCache() override {}

    // Bytes are keyed by the UUID that addFile gave the file record. clear does not empty this
    // map, so each install adds entries under new UUIDs.
    QHash<QUuid, QByteArray> files;
    int reads = 0;
};

class Fixture
{
public:
    explicit Fixture(const QSqlDatabase &db) : m_db(db) {}
    // Destroying the fixture empties the catalogues and deletes its question rows.
    ~Fixture() { clear(); }

    // Files in the catalogue and the store; questions through the records into the database and back.
    bool install(QString *error)
    {
        // Starting from clear lets install run a second time without duplicate records in the
        // catalogues or the tables.
        clear();
        // The store becomes current before any file is registered, so reads made through the
        // current store find these bytes.
        TContentFileStore::setCurrent(&store);
        const QStringList melody{QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4G5 4F5 4E5 4D5")};
        addFile(fMelody, 3, QStringLiteral("Melody"), notationData(melody));
        addFile(fMelodyWrong, 3, QStringLiteral("Other melody"),
                notationData({QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4G5 4F5 4E5 4C5")}));
        addFile(fChoiceA, 3, QStringLiteral("C major triad"), notationData({QStringLiteral("4C5 4E5 4G5 4C6")}));
        addFile(fChoiceB, 3, QStringLiteral("A minor triad"), notationData({QStringLiteral("4A4 4C5 4E5 4A5")}));
        addFile(fPicture1, 2, QStringLiteral("Red"), pngData(Qt::red, 120, 80));
        addFile(fPicture2, 2, QStringLiteral("Blue"), pngData(Qt::blue, 120, 80));
        addFile(fMidi1, 4, QStringLiteral("Scale"), midiData(notes({60, 62, 64, 65})));
        addFile(fMidi2, 4, QStringLiteral("Arpeggio"), midiData(notes({60, 64, 67, 72})));
        addFile(fAudio1, 1, QStringLiteral("Voice one"), QByteArray("audio one"));
        addFile(fAudio2, 1, QStringLiteral("Voice two"), QByteArray("audio two"));
        addFile(fFigured, 3, QStringLiteral("Cadence"),
                notationData({QStringLiteral("1C5"), QStringLiteral("1F5"), QStringLiteral("1G5"), QStringLiteral("1C5")},
                             [this](TNotationScore &score) {
                                 for (int b = 0; b < 4; ++b)
                                     score.insertBarChord(b, barChord(false, figured.value(b), 1, 0));
                             }));
        addFile(fJazz, 3, QStringLiteral("Turnaround"),
                notationData({QStringLiteral("1C5"), QStringLiteral("1G5")}, [this](TNotationScore &score) {
                    // Bar 1 gets root degree 1 with jazzMajor and bar 2 gets root degree 5 with
                    // jazzDominant, both at offset 0 of their bar.
                    score.insertBarChord(0, barChord(true, jazzMajor, 1, 0));
                    score.insertBarChord(1, barChord(true, jazzDominant, 5, 0));
                }));
        addFile(fRhythm, 3, QStringLiteral("Rhythm"), notationData({QStringLiteral("4C5 4C5 8C5 8C5 4C5")}));
        addFile(fEditStart, 3, QStringLiteral("Repeated C"),
                notationData({QStringLiteral("4C5 4C5 4C5 4C5"), QStringLiteral("4C5 4C5 4C5 4C5")}));

        TTaskResult result;
        // Questions are saved one by one. The first failure stops install with that question's
        // number in the error, and rows already saved stay until clear.
        for (int number = qTextChoices; number <= qLast; ++number) {
            std::unique_ptr<TContentQuestion> q = makeQuestion(number);
            if (!velnor::test::saveCommitted(result, m_db, *q)) {
                if (error)
                    *error = QStringLiteral("question %1: %2").arg(number).arg(result.fullText());
                return false;
            }
        }
        // The catalogue is read back from the database rather than filled directly, so the tests
        // work with the questions as the records store and load them.
        if (!TContentQuestionData::instance().load(result, m_db, 2, 0)) {
            if (error)
                *error = result.fullText();
            return false;
        }
        return true;
    }

    void clear()
    {
        // The current store is reset only while it is still this one, so a store set elsewhere is
        // left in place.
        if (currentContentFileStore() == &store)
            TContentFileStore::setCurrent(nullptr);
        TContentQuestionData::instance().questions.clear();
        TContentFileData::instance().clear();
        // Every row numbered from qTextChoices up is deleted. Extract and choice rows go before
        // the question rows they belong to.
        velnor::test::run(m_db, QStringLiteral("delete from C_QUESTION_EXTRACT where QUESTION_NUM >= %1").arg(qTextChoices));
        velnor::test::run(m_db, QStringLiteral("delete from C_QUESTION_CHOICE where QUESTION_NUM >= %1").arg(qTextChoices));
        velnor::test::run(m_db, QStringLiteral("delete from C_CONTENT_QUESTION where QUESTION_NUM >= %1").arg(qTextChoices));
    }

    // Returns the catalogue copy that install read back. A test that changes its fields changes
    // what later drills see until it restores them.
    static TContentQuestion *question(int number) { return TContentQuestionList::findQuestion(number); }

    // A school's own topic in the first topic group with one level of the questions (in order), in syllabus 15.
    static bool addTopicAndLevel(const QSqlDatabase &db, const QList<int> &questions)
    {
        // The topic sits in group 1 of application 2 at index 999. Its level takes questions at
        // 100 percent and belongs to syllabus 15, the one the tests load.
        QStringList sql{
            QStringLiteral("insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, CUSTOM_TOPIC) values (%1, 'Our questions', 1)")
                .arg(topicNumber),
            QStringLiteral("insert into G_TOPIC_GROUPS (APP_NUM, GROUP_NUM, TOPIC_NUM, TOPIC_INDEX) values (2, 1, %1, 999)")
                .arg(topicNumber),
            QStringLiteral("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME, "
                           "USE_CONTENT_PERCENTAGE) values (%1, 15, %2, 1, 'All kinds', 100)")
                .arg(levelNumber)
                .arg(topicNumber)};
        // Sequence numbers start at 1 and follow the list, so {qTextChoices, qFreeText} stores the
        // two questions as 1 and 2.
        for (int i = 0; i < questions.size(); ++i)
            sql << QStringLiteral("insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                                  "values (%1, %2, %3)")
                       .arg(levelNumber)
                       .arg(i + 1)
                       .arg(questions.at(i));
        // The first failing statement ends the call with false; rows written before it are not
        // undone.
        for (const QString &s : sql)
            if (!velnor::test::run(db, s))
                return false;
        return true;
    }

    MemoryStore store;
    // Figured chord numbers of the cadence, by bar, and the jazz chord types; set by the test from the
    // loaded catalogues before install.
    QList<int> figured;
    // Both stay 0 until the test copies two chord-symbol keys into them.
    int jazzMajor = 0;
    int jazzDominant = 0;

private:
    static TMidiPlayNoteList notes(const QList<int> &numbers)
    {
        TMidiPlayNoteList list;
        for (int n : numbers) {
            // Each note starts as a C and then takes its pitch from the number, so the list {60,
            // 62, 64, 65} gives four notes in that order.
            TMidiPlayNote note(TNoteNameClass::nnC, 5, 4, false, 0);
            note.setNoteNumber(n, true);
            list.append(note);
        }
        return list;
    }

    static TNotationBarChord *barChord(bool jazz, int number, int rootDegree, int offset)
    {
        auto *chord = new TNotationBarChord;
        chord->isJazz = jazz;
        chord->chordNumber = number;
        chord->barOffset = offset;
        // Jazz symbols go in row 0 and figured chords in row 1; jazzRootDegree is set in either
        // case.
        chord->row = jazz ? 0 : 1;
        chord->jazzRootDegree = rootDegree;
        return chord;
    }

    void addFile(int number, int type, const QString &title, const QByteArray &bytes)
    {
        // The file record and its single default extract point at each other. Both are added to
        // the file catalogue, where they stay until clear empties it.
        auto *file = new TContentFile;
        file->FILE_NUM = number;
        file->CONTENT_TYPE = type;
        // The file name is always the title plus ".dat", whatever the content, for example
        // "Red.dat" for the first picture.
        file->FILE_NAME = title + QStringLiteral(".dat");
        file->UUID = QUuid::createUuid();
        auto *extract = new TContentExtract;
        extract->EXTRACT_NUM = number;
        extract->FILE_NUM = number;
        extract->IS_DEFAULT = true;
        extract->EXTRACT_NAME = title;
        extract->file = file;
        file->extracts.append(extract);
        file->setTitle(title);
        TContentFileData::instance().files.append(file);
        TContentFileData::instance().addExtract(extract);
        // The bytes are keyed by this record's UUID, which is how a read for this file finds them
        // in the store.
        store.files.insert(file->UUID, bytes);
    }

    std::unique_ptr<TContentQuestion> makeQuestion(int number)
    {
        // These fields are common to every kind. With CHOICE_POSITION_RANDOM off, choices keep
        // their sequence order, which the tests compare against. newRecord marks the record as new
        // for the save.
        auto q = std::make_unique<TContentQuestion>();
        q->QUESTION_NUM = number;
        q->APP_NUM = 2;
        q->QUESTION_NAME = QStringLiteral("Fixture %1").arg(number);
        q->DRILL_TITLE = QStringLiteral("Library question");
        q->INSTRUCTIONS = QStringLiteral("Answer the question.");
        q->CHOICE_POSITION_RANDOM = false;
        q->newRecord = true;
        // Choices are numbered from 1 in list order, and only the one at index correct is marked
        // right. So qTextChoices marks choice 1, "C major", and the audio and MIDI questions mark
        // choice 2.
        auto choices = [&q](const QStringList &texts, int correct) {
            for (int i = 0; i < texts.size(); ++i)
                q->setChoice(i + 1, texts.at(i), i == correct);
        };
        // This option prefix is shared by the blank, edit, highlight and tap extracts; the kinds
        // that need item selections append them after it.
        const QString all = QStringLiteral("View 0;Edit 0;");
        switch (number) {
        case qTextChoices:
            q->QUESTION_TYPE = 0;
            q->CHOICE_EXTRACT_TYPE = 0;
            q->QUESTION_TEXT = QStringLiteral("Which key has no sharps or flats?");
            choices({QStringLiteral("C major"), QStringLiteral("G major"), QStringLiteral("F major")}, 0);
            break;
        case qAudioChoices:
        case qMidiChoices: {
            // Audio and MIDI differ only in extract type, usage and files. The third setExtract
            // argument follows the choice numbers 1 and 2.
            const bool audio = number == qAudioChoices;
            q->QUESTION_TYPE = 0;
            q->CHOICE_EXTRACT_TYPE = audio ? 1 : 4;
            choices({QStringLiteral("First"), QStringLiteral("Second")}, 1);
            const int usage = audio ? euChoiceAudio : euChoiceMidi;
            q->setExtract(usage, audio ? fAudio1 : fMidi1, 1, QString());
            q->setExtract(usage, audio ? fAudio2 : fMidi2, 2, QString());
            break;
        }
        case qImageChoices:
            q->QUESTION_TYPE = 0;
            q->CHOICE_EXTRACT_TYPE = 2;
            q->DRILL_SHOW_LABELS = 3;
            choices({QStringLiteral("Red"), QStringLiteral("Blue")}, 0);
            q->setExtract(euChoiceImage, fPicture1, 1, QString());
            q->setExtract(euChoiceImage, fPicture2, 2, QString());
            break;
        case qNotationChoices:
            q->QUESTION_TYPE = 0;
            q->CHOICE_EXTRACT_TYPE = 3;
            q->CHOICE_COLUMNS = 1;
            q->QUESTION_TEXT = QStringLiteral("Which notes make the C major triad?");
            choices({QStringLiteral("A"), QStringLiteral("B")}, 0);
            q->setExtract(euChoiceNotation, fChoiceA, 1, QString());
            q->setExtract(euChoiceNotation, fChoiceB, 2, QString());
            break;
        case qFreeText:
            q->QUESTION_TYPE = 1;
            q->QUESTION_TEXT = QStringLiteral("Describe a perfect cadence.");
            break;
        case qBlankNotation: {
            // The blank score has two empty bars, like fMelody, the notation it is compared with.
            // Its layout goes in as XML in a details extract with file number 0.
            q->QUESTION_TYPE = 2;
            q->ASSESS_TYPE = 2;
            TNotationScore blank;
            TNotationPart *part = blank.addPart();
            part->addMeasure(-1);
            part->addMeasure(-1);
            blank.alignBarsAndParts();
            q->setExtract(euNotationDetails, 0, 0, QString::fromUtf8(blank.toXml()));
            q->setExtract(euCompareNotation, fMelody, 0, all);
            break;
        }
        case qEditNotation:
            q->QUESTION_TYPE = 3;
            q->ASSESS_TYPE = 2;
            q->EDIT_MODE_PITCHES = 1;
            q->setExtract(euQuestionNotation, fEditStart, 0, all + QStringLiteral("0,0,1;"));
            q->setExtract(euCompareNotation, fMelody, 0, all);
            break;
        case qHighlightNotes:
            q->QUESTION_TYPE = 4;
            q->ENTER_HIGHLIGHT_TYPE = 0;
            q->QUESTION_TEXT = QStringLiteral("Mark the first note of bar 2.");
            q->setExtract(euQuestionNotation, fMelody, 0, all + QStringLiteral("0,1,0,0;"));
            break;
        case qHighlightBars:
            q->QUESTION_TYPE = 4;
            q->ENTER_HIGHLIGHT_TYPE = 1;
            q->QUESTION_TEXT = QStringLiteral("Mark the bar that falls.");
            q->setExtract(euQuestionNotation, fMelody, 0, all + QStringLiteral("0,1,1;"));
            break;
        case qFiguredChords:
        case qJazzChords: {
            const bool jazz = number == qJazzChords;
            q->QUESTION_TYPE = 7;
            q->ENTER_CHORD_SYMBOL_TYPE = jazz ? 1 : 0;
            q->ASSESS_TYPE = 2;
            q->DISPLAY_FIRST_NOTE = !jazz;
            const int file = jazz ? fJazz : fFigured;
            // The chords to enter: bars 2 to 4 of the cadence (the first is given), both of the turnaround.
            q->setExtract(euQuestionNotation, file, 0, jazz ? QStringLiteral("View 0;0,0,1;") : QStringLiteral("View 0;0,1,3;"));
            q->setExtract(euCompareNotation, file, 0, QStringLiteral("View 0;"));
            break;
        }
        case qTapShown:
        case qTapDuring:
        case qTapAfter: {
            q->QUESTION_TYPE = 9;
            q->ASSESS_TYPE = 2;
            // The three tap kinds are consecutive numbers, so TAP_DRILL_TYPE is 0, 1 and 2 for
            // shown, during and after. Only type 1 gets a count-in bar.
            q->TAP_DRILL_TYPE = number - qTapShown;
            q->TAP_COUNTIN_BARS = q->TAP_DRILL_TYPE == 1 ? 1 : 0;
            q->updateTapMode();
            // Types 0 and 1 show the rhythm and types 1 and 2 play it, so qTapDuring has both
            // prompts and each other tap kind has one.
            if (q->TAP_DRILL_TYPE != 2) {
                q->PROMPT_SHOW_TYPE = euPromptNotationShow;
                q->setExtract(euPromptNotationShow, fRhythm, 0, QStringLiteral("View 0;"));
            }
            if (q->TAP_DRILL_TYPE != 0) {
                q->PROMPT_PLAY_TYPE = euPromptNotationPlay;
                q->setExtract(euPromptNotationPlay, fRhythm, 0, QStringLiteral("Play 0;"));
            }
            // Every tap kind is assessed against fRhythm itself, the same extract the prompts use.
            q->setExtract(euCompareNotation, fRhythm, 0, all);
            break;
        }
        default:
            break;
        }
        return q;
    }

    QSqlDatabase m_db;
};

} // namespace libfix
