// A teacher writes a question of each kind in the library question editor, through its controls and
// dialogs (choices editor, extract chooser, extract selections), closes it (the editor's own check runs
// the library drill and must pass), and the stored question is then asked by the library drill and
// answered right and wrong.
#include "adminframework/adminmanager.h"
#include "admin/library/contentchoiceeditor.h"
#include "admin/library/contentextractedwidget.h"
#include "admin/library/contentquestioneditor.h"
#include "admin/library/extractselectform.h"
#include "admin/library/questionextractoptions.h"
#include "dialoghand.h"
#include "librarymedia.h"
#include "notation/notationbar.h"
#include "notation/notationselection.h"
#include "notation/selectiontexts.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/partlabelbuttons.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/generic/genericdrill.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttreewidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {
using libq_test::DialogHand;

// Numbers of the media files that initTestCase adds, counting up from 601: fMelody is 602,
// fChoiceA 604, fChoiceB 605, fJazz 606 and fRhythm 607. The tests compare the extract numbers of
// stored questions against these values.
enum : int { fRepeated = 601, fMelody, fOtherMelody, fChoiceA, fChoiceB, fJazz, fRhythm };

// The session a teacher works in: the test database and its syllabi.
class AuthoringSession : public TAppSession
{
public:
    // The syllabus pointer is wrapped with a deleter that does nothing, so the shared pointer
    // never frees the list. The test class keeps the list as its own member and must outlive this
    // session.
    AuthoringSession(const QSqlDatabase &db, TSyllabusList *syllabi)
        : TAppSession(true), m_db(db), m_syllabi(syllabi, [](TSyllabusList *) {})
    {
    }
    // Editors and drills built with this session read and write the test database through this
    // override.
    QSqlDatabase mainDatabase() const override { return m_db; }
    QSharedPointer<TSyllabusList> syllabusList() const override { return m_syllabi; }
    // The const and non-const overloads both hand out the same shared list, so every caller sees
    // the syllabi that initTestCase loaded.
    QSharedPointer<TSyllabusList> syllabusList() override { return m_syllabi; }

private:
    QSqlDatabase m_db;
    QSharedPointer<TSyllabusList> m_syllabi;
};

// Picks the file row of that title in the open chooser and closes it.
void chooseRow(TExtractSelectForm *chooser, const QString &title)
{
    // Both flags are needed: an exact title match, and a search that also reaches rows nested
    // under folders. Only the first match is used. If nothing matches, no row is made current and
    // the chooser still closes.
    const QList<QTreeWidgetItem *> rows = chooser->fileTree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    if (!rows.isEmpty())
        chooser->fileTree->setCurrentItem(rows.first());
    // Closing ends the modal chooser, which lets the widget's select click return.
    chooser->close();
}

// Clicks the widget's select button, picks the file and handles the selections dialog that follows
// (when the widget's usage has one) with the given action before closing it.
bool chooseExtract(TContentExtractedWidget *widget, const QString &title,
                   const std::function<void(TQuestionExtractOptions *)> &selections = {})
{
    // The hand is set up before the click, so its action is ready when the chooser opens.
    DialogHand<TExtractSelectForm> chooser([title](TExtractSelectForm *d) { chooseRow(d, title); });
    widget->btnSelect->click();
    // False when the chooser never appeared or its action did not run, so the caller's check fails
    // instead of going on with no file.
    if (!chooser.done())
        return false;
    // A hidden parts button means this widget's usage has no selections dialog, so picking the
    // file finishes the job.
    if (widget->btnSelectParts->isHidden())
        return true;
    // The caller's action is optional. With none given, the dialog is only closed, with any
    // message box along the way answered Yes.
    DialogHand<TQuestionExtractOptions> options([selections](TQuestionExtractOptions *d) {
        if (selections)
            selections(d);
        // A check that fails is offered, not enforced: these tests decide for themselves.
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        d->close();
    });
    // The selections dialog opens after the chooser is gone, so it is waited for rather than
    // expected at once. The second wait makes sure it is no longer the active modal widget before
    // the caller goes on. A timeout in either wait returns false.
    return QTest::qWaitFor([&options] { return options.done(); }) && QTest::qWaitFor([] {
               return !qobject_cast<TQuestionExtractOptions *>(QApplication::activeModalWidget());
           });
}

// The whole editor as a picture (under Xvfb with $VELNOR_SCREENSHOT_DIR set).
void shoot(QWidget *window, const QString &name)
{
    // Without the variable nothing happens: no resize, no picture.
    if (qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR"))
        return;
    // The size is set before the grab, and events are then processed a few times so the new layout
    // and repaint are done before the picture is taken.
    window->resize(1000, 1150);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    velnor::test::saveShot(window, name);
}

// Marks stretches on the selections dialog's score as the author's clicks would.
void markStretches(TQuestionExtractOptions *d, const QString &positions)
{
    // The marks are given as text in the same form that the tests later look for in the question
    // extract's OPTIONS.
    d->setMarks(positions);
}
} // namespace

// Each slot writes one question through newQuestion and the editor's controls, closes it with
// closeQuietly, then has ask build a fresh drill from the stored row, once for a right answer and
// once for a wrong one. The database, syllabi and media files are shared by all slots and set up
// once in initTestCase.
class QuestionAuthoringTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::SessionDatabase> sdb;
    // A handle on the main connection of the session database, used for direct inserts, loads and
    // count queries.
    QSqlDatabase db;
    TTopicManager manager;
    TSyllabusList syllabi;
    std::unique_ptr<AuthoringSession> session;
    std::unique_ptr<libq_test::Media> media;
    // The first two chord numbers from syllabus 15's chord symbol map. They are set in
    // initTestCase and written into the Turnaround file's bar chords.
    int jazzMajor = 0;
    int jazzDominant = 0;
    // Each new question takes the next number, so questions from different slots never share a
    // row.
    int nextNumber = 701;

    // A new empty question of the theory edition, as the list page's New makes it, and its editor.
    std::unique_ptr<TAdminContentQuestion> newQuestion(int &number)
    {
        // The number is taken even if the insert then fails, so the caller's number always differs
        // from earlier questions.
        number = nextNumber++;
        // Application 2 matches the edition passed to the data load below and to the session
        // database.
        if (!velnor::test::run(db, QStringLiteral("insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) "
                                                  "values (%1, 2, 'New question')")
                                       .arg(number)))
            return nullptr;
        TTaskResult result;
        // The singleton is reloaded so the new row is in its data before the editor is created for
        // that number.
        if (!TContentQuestionData::instance().load(result, db, 2, 0))
            return nullptr;
        // When the cast fails, the form is deleted here. Otherwise the returned unique_ptr owns
        // the editor.
        TAdminForm *form = TAdminManager::instance()->createForm(ADMIN_CONTENT_QUESTION, 0, number, session.get(), nullptr);
        auto *editor = qobject_cast<TAdminContentQuestion *>(form);
        if (!editor) {
            delete form;
            return nullptr;
        }
        editor->show();
        // The editor must be exposed on screen before typing, or the key clicks may not reach the
        // name field.
        QTest::qWaitForWindowExposed(editor);
        // The name is typed key by key as a teacher would, while the instructions text is set
        // directly.
        QTest::keyClicks(editor->edtQuestionName, QStringLiteral("Written question"));
        editor->instructions->setPlainText(QStringLiteral("Answer the question."));
        return std::unique_ptr<TAdminContentQuestion>(editor);
    }

    // Closes the editor: the drill's check must pass without a word.
    static bool closeQuietly(TAdminContentQuestion *editor, QStringList &said)
    {
        // Every message box raised while closing is answered No and recorded. A close that asks
        // anything counts as a failure, and its texts are handed back for the failure message.
        velnor::test::MessageBoxScript boxes({QMessageBox::No});
        const bool closed = editor->close();
        said = boxes.texts();
        return closed && boxes.count() == 0;
    }

    // The stored question asked by the library drill: the state of the question asked.
    std::unique_ptr<TGenericDrill> ask(int number, QString &error)
    {
        // The reload picks up what the editor stored on close. Its return is not checked, but the
        // same result object then gathers newQuestion's errors, which become the error text.
        TTaskResult result;
        TContentQuestionData::instance().load(result, db, 2, 0);
        auto drill = std::make_unique<TGenericDrill>(session.get(), number);
        // Building a question can fail, for example on missing extracts. The result's full text
        // then explains the failure to the calling test.
        if (!drill->newQuestion(result)) {
            error = result.fullText();
            return nullptr;
        }
        return drill;
    }

private slots:
    void initTestCase()
    {
        // The argument 2 matches the application number used for every question in these tests.
        sdb = std::make_unique<velnor::test::SessionDatabase>(2);
        QVERIFY2(sdb->ok(), qPrintable(sdb->error()));
        db = sdb->main();
        TTaskResult result;
        // Each load reports through the same result object, and VERIFY_OK stops the test case on
        // the first one that fails.
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        TProgramSettings::instance()->securityLevel = 0;
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TMidiDrum::loadAll(TMidiDrum::list(), result, db));
        VERIFY_OK(result, manager.load(result, db, 2));
        // The syllabi are loaded through the topic manager loaded just before. The test needs
        // syllabus 15 to exist, which the next check asserts.
        VERIFY_OK(result, syllabi.loadFrom(result, db, &manager, false, 0, 15));
        QVERIFY(syllabi.find(15));
        // The session is made only after the syllabi are loaded, since it shares that list.
        session = std::make_unique<AuthoringSession>(db, &syllabi);
        // The keys of the chord symbol map for syllabus 15's drill options. At least two are
        // needed, one for each bar of the Turnaround file.
        const QList<int> symbols = TChordList::instance()->chordSymbolMap(syllabi.find(15)->drillOptions.chordSymbols).keys();
        QVERIFY(symbols.size() >= 2);
        jazzMajor = symbols.at(0);
        jazzDominant = symbols.at(1);
        media = std::make_unique<libq_test::Media>();
        // Each string in the list fills one bar, so Repeated C and Melody have two bars each, and
        // the choice and Rhythm files have one.
        media->add(fRepeated, ctNotation, QStringLiteral("Repeated C"),
                   libfix::notationData({QStringLiteral("4C5 4C5 4C5 4C5"), QStringLiteral("4C5 4C5 4C5 4C5")}));
        media->add(fMelody, ctNotation, QStringLiteral("Melody"),
                   libfix::notationData({QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4G5 4F5 4E5 4D5")}));
        media->add(fChoiceA, ctNotation, QStringLiteral("C major triad"), libfix::notationData({QStringLiteral("4C5 4E5 4G5 4C6")}));
        media->add(fChoiceB, ctNotation, QStringLiteral("A minor triad"), libfix::notationData({QStringLiteral("4A4 4C5 4E5 4A5")}));
        media->add(fRhythm, ctNotation, QStringLiteral("Rhythm"), libfix::notationData({QStringLiteral("4C5 4C5 8C5 8C5 4C5")}));
        // Local copies are taken so the lambda captures plain values rather than the test object.
        const int major = jazzMajor;
        const int dominant = jazzDominant;
        media->add(fJazz, ctNotation, QStringLiteral("Turnaround"),
                   libfix::notationData({QStringLiteral("1C5"), QStringLiteral("1G5")}, [major, dominant](TNotationScore &score) {
                       // One jazz chord is placed on row 0 of each bar. For example, bar 0 gets
                       // jazzMajor with root degree 1, and bar 1 gets jazzDominant with root
                       // degree 5.
                       for (int bar = 0; bar < 2; ++bar) {
                           auto *chord = new TNotationBarChord;
                           chord->isJazz = true;
                           chord->chordNumber = bar == 0 ? major : dominant;
                           chord->row = 0;
                           chord->jazzRootDegree = bar == 0 ? 1 : 5;
                           score.insertBarChord(bar, chord);
                       }
                   }));
    }

    void cleanupTestCase()
    {
        // The singleton's questions are cleared first. The session database is reset last because
        // the session and media were built around it.
        TContentQuestionData::instance().questions.clear();
        media.reset();
        session.reset();
        sdb.reset();
    }

    // A multiple choice question with text answers: three choices are made in the choices editor,
    // and only C major is marked correct.
    void textChoices()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeMultipleChoice->click();
        editor->choiceTypeRadio->click();
        // The hand is set before btnChoices is clicked, so the choices editor is filled as soon as
        // it opens.
        DialogHand<TAdminContentChoice> hand([](TAdminContentChoice *d) {
            for (const QString &text : {QStringLiteral("C major"), QStringLiteral("G major"), QStringLiteral("F major")}) {
                d->btnNew->click();
                d->choiceText->setText(text);
                d->choiceIsCorrect->setChecked(text == QLatin1String("C major"));
            }
            d->close();
        });
        editor->btnChoices->click();
        QVERIFY(hand.done());
        // The label is worked out from the stored choices: three entries, one of them correct.
        QCOMPARE(editor->choiceCounts->text(),
                 QStringLiteral("3 choices, with one correct entry.  Answers will be randomly positioned."));
        shoot(editor.get(), QStringLiteral("question_multiple_choice.png"));
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));

        // Each pass asks the stored question anew, so the wrong answer is checked on a fresh drill
        // state.
        for (bool right : {true, false}) {
            QString error;
            auto drill = ask(number, error);
            QVERIFY2(drill, qPrintable(error));
            TGenericDrillInfo *state = drill->info();
            QCOMPARE(state->choices.size(), 3);
            QCOMPARE(state->correctChoice->text, QStringLiteral("C major"));
            const int correct = state->choices.indexOf(state->correctChoice);
            // (correct + 1) % 3 is always a different one of the three choices. For example, a
            // correct index of 2 gives a wrong pick of 0.
            state->selectedChoiceIndex = right ? correct : (correct + 1) % 3;
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
        }
    }

    void notationChoicesWithExtracts()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeMultipleChoice->click();
        editor->choiceTypeNotation->click();
        // The result is written as chooseExtract(...) && chosen so that a file is still chosen for
        // every choice after an earlier failure, while any failure leaves the flag false.
        bool chosen = true;
        DialogHand<TAdminContentChoice> hand([&chosen](TAdminContentChoice *d) {
            const QList<QPair<QString, QString>> choices{{QStringLiteral("A"), QStringLiteral("C major triad")},
                                                          {QStringLiteral("B"), QStringLiteral("A minor triad")}};
            for (const auto &c : choices) {
                d->btnNew->click();
                d->choiceText->setText(c.first);
                d->choiceIsCorrect->setChecked(c.first == QLatin1String("A"));
                chosen = chooseExtract(d->extractDrillChoice, c.second) && chosen;
            }
            velnor::test::saveShot(d, QStringLiteral("choices_notation.png"));
            d->close();
        });
        editor->btnChoices->click();
        QVERIFY(hand.done());
        QVERIFY(chosen);
        QCOMPARE(db.isOpen(), true);
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));
        // One stored extract row per choice: two rows with usage 3 and OPTIONS 'View 0;'.
        QCOMPARE(velnor::test::count(db, QStringLiteral("select count(*) from C_QUESTION_EXTRACT where QUESTION_NUM = %1 "
                                                        "and EXTRACT_USAGE = 3 and OPTIONS = 'View 0;'")
                                             .arg(number)),
                 2);

        for (bool right : {true, false}) {
            QString error;
            auto drill = ask(number, error);
            QVERIFY2(drill, qPrintable(error));
            TGenericDrillInfo *state = drill->info();
            QCOMPARE(state->choices.size(), 2);
            // The correct choice must come with its own score of one part, loaded from the chosen
            // file.
            QVERIFY(state->correctChoice->score && state->correctChoice->score->partCount() == 1);
            const int correct = state->choices.indexOf(state->correctChoice);
            // With two choices, 1 - correct always picks the other one.
            state->selectedChoiceIndex = right ? correct : 1 - correct;
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
        }
    }

    void notate()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeNotation->click();
        // Notate is the mode already selected once the notation question type is clicked.
        QVERIFY(editor->questionNotationModeNotate->isChecked());
        QVERIFY(chooseExtract(editor->extractEnterNotation, QStringLiteral("Repeated C"), [](TQuestionExtractOptions *d) {
            // Index 1 of the notate combo is what makes EDIT_MODE_PITCHES equal 1 below.
            d->comboNotate->setCurrentIndex(1);
            markStretches(d, QStringLiteral("0,0,1;"));
        }));
        TContentQuestion *q = editor->question();
        QCOMPARE(q->EDIT_MODE_PITCHES, 1);
        // The compared notation followed the question notation, without its marks.
        QCOMPARE(q->extractNumber(euCompareNotation), int(fRepeated));
        // The compared extract is worked out from the question extract's OPTIONS by
        // correctFromQuestion, so the marks stay only on the question extract.
        QCOMPARE(q->questionExtract(euCompareNotation, 0)->OPTIONS,
                 selectiontexts::correctFromQuestion(q->questionExtract(euQuestionNotation, 0)->OPTIONS));
        QVERIFY2(q->questionExtract(euQuestionNotation, 0)->OPTIONS.contains(QStringLiteral("0,0,1;")),
                 qPrintable(q->questionExtract(euQuestionNotation, 0)->OPTIONS));
        // The teacher compares with the melody instead.
        QVERIFY(chooseExtract(editor->extractCorrectNotation, QStringLiteral("Melody"), [](TQuestionExtractOptions *d) {
            // The part to assess.
            d->notation->partButtons(0)->setEditChecked(true);
        }));
        // Choosing a different correct file cuts the link, so later changes to the question
        // extract no longer rewrite the compared one.
        QVERIFY(!editor->correctFollowsQuestionExtract);
        shoot(editor.get(), QStringLiteral("question_notate.png"));
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));

        for (bool right : {true, false}) {
            QString error;
            auto drill = ask(number, error);
            QVERIFY2(drill, qPrintable(error));
            TGenericDrillInfo *state = drill->info();
            // The answer starts as a copy of the score the student enters on, and then its voices
            // are rewritten bar by bar.
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            const QStringList bars{QStringLiteral("4C5 4D5 4E5 4F5"),
                                   right ? QStringLiteral("4G5 4F5 4E5 4D5") : QStringLiteral("4G5 4F5 4E5 4C5")};
            TNotationPart *part = state->answerScore->part(0);
            for (int b = 0; b < 2; ++b) {
                TNotationVoice *voice = part->measureAt(b)->voiceAt(0);
                // Each voice is cleared before it is filled, so the answer holds exactly the given
                // bar and nothing left from the entered score.
                voice->clear();
                notationtest::fillVoice(*voice, bars.at(b));
            }
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
        }
    }

    void highlight()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeNotation->click();
        editor->questionNotationModeHighlight->click();
        // Highlighting by measures is what stores ENTER_HIGHLIGHT_TYPE as 1.
        editor->highlightMeasures->click();
        QVERIFY(chooseExtract(editor->extractEnterNotation, QStringLiteral("Melody"),
                              [](TQuestionExtractOptions *d) { markStretches(d, QStringLiteral("0,1,1;")); }));
        TContentQuestion *q = editor->question();
        QCOMPARE(q->ENTER_HIGHLIGHT_TYPE, 1);
        QCOMPARE(q->ASSESS_TYPE, 0);
        QVERIFY2(q->questionExtract(euQuestionNotation, 0)->OPTIONS.contains(QStringLiteral("0,1,1;")),
                 qPrintable(q->questionExtract(euQuestionNotation, 0)->OPTIONS));
        shoot(editor.get(), QStringLiteral("question_highlight.png"));
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));

        for (bool right : {true, false}) {
            QString error;
            auto drill = ask(number, error);
            QVERIFY2(drill, qPrintable(error));
            TGenericDrillInfo *state = drill->info();
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            // The right answer highlights measure 1 and the wrong one highlights measure 0. Both
            // the first event and the measure itself are flagged.
            TNotationMeasure *measure = state->answerScore->part(0)->measureAt(right ? 1 : 0);
            measure->voiceAt(0)->event(0)->highlighted = true;
            measure->highlighted = true;
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
        }
    }

    void jazzChordSymbols()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeNotation->click();
        editor->questionNotationModeChordSymbols->click();
        editor->chordSymbolJazz->click();
        QVERIFY(chooseExtract(editor->extractEnterNotation, QStringLiteral("Turnaround"),
                              [](TQuestionExtractOptions *d) { markStretches(d, QStringLiteral("0,0,1;")); }));
        TContentQuestion *q = editor->question();
        // Choosing the chord symbols mode stores question type 7. Jazz symbols store
        // ENTER_CHORD_SYMBOL_TYPE as 1.
        QCOMPARE(q->QUESTION_TYPE, 7);
        QCOMPARE(q->ENTER_CHORD_SYMBOL_TYPE, 1);
        // The compared notation follows the question file, as it does in notate mode.
        QCOMPARE(q->extractNumber(euCompareNotation), int(fJazz));
        shoot(editor.get(), QStringLiteral("question_chord_symbols.png"));
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));

        for (bool right : {true, false}) {
            QString error;
            auto drill = ask(number, error);
            QVERIFY2(drill, qPrintable(error));
            TGenericDrillInfo *state = drill->info();
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            QList<TNotationBarChord *> chords;
            // The answer and assess chords are collected with the same flags, so they pair up
            // index by index.
            state->answerScore->prepareChordDrill(false, true, true, chords);
            QList<TNotationBarChord *> expected;
            state->assessScore->prepareChordDrill(false, true, true, expected);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(chords.size(), expected.size());
            // Copying each expected chord makes the answer match the assessed chords. The wrong
            // pass then changes only the last chord's root degree, to 4.
            for (int i = 0; i < chords.size(); ++i)
                chords.at(i)->assign(*expected.at(i));
            if (!right)
                chords.last()->jazzRootDegree = 4;
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
        }
    }

    // Tapping the shown notation: the compared notation is derived from the display, one part tapped.
    void tappingDerivesItsComparedNotation()
    {
        int number = 0;
        auto editor = newQuestion(number);
        QVERIFY(editor);
        editor->questionTypeTapping->click();
        // The no-play tapping option appears only once the tapping type is chosen.
        QVERIFY(editor->tapTypeNoPlay->isVisible());
        editor->tapTypeNoPlay->click();
        QVERIFY(editor->showNotation->isChecked());
        // The compared notation's select button is disabled because that notation is derived from
        // the shown one.
        QVERIFY(!editor->extractCorrectNotation->btnSelect->isEnabled());
        QVERIFY(chooseExtract(editor->extractDrillShow, QStringLiteral("Rhythm")));
        TContentQuestion *q = editor->question();
        QCOMPARE(q->extractNumber(euPromptNotationShow), int(fRhythm));
        QCOMPARE(q->extractNumber(euCompareNotation), int(fRhythm));
        // The compared extract's OPTIONS come from tappingCorrectFrom, applied to the shown
        // extract's OPTIONS with an empty second argument.
        QCOMPARE(q->questionExtract(euCompareNotation, 0)->OPTIONS,
                 selectiontexts::tappingCorrectFrom(q->questionExtract(euPromptNotationShow, 0)->OPTIONS, QString()));
        shoot(editor.get(), QStringLiteral("question_tapping.png"));
        QStringList said;
        QVERIFY2(closeQuietly(editor.get(), said), qPrintable(said.join('|')));
        // The stored row must carry tapping type 9, tap drill type 0, assess type 2 and prompt
        // show type 22.
        QCOMPARE(velnor::test::count(db, QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = %1 "
                                                        "and QUESTION_TYPE = 9 and TAP_DRILL_TYPE = 0 and ASSESS_TYPE = 2 "
                                                        "and PROMPT_SHOW_TYPE = 22")
                                             .arg(number)),
                 1);
        QString error;
        auto drill = ask(number, error);
        QVERIFY2(drill, qPrintable(error));
        // For tapping, the test only checks that the drill loads the stored question; no answer is
        // marked.
        QVERIFY(drill->info()->question);
        QCOMPARE(drill->info()->question->QUESTION_NUM, number);
    }
};

// A Q_OBJECT class declared in a .cpp file needs the moc output included at the end of the same
// file.
VELNOR_TEST_CLASS(QuestionAuthoringTest);
#include "tst_questionauthoring.moc"
