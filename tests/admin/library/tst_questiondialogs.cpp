// The dialogs of the library question editor on the real database, through their controls: the choices
// editor (leaving, adding, copying, deleting and moving choices, the layout per choice type, the close
// check), the starting pitch and count-in dialog, the extract chooser and the extract selections dialog.
#include "adminframework/adminmanager.h"
#include "admin/library/contentchoiceeditor.h"
#include "admin/library/contentextractedwidget.h"
#include "admin/library/contentquestioneditor.h"
#include "admin/library/extractselectform.h"
#include "admin/library/questionextractoptions.h"
#include "admin/library/questionstartingpitch.h"
#include "dialoghand.h"
#include "librarymedia.h"
#include "libraryworld.h"
#include "notationview/notationwidget.h"
#include "notationview/partlabelbuttons.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttreewidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
using libq_test::DialogHand;

// Five questions shared by every test: 301 takes the choice and layout tests, 302 is the one the
// tests treat as locked and read-only (it alone has false in the fifth field), 303 takes the
// notate and written-notation tests, and 304 takes the starting pitch and extract tests. 305 is
// listed here but no test below looks it up.
QList<libq_test::Question> dialogQuestions()
{
    return {{301, 2, "Choices", 0, true, {}},  {302, 2, "Locked", 0, false, {}}, {303, 2, "Notate", 3, true, {}},
            {304, 2, "Played", 0, true, {}},   {305, 2, "Tapping", 9, true, {}}};
}

// Builds the question editor through the admin manager on the world's session. If the form that
// comes back is not a TAdminContentQuestion, it is deleted and an empty pointer is returned, so
// callers check it with QVERIFY before use. Otherwise the unique_ptr owns the editor, which is
// destroyed when the test returns.
std::unique_ptr<TAdminContentQuestion> openChoiceTestEditor(libq_test::LibraryWorld &world, int number)
{
    TAdminForm *form = TAdminManager::instance()->createForm(ADMIN_CONTENT_QUESTION, 0, number, &world.session, nullptr);
    auto *editor = qobject_cast<TAdminContentQuestion *>(form);
    if (!editor)
        delete form;
    return std::unique_ptr<TAdminContentQuestion>(editor);
}

// Writes the choices straight into C_QUESTION_CHOICE with sequence numbers counted from 1, while
// correct is a 0-based index into texts. For example {"One", "Two"} with correct 0 inserts (q, 1,
// 'One', 1) and (q, 2, 'Two', 0); a correct of -1 marks none. The first failed insert returns
// false at once without reloading.
bool addChoices(libq_test::LibraryWorld &world, int question, const QStringList &texts, int correct)
{
    for (int i = 0; i < texts.size(); ++i)
        if (!world.run(QStringLiteral("insert into C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM, CHOICE_TEXT, "
                                      "IS_CORRECT_ANSWER) values (%1, %2, '%3', %4)")
                           .arg(question)
                           .arg(i + 1)
                           .arg(texts.at(i))
                           .arg(i == correct ? 1 : 0)))
            return false;
    // Reloads only after all the inserts have succeeded, and returns the result of that reload.
    return world.reload();
}

// Reads the stored choice texts in sequence order from the main database rather than from the
// dialog. This lets the tests prove what was written to disk; if the query fails, the list comes
// back empty.
QStringList storedChoices(libq_test::LibraryWorld &world, int question)
{
    QStringList out;
    QSqlQuery q(world.db.main());
    q.exec(QStringLiteral("select CHOICE_TEXT from C_QUESTION_CHOICE where QUESTION_NUM = %1 order by CHOICE_SEQ_NUM")
               .arg(question));
    // Walks the result rows in CHOICE_SEQ_NUM order, so list position i holds choice number i + 1.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Collects column 0 of each table row. A row with no item gives an empty string, so the list
// length always equals the row count.
QStringList tableTexts(const TTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
    return out;
}

} // namespace

// Each slot builds its own LibraryWorld from dialogQuestions() and opens its dialogs directly on
// that world's session. Message boxes are answered by a MessageBoxScript held in a scope around
// the step that raises them; modal dialogs opened by a button are handled by a DialogHand set up
// before the click.
class QuestionDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    // ---- choices editor

    void choicesStartEmptyAndCloseAsksForTwo()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = openChoiceTestEditor(world, 301);
        QVERIFY(editor);
        // Type 0 is the same choice type that the "text" row of layoutPerChoiceType passes; the
        // editor's question is the one being edited.
        TAdminContentChoice dialog(editor->question(), 0, &world.session, editor.get());
        dialog.show();
        // Question 301 starts with no stored choices, so only New is enabled and the per-choice
        // controls stay disabled until a row exists.
        QCOMPARE(dialog.choicesTable->rowCount(), 0);
        QVERIFY(!dialog.choiceGroup->isEnabled());
        QVERIFY(dialog.btnNew->isEnabled());
        QVERIFY(!dialog.btnDelete->isEnabled() && !dialog.btnUp->isEnabled() && !dialog.btnDown->isEnabled());
        {
            // Answering No to the "at least 2 choices" box keeps the dialog open, so close()
            // returns false after exactly one box.
            velnor::test::MessageBoxScript boxes({QMessageBox::No});
            QVERIFY(!dialog.close());
            QCOMPARE(boxes.count(), 1);
            QVERIFY(boxes.texts().first().contains(QStringLiteral("at least 2 choices")));
        }
        // Two choices typed in, the second correct: closing saves them.
        dialog.btnNew->click();
        // A new choice gets placeholder text that is fully selected, so typing replaces it.
        QCOMPARE(dialog.choiceText->text(), QStringLiteral("< New Choice >"));
        QCOMPARE(dialog.choiceText->selectedText(), QStringLiteral("< New Choice >"));
        dialog.choiceText->setText(QStringLiteral("Perfect fifth"));
        dialog.btnNew->click();
        dialog.choiceText->setText(QStringLiteral("Major third"));
        // Ticking the correct box on the second row shows "Yes" in column 1 of row 1 before
        // anything is saved.
        dialog.choiceIsCorrect->setChecked(true);
        QCOMPARE(tableTexts(dialog.choicesTable), (QStringList{"Perfect fifth", "Major third"}));
        QCOMPARE(dialog.choicesTable->item(1, 1)->text(), QStringLiteral("Yes"));
        velnor::test::saveShot(&dialog, QStringLiteral("choices_editor.png"));
        {
            // An empty script counts any box raised; a count of 0 shows that closing with two
            // filled choices, one correct, asks nothing.
            velnor::test::MessageBoxScript boxes;
            QVERIFY(dialog.close());
            QCOMPARE(boxes.count(), 0);
        }
        QCOMPARE(storedChoices(world, 301), (QStringList{"Perfect fifth", "Major third"}));
        // Only sequence 2, "Major third", may carry IS_CORRECT_ANSWER = 1.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_QUESTION_CHOICE where QUESTION_NUM = 301 and "
                                            "CHOICE_SEQ_NUM = 2 and IS_CORRECT_ANSWER = 1")),
                 1);
    }

    void leavingAnInvalidChoiceSelectsItAgain()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Two stored choices with the first correct, so the dialog opens on row 0.
        QVERIFY(addChoices(world, 301, {"One", "Two"}, 0));
        auto editor = openChoiceTestEditor(world, 301);
        QVERIFY(editor);
        TAdminContentChoice dialog(editor->question(), 0, &world.session, editor.get());
        dialog.show();
        QCOMPARE(dialog.choicesTable->currentRow(), 0);
        // Clearing the text leaves choice 1 invalid, and it must not be saved when the user moves
        // away from it.
        dialog.choiceText->clear();
        {
            velnor::test::MessageBoxScript boxes;
            dialog.choicesTable->setCurrentCell(1, 0);
            // QTRY_COMPARE keeps the event loop running until the selection is back on row 0, so
            // the return to the invalid row may happen after setCurrentCell has returned.
            QTRY_COMPARE(dialog.choicesTable->currentRow(), 0);
            QCOMPARE(boxes.texts(), QStringList{"Please enter some text for choice number 1."});
        }
        QCOMPARE(dialog.choiceText->text(), QString());
        // currentChoice() is 1-based: row 0 is choice 1.
        QCOMPARE(dialog.currentChoice(), 1);
        // Nothing was stored.
        QCOMPARE(storedChoices(world, 301), (QStringList{"One", "Two"}));
        // With text present, moving off the row stores it at once, which is why the database
        // already reads "Uno" before any close.
        dialog.choiceText->setText(QStringLiteral("Uno"));
        dialog.choicesTable->setCurrentCell(1, 0);
        QCOMPARE(dialog.currentChoice(), 2);
        QCOMPARE(storedChoices(world, 301), (QStringList{"Uno", "Two"}));
        // Answers whatever close raises; the close result is not checked here.
        velnor::test::MessageBoxScript boxes;
        dialog.close();
    }

    void copyMoveAndDeleteWriteAtOnce()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The first text already begins with "Copy of ", to show the prefix is not added twice.
        QVERIFY(addChoices(world, 301, {"Copy of A", "B", "C"}, 0));
        auto editor = openChoiceTestEditor(world, 301);
        QVERIFY(editor);
        TAdminContentChoice dialog(editor->question(), 0, &world.session, editor.get());
        dialog.show();
        // The first row cannot move up; a copy keeps an existing "Copy of " and is not correct.
        QVERIFY(!dialog.btnUp->isEnabled());
        // The copy is added as choice 4 at the end and saved at once. It keeps the text "Copy of
        // A" and does not copy the correct flag of choice 1.
        dialog.btnCopy->click();
        QCOMPARE(dialog.currentChoice(), 4);
        QCOMPARE(dialog.choiceText->text(), QStringLiteral("Copy of A"));
        QVERIFY(!dialog.choiceIsCorrect->isChecked());
        QCOMPARE(storedChoices(world, 301), (QStringList{"Copy of A", "B", "C", "Copy of A"}));
        // The new last row cannot move down.
        QVERIFY(!dialog.btnDown->isEnabled());
        // Moving the copy up exchanges the stored rows.
        dialog.btnUp->click();
        QCOMPARE(dialog.choicesTable->currentRow(), 2);
        QCOMPARE(dialog.choiceText->text(), QStringLiteral("Copy of A"));
        QCOMPARE(storedChoices(world, 301), (QStringList{"Copy of A", "B", "Copy of A", "C"}));
        // Deleting choice 2 of 4 selects the choice that was 3, now 2.
        dialog.choicesTable->setCurrentCell(1, 0);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            dialog.btnDelete->click();
            QCOMPARE(boxes.texts(), QStringList{"Are you sure you wish to delete choice 2?"});
        }
        QCOMPARE(storedChoices(world, 301), (QStringList{"Copy of A", "Copy of A", "C"}));
        QCOMPARE(tableTexts(dialog.choicesTable), (QStringList{"Copy of A", "Copy of A", "C"}));
        QCOMPARE(dialog.currentChoice(), 2);
        // Deleting the last choice selects the new last one.
        dialog.choicesTable->setCurrentCell(2, 0);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            dialog.btnDelete->click();
        }
        QCOMPARE(dialog.currentChoice(), 2);
        QCOMPARE(dialog.choicesTable->currentRow(), 1);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        dialog.close();
    }

    // One row per choice type 0 to 4, giving which option groups are visible and whether the
    // show-labels box is fixed (disabled).
    void layoutPerChoiceType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("extractGroup");
        QTest::addColumn<bool>("playGroup");
        QTest::addColumn<bool>("displayGroup");
        QTest::addColumn<bool>("notationGroup");
        QTest::addColumn<bool>("labelsFixed");
        QTest::newRow("text") << 0 << false << true << true << false << true;
        QTest::newRow("audio") << 1 << true << false << true << false << false;
        QTest::newRow("image") << 2 << true << true << false << false << false;
        QTest::newRow("notation") << 3 << true << false << false << true << false;
        QTest::newRow("midi") << 4 << true << false << true << false << false;
    }
    void layoutPerChoiceType()
    {
        QFETCH(int, type);
        QFETCH(bool, extractGroup);
        QFETCH(bool, playGroup);
        QFETCH(bool, displayGroup);
        QFETCH(bool, notationGroup);
        QFETCH(bool, labelsFixed);
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The type is stored on the question and also passed to the dialog constructor, so both
        // agree. CHOICE_NOTATION_OPTION 0 is the stored value that the notation row expects to be
        // changed.
        QVERIFY(world.run(QStringLiteral("update C_CONTENT_QUESTION set CHOICE_EXTRACT_TYPE = %1, "
                                         "CHOICE_NOTATION_OPTION = 0 where QUESTION_NUM = 301")
                              .arg(type)));
        QVERIFY(addChoices(world, 301, {"A", "B"}, 0));
        auto editor = openChoiceTestEditor(world, 301);
        QVERIFY(editor);
        TAdminContentChoice dialog(editor->question(), type, &world.session, editor.get());
        dialog.show();
        QCOMPARE(dialog.choiceExtractGroup->isVisible(), extractGroup);
        QCOMPARE(dialog.playGroup->isVisible(), playGroup);
        QCOMPARE(dialog.displayGroup->isVisible(), displayGroup);
        QCOMPARE(dialog.notationOptionGroup->isVisible(), notationGroup);
        // Column 2 shows the extract chosen for each choice, so it is hidden only for text
        // choices.
        QCOMPARE(dialog.choicesTable->isColumnHidden(2), type == 0);
        QCOMPARE(!dialog.drillShowLabels->isEnabled(), labelsFixed);
        // Text choices always show their labels on the left, so the label controls are preset and
        // locked.
        if (type == 0) {
            QVERIFY(dialog.drillShowLabels->isChecked());
            QVERIFY(dialog.drillLabelLeft->isChecked());
        } else {
            // For media types, the column header is the content type's name, and each row reads
            // "Not selected" because addChoices stores no extract.
            QCOMPARE(dialog.choicesTable->horizontalHeaderItem(2)->text(),
                     TContentFileData::instance().contentTypeName(type));
            QCOMPARE(dialog.choicesTable->item(0, 2)->text(), QStringLiteral("Not selected"));
        }
        // The theory edition offers no notation playback: a stored "display and play" opens as display.
        if (type == 3) {
            QVERIFY(dialog.notationShowOnly->isChecked());
            QCOMPARE(editor->question()->CHOICE_NOTATION_OPTION, 1);
        }
        if (type == 0)
            velnor::test::saveShot(&dialog, QStringLiteral("choices_text.png"));
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        dialog.close();
    }

    void lockedQuestionChoicesAreReadOnly()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // A single choice is stored, fewer than the two an editable question is asked for, yet
        // closing below raises no box.
        QVERIFY(addChoices(world, 302, {"A"}, 0));
        auto editor = openChoiceTestEditor(world, 302);
        QVERIFY(editor);
        TAdminContentChoice dialog(editor->question(), 0, &world.session, editor.get());
        dialog.show();
        // Every editing control, including the drill options frame, must be disabled; the object
        // name in the failure message says which one was not.
        for (QWidget *w : std::initializer_list<QWidget *>{dialog.choiceText, dialog.choiceIsCorrect, dialog.frameDrillOptions,
                                                           dialog.btnNew, dialog.btnCopy, dialog.btnDelete, dialog.btnUp,
                                                           dialog.btnDown})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // Nothing is saved here, so the window does not say that closing saves.
        QVERIFY(!dialog.labelSavesOnClose->isVisible());
        velnor::test::MessageBoxScript boxes;
        QVERIFY(dialog.close());
        QCOMPARE(boxes.count(), 0);
    }

    // The editor's button opens the dialog on its question and shows the summary afterwards.
    void editorOpensTheChoices()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Choice B is the one stored as correct.
        QVERIFY(addChoices(world, 301, {"A", "B", "C"}, 1));
        auto editor = openChoiceTestEditor(world, 301);
        QVERIFY(editor);
        editor->show();
        QVERIFY(editor->btnChoices->isEnabled());
        QString note;
        // DialogHand runs this lambda on the choices dialog that btnChoices opens and records that
        // it ran. The lambda copies the note only if it is visible, then marks the current choice
        // correct and closes.
        DialogHand<TAdminContentChoice> hand([&note](TAdminContentChoice *d) {
            note = d->labelSavesOnClose->isVisible() ? d->labelSavesOnClose->text() : QString();
            d->choiceIsCorrect->setChecked(true);
            d->close();
        });
        // The dialog opens on row 0, so ticking the box makes A correct as well as B, giving the
        // two correct entries counted below.
        editor->btnChoices->click();
        QVERIFY(hand.done());
        // The dialog has no OK button and says when the choices are saved.
        QCOMPARE(note, QStringLiteral("A choice is saved when you move to another choice; all choices are checked and "
                                      "saved when you close this window."));
        // After the dialog closes, the editor rebuilds its summary from the saved choices.
        QCOMPARE(editor->choiceCounts->text(),
                 QStringLiteral("3 choices, with 2 correct entries.  Answers will be randomly positioned."));
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_QUESTION_CHOICE where QUESTION_NUM = 301 and "
                                            "IS_CORRECT_ANSWER = 1")),
                 2);
        // Answers any box that closing the editor raises.
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        editor->close();
    }

    // ---- starting pitch and count-in

    void startingTypes_data()
    {
        // type is the button id in startingTypeButtons. firstLabel is empty for the extract page,
        // where the tonality checks are skipped; countIn says whether count-in stays enabled for
        // that type.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<bool>("firstEnabled");
        QTest::addColumn<QString>("secondLabel");
        QTest::addColumn<QStringList>("firstItems");
        QTest::addColumn<bool>("countIn");
        QTest::newRow("notation") << 1 << "pageExtract" << "" << true << "" << QStringList() << true;
        QTest::newRow("audio") << 2 << "pageExtract" << "" << true << "" << QStringList() << false;
        QTest::newRow("midi") << 6 << "pageExtract" << "" << true << "" << QStringList() << true;
        QTest::newRow("note") << 3 << "pageGenerate" << "Chord" << false << "Note" << QStringList{"Major", "Minor"} << true;
        QTest::newRow("chord") << 4 << "pageGenerate" << "Chord" << true << "Tonic" << QStringList{"Major", "Minor"} << true;
        QTest::newRow("cadence") << 5 << "pageGenerate" << "Cadence" << true << "Tonic"
                                 << QStringList{"V-I", "V7-I", "V-i", "V7-i"} << true;
    }
    void startingTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, page);
        QFETCH(QString, firstLabel);
        QFETCH(bool, firstEnabled);
        QFETCH(QString, secondLabel);
        QFETCH(QStringList, firstItems);
        QFETCH(bool, countIn);
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Count-in of 2 bars is stored first; the reload is needed so findQuestion returns the
        // question with the new value.
        QVERIFY(world.run(QStringLiteral("update C_CONTENT_QUESTION set COUNTIN_BARS = 2 where QUESTION_NUM = 304")));
        QVERIFY(world.reload());
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        TQuestionStartingPitch dialog(nullptr);
        // setQuestion must come before show so that the controls are filled from the question.
        dialog.setQuestion(&world.session, q);
        dialog.show();
        QCOMPARE(dialog.countinBars->currentValue(-1), 2);
        // Clicking the radio button (not calling setChecked) drives the same path as a user
        // switching the starting type.
        qobject_cast<QRadioButton *>(dialog.startingTypeButtons->button(type))->click();
        QCOMPARE(dialog.stackedWidget->currentWidget()->objectName(), page);
        if (!firstLabel.isEmpty()) {
            QCOMPARE(dialog.lblTonality->text(), firstLabel);
            QCOMPARE(dialog.startingTonality->isEnabled(), firstEnabled);
            QCOMPARE(dialog.lblTonic->text(), secondLabel);
            QStringList items;
            for (int i = 0; i < dialog.startingTonality->count(); ++i)
                items << dialog.startingTonality->itemText(i);
            QCOMPARE(items, firstItems);
        }
        QCOMPARE(dialog.countInGroup->isEnabled(), countIn);
        // Types without count-in force the value to 0. For example, audio (2) turns the stored 2
        // bars into 0, while every other row keeps 2.
        QCOMPARE(dialog.countinBars->currentValue(-1), countIn ? 2 : 0);
        if (type == 5)
            velnor::test::saveShot(&dialog, QStringLiteral("starting_pitch.png"));
        // Closing writes the chosen type and count-in back into the in-memory question.
        dialog.close();
        QCOMPARE(q->STARTING_TYPE, type);
        QCOMPARE(q->COUNTIN_BARS, countIn ? 2 : 0);
        // Not played as notation: the metronome is off and stays off.
        QVERIFY(!dialog.metronomeGroup->isEnabled());
        QVERIFY(!q->PLAY_METRONOME);
    }

    // Chord with Major, then Cadence keeps the value 1 (now "V-i"); the tonic list spells 21 tonics.
    void tonalityFollowsTheList()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        TQuestionStartingPitch dialog(nullptr);
        dialog.setQuestion(&world.session, q);
        // The dialog is never shown; clicks and setCurrentValue still drive the same handlers, and
        // close() still stores the values.
        dialog.startingChord->click();
        dialog.startingTonality->setCurrentValue(1);
        dialog.startingCadence->click();
        QCOMPARE(dialog.startingTonality->currentText(), QStringLiteral("V-i"));
        QCOMPARE(dialog.startingTonicNote->count(), 22);
        // Item 0 is "Not applicable", so the 22 items hold the 21 tonics after it.
        QCOMPARE(dialog.startingTonicNote->itemText(0), QStringLiteral("Not applicable"));
        dialog.startingTonicNote->setCurrentValue(int(TNoteNameClass::nnFsh));
        dialog.close();
        QCOMPARE(q->STARTING_TYPE, 5);
        QCOMPARE(q->STARTING_TONALITY, 1);
        QCOMPARE(q->STARTING_TONIC, int(TNoteNameClass::nnFsh));
        // Storing changed values sets the question's modified flag.
        QVERIFY(q->modified);
    }

    // A locked question keeps what it stored, even values that no list shows.
    void lockedQuestionKeepsItsStartingPitch()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Type 8, tonality 9 and instrument 999 are values the tests expect no list to offer; they
        // are set on question 302 to check they survive untouched.
        QVERIFY(world.run(QStringLiteral("update C_CONTENT_QUESTION set STARTING_TYPE = 8, STARTING_TONALITY = 9, "
                                         "STARTING_INSTRUMENT = 999, PLAY_METRONOME = 1 where QUESTION_NUM = 302")));
        QVERIFY(world.reload());
        TContentQuestion *q = TContentQuestionList::findQuestion(302);
        TQuestionStartingPitch dialog(nullptr);
        dialog.setQuestion(&world.session, q);
        // All three groups are disabled, so nothing in the dialog can change these values.
        QVERIFY(!dialog.startingPitchGroup->isEnabled());
        QVERIFY(!dialog.countInGroup->isEnabled());
        QVERIFY(!dialog.metronomeGroup->isEnabled());
        dialog.close();
        QCOMPARE(q->STARTING_TYPE, 8);
        QCOMPARE(q->STARTING_TONALITY, 9);
        QCOMPARE(q->STARTING_INSTRUMENT, 999);
        QVERIFY(q->PLAY_METRONOME);
        // Closing the dialog leaves the question unchanged; isChanged() stays false.
        QVERIFY(!q->isChanged());
    }

    // ---- extract chooser

    void chooserListsTheTypeGroupedByComposer()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        // The composer used must already exist; the smallest number is taken and checked to be
        // positive.
        const int composer = world.count(QStringLiteral("select min(COMPOSER_NUM) from C_COMPOSER"));
        QVERIFY(composer > 0);
        TTaskResult result;
        // Composer data is loaded so the chooser can name the composer row, and the name is
        // checked to be non-empty before the tree is built.
        VERIFY_OK(result, TComposerData::instance().load(result, world.db.main()));
        QVERIFY(!TComposerData::instance().composerName(composer, false).isEmpty());
        TContentFile *bach = media.add(521, ctNotation, QStringLiteral("Chorale"),
                                       libfix::notationData({QStringLiteral("1C5")}), composer);
        media.addExtract(bach, 522, QStringLiteral("Opening"));
        TContentQuestion *q = TContentQuestionList::findQuestion(303);
        // The question's current notation extract is 522, so the chooser should open with that
        // extract row current.
        q->setExtract(euQuestionNotation, 522, 0, QStringLiteral("View 0;"));
        bool listed = false;
        // An empty search string shows every file of the type; listed reports through the
        // reference whether anything could be listed.
        TExtractSelectForm chooser(&world.session, q, euQuestionNotation, QString(), listed, 0, nullptr);
        QVERIFY(listed);
        QCOMPARE(chooser.windowCaption->text(), QStringLiteral("Select Notation"));
        // Images are not listed; the composer's file stands under its composer row with its extract.
        QStringList top;
        for (int i = 0; i < chooser.fileTree->topLevelItemCount(); ++i)
            top << chooser.fileTree->topLevelItem(i)->text(0);
        QVERIFY(!top.contains(QStringLiteral("Red")));
        QVERIFY(top.contains(QStringLiteral("Melody")) && top.contains(QStringLiteral("Duet")));
        // The current row is the extract (type rkExtract, number 522 in UserRole), under its file
        // "Chorale", under a composer row.
        QTreeWidgetItem *current = chooser.fileTree->currentItem();
        QVERIFY(current);
        QCOMPARE(current->type(), int(TExtractSelectForm::rkExtract));
        QCOMPARE(current->data(0, Qt::UserRole).toInt(), 522);
        QVERIFY(current->parent() && current->parent()->parent());
        QCOMPARE(current->parent()->text(0), QStringLiteral("Chorale"));
        QCOMPARE(current->parent()->parent()->type(), int(TExtractSelectForm::rkComposer));
        velnor::test::saveShot(&chooser, QStringLiteral("extract_chooser.png"));
        // A composer row cannot be chosen.
        chooser.fileTree->setCurrentItem(current->parent()->parent());
        {
            velnor::test::MessageBoxScript boxes;
            QVERIFY(!chooser.close());
            QCOMPARE(boxes.texts(), QStringList{"You need to select a file or an extract."});
        }
        // The search narrows the files; closing on a file row chooses its default extract afresh.
        chooser.search->setText(QStringLiteral("Other"));
        // The delayed search slot is called directly, so the filter is applied without waiting.
        chooser.on_search_textEditedDelayed();
        QCOMPARE(chooser.fileTree->topLevelItemCount(), 1);
        QCOMPARE(chooser.fileTree->currentItem()->text(0), QStringLiteral("Other melody"));
        // Closing on a file row (not an extract) takes that file's default extract, 502 here, and
        // resets OPTIONS to empty in place of the earlier "View 0;".
        QVERIFY(chooser.close());
        QCOMPARE(q->questionExtract(euQuestionNotation, 0)->EXTRACT_NUM, 502);
        QCOMPARE(q->questionExtract(euQuestionNotation, 0)->OPTIONS, QString());
        // Nothing matches: an empty tree closes and stores nothing.
        bool any = true;
        // A search that matches nothing sets any to false. Closing is then allowed, and no image
        // extract is stored for the question.
        TExtractSelectForm none(&world.session, q, euPromptImage, QStringLiteral("nothing like this"), any, 0, nullptr);
        QVERIFY(!any);
        QVERIFY(none.close());
        QVERIFY(!q->questionExtract(euPromptImage, 0));
    }

    void widgetWarnsWhenNothingCanBeChosen()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        // The Media object is built without addStandard, and the test expects no MIDI items to
        // exist, so the widget shows "< Not Selected >".
        TContentExtractedWidget widget;
        widget.setExtract(&world.session, TContentQuestionList::findQuestion(304), euPromptMidi, 0);
        QCOMPARE(widget.detailsText(), QStringLiteral("< Not Selected >"));
        QCOMPARE(widget.btnSelect->text(), QStringLiteral("&Select"));
        // With nothing chosen, only Select is shown; the other buttons stay hidden.
        QVERIFY(widget.nonSelectButtonGroup->isHidden());
        velnor::test::MessageBoxScript boxes;
        widget.btnSelect->click();
        QCOMPARE(boxes.texts(), QStringList{"There are no items of the required type to choose from."});
    }

    // The chooser has no OK button: it says so, a double-click chooses the row and closes it, and
    // Return in the list chooses too instead of playing.
    void chooserTakesADoubleClickOrReturn()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        TContentExtractedWidget widget;
        // The image prompt of question 304 starts empty, so btnSelect opens the chooser.
        widget.setExtract(&world.session, q, euPromptImage, 0);
        QString note;
        {
            DialogHand<TExtractSelectForm> hand([&note](TExtractSelectForm *chooser) {
                note = chooser->labelHowToChoose->text();
                // The lambda runs inside the chooser; a missing "Blue" row fails QVERIFY, which
                // returns from the lambda only.
                QTreeWidgetItem *blue = chooser->fileTree->findItems(QStringLiteral("Blue"), Qt::MatchExactly).value(0);
                QVERIFY(blue);
                const QPoint at = chooser->fileTree->visualItemRect(blue).center();
                // A single click first makes Blue current, then the double-click at the same point
                // chooses it and closes the chooser; 512 is Blue's extract number, which the check
                // below relies on.
                QTest::mouseClick(chooser->fileTree->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(chooser->fileTree->viewport(), Qt::LeftButton, {}, at);
            });
            widget.btnSelect->click();
            QVERIFY(hand.done());
        }
        QCOMPARE(q->extractNumber(euPromptImage), 512);
        QCOMPARE(note, QStringLiteral("Double-click a file or an extract, or select it and press Return or close this "
                                      "window, to use it."));

        bool listed = false;
        TExtractSelectForm chooser(&world.session, q, euPromptNotationPlay, QString(), listed, 0, nullptr);
        QVERIFY(listed);
        chooser.show();
        // Waiting until the window is exposed makes sure the key click reaches a visible tree.
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The spy shows that Return in the list chooses the row instead of starting playback.
        QSignalSpy played(chooser.playControls, &TPlayControls::playClicked);
        chooser.fileTree->setCurrentItem(chooser.fileTree->findItems(QStringLiteral("Duet"), Qt::MatchExactly).value(0));
        chooser.fileTree->setFocus();
        QTest::keyClick(chooser.fileTree, Qt::Key_Return);
        // Return closes the chooser, and Duet's extract 503 is stored for the played-notation
        // prompt.
        QVERIFY(!chooser.isVisible());
        QCOMPARE(played.count(), 0);
        QCOMPARE(q->extractNumber(euPromptNotationPlay), 503);
    }

    // Choosing an image emits at once; choosing notation opens its selections right after.
    void widgetChoosesThroughTheChooser()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        TContentExtractedWidget widget;
        QSignalSpy selected(&widget, &TContentExtractedWidget::extractSelected);
        widget.setExtract(&world.session, q, euPromptImage, 0);
        {
            // Blue is chosen by making it current and closing, with no double-click.
            DialogHand<TExtractSelectForm> hand([](TExtractSelectForm *chooser) {
                chooser->fileTree->setCurrentItem(chooser->fileTree->findItems(QStringLiteral("Blue"), Qt::MatchExactly).value(0));
                chooser->close();
            });
            widget.btnSelect->click();
            QVERIFY(hand.done());
        }
        // Choosing an image emits extractSelected once, and the widget switches to Change and
        // Preview.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(q->extractNumber(euPromptImage), 512);
        QCOMPARE(widget.btnSelect->text(), QStringLiteral("&Change"));
        QVERIFY(!widget.btnPreview->isHidden());
        QVERIFY(widget.detailsText().startsWith(QStringLiteral("Blue")));
        // The same extract again changes nothing.
        {
            // Closing at once leaves Blue current, so the same extract is kept and no signal is
            // sent.
            DialogHand<TExtractSelectForm> hand([](TExtractSelectForm *chooser) { chooser->close(); });
            widget.btnSelect->click();
            QVERIFY(hand.done());
        }
        QCOMPARE(selected.count(), 1);

        widget.setExtract(&world.session, q, euPromptNotationPlay, 0);
        // Piano playback is offered only for the played-notation prompt, which is set up here.
        QVERIFY(widget.playPianoInstead->isEnabled());
        {
            DialogHand<TExtractSelectForm> chooserHand([](TExtractSelectForm *chooser) {
                chooser->fileTree->setCurrentItem(chooser->fileTree->findItems(QStringLiteral("Duet"), Qt::MatchExactly).value(0));
                chooser->close();
            });
            widget.btnSelect->click();
            QVERIFY(chooserHand.done());
        }
        // After choosing notation, the signal has not been sent yet; it waits for the selections
        // dialog that follows.
        QCOMPARE(selected.count(), 1);
        QString seenCaption;
        // That dialog opens after the chooser has closed, so QTRY_VERIFY waits for the hand to
        // run; only its close brings the count to 2.
        DialogHand<TQuestionExtractOptions> optionsHand([&seenCaption](TQuestionExtractOptions *d) {
            seenCaption = d->windowCaption->text();
            d->close();
        });
        QTRY_VERIFY(optionsHand.done());
        QTRY_COMPARE(selected.count(), 2);
        QCOMPARE(seenCaption, QStringLiteral("Modify Selections"));
        // The drill's default selection of a played extract plays every part.
        QCOMPARE(q->questionExtract(euPromptNotationPlay, 0)->OPTIONS, QStringLiteral("Play 0,1;"));
        QVERIFY(widget.detailsText().startsWith(QStringLiteral("Duet")));
    }

    void writtenNotationDetails()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentQuestion *q = TContentQuestionList::findQuestion(303);
        TContentExtractedWidget widget;
        widget.setExtract(&world.session, q, euNotationDetails, 0);
        // Written-notation details start as "< Not Set >", and the button reads Settings because
        // nothing is chosen from a list.
        QCOMPARE(widget.detailsText(), QStringLiteral("< Not Set >"));
        QCOMPARE(widget.btnSelect->text(), QStringLiteral("&Settings"));
        QSignalSpy selected(&widget, &TContentExtractedWidget::extractSelected);
        TNotationScore score;
        // Part 0 gets 3 measures and part 1 gets 1. The expected text then counts 3 bars, the
        // longest part, and 2 parts.
        for (int p = 0; p < 2; ++p) {
            TNotationPart *part = score.addPart();
            for (int b = 0; b < (p == 0 ? 3 : 1); ++b)
                part->addMeasure(-1);
        }
        score.alignBarsAndParts();
        // Storing the written XML emits extractSelected once and marks the question's extract row
        // changed.
        widget.storeWrittenNotation(score.toXml());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(widget.detailsText(), QStringLiteral("4/4, 3 bars, 2 parts."));
        const TQuestionExtract *row = q->questionExtract(euNotationDetails, 0);
        QVERIFY(row && row->isChanged());
        // The stored options are the score XML itself, accepted with either an XML declaration or
        // a notation element.
        QVERIFY(row->OPTIONS.startsWith(QStringLiteral("<?xml")) || row->OPTIONS.contains(QStringLiteral("<notation")));
        // The written notation is stored whole, far beyond a short text column.
        TNotationScore big;
        TNotationPart *part = big.addPart();
        // 200 measures make XML of more than 2000 characters, to check the whole text survives a
        // save and reload.
        for (int b = 0; b < 200; ++b)
            part->addMeasure(-1);
        big.alignBarsAndParts();
        widget.storeWrittenNotation(big.toXml());
        const QString written = q->questionExtract(euNotationDetails, 0)->OPTIONS;
        QVERIFY(written.size() > 2000);
        TTaskResult result;
        // The question is saved and committed, then the world is reloaded, so the comparison reads
        // what came back from the database.
        QVERIFY2(velnor::test::saveCommitted(result, world.db.main(), *q), qPrintable(result.fullText()));
        QVERIFY(world.reload());
        QCOMPARE(TContentQuestionList::findQuestion(303)->questionExtract(euNotationDetails, 0)->OPTIONS, written);
        // The widget is pointed at the question found after the reload, and its details are
        // rebuilt from the reloaded XML.
        widget.setExtract(&world.session, TContentQuestionList::findQuestion(303), euNotationDetails, 0);
        QCOMPARE(widget.detailsText(), QStringLiteral("4/4, 200 bars, 1 part."));
    }

    // ---- extract selections

    void playbackSelectionsNeedAPlayedPart()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        // Both parts of extract 503 start as played.
        q->setExtract(euPromptNotationPlay, 503, 0, QStringLiteral("Play 0,1;"));
        TQuestionExtract *row = q->questionExtract(euPromptNotationPlay, 0);
        TQuestionExtractOptions dialog(nullptr);
        dialog.setExtract(&world.session, q, row, TContentFileData::instance().findExtract(503), false);
        dialog.show();
        // An empty lastError means "Play 0,1;" was read without complaint.
        QVERIFY(dialog.lastError().isEmpty());
        QVERIFY(dialog.groupAllParts->isHidden());
        // For a played extract, the all-hidden action is worded as playing no parts.
        QCOMPARE(dialog.actionAllPartsHidden->text(), QStringLiteral("No parts playable"));
        QCOMPARE(dialog.notation->score()->partCount(), 2);
        QVERIFY(dialog.notation->partButtons(1)->isPlayChecked());
        velnor::test::saveShot(&dialog, QStringLiteral("extract_selections_playback.png"));
        // partsMenuTriggered is called directly with the action, just as a menu pick would do;
        // here it leaves no part played.
        dialog.partsMenuTriggered(dialog.actionAllPartsHidden);
        {
            // With no played part, close() shows the box; answering No keeps the dialog open.
            velnor::test::MessageBoxScript boxes({QMessageBox::No});
            QVERIFY(!dialog.close());
            QCOMPARE(boxes.texts(), QStringList{"You must choose at least one part to be played."});
        }
        dialog.partsMenuTriggered(dialog.actionFirstPartVisible);
        velnor::test::MessageBoxScript boxes;
        QVERIFY(dialog.close());
        QCOMPARE(boxes.count(), 0);
        // After the first-part action, only part 0 is played, and closing rewrites OPTIONS as
        // "Play 0;".
        QCOMPARE(row->OPTIONS, QStringLiteral("Play 0;"));
    }

    void displaySelectionsAndSwitches()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        // Only part 1 is shown, and shown as percussion, while part 0 is not shown.
        q->setExtract(euPromptNotationShow, 503, 0, QStringLiteral("View 1;Percussion 1;"));
        TQuestionExtract *row = q->questionExtract(euPromptNotationShow, 0);
        TQuestionExtractOptions dialog(nullptr);
        dialog.setExtract(&world.session, q, row, TContentFileData::instance().findExtract(503), false);
        dialog.show();
        QVERIFY(!dialog.notation->partButtons(0)->isViewChecked());
        QVERIFY(dialog.notation->partButtons(1)->isViewChecked());
        QVERIFY(dialog.notation->partButtons(1)->isPercussionChecked());
        // A display extract shows the visible and rhythm-only texts and hides the playback text.
        QVERIFY(dialog.visibleText->isVisible() && dialog.rhythmOnlyText->isVisible() && dialog.playbackText->isHidden());
        velnor::test::saveShot(&dialog, QStringLiteral("extract_selections_display.png"));
        // A display switch rebuilds through the stored text once, shortly after.
        dialog.displayClef->click();
        dialog.displayTimeSig->click();
        QTRY_VERIFY(row->OPTIONS.contains(QStringLiteral("XCLF;")));
        QVERIFY(row->OPTIONS.contains(QStringLiteral("XTSG;")));
        QVERIFY(!dialog.displayClef->isChecked());
        dialog.partsMenuTriggered(dialog.actionAllPartsVisible);
        // With every part visible, storing writes both parts first, as "View 0,1;".
        dialog.storeSelections();
        QVERIFY2(row->OPTIONS.startsWith(QStringLiteral("View 0,1;")), qPrintable(row->OPTIONS));
        dialog.partsMenuTriggered(dialog.actionAllPartsHidden);
        // Answering Yes to the box about no visible part still lets the dialog close, unlike the
        // No answer in the playback test.
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        QVERIFY(dialog.close());
        QCOMPARE(boxes.texts(), QStringList{"You must have at least one visible part."});
    }

    void notateOptions()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Duration mode 2 and voices 3 are stored first, so the combos are expected to open on
        // Rhythm and "Voice 1 only, stems auto".
        QVERIFY(world.run(QStringLiteral("update C_CONTENT_QUESTION set EDIT_MODE_DURATIONS = 2, EDIT_ALLOWED_VOICES = 3 "
                                         "where QUESTION_NUM = 303")));
        QVERIFY(world.reload());
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(303);
        // The options mark part 0 as shown and editable and add the item "0,1,1;", which must
        // survive storeSelections.
        q->setExtract(euQuestionNotation, 501, 0, QStringLiteral("View 0;Edit 0;0,1,1;"));
        TQuestionExtract *row = q->questionExtract(euQuestionNotation, 0);
        TQuestionExtractOptions dialog(nullptr);
        {
            // setExtract runs inside an empty box script, so no stray box can block the test; the
            // check that matters is an empty lastError.
            velnor::test::MessageBoxScript boxes;
            dialog.setExtract(&world.session, q, row, TContentFileData::instance().findExtract(501), false);
            QVERIFY2(dialog.lastError().isEmpty(), qPrintable(dialog.lastError()));
        }
        dialog.show();
        QVERIFY(dialog.groupEditable->isVisible());
        QCOMPARE(dialog.comboSelections->currentText(), QStringLiteral("Display"));
        QCOMPARE(dialog.comboLocked->currentText(), QStringLiteral("Rhythm"));
        QVERIFY(dialog.comboLocked->isEnabled());
        QCOMPARE(dialog.comboNotate->itemText(1), QStringLiteral("Replace existing note(s)"));
        QCOMPARE(dialog.comboVoices->currentText(), QStringLiteral("Voice 1 only, stems auto"));
        velnor::test::saveShot(&dialog, QStringLiteral("extract_selections_notate.png"));
        dialog.storeSelections();
        // Storing with no changes keeps the question's voice and duration settings as they were
        // loaded.
        QCOMPARE(q->EDIT_ALLOWED_VOICES, 3);
        QCOMPARE(q->EDIT_MODE_DURATIONS, 2);
        QVERIFY2(row->OPTIONS.contains(QStringLiteral("0,1,1;")), qPrintable(row->OPTIONS));
        // Index 0 of the selection combo disables the locked combo and resets it to None; the
        // notate wording changes with it, and storing then writes duration mode 0.
        dialog.comboSelections->setCurrentIndex(0);
        QVERIFY(!dialog.comboLocked->isEnabled());
        QCOMPARE(dialog.comboLocked->currentText(), QStringLiteral("None"));
        QCOMPARE(dialog.comboNotate->itemText(1), QStringLiteral("Add single notes only"));
        dialog.comboVoices->setCurrentValue(2);
        dialog.storeSelections();
        QCOMPARE(q->EDIT_MODE_DURATIONS, 0);
        QCOMPARE(q->EDIT_ALLOWED_VOICES, 2);
        // helpPageFor maps a pair of numbers to a help page; the pair (24, 8) has none and gives
        // an empty string.
        QCOMPARE(TQuestionExtractOptions::helpPageFor(24, 3), QStringLiteral("/admin/notation_selections_question_notate.html"));
        QCOMPARE(TQuestionExtractOptions::helpPageFor(24, 8), QString());
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        dialog.close();
    }

    void lockedQuestionOnlyViews()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(302);
        // Question 302 is the locked one, so the dialog opens only for viewing.
        q->setExtract(euPromptNotationShow, 501, 0, QStringLiteral("View 0;"));
        TQuestionExtract *row = q->questionExtract(euPromptNotationShow, 0);
        TQuestionExtractOptions dialog(nullptr);
        dialog.setExtract(&world.session, q, row, TContentFileData::instance().findExtract(501), false);
        QCOMPARE(dialog.windowCaption->text(), QStringLiteral("View Selections"));
        QVERIFY(!dialog.groupParts->isEnabled());
        QVERIFY(dialog.instructions->isHidden());
        QVERIFY(!dialog.actionAllPartsVisible->isEnabled());
        // Unchecking the clef on a locked question is not stored: OPTIONS stays exactly "View 0;"
        // with no display item added.
        dialog.displayClef->setChecked(false);
        dialog.storeSelections();
        QCOMPARE(row->OPTIONS, QStringLiteral("View 0;"));
    }

    void unknownSelectionItemIsReported()
    {
        libq_test::LibraryWorld world(dialogQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        libq_test::Media media;
        media.addStandard();
        TContentQuestion *q = TContentQuestionList::findQuestion(304);
        // "Bogus" is an item the option parser does not know, placed after a valid one.
        q->setExtract(euPromptNotationShow, 501, 0, QStringLiteral("View 0;Bogus;"));
        TQuestionExtract *row = q->questionExtract(euPromptNotationShow, 0);
        TQuestionExtractOptions dialog(nullptr);
        {
            velnor::test::MessageBoxScript boxes;
            dialog.setExtract(&world.session, q, row, TContentFileData::instance().findExtract(501), false);
            // Exactly one box reports the bad item while the extract is loaded, and the same text
            // stays in lastError.
            QCOMPARE(boxes.count(), 1);
        }
        QCOMPARE(dialog.lastError(), QStringLiteral("Unrecognised notation option item 'Bogus'"));
        dialog.storeSelections();
        // Storing writes options rebuilt from the dialog, so the unknown item is dropped from
        // OPTIONS.
        QVERIFY(!row->OPTIONS.contains(QStringLiteral("Bogus")));
    }
};

VELNOR_TEST_CLASS(QuestionDialogsTest);
#include "tst_questiondialogs.moc"
