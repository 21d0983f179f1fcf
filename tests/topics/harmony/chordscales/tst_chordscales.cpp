// The chord-scale relationship topic on the initial database: every supplied level checks, its chords
// have symbols and each related scale holds the chord's tones on the same root (worked out here from the
// written notes); questions offer the right scale among scales of the level's other chords that do not
// fit; the window takes right and wrong answers by its buttons; a level goes through the database and the
// editor keeps a supplied level and saves an edit that a reload shows.
#include "database/topiclevelbatch.h"
#include "instruments/chordpads/jazzchordframe.h"
#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/scale.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/playstring.h"
#include "support/dbtestutil.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/chordscales/choscareldrill.h"
#include "topics/harmony/chordscales/choscareldrillform.h"
#include "topics/harmony/chordscales/choscareleditor.h"
#include "topics/harmony/chordscales/choscarellevel.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

constexpr int topicNumber = chordscales::topicNumber;

// Pitch classes above the first written note.
QSet<int> classesAboveFirst(const QString &playString)
{
    // Play-string notes are parsed into this list in order, so notes.first() is the first written
    // note, whether or not it sounds.
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    QSet<int> classes;
    // Each sounding note becomes its distance in semitones from the first note, reduced to 0..11.
    // The +120 keeps the left side non-negative for notes up to ten octaves below. For example, a
    // first note of 60 with a note at 64 gives 4, and a note at 55 gives (−5 + 120) % 12 = 7.
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            classes.insert((n.noteNum - notes.first().noteNum + 120) % 12);
    return classes;
}

} // namespace

class ChordScaleTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    // This connection is opened from m_db in initTestCase, and every test function uses it.
    QSqlDatabase db;
    TTopicManager manager;
    // This is the parent of each drill made by drillOn. Qt deletes those drills with this object,
    // so the test never deletes them itself.
    QObject owner;
    // The levels read by readLevel are owned here for the whole run, so the raw pointers it
    // returns stay usable in later steps.
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;
    // The relations built by relation() are owned here. Levels only hold pointers to them in their
    // relations list.
    std::vector<std::unique_ptr<TChordScaleRelation>> m_relations;

    QList<int> suppliedLevelNumbers() { return velnor::test::suppliedLevels(db, topicNumber); }

    // The level is loaded through a one-level batch on the M_CHOSCAREL table. On failure, error
    // receives the batch result's text and the function returns nullptr. On success the level is
    // kept in m_levels.
    TMChoScaRelLevel *readLevel(int number, QString *error)
    {
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(number, topicNumber, QStringLiteral("M_CHOSCAREL"));
        auto level = std::make_unique<TMChoScaRelLevel>();
        level->levelDefNum = number;
        level->topicNum = topicNumber;
        // The || stops at the first failure, so read runs only after the batch has loaded.
        if (!batch.load(result, false) || !level->read(result, batch, QStringLiteral("M_CHOSCAREL"), TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        m_levels.push_back(std::move(level));
        // The vector holds base pointers, but this object was made as a TMChoScaRelLevel just
        // above, so the static_cast gives back that type.
        return static_cast<TMChoScaRelLevel *>(m_levels.back().get());
    }

    TMChoScaRelDrill *drillOn(TMChoScaRelLevel *level)
    {
        // The drill is made by the topic manager for this topic and parented to owner.
        // qobject_cast yields null if the manager makes another type.
        auto *drill = qobject_cast<TMChoScaRelDrill *>(manager.createDrill(topicNumber, &owner));
        drill->database = db;
        drill->useTopicLevel(level, {});
        return drill;
    }

    // A made-up relation of a catalogue chord to catalogue scales.
    TChordScaleRelation *relation(int chord, const QList<int> &scales)
    {
        // The relation points at catalogue objects found in the singleton chord and scale lists.
        // It owns only its own list of pointers.
        auto r = std::make_unique<TChordScaleRelation>();
        r->chord = TChordList::instance()->chords.findChord(chord);
        for (int s : scales)
            r->scales.append(TScaleList::instance()->findScale(s));
        m_relations.push_back(std::move(r));
        return m_relations.back().get();
    }

private slots:
    void initTestCase()
    {
        // The chord, scale and relation catalogues are singletons. They must be loaded before
        // relation(), the drills and selectByChordNumbers look anything up in them.
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TScaleList::instance()->load(result, db));
        VERIFY_OK(result, TChordScaleRelationList::instance()->load(result, db));
        VERIFY_OK(result, manager.load(result, db, 2));
    }

    void topicIsRegistered()
    {
        std::unique_ptr<TTopicLevel> level(manager.createLevel(topicNumber));
        QVERIFY(qobject_cast<TMChoScaRelLevel *>(level.get()));
        std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(topicNumber, nullptr));
        QVERIFY(qobject_cast<TMChoScaRelLevelEditor *>(editor.get()));
    }

    void suppliedLevels_data()
    {
        QTest::addColumn<int>("level");
        const QList<int> levels = suppliedLevelNumbers();
        // Failing here fails the data step, so an empty or short syllabus does not pass silently
        // with no rows.
        QVERIFY2(levels.size() >= 4, "the supplied syllabus has chord-scale levels");
        for (int level : levels)
            QTest::addRow("%d", level) << level;
    }

    void suppliedLevels()
    {
        QFETCH(int, level);
        QString error;
        TMChoScaRelLevel *l = readLevel(level, &error);
        QVERIFY2(l, qPrintable(error));
        // check() is called a second time only to build the failure message.
        QVERIFY2(l->check().isEmpty(), qPrintable(l->check()));
        for (const TChordScaleRelation *r : l->relations) {
            QVERIFY(r->chord && r->chord->hasSymbols());
            // Chord and scale are both reduced to intervals above their own first note, so
            // containment means the scale on the chord's root has every chord tone. For example,
            // chord {0,4,7,10} fits inside {0,2,4,5,7,9,10}.
            const QSet<int> chord = classesAboveFirst(r->chord->NOTES_MP);
            for (const TScale *scale : r->scales) {
                const QSet<int> tones = classesAboveFirst(scale->NOTES_MP);
                QVERIFY2(tones.contains(chord), qPrintable(QStringLiteral("%1 does not hold the tones of %2")
                                                               .arg(scale->displayName(), r->chord->nameOfKind(0))));
            }
        }
        TMChoScaRelDrill *drill = drillOn(l);
        // Questions are drawn at random, so sixty of them sample many of the level's relations.
        for (int i = 0; i < 60; ++i) {
            const QString problem = drill->generateQuestion();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QSet<int> offered;
            int others = 0;
            // This rebuilds the expected distractors: the scales of the level's other relations
            // that the question chord does not also fit. They are gathered in a set, so a scale
            // shared by two chords counts once.
            for (const TChordScaleRelation *r : l->relations)
                if (r != drill->relation)
                    for (const TScale *s : r->scales)
                        if (!drill->relation->scales.findScale(s->SCALE_NUM))
                            offered.insert(s->SCALE_NUM);
            others = offered.size();
            // The right scale plus the distractors, capped at six. Three distinct distractors give
            // 4 choices; eight give 6.
            QCOMPARE(drill->choices.size(), std::min(6, others + 1));
            QSet<int> numbers;
            for (int c = 0; c < drill->choices.size(); ++c) {
                const TScale *s = drill->choices.at(c);
                numbers.insert(s->SCALE_NUM);
                // Only the entry at correctIndex may be a scale the question chord fits; every
                // other choice must not fit it.
                QCOMPARE(bool(drill->relation->scales.findScale(s->SCALE_NUM)), c == drill->correctIndex);
                // Each scale is named on the question's key tonic, followed by a space.
                QVERIFY(drill->choiceTexts.at(c).startsWith(drill->key.tonicName() + QLatin1Char(' ')));
            }
            // The set drops repeats, so equal sizes mean no scale is offered twice.
            QCOMPARE(numbers.size(), drill->choices.size());
            QVERIFY(drill->symbolText.startsWith(drill->key.tonicName() + QLatin1Char(' ')));
        }
    }

    // The check: one chord, or chords whose scales all lie inside another's, leave one answer only.
    void levelCheck()
    {
        const QString same = QStringLiteral("Some of the chords that you have chosen have the same scale relationships, "
                                            "which will mean that there is only one answer available.  You need to "
                                            "choose some more chords.");
        // A default level has no relations, which check reports first.
        TMChoScaRelLevel level;
        QCOMPARE(level.check(), QStringLiteral("You must select some chords!"));
        // A single chord leaves only one possible answer, so it gets the same message as identical
        // relations.
        level.relations.append(relation(10, {6, 10}));
        QCOMPARE(level.check(), same);
        level.relations.append(relation(1, {6, 10}));
        QCOMPARE(level.check(), same);
        level.relations.clear();
        // Chord 1's scales {6} lie inside chord 10's {6, 10}, so asking chord 1 has no distractor.
        level.relations.append(relation(10, {6, 10}));
        level.relations.append(relation(1, {6}));
        QCOMPARE(level.check(), same);
        // Chord 9 with scale 5 gives each chord a scale that the others do not fit, so the level
        // passes.
        level.relations.append(relation(9, {5}));
        QVERIFY(level.check().isEmpty());
        // The shared scale is offered once; nothing the question chord fits is a distractor.
        TMChoScaRelDrill *drill = drillOn(&level);
        for (int i = 0; i < 40; ++i) {
            QVERIFY(drill->generateQuestion().isEmpty());
            // When chord 9 is asked, the distractors are scale 6 (from both other chords, counted
            // once) and scale 10, so 1 + 2 = 3 choices.
            if (drill->relation->chord->CHORD_NUM == 9) {
                QCOMPARE(drill->choices.size(), 3);
            }
        }
        // A chord without symbols is an error text.
        TMChoScaRelLevel bare;
        // The relation is built from catalogue chord 17, then its chord is replaced by a
        // default-constructed TChord, which the test expects to have no symbols.
        TChordScaleRelation *none = relation(17, {1});
        TChord stub;
        none->chord = &stub;
        bare.relations.append(none);
        TMChoScaRelDrill *bareDrill = drillOn(&bare);
        QVERIFY(bareDrill->generateQuestion().startsWith(QStringLiteral("No chord symbols for chord")));
        TMChoScaRelLevel empty;
        // A level with no relations makes generateQuestion return this fixed text instead of a
        // question.
        QCOMPARE(drillOn(&empty)->generateQuestion(), QStringLiteral("No chord scale relations selected in level."));
    }

    void window()
    {
        QString error;
        // The first supplied level number is used; suppliedLevels_data requires at least four.
        TMChoScaRelLevel *level = readLevel(suppliedLevelNumbers().first(), &error);
        QVERIFY2(level, qPrintable(error));
        TMChoScaRelDrill *drill = drillOn(level);
        QVERIFY(drill->generateQuestion().isEmpty());
        QWidget parent;
        std::unique_ptr<TMChoScaRelDrillForm> form(
            qobject_cast<TMChoScaRelDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        // showDrill fills the widgets from the question generated above, so it must come after
        // generateQuestion.
        form->showDrill();
        QCOMPARE(form->frame_jazzchord->chord(), drill->symbolText);
        // There are six answer buttons, and only as many as there are choices are shown.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(form->answers[i]->isVisible(), i < drill->choices.size());
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
        // The click lands at (5, 5), inside the button, so it checks the radio button.
        QTest::mouseClick(form->answers[drill->correctIndex], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // storeAnswer copies the checked button into the drill before checkAnswer judges it.
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(drill->correct);
        QVERIFY(drill->createResultForm(&parent));
        velnor::test::saveShot(form.get(), QStringLiteral("chordscales_question.png"));

        // The next index wraps around: with three choices and the right one at 2, this picks 0.
        const int wrong = (drill->correctIndex + 1) % drill->choices.size();
        QTest::mouseClick(form->answers[wrong], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->answerMessage, QStringLiteral("The correct answer was <i>%1</i>.  Your answer was <i>%2</i>.")
                                           .arg(drill->choiceTexts.at(drill->correctIndex), drill->choiceTexts.at(wrong)));
        // pageObject is cast to the mobile result page so it can be resized and captured.
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        page->resize(600, 400);
        velnor::test::saveShot(page, QStringLiteral("chordscales_result.png"));

        // The next question starts with nothing checked.
        QVERIFY(drill->generateQuestion().isEmpty());
        form->showDrill();
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
        // An index of −1 stands for no choice, and isAnswerCorrect answers it with this text.
        drill->answerIndex = -1;
        QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Answer not selected."));
    }

    void levelRoundTripAndEditor()
    {
        // The G_LEVEL and M_CHOSCAREL rows are inserted by SQL before the level is written under
        // the same LEVEL_DEF_NUM.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000921, 15, 116, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_CHOSCAREL (LEVEL_DEF_NUM) values (1000921)");
        TMChoScaRelLevel level;
        level.levelDefNum = 1000921;
        level.topicNum = topicNumber;
        TChordScaleRelationList::instance()->selectByChordNumbers({11, 9, 10}, level.relations);
        // Both flags are set so that write stores the main row and the relation sub-table.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_CHOSCAREL")));
        QString error;
        TMChoScaRelLevel *read = readLevel(1000921, &error);
        QVERIFY2(read, qPrintable(error));
        const QList<int> numbers = read->relations.chordNumbers();
        // The chord numbers are compared as sets, so the order they come back in does not matter.
        QCOMPARE(QSet<int>(numbers.begin(), numbers.end()), (QSet<int>{11, 9, 10}));

        // Each supplied level goes from level to controls and back with nothing changed, and must
        // keep its set of chords.
        for (int number : suppliedLevelNumbers()) {
            TMChoScaRelLevel *l = readLevel(number, &error);
            QVERIFY2(l, qPrintable(error));
            const QList<int> before = l->relations.chordNumbers();
            std::unique_ptr<TMChoScaRelLevelEditor> editor(
                qobject_cast<TMChoScaRelLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
            // The editor is given a drill made on the level and works on that level through it.
            editor->setLevel(drillOn(l));
            editor->levelToControls();
            editor->controlsToLevel();
            const QList<int> after = l->relations.chordNumbers();
            QCOMPARE(QSet<int>(after.begin(), after.end()), QSet<int>(before.begin(), before.end()));
        }

        std::unique_ptr<TMChoScaRelLevelEditor> editor(
            qobject_cast<TMChoScaRelLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
        editor->setLevel(drillOn(read));
        editor->levelToControls();
        // The selector's current chords are taken and chord 1 is added before the controls are
        // written back to the level.
        QList<int> chosen = editor->selectAvailable->selectedValues();
        chosen << 1;
        editor->selectAvailable->setSelectedValues(chosen);
        editor->controlsToLevel();
        read->rowModified = read->subTablesModified = true;
        VERIFY_OK(result, read->write(result, db, QStringLiteral("M_CHOSCAREL")));
        TMChoScaRelLevel *again = readLevel(1000921, &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY(again->relations.chordNumbers().contains(1));
        // The three chords written earlier plus chord 1 must come back as four relations.
        QCOMPARE(again->relations.size(), 4);
    }
};

VELNOR_TEST_CLASS(ChordScaleTest);

#include "tst_chordscales.moc"
