// The diatonic chord topic on the initial database: every supplied level passes its check and makes
// questions whose chords are the key's chords as theory builds them (worked out here from the key
// signature and the scale); the drill window takes right and wrong answers through its own controls and
// builds the result page; a level goes through the database with its sub-tables, and the editor saves a
// supplied level unchanged and an edit that a reload shows.
#include "../harmonytheory.h"
#include "../harmonytopictest.h"

#include "database/topiclevelbatch.h"
#include "leveledit/panes/tleveleditorharmony.h"
#include "leveledit/selectors/tselectchordoptions.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/drillrecords.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/diatonic/diachdrill.h"
#include "topics/harmony/diatonic/diachdrillform.h"
#include "topics/harmony/diatonic/diacheditor.h"
#include "topics/harmony/diatonic/diachlevel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace harmonytest;
using velnor::test::TestDatabase;

namespace {

// The list becomes a set so that chord lists compare without regard to order or repeats.
template <class T>
QSet<T> asSet(const QList<T> &list)
{
    return QSet<T>(list.begin(), list.end());
}

// degree counts from 1, so romanOf(5) gives "V".
const QString romanOf(int degree)
{
    static const char *const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    return QLatin1String(numerals[degree - 1]);
}

} // namespace

// The base template supplies db, m_db, manager, owner, drillOn, readLevel, suppliedLevels and
// generateWith for this level and drill type.
class DiatonicChordTest : public harmonytest::TopicTest<TMDiaChoLevel, TMDiaChoDrill>
{
    Q_OBJECT

public:
    // The base is given topic 128 and the M_DIACHO table, which its level and drill helpers use.
    DiatonicChordTest() : TopicTest(128, QStringLiteral("M_DIACHO")) {}

private:
    // questionType is passed as a member pointer together with the wanted value. The bool result
    // and error report whether such a question was made.
    static bool generateOfType(TMDiaChoDrill *drill, int type, QString *error)
    {
        return generateWith(drill, &TMDiaChoDrill::questionType, type, error);
    }

    static void grab(QWidget *widget, const char *name)
    {
        // Grabs go to the directory named by the macro, under the given file name. The save result
        // is not checked.
        widget->grab().save(QStringLiteral(VELNOR_DIATONIC_GRAB_DIR "/") + QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        // The && means tonality data loads only after the time signatures have loaded.
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
        QStringList messages;
        // Any message collected while loading the harmony data fails the test, with all messages
        // joined.
        loadHarmonyData(THarData::instance(), db, messages);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }

    void topicIsRegistered()
    {
        std::unique_ptr<TTopicLevel> level(manager.createLevel(128));
        QVERIFY(qobject_cast<TMDiaChoLevel *>(level.get()));
        // The drill is parented to owner. The form's parent is a stack widget, which deletes the
        // form when it goes out of scope.
        TDrill *drill = manager.createDrill(128, &owner);
        QVERIFY(qobject_cast<TMDiaChoDrill *>(drill));
        QWidget parent;
        QVERIFY(qobject_cast<TMDiaChoDrillForm *>(manager.createDrillForm(drill, &parent)));
        std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(128, nullptr));
        QVERIFY(qobject_cast<TMDiaChoLevelEditor *>(editor.get()));
        // Defaults: identify and notate, names, treble, the first note given, no tonality yet.
        QCOMPARE(level->check(), QStringLiteral("You must select at least one tonality!"));
    }

    void levelCheck_data()
    {
        QTest::addColumn<bool>("identify");
        QTest::addColumn<bool>("notate");
        QTest::addColumn<bool>("clef");
        QTest::addColumn<bool>("terminology");
        QTest::addColumn<QList<int>>("majorChords");
        QTest::addColumn<QString>("message");
        // Identify and notate with chords 1 and 13 in Major pass. The rows that follow turn off
        // one setting each, to show which message check gives.
        QTest::newRow("valid") << true << true << true << true << QList<int>{1, 13} << QString();
        QTest::newRow("no type") << false << false << true << true << QList<int>{1, 13}
                                 << "You must select at least one question type!";
        QTest::newRow("no clef") << true << false << false << true << QList<int>{1, 13} << "You must select at least one clef!";
        // With no terminology and no tonality, the terminology message is still expected, so check
        // reports it before anything about tonalities.
        QTest::newRow("terminology before the harmony block")
            << true << false << true << false << QList<int>{} << "You must select at least one chord terminology to use!";
        // Notation alone accepts a single chord; only the multiple-choice type needs two per
        // tonality.
        QTest::newRow("notate one chord") << false << true << true << true << QList<int>{1} << QString();
        QTest::newRow("identify one chord")
            << true << true << true << true << QList<int>{1}
            << "Because you have selected the Multiple Choice question type, you need to select at least two chords "
               "for the tonality Major.";
    }

    void levelCheck()
    {
        QFETCH(bool, identify);
        QFETCH(bool, notate);
        QFETCH(bool, clef);
        QFETCH(bool, terminology);
        QFETCH(QList<int>, majorChords);
        QFETCH(QString, message);
        TMDiaChoLevel level;
        level.topicNum = 128;
        // Index 0 of questions is identify and index 1 is notate. Only the first terminology and
        // the treble clef are set from the row.
        level.questions[0] = identify;
        level.questions[1] = notate;
        level.clefs.treble = clef;
        level.terminologies[0] = terminology;
        // Major is created only when the row lists chords, so the terminology row has no tonality
        // at all.
        if (!majorChords.isEmpty())
            level.harmony.findOrCreateTonality(TTonalityClass::tonMajor)->chords = majorChords;
        const QString got = level.check();
        // Only the first 80 characters of the multiple-choice message are compared, so the row
        // fixes just the opening of what check returns.
        if (message.contains(QLatin1String("Multiple Choice")))
            QVERIFY2(got.startsWith(message.left(80)), qPrintable(got));
        else
            QCOMPARE(got, message);
    }

    // Every supplied level: its chords exist in the harmony data, it checks, and its questions spell the
    // key's chords as theory builds them, in the clef's range, named by their root.
    void suppliedLevelsMakeRightChords_data()
    {
        QTest::addColumn<int>("level");
        const QList<int> levels = suppliedLevels();
        // Failing here fails the data step, so a short syllabus cannot pass with few or no rows.
        QVERIFY2(levels.size() >= 6, "the supplied syllabus has diatonic chord levels");
        for (int level : levels)
            QTest::addRow("%d", level) << level;
    }

    void suppliedLevelsMakeRightChords()
    {
        QFETCH(int, level);
        QString error;
        TMDiaChoDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        // The drill's current level is the one loaded by drillOn, seen through its own type.
        auto *l = qobject_cast<TMDiaChoLevel *>(drill->currentLevel());
        QVERIFY2(l->check().isEmpty(), qPrintable(l->check()));
        // chordShapes gives, for each chord number, the test's own description of how theory
        // builds the chord. Each level chord must appear there for the spelling checks below.
        const QMap<int, ChordShape> shapes = chordShapes();
        for (const TLevelHarmonyTonality *entry : l->harmony.tonalities)
            for (int chord : entry->chords) {
                QVERIFY2(THarData::instance().chord(chord), qPrintable(QString("chord %1 is in the data").arg(chord)));
                QVERIFY2(THarData::instance().chord(chord)->supportsTonality(entry->tonality),
                         qPrintable(QString("chord %1 in tonality %2").arg(chord).arg(entry->tonality)));
                QVERIFY2(shapes.contains(chord), qPrintable(QString("the test knows chord %1").arg(chord)));
            }
        QSet<int> types;
        QSet<int> terms;
        // Questions are random, so eighty of them collect the question types and terminologies
        // that occurred, for the checks after the loop.
        for (int i = 0; i < 80; ++i) {
            const QString problem = drill->generateQuestion();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            types.insert(drill->questionType);
            terms.insert(drill->naming.terminology);
            // The level's entry for the key's tonality supplies the chord list the question was
            // drawn from.
            const TLevelHarmonyTonality *entry = l->harmony.tonalities.at(l->harmony.indexOfTonality(int(drill->key.keyTonality)));
            QCOMPARE(drill->choices.count(), std::min(6, int(entry->chords.size())));
            // The choice at correctIndex must be the very object asked about, not just an equal
            // chord number.
            QVERIFY(drill->choices.at(drill->correctIndex) == drill->questionChord);
            QVERIFY(entry->chords.contains(drill->questionChord->chordNum));
            const bool major = drill->key.keyTonality == TTonalityClass::tonMajor;
            const int signature = drill->key.keySignature.signedCount();
            const ChordShape shape = shapes.value(drill->questionChord->chordNum);
            // checkChordNotes compares the written notes with the shape in a key of this signature
            // and mode. It returns an empty text when they agree.
            const QString spelling = checkChordNotes(drill->questionNotes, shape, signature, major);
            QVERIFY2(spelling.isEmpty(), qPrintable(QString("chord %1 in %2: %3")
                                                        .arg(drill->questionChord->chordNum)
                                                        .arg(drill->key.name(), spelling)));
            // MIDI ranges are 40..60 for bass and 60..81 otherwise.
            const int low = drill->clef == TClefTypeClass::ctBass ? 40 : 60;
            const int high = drill->clef == TClefTypeClass::ctBass ? 60 : 81;
            // Moved by octaves into the clef's range: as far in as the chord's span allows.
            const int span = drill->questionNotes.last().noteNum - drill->questionNotes.first().noteNum;
            if (span <= high - low)
                QVERIFY2(drill->questionNotes.first().noteNum >= low - 12 && drill->questionNotes.last().noteNum <= high + 12,
                         qPrintable(pitchNamesText(drill->questionNotes)));
            // The choices are sorted by root, then inversion.
            for (int c = 1; c < drill->choices.count(); ++c) {
                const THar_DBChord *a = drill->choices.at(c - 1);
                const THar_DBChord *b = drill->choices.at(c);
                QVERIFY(a->root.scaleDegree < b->root.scaleDegree
                        || (a->root.scaleDegree == b->root.scaleDegree && a->root.accidental <= b->root.accidental));
            }
            // Roman numerals name the root, in capitals exactly for major and augmented triads.
            if (drill->naming.terminology == 2 && !shape.seventh && shape.alter[0] == 0) {
                const QString name = drill->chordName(drill->questionChord);
                QVERIFY2(name.endsWith(QLatin1String(" chord")), qPrintable(name));
                const QString quality = triadQuality(shape, signature, major);
                const QString numeral = name.section(QLatin1Char(' '), 0, 0);
                // Everything except I, V, i and v is stripped, so "viio" leaves "vii", which must
                // match the root's numeral in upper case.
                const QString letters = QString(numeral).remove(QRegularExpression(QStringLiteral("[^IViv]")));
                QCOMPARE(letters.toUpper(), romanOf(shape.root));
                const bool capitals = letters == letters.toUpper();
                QCOMPARE(capitals, quality == QLatin1String("major") || quality == QLatin1String("augmented"));
            }
            // Question type 0 must open with the key. The other type must not repeat the word
            // "chord" in its text.
            if (drill->questionType == 0)
                QVERIFY(drill->questionText.startsWith(QStringLiteral("In the key of %1").arg(drill->key.name())));
            else
                QVERIFY(!drill->questionText.contains(QLatin1String("chord chord")));
        }
        // Each enabled question type must have occurred at least once in the eighty questions.
        if (l->questions[0])
            QVERIFY(types.contains(0));
        if (l->questions[1])
            QVERIFY(types.contains(1));
        // The terminologies seen must be exactly the enabled ones: each enabled one appeared, and
        // no disabled one did.
        for (int t = 0; t < 3; ++t)
            QCOMPARE(terms.contains(t), l->terminologies[t]);
    }

    // Every chord the editor offers exists, and its notes in C major or C minor rise from its bass.
    void offeredChordsRise()
    {
        for (int chord : TMDiaChoLevelEditor::offeredChords()) {
            const THar_DBChord *c = THarData::instance().chord(chord);
            // Every offered chord must exist and have pureConstruction set.
            QVERIFY2(c && c->pureConstruction, qPrintable(QString::number(chord)));
            // The comment above names these two tonality codes as C major and C minor; a chord is
            // skipped in a tonality it does not support.
            for (int tonality : {1, 2}) {
                if (!c->supportsTonality(tonality))
                    continue;
                TMidiPlayNoteList notes;
                c->playNotes(TKey(TTonality(tonality), 0, true), notes);
                QVERIFY(notes.size() >= 3);
                // The notes must rise strictly from the bass, with no repeats and no drop.
                for (int i = 1; i < notes.size(); ++i)
                    QVERIFY2(notes.at(i).noteNum > notes.at(i - 1).noteNum, qPrintable(QString::number(chord)));
            }
        }
    }

    // Written answers: compared from the lowest note; the given note is not the student's work.
    void notateJudging_data()
    {
        QTest::addColumn<bool>("firstGiven");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("spellingLine");
        // The columns are: whether the first note is given, how the written answer is changed,
        // whether it must be judged right, and whether the spelling-only line must appear.
        QTest::newRow("given, as asked") << true << "none" << true << false;
        QTest::newRow("given, top to bottom") << true << "reverse" << true << false;
        QTest::newRow("given, nothing added") << true << "only first" << false << false;
        QTest::newRow("given, enharmonic top") << true << "respell" << false << true;
        QTest::newRow("given, extra note") << true << "extra" << false << false;
        QTest::newRow("free, an octave up") << false << "octave" << true << false;
        QTest::newRow("free, top left behind") << false << "octave but top" << false << false;
    }

    void notateJudging()
    {
        QFETCH(bool, firstGiven);
        QFETCH(QString, change);
        QFETCH(bool, right);
        QFETCH(bool, spellingLine);
        QString error;
        // Level 154001 is read, and a notate question (type 1) is forced on it.
        TMDiaChoDrill *drill = drillOn(154001, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        // The level's setting is overridden so that each row chooses whether the lowest note
        // counts as given.
        drill->displayFirstNote = firstGiven;
        TMidiPlayNoteList answer = drill->questionNotes;
        const int n = answer.size();
        if (change == QLatin1String("reverse")) {
            std::reverse(answer.begin(), answer.end());
        } else if (change == QLatin1String("only first")) {
            // Only the lowest note is kept, so nothing beyond the given note is written.
            answer = answer.mid(0, 1);
        } else if (change == QLatin1String("respell")) {
            TMidiPlayNote &top = answer.last();
            // One letter up with two fewer semitones of alteration... or down: whichever exists.
            const int letter = letterOf(top.noteName);
            const int alter = alterOf(top.noteName);
            bool respelt = false;
            for (int step : {1, -1}) {
                // The letter wraps within 0..6, and the octave moves when it passes B or goes
                // below C. The new alteration is whatever keeps the same MIDI number, taken as 12
                // × octave + natural pitch.
                const int newLetter = positiveMod(letter + step, 7);
                static const int natural[7] = {0, 2, 4, 5, 7, 9, 11};
                int newOctave = top.octave + (letter + step > 6 ? 1 : letter + step < 0 ? -1 : 0);
                const int newAlter = top.noteNum - (12 * newOctave + natural[newLetter]);
                if (!respelt && newAlter >= -2 && newAlter <= 2) {
                    // Names are coded as letter × 5 + alteration + 2. For example, if an E at 64
                    // (octave 5) is moved one letter up, it becomes F with alteration −1, coded
                    // 16.
                    top.setNote(TNoteName(newLetter * 5 + newAlter + 2), newOctave);
                    // The first spelling within two accidentals is kept only if it sounds at the
                    // same pitch. Once one step succeeds, the other is not tried.
                    respelt = top.noteNum == drill->questionNotes.last().noteNum;
                }
            }
            Q_UNUSED(alter)
            QVERIFY(respelt);
        } else if (change == QLatin1String("extra")) {
            // A copy of the lowest note two octaves up is appended, so the answer has one note
            // more than asked.
            TMidiPlayNote extra = answer.first();
            extra.setNote(extra.noteName, extra.octave + 2);
            answer.append(extra);
        } else if (change.startsWith(QLatin1String("octave"))) {
            const bool keepTop = change.endsWith(QLatin1String("top"));
            for (int i = 0; i < answer.size(); ++i)
                if (!(keepTop && i == answer.size() - 1))
                    answer[i].setNote(answer[i].noteName, answer[i].octave + 1);
        }
        // The answer is put straight into the drill, so no window is involved in judging it.
        drill->answerNotes = answer;
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        QCOMPARE(drill->answerMessage.contains(QStringLiteral("would sound correct")), spellingLine);
        QCOMPARE(drill->spellingOnly, spellingLine);
        // A given first note is not counted as the student's work: a triad with its first note
        // given expects 2 notes, and without it expects 3.
        const int expected = firstGiven ? n - 1 : n;
        QCOMPARE(drill->answerComplexExpected, expected);
        if (right) {
            QCOMPARE(drill->answerComplexCorrect, expected);
            QCOMPARE(drill->answerComplexIncorrect, 0);
        } else {
            QVERIFY(drill->answerMessage.startsWith(QStringLiteral("The chord was %1.").arg(drill->chordName(drill->questionChord))));
        }
        // With only the given note written, every expected note counts as wrong: a triad gives 0
        // correct and 2 incorrect.
        if (change == QLatin1String("only first")) {
            QCOMPARE(drill->answerComplexCorrect, 0);
            QCOMPARE(drill->answerComplexIncorrect, n - 1);
        }
    }

    // A recorded question judged later by the assessor: choices and written chords as the drill judges
    // them (the lowest note always given, octaves exact), the chosen chord spelt in the question's key,
    // malformed answers refused.
    void assessor_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("right");
        QTest::newRow("identify right") << 0 << "correct" << true;
        QTest::newRow("identify wrong") << 0 << "other" << false;
        QTest::newRow("identify out of range") << 0 << "out of range" << false;
        QTest::newRow("write as asked") << 1 << "none" << true;
        QTest::newRow("write top to bottom") << 1 << "reverse" << true;
        QTest::newRow("write nothing added") << 1 << "only first" << false;
        QTest::newRow("write an octave up") << 1 << "octave" << false;
        QTest::newRow("write extra note") << 1 << "extra" << false;
        QTest::newRow("write without notation") << 1 << "no notation" << false;
    }

    void assessor()
    {
        QFETCH(int, type);
        QFETCH(QString, change);
        QFETCH(bool, right);
        QString error;
        TMDiaChoDrill *drill = drillOn(154001, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, type, &error), qPrintable(error));
        // prepareCurrentAssessment fills the question and the assessor from the drill's current
        // question. It must come after the question is generated.
        TDrill::Question question;
        TMDiaChoAssessor assessor;
        QVERIFY(drill->prepareCurrentAssessment(question, &assessor));
        QCOMPARE(assessor.questionChord, drill->chordName(drill->questionChord));
        // The key is stored as a code, and decoding it must give back the same key name.
        QCOMPARE(TKey::fromCode(assessor.keyNum).name(), drill->key.name());
        QCOMPARE(assessor.questionValue, drill->questionChord->chordNum);
        QCOMPARE(question.instructions, drill->questionText);

        TDrillUserAnswer user;
        TMidiPlayNoteList answer = drill->questionNotes;
        const int n = answer.size();
        if (type == 0) {
            QCOMPARE(question.choices->list.size(), drill->choices.count());
            QCOMPARE(assessor.choice, drill->correctIndex);
            // The choice is either the right index, the next index wrapping around, or −1 for a
            // choice outside the list.
            user.choice = change == QLatin1String("correct") ? drill->correctIndex
                          : change == QLatin1String("other") ? (drill->correctIndex + 1) % drill->choices.count()
                                                             : -1;
        } else {
            TMidiPlayNoteList given;
            // The question's notation holds only the lowest note. It is sorted low to high before
            // being compared with the first question note.
            question.notation->part(0)->toPlayNotes(given, 0);
            QCOMPARE(pitchNamesText(TMDiaChoDrill::soundingLowToHigh(given)), pitchNamesText(answer.mid(0, 1)));
            QVERIFY(question.submitEnabled);
            if (change == QLatin1String("reverse"))
                std::reverse(answer.begin(), answer.end());
            else if (change == QLatin1String("only first"))
                answer = answer.mid(0, 1);
            else if (change == QLatin1String("octave"))
                for (TMidiPlayNote &note : answer)
                    note.setNote(note.noteName, note.octave + 1);
            else if (change == QLatin1String("extra")) {
                TMidiPlayNote extra = answer.first();
                extra.setNote(extra.noteName, extra.octave + 2);
                answer.append(extra);
            }
            makeChord(answer, false, true, 1);
            // "no notation" leaves user.notation null, which the assessor must refuse.
            if (change != QLatin1String("no notation")) {
                user.notation = QSharedPointer<TNotationScore>::create();
                user.notation->addPart()->addPlayNotes(answer, user.notation.data(), 0, sdEither, true);
            }
        }
        TDrillFeedback feedback;
        TTaskResult result;
        const bool malformed = change == QLatin1String("out of range") || change == QLatin1String("no notation");
        // assess returns false for malformed answers and sets result code 6. Nothing else is
        // checked for them.
        QCOMPARE(assessor.assess(user, feedback, result), !malformed);
        if (malformed) {
            QCOMPARE(result.code, 6);
            return;
        }
        QCOMPARE(feedback.correct, right);
        QCOMPARE(feedback.questionCaption, assessor.questionChord);
        QCOMPARE(feedback.questionNotation->mouseMode(), int(mmSelectToPlay));
        QVERIFY(feedback.questionSMF);
        // The answer's MIDI data and notation are present only for wrong answers.
        QCOMPARE(bool(feedback.answerSMF), !right);
        QCOMPARE(bool(feedback.answerNotation), !right);
        if (type == 0 && !right) {
            QCOMPARE(feedback.answerCaption, drill->choiceName(user.choice));
            TMidiPlayNoteList shown;
            feedback.answerNotation->part(0)->toPlayNotes(shown, 0);
            shown = TMDiaChoDrill::soundingLowToHigh(shown);
            const THar_DBChord *chosen = drill->choices.at(user.choice);
            const QString spelling = checkChordNotes(shown, chordShapes().value(chosen->chordNum),
                                                     drill->key.keySignature.signedCount(),
                                                     drill->key.keyTonality == TTonalityClass::tonMajor);
            QVERIFY2(spelling.isEmpty(), qPrintable(spelling));
            // With chosenIndex set to the same choice, the drill's wrong-answer notes, read after
            // isAnswerCorrect, must match what the assessor shows.
            drill->chosenIndex = user.choice;
            QVERIFY(!drill->isAnswerCorrect().isEmpty());
            QCOMPARE(pitchNamesText(shown), pitchNamesText(TMDiaChoDrill::soundingLowToHigh(drill->answerNotes)));
        }
        if (type == 1) {
            // The given note leaves the counts only when the student kept it.
            const bool octave = change == QLatin1String("octave");
            // For a triad (n = 3): as asked gives 2 expected, 2 correct and 0 incorrect; only the
            // first gives 2, 0 and 2; an octave up gives 3, 0 and 3; the extra note gives 2, 2 and
            // 1.
            QCOMPARE(feedback.complexExpected, octave ? n : n - 1);
            QCOMPARE(feedback.complexCorrect, right || change == QLatin1String("extra") ? n - 1 : 0);
            QCOMPARE(feedback.complexIncorrect, feedback.complexExpected - feedback.complexCorrect
                                                    + (change == QLatin1String("extra") ? 1 : 0));
            QVERIFY(!feedback.answerCaption.contains(QStringLiteral("would sound correct")));
        }
    }

    void windowIdentify()
    {
        QString error;
        TMDiaChoDrill *drill = drillOn(154001, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 0, &error), qPrintable(error));
        QWidget parent;
        std::unique_ptr<TMDiaChoDrillForm> form(qobject_cast<TMDiaChoDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        // An identify question shows the answer buttons and hides the note palette.
        form->showDrill();
        QCOMPARE(form->instructions->text(), QStringLiteral("In the key of %1, what chord is this?").arg(drill->key.name()));
        QVERIFY(form->answerBox->isVisible());
        QVERIFY(!form->notePalette->isVisible());
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(form->answers[i]->isVisible(), i < drill->choices.count());
            // Each visible button carries the drill's name for that choice.
            QCOMPARE(form->answers[i]->text(), drill->choiceName(i));
        }
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));

        // The click alone completes the answer; checkAnswer judges it without a separate
        // storeAnswer here.
        QTest::mouseClick(form->answers[drill->correctIndex], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        // A right answer leaves the lower score hidden.
        QVERIFY(page->scoreTwoBottom()->isHidden());

        // The next index wraps around to give a choice other than the right one.
        const int wrong = (drill->correctIndex + 1) % drill->choices.count();
        QTest::mouseClick(form->answers[wrong], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // The message names the right chord and then the chosen one, with no full stop after the
        // second name.
        QCOMPARE(drill->answerMessage, QStringLiteral("The chord was %1.  You chose %2")
                                           .arg(drill->choiceName(drill->correctIndex), drill->choiceName(wrong)));
        // The chosen chord's own notes stand below.
        const ChordShape shape = chordShapes().value(drill->choices.at(wrong)->chordNum);
        QVERIFY(checkChordNotes(drill->answerNotes, shape, drill->key.keySignature.signedCount(),
                                drill->key.keyTonality == TTonalityClass::tonMajor)
                    .isEmpty());
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        // A wrong answer shows the chosen chord's notes in the lower score.
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        grab(form.get(), "diatonic_identify.png");
        page->resize(640, 520);
        grab(page, "diatonic_identify_result.png");

        // Time ran out: no choice, no lookup of one.
        drill->chosenIndex = -1;
        // With no choice made, checkAnswer gives a fixed text, and the result form is still built.
        drill->checkAnswer();
        QCOMPARE(drill->answerMessage, QStringLiteral("Answer not selected."));
        QVERIFY(drill->createResultForm(&parent));
    }

    void windowNotate()
    {
        QString error;
        TMDiaChoDrill *drill = drillOn(154001, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        QWidget parent;
        std::unique_ptr<TMDiaChoDrillForm> form(qobject_cast<TMDiaChoDrillForm *>(manager.createDrillForm(drill, nullptr)));
        form->show();
        form->showDrill();
        // A notate question hides the answer box and shows the note palette, and its instructions
        // begin with "Enter the ".
        QVERIFY(!form->answerBox->isVisible());
        QVERIFY(form->notePalette->isVisible());
        QVERIFY(form->instructions->text().startsWith(QStringLiteral("Enter the ")));
        // A written answer is always complete: with only the given note it is judged wrong.
        QVERIFY(form->isAnswerComplete().isEmpty());
        // The answer starts with a single note, the given one, so it is judged wrong until more
        // notes are written.
        QCOMPARE(countNotesAbove(drill->answerNotes, 0), 1);
        drill->checkAnswer();
        QVERIFY(!drill->correct);

        TNotationScore *score = form->notation->score();
        TMidiPlayNoteList chord = drill->questionNotes;
        makeChord(chord, false, true, 1);
        // The chord is written into part 0 of the form's own score, and the refresh lets the drill
        // read it from there.
        score->part(0)->addPlayNotes(chord, score, 0, sdEither, true);
        form->notation->refresh();
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        QVERIFY(drill->createResultForm(&parent));

        TMidiPlayNoteList wrong = drill->questionNotes;
        // The top note is raised a semitone to make a wrong chord.
        wrong.last().setNoteNumber(wrong.last().noteNum + 1, true);
        makeChord(wrong, false, true, 1);
        score->part(0)->addPlayNotes(wrong, score, 0, sdEither, true);
        form->notation->refresh();
        // storeAnswer copies the score into the drill before this judging.
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        grab(form.get(), "diatonic_notate.png");
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        page->resize(640, 520);
        grab(page, "diatonic_notate_result.png");
    }

    void levelRoundTrip()
    {
        // The G_LEVEL and M_DIACHO rows are inserted first under number 1000951, and the level is
        // then written against that number.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000951, 15, 128, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_DIACHO (LEVEL_DEF_NUM) values (1000951)");
        TMDiaChoLevel level;
        level.topicNum = 128;
        level.levelDefNum = 1000951;
        // Each setting is moved off its default, so the read-back shows that every field is
        // stored.
        level.questions[0] = false;
        level.terminologies[1] = true;
        level.terminologies[0] = false;
        level.clefs.bass = true;
        level.displayFirstNote = false;
        level.harmony.romanStyle = 2;
        level.harmony.figuredBass = false;
        level.harmony.alternateInversionName = true;
        level.harmony.keySignatures.sharps[3] = true;
        level.harmony.findOrCreateTonality(1)->chords = {1, 13, 30};
        level.harmony.findOrCreateTonality(2)->chords = {38, 44};
        // Both flags are set so that write stores the main row and the harmony sub-tables.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_DIACHO")));
        // MAJOR + 2 × MINOR is 3 only when both columns are 1, that is, when both tonalities with
        // chords are flagged. Major alone would give 1.
        QCOMPARE(velnor::test::count(db, "select MAJOR + 2 * MINOR from M_DIACHO where LEVEL_DEF_NUM = 1000951"), 3);

        TTopicLevelBatch batch(db);
        batch.addLevel(1000951, 128, QStringLiteral("M_DIACHO"));
        VERIFY_OK(result, batch.load(result, false));
        TMDiaChoLevel read;
        read.topicNum = 128;
        read.levelDefNum = 1000951;
        VERIFY_OK(result, read.read(result, batch, QStringLiteral("M_DIACHO"), TPitchRange()));
        QVERIFY(!read.questions[0] && read.questions[1]);
        QVERIFY(!read.terminologies[0] && read.terminologies[1] && !read.terminologies[2]);
        // Treble keeps its default of on, alongside the bass set above.
        QVERIFY(read.clefs.treble && read.clefs.bass);
        QVERIFY(!read.displayFirstNote);
        QCOMPARE(read.harmony.romanStyle, 2);
        QVERIFY(!read.harmony.figuredBass);
        QVERIFY(read.harmony.alternateInversionName);
        QVERIFY(read.harmony.keySignatures.sharps[3]);
        QCOMPARE(read.harmony.tonalities.size(), 2);
        // The chord lists are compared as sets, so their stored order does not matter.
        QCOMPARE(asSet(read.harmony.tonalities.at(read.harmony.indexOfTonality(1))->chords), (QSet<int>{1, 13, 30}));
        QCOMPARE(asSet(read.harmony.tonalities.at(read.harmony.indexOfTonality(2))->chords), (QSet<int>{38, 44}));
        QVERIFY(read.check().isEmpty());
    }

    // The editor opens every supplied level and saves it unchanged; an edit is what a reload shows.
    void editorKeepsAndSaves()
    {
        QString error;
        for (int number : suppliedLevels()) {
            // readLevel returns an owning pointer here, and level.get() lends it to the drill.
            auto level = readLevel(number, &error);
            QVERIFY2(level, qPrintable(error));
            // Each tonality is mapped to its set of chords, to compare before and after the editor
            // round trip.
            QMap<int, QSet<int>> before;
            for (const TLevelHarmonyTonality *e : level->harmony.tonalities)
                before.insert(e->tonality, asSet(e->chords));
            const bool q0 = level->questions[0], q1 = level->questions[1], first = level->displayFirstNote;
            const int style = level->harmony.romanStyle;
            std::unique_ptr<TDrill> drill(manager.createDrill(128, nullptr));
            // The drill is given the level before setLevel, because the editor reaches the level
            // through the drill.
            drill->useTopicLevel(level.get(), {});
            std::unique_ptr<TMDiaChoLevelEditor> editor(
                qobject_cast<TMDiaChoLevelEditor *>(manager.createLevelEditor(128, nullptr)));
            QVERIFY(editor);
            editor->setLevel(drill.get());
            editor->levelToControls();
            // The symbol choices follow the roman-numeral terminology.
            QCOMPARE(editor->selectChordSymbols->isEnabled(), level->terminologies[2]);
            editor->controlsToLevel();
            QMap<int, QSet<int>> after;
            for (const TLevelHarmonyTonality *e : level->harmony.tonalities)
                after.insert(e->tonality, asSet(e->chords));
            // levelToControls followed by controlsToLevel, with nothing changed, must leave the
            // chord sets and settings as they were.
            QCOMPARE(after, before);
            QCOMPARE(level->questions[0], q0);
            QCOMPARE(level->questions[1], q1);
            QCOMPARE(level->displayFirstNote, first);
            QCOMPARE(level->harmony.romanStyle, style);
            QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
        }

        auto level = readLevel(154000, &error);
        QVERIFY2(level, qPrintable(error));
        std::unique_ptr<TDrill> drill(manager.createDrill(128, nullptr));
        drill->useTopicLevel(level.get(), {});
        std::unique_ptr<TMDiaChoLevelEditor> editor(qobject_cast<TMDiaChoLevelEditor *>(manager.createLevelEditor(128, nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        // Level 154000 opens with the symbol selector disabled, and clicking terminology box 2
        // enables it.
        QVERIFY(!editor->selectChordSymbols->isEnabled());
        editor->selectChordTerm->termBox(2)->click();
        QVERIFY(editor->selectChordSymbols->isEnabled());
        editor->questionNotate->setChecked(true);
        editor->displayFirstNote->setChecked(false);
        // The editor's box for chord 30 must exist; clicking it toggles that chord in the level.
        QAbstractButton *dominantSeventh = editor->levelEditorHarmony->chordBox(30);
        QVERIFY(dominantSeventh);
        dominantSeventh->click();
        editor->controlsToLevel();
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_DIACHO")));
        auto again = readLevel(154000, &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY(again->terminologies[2]);
        QVERIFY(again->questions[1]);
        QVERIFY(!again->displayFirstNote);
        // After saving and reloading, the first tonality must list chords 1, 10, 13 and 30.
        QCOMPARE(asSet(again->harmony.tonalities.value(0)->chords), (QSet<int>{1, 10, 13, 30}));
    }
};

VELNOR_TEST_CLASS(DiatonicChordTest);

#include "tst_diatonic.moc"
