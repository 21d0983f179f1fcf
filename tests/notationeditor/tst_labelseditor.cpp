// The labels editor on a measure's label list: a working copy written back on OK only, the list
// operations with their button states, plain and HTML labels, and the list that lays its rows out again.
#include "support/testmain.h"

#include "notationeditor/labelseditor.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Builds a label list for the editor to load, with one label per text in the given order. Each
// label is allocated with new and handed to append. The position default of 1 matches the "Labels
// below" title in titleFollowsPosition; 0 gives "Labels above".
TNotationLabelList labelsOf(const QStringList &texts, int position = 1)
{
    TNotationLabelList list;
    list.position = position;
    for (const QString &text : texts) {
        auto *label = new TNotationLabel;
        label->text = text;
        list.append(label);
    }
    return list;
}

// Reads the stored label texts in list order. This is what the measure or the working copy holds,
// not what the list widget shows.
QStringList textsOf(const TNotationLabelList &list)
{
    QStringList texts;
    for (const TNotationLabel *label : list.labels)
        texts << label->text;
    return texts;
}

// Reads the rows as the list widget shows them. These can differ from the label texts: an HTML
// label shows as "<html>" here, not as its markup.
QStringList rowsOf(const TLabelsEditor &editor)
{
    QStringList rows;
    for (int i = 0; i < editor.listWidget->count(); ++i)
        rows << editor.listWidget->item(i)->text();
    return rows;
}

// "remove up down" as 1/0 for the enabled state of the buttons.
QString buttonStates(const TLabelsEditor &editor)
{
    // For example, three labels with the first one current give "101": remove is on, up is off and
    // down is on.
    return QStringLiteral("%1%2%3").arg(int(editor.LabelRemove->isEnabled())).arg(int(editor.LabelMoveUp->isEnabled()))
        .arg(int(editor.LabelMoveDown->isEnabled()));
}

// The selection is made first and the cursor is taken afterwards, so the copied cursor carries the
// whole selection. Inserting through it then replaces the entire content of the current label
// instead of adding to it.
void typeText(TLabelsEditor &editor, const QString &text)
{
    QTextEdit *area = editor.textEditor->textArea();
    area->selectAll();
    area->textCursor().insertText(text);
}

} // namespace

// Each slot builds its own editor and label list, so no state passes between the tests.
class TestLabelsEditor : public QObject
{
    Q_OBJECT
private slots:
    // With no labels, the text editor and remove, up and down are off, but insert stays on. The
    // inserted "New label" comes back selected, so typing replaces it at once. A single row can be
    // removed but not moved, which gives "100".
    void emptyListThenInsert()
    {
        TNotationLabelList measure = labelsOf({});
        TLabelsEditor editor;
        editor.loadLabels(measure);
        QCOMPARE(editor.listWidget->count(), 0);
        QVERIFY(!editor.textEditor->isEnabled());
        QCOMPARE(buttonStates(editor), QStringLiteral("000"));
        QVERIFY(editor.LabelInsert->isEnabled());
        editor.LabelInsert->click();
        QCOMPARE(rowsOf(editor), QStringList{QStringLiteral("New label")});
        QVERIFY(editor.textEditor->isEnabled());
        QCOMPARE(editor.textEditor->textArea()->textCursor().selectedText(), QStringLiteral("New label"));
        QCOMPARE(buttonStates(editor), QStringLiteral("100"));
    }

    void okStoresTypedTextCancelKeepsMeasure_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    // Trace for OK. Typing over the current first label gives [uno, two]. Insert adds a row at the
    // end, giving [uno, two, New label]. Moving it up gives [uno, New label, two], and typing over
    // it gives [uno, typed, two]. With Cancel, nothing reaches the measure, because storeLabels is
    // only called after OK. The between flag and the position stay as loaded too.
    void okStoresTypedTextCancelKeepsMeasure()
    {
        QFETCH(bool, ok);
        TNotationLabelList measure = labelsOf({QStringLiteral("one"), QStringLiteral("two")});
        TLabelsEditor editor;
        editor.loadLabels(measure);
        typeText(editor, QStringLiteral("uno"));
        editor.LabelInsert->click();
        editor.between->setChecked(true);
        editor.LabelMoveUp->click();
        typeText(editor, QStringLiteral("typed"));
        QDialogButtonBox *box = editor.buttonBox;
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        QCOMPARE(editor.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
        if (ok)
            editor.storeLabels(measure);
        const QStringList expected = ok ? QStringList{QStringLiteral("uno"), QStringLiteral("typed"), QStringLiteral("two")}
                                        : QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QCOMPARE(textsOf(measure), expected);
        QCOMPARE(measure.between, ok);
        QCOMPARE(measure.position, 1);
    }

    // The dialog must be shown for the key press to reach it. Escape then rejects the dialog the
    // way any QDialog does.
    void escapeRejects()
    {
        TNotationLabelList measure = labelsOf({QStringLiteral("one")});
        TLabelsEditor editor;
        editor.loadLabels(measure);
        editor.show();
        QTest::keyClick(&editor, Qt::Key_Escape);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    // The first label is current after loading, so up is off while remove and down are on.
    void removeAndMove()
    {
        TNotationLabelList measure = labelsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        TLabelsEditor editor;
        editor.loadLabels(measure);
        QCOMPARE(buttonStates(editor), QStringLiteral("101"));
        editor.LabelMoveUp->click();  // the first cannot move up
        QCOMPARE(rowsOf(editor), (QStringList{"a", "b", "c"}));
        // Moving down swaps rows 0 and 1 in both the list and the working copy. The current row
        // follows the moved label to row 1, so the text editor shows "a".
        editor.LabelMoveDown->click();
        QCOMPARE(rowsOf(editor), (QStringList{"b", "a", "c"}));
        QCOMPARE(textsOf(editor.working()), (QStringList{"b", "a", "c"}));
        QCOMPARE(editor.currentLabel(), 1);
        QCOMPARE(editor.textEditor->plainText(), QStringLiteral("a"));
        // The last row can move up but not down, which gives "110".
        editor.listWidget->setCurrentRow(2);
        QCOMPARE(buttonStates(editor), QStringLiteral("110"));
        editor.LabelMoveDown->click();  // the last cannot move down
        QCOMPARE(rowsOf(editor), (QStringList{"b", "a", "c"}));
        // Removing the last row makes the new last row current, here row 1 holding "a".
        editor.LabelRemove->click();
        QCOMPARE(rowsOf(editor), (QStringList{"b", "a"}));
        QCOMPARE(editor.currentLabel(), 1);
        QCOMPARE(editor.textEditor->plainText(), QStringLiteral("a"));
        // After two more removes the list is empty. The text editor is then cleared and disabled,
        // and every button but insert is off.
        editor.LabelRemove->click();
        editor.LabelRemove->click();
        QCOMPARE(editor.listWidget->count(), 0);
        QVERIFY(!editor.textEditor->isEnabled());
        QVERIFY(editor.textEditor->plainText().isEmpty());
        QCOMPARE(buttonStates(editor), QStringLiteral("000"));
        // Remove on an empty list leaves the working copy empty.
        editor.LabelRemove->click();
        QCOMPARE(editor.working().count(), 0);
    }

    void titleFollowsPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("title");
        QTest::newRow("above") << 0 << QStringLiteral("Labels above");
        QTest::newRow("below") << 1 << QStringLiteral("Labels below");
    }
    // The window title is set from the loaded list's position alone.
    void titleFollowsPosition()
    {
        QFETCH(int, position);
        QFETCH(QString, title);
        TLabelsEditor editor;
        editor.loadLabels(labelsOf({QStringLiteral("x")}, position));
        QCOMPARE(editor.windowTitle(), title);
    }

    // A load followed by accept and store, with no edits in between, must give back the size,
    // bold, italic, underline, colour and alignment unchanged. The html flag must stay off.
    void plainFormatRoundTrips()
    {
        TNotationLabelList measure = labelsOf({QStringLiteral("forte")});
        TNotationLabel *label = measure.at(0);
        label->fontFamily = QStringLiteral("Serif");
        label->size = 14;
        label->bold = true;
        label->italic = true;
        label->underline = true;
        label->colour = QColor(200, 10, 30);
        label->alignment = Qt::AlignRight;
        TLabelsEditor editor;
        editor.loadLabels(measure);
        editor.accept_clicked();
        editor.storeLabels(measure);
        const TNotationLabel *stored = measure.at(0);
        QCOMPARE(stored->text, QStringLiteral("forte"));
        QVERIFY(!stored->html);
        QCOMPARE(stored->size, 14);
        QVERIFY(stored->bold && stored->italic && stored->underline);
        QCOMPARE(stored->colour, QColor(200, 10, 30));
        QCOMPARE(stored->alignment, int(Qt::AlignRight));
    }

    // An HTML label shows the "<html>" tag as its row and opens the text editor in HTML mode.
    // Leaving HTML mode through the action turns the label plain: on store, the tags are stripped
    // to "rich text", html is off, and the row shows the text itself.
    void htmlLabelShowsTagAndTurnsPlain()
    {
        TNotationLabelList measure = labelsOf({QStringLiteral("<b>rich</b> text")});
        measure.at(0)->html = true;
        TLabelsEditor editor;
        editor.loadLabels(measure);
        QCOMPARE(rowsOf(editor), QStringList{QStringLiteral("<html>")});
        QVERIFY(editor.textEditor->isHtmlMode());
        editor.textEditor->htmlAction()->trigger();
        QVERIFY(!editor.textEditor->isHtmlMode());
        editor.accept_clicked();
        editor.storeLabels(measure);
        QVERIFY(!measure.at(0)->html);
        QCOMPARE(measure.at(0)->text, QStringLiteral("rich text"));
        QCOMPARE(rowsOf(editor), QStringList{QStringLiteral("rich text")});
    }

    void listAnswersForceLayout()
    {
        TLabelsEditor editor;
        editor.loadLabels(labelsOf({QStringLiteral("x")}));
        // QMetaObject::invokeMethod returns false when the object has no invokable method by that
        // name. This checks that the list widget's type offers forceLayout.
        QVERIFY(QMetaObject::invokeMethod(editor.listWidget, "forceLayout"));
    }
};

VELNOR_TEST_CLASS(TestLabelsEditor);
#include "tst_labelseditor.moc"
