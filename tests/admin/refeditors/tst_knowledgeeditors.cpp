// The term and concept editors on the real database: a school row made, edited and deleted through
// the editors' own controls; the rating rules; supplied rows; a refused write that loses nothing.
#include "admin/refeditors/knowledgeeditors.h"
#include "refeditorworld.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using refedit_test::EditorWorld;
using refedit_test::selectNumber;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;

namespace {
// Eight answers because fillAnswers writes eight answer fields; the last two are the obviously
// wrong choices.
const QStringList eightAnswers = {QStringLiteral("very fast"), QStringLiteral("fast"),     QStringLiteral("slow"),
                                  QStringLiteral("loud"),      QStringLiteral("soft"),     QStringLiteral("sweetly"),
                                  QStringLiteral("a fish"),    QStringLiteral("a bicycle")};
// Meets every rule that ratingRules checks: exactly one answer at rating 1, and each level from 1
// to 4 used at least once.
const QList<int> goodRatings = {1, 2, 2, 3, 3, 4, 4, 4};

// Ratings run 1 to 4 and become combo indexes 0 to 3. A missing answer becomes an empty string,
// and a missing or 0 rating becomes index -1, which leaves the box with no choice; the rule rows
// rely on both.
void fillAnswers(TAnswersEditor &editor, const QString &question, const QStringList &answers, const QList<int> &ratings)
{
    editor.questionField()->setText(question);
    for (int i = 0; i < 8; ++i) {
        editor.answerField(i)->setText(answers.value(i));
        editor.ratingBox(i)->setCurrentIndex(ratings.value(i) - 1);
    }
}
} // namespace

class KnowledgeEditorsTest : public QObject
{
    Q_OBJECT
private slots:
    // open returns null when the form made for an id is not the requested class, so two non-null
    // editors show that 54 and 52 build these two editors.
    void registeredUnderTheirIds()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto terms = world.open<TfrmEditorTerms>(54);
        auto concepts = world.open<TfrmEditorConcepts>(52);
        QVERIFY(terms);
        QVERIFY(concepts);
        // The list holds every table row, supplied and school alike, as read by reload.
        QCOMPARE(terms->list()->count(), world.count(QStringLiteral("select count(*) from C_TERM")));
        QCOMPARE(concepts->list()->count(), world.count(QStringLiteral("select count(*) from C_CONCEPT")));
        QCOMPARE(terms->captionLabel()->text(), QStringLiteral("Terms Editor"));
        QCOMPARE(concepts->captionLabel()->text(), QStringLiteral("Concept Editor"));
    }

    // New, edit, delete of a school term, each closed (saved) and read back.
    void termRoundTrip()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The single Yes is not used by the insert or the save; it answers the delete confirmation
        // near the end of the test.
        MessageBoxScript boxes({QMessageBox::Yes});
        int number = 0;
        {
            auto editor = world.open<TfrmEditorTerms>(54);
            velnor::test::clickButton(editor->insertButton());
            number = editor->currentNumber();
            // School rows get numbers from 1000000 up, which keeps them apart from the supplied
            // rows.
            QVERIFY(number >= 1000000);
            QCOMPARE(editor->questionField()->text(), QStringLiteral(" < NEW Term > "));
            // A new term starts with language button 9 and category button 0 checked; the test
            // then changes both to show that the choices are saved.
            QVERIFY(editor->languageButton(9)->isChecked());
            QVERIFY(editor->categoryButton(0)->isChecked());
            fillAnswers(*editor, QStringLiteral("  Prestissimo "), eightAnswers, goodRatings);
            editor->languageButton(16)->setChecked(true);
            editor->categoryButton(2)->setChecked(true);
            // Closing stores the current record, and boxes.count() staying 0 shows the save passed
            // validation without any prompt.
            QVERIFY(editor->close());
        }
        QCOMPARE(boxes.count(), 0);
        // The leading and trailing blanks typed into the question are trimmed on save.
        QCOMPARE(world.value(QStringLiteral("select QUESTION from C_TERM where TERM_NUM = %1").arg(number)).toString(),
                 QStringLiteral("Prestissimo"));
        QCOMPARE(world.value(QStringLiteral("select QUESTION_LANGUAGE from C_TERM where TERM_NUM = %1").arg(number)).toInt(), 16);
        QCOMPARE(world.value(QStringLiteral("select CATEGORY from C_TERM where TERM_NUM = %1").arg(number)).toInt(), 2);
        // RATING_3 holds the third combo index plus one: goodRatings[2] is 2, so index 1 is stored
        // as 2.
        QCOMPARE(world.value(QStringLiteral("select RATING_3 from C_TERM where TERM_NUM = %1").arg(number)).toInt(), 2);

        // Reads the catalogues again, so the next editor shows what the database holds rather than
        // what is left in memory.
        QVERIFY(world.reload());
        {
            auto editor = world.open<TfrmEditorTerms>(54);
            QVERIFY(selectNumber(*editor, number));
            QCOMPARE(editor->answerField(6)->text(), QStringLiteral("a fish"));
            QVERIFY(editor->categoryButton(2)->isChecked());
            editor->answerField(6)->setText(QStringLiteral("a herring"));
            QVERIFY(editor->close());
        }
        QCOMPARE(world.value(QStringLiteral("select ANSWER_7 from C_TERM where TERM_NUM = %1").arg(number)).toString(),
                 QStringLiteral("a herring"));
        {
            auto editor = world.open<TfrmEditorTerms>(54);
            QVERIFY(selectNumber(*editor, number));
            // The queued Yes confirms this delete; the row then leaves the list at once, before
            // the close.
            velnor::test::clickButton(editor->deleteButton());
            QVERIFY(!selectNumber(*editor, number));
            QVERIFY(editor->close());
        }
        // The confirmation names the term by its trimmed question.
        QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete the 'Prestissimo' term?"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_TERM where TERM_NUM = %1").arg(number)), 0);
        // The delete also removes the term from the process-wide list, not only from the table.
        QVERIFY(!TTermList::instance()->findTerm(number));
    }

    // The rating rules, in the order they are tested; a refused row stays current with the edits.
    void ratingRules_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("ratings");
        QTest::addColumn<QString>("message");
        const QString q = QStringLiteral("Lento");
        // Each refused row breaks exactly one rule and keeps the others, so each message shows
        // which check rejected it.
        QTest::newRow("accepted") << eightAnswers << goodRatings << QString();
        // Seven real answers plus one made of blanks: blanks alone count as an empty answer.
        QTest::newRow("blank answer") << (QStringList(eightAnswers.mid(0, 7)) << QStringLiteral("   ")) << goodRatings
                                      << QStringLiteral("You must fill in all the answer fields for the following term: \n\n%1").arg(q);
        // A last rating of 0 becomes combo index -1, so that answer has no rating.
        QTest::newRow("no rating") << eightAnswers << QList<int>{1, 2, 2, 3, 3, 4, 4, 0}
                                   << QStringLiteral("You must fill in all the rating fields for the following term: \n\n%1").arg(q);
        // Two answers at rating 1, while levels 2, 3 and 4 are still all used.
        QTest::newRow("two correct") << eightAnswers << QList<int>{1, 1, 2, 3, 4, 4, 4, 4}
                                     << QStringLiteral("You must have one, and only one, answer at rating 1 for the following term: \n\n%1").arg(q);
        // One answer at 1 and seven at 2, so levels 3 and 4 have no answer.
        QTest::newRow("level unused") << eightAnswers << QList<int>{1, 2, 2, 2, 2, 2, 2, 2}
                                      << QStringLiteral("You must ensure that there is at least one answer for each rating level for the following term: \n\n%1").arg(q);
        // The question is replaced in the test body by the first catalogue term's question in
        // capitals, so this row shows the duplicate check ignores case.
        QTest::newRow("same question as a supplied one")
            << eightAnswers << goodRatings << QStringLiteral("You cannot have two terms with the same Question text");
    }
    void ratingRules()
    {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, ratings);
        QFETCH(QString, message);
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = world.open<TfrmEditorTerms>(54);
        // insertRecord returns false when the current record cannot be left, so true here means
        // the empty new term became current.
        QVERIFY(editor->insertRecord());
        const int number = editor->currentNumber();
        QString question = QStringLiteral("Lento");
        if (QTest::currentDataTag() == QLatin1String("same question as a supplied one"))
            question = TTermList::instance()->at(0)->QUESTION.toUpper();
        fillAnswers(*editor, question, answers, ratings);
        MessageBoxScript boxes;
        // Leaving the new row makes the editor validate and store it before moving; row 0 is the
        // first catalogue term.
        editor->list()->setCurrentRow(0);
        // QTRY because the store may happen after this call. Accepted, the first term becomes
        // current; refused, the new term stays current.
        QTRY_COMPARE(editor->currentNumber(), message.isEmpty() ? TTermList::instance()->at(0)->TERM_NUM : number);
        QCOMPARE(boxes.texts().value(0), message);
        if (!message.isEmpty()) {
            // A refused row keeps every edit, shown here by the eighth answer, which the rows set
            // to "a bicycle" or a blank.
            QCOMPARE(editor->answerField(7)->text(), answers.value(7));
            // Closing is refused as well.
            QVERIFY(!editor->close());
            // A refused close leaves the window open as well as returning false.
            QVERIFY(editor->isVisible());
        }
    }

    // A supplied term: question and answers fixed, ratings and category saved; it cannot be deleted.
    void suppliedTerm()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const TTerm *term = nullptr;
        // The loop keeps overwriting, so the last non-editable term in list order is the one used;
        // the database must hold at least one.
        for (const TTerm *t : *TTermList::instance())
            if (!t->EDITABLE)
                term = t;
        QVERIFY(term);
        const int number = term->TERM_NUM;
        // Read from the table before any edit, to show afterwards that saving did not touch the
        // answers.
        const QString answer1 = world.value(QStringLiteral("select ANSWER_1 from C_TERM where TERM_NUM = %1").arg(number)).toString();
        auto editor = world.open<TfrmEditorTerms>(54);
        QVERIFY(selectNumber(*editor, number));
        // The question is disabled while the answers are only read-only; the ratings stay
        // editable.
        QVERIFY(!editor->questionField()->isEnabled());
        QVERIFY(editor->answerField(0)->isReadOnly());
        QVERIFY(editor->ratingBox(0)->isEnabled());
        // Swap the first two ratings.
        const int r0 = editor->ratingBox(0)->currentIndex();
        const int r1 = editor->ratingBox(1)->currentIndex();
        editor->ratingBox(0)->setCurrentIndex(r1);
        editor->ratingBox(1)->setCurrentIndex(r0);
        // Swapping two ratings keeps the same set of levels, so the rating rules still pass and
        // the save goes through.
        editor->categoryButton(3)->setChecked(true);
        MessageBoxScript boxes;
        // The refusal leaves the term in the list, as the next check shows.
        velnor::test::clickButton(editor->deleteButton());
        QCOMPARE(boxes.texts().value(0), QStringLiteral("You may not delete the '%1' term.").arg(term->QUESTION));
        QVERIFY(selectNumber(*editor, number));
        QVERIFY(editor->close());
        // The combo index r1 now sits in the first box and is stored plus one, so RATING_1 equals
        // r1 + 1.
        QCOMPARE(world.value(QStringLiteral("select RATING_1 from C_TERM where TERM_NUM = %1").arg(number)).toInt(), r1 + 1);
        QCOMPARE(world.value(QStringLiteral("select CATEGORY from C_TERM where TERM_NUM = %1").arg(number)).toInt(), 3);
        // The answer stored before the edit is unchanged after the save.
        QCOMPARE(world.value(QStringLiteral("select ANSWER_1 from C_TERM where TERM_NUM = %1").arg(number)).toString(), answer1);
    }

    // A refused write: the failure is shown, the editor stays open with the edit, and a retry saves it;
    // or the user discards the changes and the catalogue is read again.
    void refusedWrite_data()
    {
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep editing, retry") << false;
        QTest::newRow("discard changes") << true;
    }
    void refusedWrite()
    {
        QFETCH(bool, discard);
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = world.open<TfrmEditorTerms>(54);
        QVERIFY(editor->insertRecord());
        const int number = editor->currentNumber();
        fillAnswers(*editor, QStringLiteral("Zz school tempo word"), eightAnswers, goodRatings);
        // Faults are set on the same main connection the editor writes through.
        DatabaseFaults faults(world.db.main());
        // From here every write to C_TERM is refused until the fault is lifted.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_TERM"), true));
        {
            // Ok dismisses the failure box; the second answer replies to the question that
            // follows: Yes drops the changes and lets the close go on, No keeps the editor open.
            MessageBoxScript boxes({QMessageBox::Ok, discard ? QMessageBox::Yes : QMessageBox::No});
            const bool closed = editor->close();
            // close returns true only when the changes were discarded.
            QCOMPARE(closed, discard);
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't save term details."));
            // The failure box carries the database's refusal text in its details.
            QVERIFY(boxes.seen().value(0).details.contains(DatabaseFaults::refusalText()));
        }
        // The fault is lifted before the checks, so the retry below can write.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_TERM"), false));
        if (discard) {
            // Discarding drops the unsaved new term and reads the catalogue again, so the list
            // size matches the table again.
            QVERIFY(!TTermList::instance()->findTerm(number));
            QCOMPARE(TTermList::instance()->count(), world.count(QStringLiteral("select count(*) from C_TERM")));
            return;
        }
        // The kept term is still flagged as new, so the retry inserts it rather than updating a
        // row that does not exist.
        QVERIFY(TTermList::instance()->findTerm(number)->newRecord);
        QCOMPARE(editor->currentNumber(), number);
        // A retry that succeeds shows no box at all.
        MessageBoxScript none;
        QVERIFY(editor->close());
        QCOMPARE(none.count(), 0);
        QCOMPARE(world.value(QStringLiteral("select QUESTION from C_TERM where TERM_NUM = %1").arg(number)).toString(),
                 QStringLiteral("Zz school tempo word"));
    }

    // Concepts: duration markup shows expanded and is kept unless the text is edited; a supplied
    // concept's answers are fixed while its ratings are saved.
    void conceptMarkupKept()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // An editable concept whose question and fourth answer hold duration markup, rated 1, 2,
        // 2, 3, 3, 3, 4, 4 so it passes the rating rules; reload puts it into the list.
        VERIFY_RUN(world.db.main(),
                                   QStringLiteral("insert into C_CONCEPT (CONCEPT_NUM, QUESTION, QUESTION_LANGUAGE, EDITABLE, "
                                                  "ANSWER_1, ANSWER_2, ANSWER_3, ANSWER_4, ANSWER_5, ANSWER_6, ANSWER_7, ANSWER_8, "
                                                  "RATING_1, RATING_2, RATING_3, RATING_4, RATING_5, RATING_6, RATING_7, RATING_8) "
                                                  "values (2000001, 'How long is a [[duration=8]]?', 9, 1, 'half a beat', "
                                                  "'one beat', 'two beats', 'a [[duration=4]]', 'three', 'four', 'none', 'a year', "
                                                  "1, 2, 2, 3, 3, 3, 4, 4)"));
        QVERIFY(world.reload());
        {
            auto editor = world.open<TfrmEditorConcepts>(52);
            QVERIFY(selectNumber(*editor, 2000001));
            // Both texts are shown with the markup expanded, so no brackets appear in the fields.
            QVERIFY(!editor->questionField()->text().contains(QLatin1String("[[")));
            QVERIFY(!editor->answerField(3)->text().contains(QLatin1String("[[")));
            editor->answerField(6)->setText(QStringLiteral("no time"));
            // Moves to row 1 if the concept is at row 0, otherwise to row 0, so the current row
            // always changes and the edit is stored.
            editor->list()->setCurrentRow(editor->list()->currentRow() == 0 ? 1 : 0);
            QVERIFY(editor->close());
        }
        // The question and answer 4 were not edited, so their stored text still holds the markup;
        // the edited answer 7 is stored as typed.
        QCOMPARE(world.value(QStringLiteral("select QUESTION from C_CONCEPT where CONCEPT_NUM = 2000001")).toString(),
                 QStringLiteral("How long is a [[duration=8]]?"));
        QCOMPARE(world.value(QStringLiteral("select ANSWER_4 from C_CONCEPT where CONCEPT_NUM = 2000001")).toString(),
                 QStringLiteral("a [[duration=4]]"));
        QCOMPARE(world.value(QStringLiteral("select ANSWER_7 from C_CONCEPT where CONCEPT_NUM = 2000001")).toString(),
                 QStringLiteral("no time"));
    }

    void conceptSuppliedAndDeleted()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const TConcept *supplied = nullptr;
        // The last non-editable concept in list order is used.
        for (const TConcept *c : *TConceptList::instance())
            if (!c->EDITABLE)
                supplied = c;
        QVERIFY(supplied);
        const int number = supplied->CONCEPT_NUM;
        const int before = world.value(QStringLiteral("select RATING_8 from C_CONCEPT where CONCEPT_NUM = %1").arg(number)).toInt();
        auto editor = world.open<TfrmEditorConcepts>(52);
        QVERIFY(selectNumber(*editor, number));
        // The answers of a supplied concept are read-only; only the ratings are changed below.
        QVERIFY(editor->answerField(7)->isReadOnly());
        // Rate the last two answers the other way round, the rules still met.
        const int r6 = editor->ratingBox(6)->currentIndex();
        editor->ratingBox(6)->setCurrentIndex(editor->ratingBox(7)->currentIndex());
        editor->ratingBox(7)->setCurrentIndex(r6);
        // A new concept left unfinished cannot be left; deleting it instead is fine.
        QVERIFY(editor->insertRecord());
        // This Yes is not needed for the refused insert, which shows only a message; it answers
        // the delete confirmation.
        MessageBoxScript boxes({QMessageBox::Yes});
        // The blank new concept cannot be left, and blank answers are the first rule reported.
        QVERIFY(!editor->insertRecord());
        QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("You must fill in all the answer fields")));
        // Deleting the unfinished new concept lets the close go on and save the supplied concept's
        // swapped ratings.
        velnor::test::clickButton(editor->deleteButton());
        QVERIFY(editor->close());
        // The old index of box 6 is now in box 7 and is stored plus one as RATING_8.
        QCOMPARE(world.value(QStringLiteral("select RATING_8 from C_CONCEPT where CONCEPT_NUM = %1").arg(number)).toInt(), r6 + 1);
        Q_UNUSED(before);
        // The deleted new concept left no row in the table and no entry in the list, so the counts
        // agree.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONCEPT")), TConceptList::instance()->count());
    }
};

VELNOR_TEST_CLASS(KnowledgeEditorsTest);
#include "tst_knowledgeeditors.moc"
