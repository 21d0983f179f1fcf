// The chord contexts editor keeps exactly one default while any context is included.
#include "instruments/chordpads/chordcontextseditor.h"
#include "padfixture.h"

#include "records/catalogue/chord.h"
#include "support/testmain.h"
#include "uiwidgets/itemvaluerole.h"

#include <QScopedPointer>
#include <QTest>

using velnor::test::PadContent;

namespace {

// The row of a context number.
QTreeWidgetItem *rowOf(const TChordContextsEditor &editor, int contextNumber)
{
    // Searches the rows linearly by the context number stored under TItemValueRole in column 0,
    // and returns null when no row has it.
    for (int i = 0; i < editor.topLevelItemCount(); ++i)
        if (editor.topLevelItem(i)->data(0, TItemValueRole).toInt() == contextNumber)
            return editor.topLevelItem(i);
    return nullptr;
}

// Clicks as the tree reports them: the clicked box has already toggled. The major contexts 1 to 7 are
// the plain degrees, numbered from row 0 here.
void click(TChordContextsEditor &editor, int row, int column)
{
    // Row 0 is context 1, so row r is context r + 1.
    QTreeWidgetItem *item = rowOf(editor, row + 1);
    const bool checked = item->checkState(column) == Qt::Checked;
    item->setCheckState(column, checked ? Qt::Unchecked : Qt::Checked);
    editor.myItemClicked(item, column);
}

// Per plain degree 1 to 7: "-" excluded, "c" included, "d" included default, plus "n" when non-standard.
QString state(const TChordContextsEditor &editor)
{
    // Column 0 is the include box, column 1 the default box and column 2 the non-standard box. The
    // non-standard mark is added only on included rows; fillChord's chord, for example, reads "c -
    // - cn d - -".
    QStringList rows;
    for (int number = 1; number <= 7; ++number) {
        const QTreeWidgetItem *item = rowOf(editor, number);
        if (item->checkState(0) != Qt::Checked) {
            rows << QStringLiteral("-");
            continue;
        }
        QString s = item->checkState(1) == Qt::Checked ? QStringLiteral("d") : QStringLiteral("c");
        if (item->checkState(2) == Qt::Checked)
            s += QLatin1Char('n');
        rows << s;
    }
    return rows.join(QLatin1Char(' '));
}

// A default box on an excluded row is not counted. The edits test requires this to be 1 while any
// row is included and 0 otherwise.
int defaults(const TChordContextsEditor &editor)
{
    int count = 0;
    for (int i = 0; i < editor.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = editor.topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && item->checkState(1) == Qt::Checked)
            ++count;
    }
    return count;
}

bool anyIncluded(const TChordContextsEditor &editor)
{
    for (int i = 0; i < editor.topLevelItemCount(); ++i)
        if (editor.topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

} // namespace

class TestChordContextsEditor : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<PadContent> m_content;

    // A chord of the major contexts 1, 4 and 5 (rows 0, 3, 4), 5 the default and 4 non-standard.
    void fillChord(TChord &chord)
    {
        const TChordContextList &contexts = TChordList::instance()->contexts;
        // The bool of each link is what the non-standard column shows, so context 4 appears as
        // "cn" on row 3.
        chord.contextLinks = {{contexts.findContext(1), false}, {contexts.findContext(4), true},
                              {contexts.findContext(5), false}};
        chord.DEFAULT_CONTEXT_MAJOR = 5;
    }

private slots:
    void initTestCase()
    {
        m_content.reset(new PadContent);
        QVERIFY2(m_content->error.isEmpty(), qPrintable(m_content->error));
    }
    void cleanupTestCase() { m_content.reset(); }

    void rowsOfTheTonality()
    {
        TChordContextsEditor editor;
        // Tonality 2 lists one row for each context whose TONALITY is 2.
        editor.setTonality(2);
        int expected = 0;
        for (const TChordContext *c : TChordList::instance()->contexts)
            if (c->TONALITY == 2)
                ++expected;
        QCOMPARE(editor.topLevelItemCount(), expected);
        QCOMPARE(editor.headerItem()->text(2), QStringLiteral("Non Standard"));
        const QTreeWidgetItem *first = editor.topLevelItem(0);
        // With no chord loaded, the first row shows context 11 as an excluded row would: its first
        // column spans the row and it cannot be selected.
        QCOMPARE(first->data(0, TItemValueRole).toInt(), 11);
        QCOMPARE(first->text(0), TChordList::instance()->contexts.findContext(11)->degreeText());
        QVERIFY(first->isFirstColumnSpanned());
        QVERIFY(!(first->flags() & Qt::ItemIsSelectable));
    }

    void loadShowsTheChord()
    {
        TChordContextsEditor editor;
        editor.setTonality(1);
        TChord chord;
        fillChord(chord);
        editor.loadChord(chord);
        QCOMPARE(state(editor), QStringLiteral("c - - cn d - -"));
        // An included row has separate boxes, while an excluded row spans its first column.
        QVERIFY(!rowOf(editor, 1)->isFirstColumnSpanned());
        QVERIFY(rowOf(editor, 2)->isFirstColumnSpanned());
    }

    void edits_data()
    {
        // Each click is coded as row times 10 plus column, so 41 is row 4, column 1 (the default
        // box), decoded by c / 10 and c % 10.
        QTest::addColumn<QList<int>>("clicks"); // row * 10 + column
        QTest::addColumn<QString>("after");
        // Unchecking the default on row 4 moves it to row 0, the first included row, and the same
        // happens when row 4 is excluded.
        QTest::newRow("uncheck the default") << QList<int>{41} << "d - - cn c - -";
        QTest::newRow("default elsewhere") << QList<int>{1} << "d - - cn c - -";
        QTest::newRow("include a row") << QList<int>{10} << "c c - cn d - -";
        QTest::newRow("exclude the default") << QList<int>{40} << "d - - cn - - -";
        QTest::newRow("exclude all") << QList<int>{40, 0, 30} << "- - - - - - -";
        QTest::newRow("include only row") << QList<int>{40, 0, 30, 20} << "- - d - - - -";
        QTest::newRow("non standard toggles alone") << QList<int>{2, 32} << "cn - - c d - -";
        // Excluding row 3 and including it again drops its non-standard mark.
        QTest::newRow("include clears its boxes") << QList<int>{30, 30} << "c - - c d - -";
        // Clicking row 0's default twice leaves it the default, because it is already the first
        // included row.
        QTest::newRow("unchecking the first default keeps it") << QList<int>{1, 1} << "d - - cn c - -";
    }

    void edits()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, after);
        TChordContextsEditor editor;
        editor.setTonality(1);
        TChord chord;
        fillChord(chord);
        editor.loadChord(chord);
        for (int c : clicks) {
            click(editor, c / 10, c % 10);
            // The one-default rule is checked after every single click, not just at the end.
            QCOMPARE(defaults(editor), anyIncluded(editor) ? 1 : 0);
        }
        QCOMPARE(state(editor), after);
    }

    void disabledEditorIgnoresClicks()
    {
        TChordContextsEditor editor;
        editor.setTonality(1);
        TChord chord;
        fillChord(chord);
        editor.loadChord(chord);
        // The helper still toggles the box, but the disabled editor does not react, so row 4 loses
        // its default and no other row takes it.
        editor.setEnabled(false);
        click(editor, 4, 1);
        QCOMPARE(state(editor), QStringLiteral("c - - cn c - -"));
    }

    void defaultOutsideTheContexts()
    {
        TChordContextsEditor editor;
        editor.setTonality(1);
        TChord chord;
        fillChord(chord);
        // Context 2 is not among the chord's links, so after loading no row shows a default; the
        // next edit gives it to row 0.
        chord.DEFAULT_CONTEXT_MAJOR = 2;
        editor.loadChord(chord);
        QCOMPARE(state(editor), QStringLiteral("c - - cn c - -"));
        click(editor, 3, 2);
        QCOMPARE(state(editor), QStringLiteral("d - - c c - -"));
    }

    void saveWritesOnlyChanges()
    {
        TChordContextsEditor editor;
        editor.setTonality(1);
        TChord chord;
        fillChord(chord);
        // Cleared first, so only saveChord can set it.
        chord.modified = false;
        editor.loadChord(chord);
        // Saving without any edit must leave modified false.
        editor.saveChord(chord);
        QVERIFY(!chord.modified);

        click(editor, 0, 1);
        editor.saveChord(chord);
        // Making row 0 the default changes only the default, so the three links stay.
        QVERIFY(chord.modified);
        QCOMPARE(chord.DEFAULT_CONTEXT_MAJOR, 1);
        QCOMPARE(chord.contextLinks.size(), 3);

        // Excluding every included row saves default 0 and no links of tonality 1.
        click(editor, 0, 0);
        click(editor, 3, 0);
        click(editor, 4, 0);
        editor.saveChord(chord);
        QCOMPARE(chord.DEFAULT_CONTEXT_MAJOR, 0);
        QCOMPARE(contextLinksOfTonality(chord.contextLinks, 1).size(), 0);
    }
};

VELNOR_TEST_CLASS(TestChordContextsEditor);
#include "tst_chordcontextseditor.moc"
