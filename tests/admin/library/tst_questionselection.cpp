// The question selection dialog: search results never hold chosen questions, include/exclude/move keep
// the chosen numbers in order, the buttons follow the selection, view-only mode, and the close rule.
#include "admin/library/contentquestionswidget.h"
#include "admin/library/selectcontentquestionsform.h"
#include "libraryworld.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlineedit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Clears the old selection first so the given rows are the only ones selected. The first row is
// made current with NoUpdate, which moves the current item without changing the selection just
// made. This matters because the form's buttons look at both the selection and the current row. An
// empty list leaves nothing selected and the current item where it was.
void selectRows(TContentQuestionsWidget *list, const QList<int> &rows)
{
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
    if (!rows.isEmpty())
        list->setCurrentItem(list->topLevelItem(rows.first()), 0, QItemSelectionModel::NoUpdate);
}

// Collects the form's chosen numbers through its out-parameter accessor into a fresh list, so a
// test can compare them in one expression.
QList<int> chosen(const TSelectContentQuestionsForm &form)
{
    QList<int> numbers;
    form.selectedQuestions(numbers);
    return numbers;
}
} // namespace

// Each test builds its own LibraryWorld and form, so no state carries over from one test to the
// next.
class QuestionSelectionTest : public QObject
{
    Q_OBJECT
private slots:
    // Results come in catalogue order (by name): 101, 102, 104, 103.
    void resultsExcludeChosenAndOtherEditions_data()
    {
        // The chosen numbers passed to fill, and the search text typed before filling.
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<QString>("search");
        // The matching rows expected, then the chosen rows that have a row in the list, then how
        // many chosen numbers have no row.
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("notShown");
        QTest::newRow("nothing chosen, empty search") << QList<int>{} << "" << QList<int>{101, 102, 104, 103}
                                                      << QList<int>{} << 0;
        // The chosen 103 and 101 drop out of the catalogue order, which leaves 102 and 104 as
        // results. The chosen list keeps the given order, 103 then 101.
        QTest::newRow("chosen never listed") << QList<int>{103, 101} << "" << QList<int>{102, 104}
                                             << QList<int>{103, 101} << 0;
        // Of 105, 102 and 999, only 102 gets a row. The other two stay chosen, which makes
        // notShown 2; the test checks only that it is above zero.
        QTest::newRow("other edition and unknown stay chosen, unlisted")
            << QList<int>{105, 102, 999} << "" << QList<int>{101, 104, 103} << QList<int>{102} << 2;
        // Both words must match, and only 102 does.
        QTest::newRow("every word must match") << QList<int>{} << "beta chord" << QList<int>{102} << QList<int>{} << 0;
    }
    void resultsExcludeChosenAndOtherEditions()
    {
        QFETCH(QList<int>, start);
        QFETCH(QString, search);
        QFETCH(QList<int>, results);
        QFETCH(QList<int>, rows);
        QFETCH(int, notShown);
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSelectContentQuestionsForm form(&world.session, nullptr);
        // The search text is set before fill, so the very first listing is already filtered.
        form.search->setText(search);
        // false is selecting mode; the view-only test below passes true. Every call in these files
        // passes the same trailing 2.
        form.fill(start, false, 2);
        QCOMPARE(libq_test::rowValues(form.matching), results);
        QCOMPARE(libq_test::rowValues(form.selected), rows);
        // Chosen numbers come back as given, including those with no row.
        QCOMPARE(chosen(form), start);
        // isVisibleTo is used because the form is never shown here, so isVisible would always be
        // false.
        QCOMPARE(form.labelNotShown->isVisibleTo(&form), notShown > 0);
        QCOMPARE(form.windowCaption->text(), QStringLiteral("Select Library Questions"));
    }

    void includeExcludeAndMoveKeepTheOrder()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSelectContentQuestionsForm form(&world.session, nullptr);
        form.fill({105}, false, 2);
        // The catalogue lists by name: 101, 102, 104, 103.
        selectRows(form.matching, {1, 2});
        form.on_btnInclude_clicked();
        // Included numbers are appended after the existing 105, in the order their rows appear.
        QCOMPARE(chosen(form), (QList<int>{105, 102, 104}));
        QCOMPARE(libq_test::rowValues(form.matching), (QList<int>{101, 103}));
        QCOMPARE(libq_test::rowValues(form.selected), (QList<int>{102, 104}));
        // The first included question becomes the current row of the chosen list.
        QCOMPARE(form.selected->currentValue(), 102);

        // One row selected: Up only below the first row, Down only above the last.
        selectRows(form.selected, {0});
        QVERIFY(!form.btnUp->isEnabled());
        QVERIFY(form.btnDown->isEnabled());
        form.on_btnDown_clicked();
        QCOMPARE(libq_test::rowValues(form.selected), (QList<int>{104, 102}));
        // Moving swaps only the listed numbers, so the unlisted 105 stays first.
        QCOMPARE(chosen(form), (QList<int>{105, 104, 102}));
        QVERIFY(form.btnUp->isEnabled());
        QVERIFY(!form.btnDown->isEnabled());
        // With two rows selected, both move buttons turn off while Exclude stays on.
        selectRows(form.selected, {0, 1});
        QVERIFY(!form.btnUp->isEnabled());
        QVERIFY(!form.btnDown->isEnabled());
        QVERIFY(form.btnExclude->isEnabled());

        // Excluded questions come back among the results; the hidden number stays chosen.
        selectRows(form.selected, {1});
        form.on_btnExclude_clicked();
        QCOMPARE(chosen(form), (QList<int>{105, 104}));
        // 102 returns to the results at its catalogue place, between 101 and 103.
        QCOMPARE(libq_test::rowValues(form.matching), (QList<int>{101, 102, 103}));
        selectRows(form.selected, {0});
        // This clears every chosen number, including the unlisted 105, whatever is selected.
        form.on_btnAllExclude_clicked();
        QVERIFY(chosen(form).isEmpty());
        QCOMPARE(libq_test::rowValues(form.matching), (QList<int>{101, 102, 104, 103}));
    }

    void viewOnlyShowsTheChosenListAlone()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSelectContentQuestionsForm form(&world.session, nullptr);
        // true opens the form in view-only mode.
        form.fill({102, 101}, true, 2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowCaption->text(), QStringLiteral("View Selected Questions"));
        // isVisible can be used here because the form has been shown.
        QVERIFY(!form.searchGroup->isVisible());
        QVERIFY(!form.matchingGroup->isVisible());
        QVERIFY(!form.includeExcludeGroup->isVisible());
        QVERIFY(form.btnRunDrillSelected->isVisible());
        // In view mode the button sits directly on the form, since its usual caption row is
        // hidden.
        QCOMPARE(form.btnRunDrillSelected->parentWidget(), static_cast<QWidget *>(&form));
        selectRows(form.selected, {0});
        // None of these three handlers changes the chosen numbers in view-only mode.
        form.on_btnExclude_clicked();
        form.on_btnAllExclude_clicked();
        form.on_btnUp_clicked();
        QCOMPARE(chosen(form), (QList<int>{102, 101}));
        velnor::test::saveShot(&form, QStringLiteral("question_selection_view.png"));

        // Run Drill asks the main window for the current chosen question as a single drill.
        QSignalSpy spy(&form, &TAdminForm::showAdmin);
        // Row 1 is 101, so the signal's third argument carries 101; the first argument is checked
        // against 48.
        selectRows(form.selected, {1});
        form.on_btnRunDrillSelected_clicked();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 48);
        QCOMPARE(spy.at(0).at(2).toInt(), 101);
        // Closing succeeds because at least one question is chosen.
        QVERIFY(form.close());

        // Back to selecting: the button returns to the chosen list's caption row.
        form.fill({102}, false, 2);
        QCOMPARE(form.btnRunDrillSelected->parentWidget(), form.selectedCaptionGroup);
    }

    void closingNeedsAChoiceUnlessNothingToChoose_data()
    {
        QTest::addColumn<bool>("emptyLibrary");
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<bool>("closes");
        // Closing with nothing chosen is refused, unless the library has no questions to choose
        // from.
        QTest::newRow("nothing chosen") << false << QList<int>{} << false;
        QTest::newRow("one chosen") << false << QList<int>{103} << true;
        QTest::newRow("empty library") << true << QList<int>{} << true;
    }
    void closingNeedsAChoiceUnlessNothingToChoose()
    {
        QFETCH(bool, emptyLibrary);
        QFETCH(QList<int>, start);
        QFETCH(bool, closes);
        // An empty question list gives a library with nothing to choose.
        libq_test::LibraryWorld world(emptyLibrary ? QList<libq_test::Question>{} : libq_test::standardQuestions());
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSelectContentQuestionsForm form(&world.session, nullptr);
        form.fill(start, false, 2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // boxes gathers the message box texts compared below.
        velnor::test::MessageBoxScript boxes;
        QSignalSpy finished(&form, &TVelnorShowForm::finished);
        // A refused close returns false, emits no finished, and shows one warning.
        QCOMPARE(form.close(), closes);
        QCOMPARE(finished.count(), closes ? 1 : 0);
        QCOMPARE(boxes.texts(), closes ? QStringList()
                                       : QStringList{QStringLiteral("You must select at least one question for this entry.")});
    }

    void screenshot()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSelectContentQuestionsForm form(&world.session, nullptr);
        form.fill({103, 101}, false, 2);
        form.resize(900, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Selecting a row in each list shows both lists' selection state in the screenshot.
        selectRows(form.matching, {0});
        selectRows(form.selected, {0});
        velnor::test::saveShot(&form, QStringLiteral("question_selection.png"));
    }
};

VELNOR_TEST_CLASS(QuestionSelectionTest);
#include "tst_questionselection.moc"
