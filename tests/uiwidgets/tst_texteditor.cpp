/*
 * Tests the rich text editor in its two modes. In HTML mode formatting applies to the selection or
 * to the block under the cursor; in plain text mode the tests show character formats and alignment
 * reaching the whole document. Two helpers read the character format at a position and set a
 * selection through the editor's text area, and checkable actions are triggered as a user would.
 * The colour dialog that the colour action opens is answered by MessageBoxAnswerer callbacks that
 * reject or accept it.
 */
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Character format of the character at a position (after it).
QTextCharFormat editorFormatAt(TTextEditor &editor, int position)
{
    // QTextCursor::charFormat gives the format of the character before the cursor, hence the + 1
    // to read the character at position.
    QTextCursor c(editor.textArea()->document());
    c.setPosition(position + 1);
    return c.charFormat();
}

void editorSelect(TTextEditor &editor, int from, int to)
{
    QTextCursor c = editor.textArea()->textCursor();
    c.setPosition(from);
    // The anchor stays at from while the cursor moves to to, so the range between them is selected
    // in either order.
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.textArea()->setTextCursor(c);
}
} // namespace

class TestTextEditor : public QObject
{
    Q_OBJECT
private slots:
    void newEditorState();
    void plainTextLeavesHtmlMode();
    void italicPlainVersusHtml();
    void centrePlainVersusHtml();
    void leavingHtmlFlattens();
    void superscriptFollowsCursor();
    void cancelledColourChangesNothing();
    void pasteFollowsClipboard();
    void htmlRoundTrip();
    void textEditSizeHints();
};

void TestTextEditor::newEditorState()
{
    QWidget host;
    auto *editor = new TTextEditor(&host);
    QVERIFY(!editor->isWindow());
    QVERIFY(editor->isHtmlMode());
    QVERIFY(editor->plainText().isEmpty());
    QVERIFY(!editor->isModified());
    QVERIFY(editor->alignLeftAction()->isChecked());
    QVERIFY(!editor->undoAction()->isEnabled());
    QVERIFY(!editor->redoAction()->isEnabled());
    QVERIFY(!editor->cutAction()->isEnabled());
    QVERIFY(!editor->copyAction()->isEnabled());
    QVERIFY(editor->subscriptAction()->isEnabled());
    QCOMPARE(editor->textArea()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(editor->textArea()->font().pointSize(), 10);
    QCOMPARE(TTextEditor::iconPath(), QStringLiteral(":/images/mac"));
    QCOMPARE(editor->sizeBox()->objectName(), QStringLiteral("comboSize"));
    QVERIFY(editor->sizeBox()->isEditable());
    QCOMPARE(editor->boldAction()->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_B));
}

void TestTextEditor::plainTextLeavesHtmlMode()
{
    TTextEditor editor;
    // Checking subscript first shows that switching to plain text unchecks it as well as disabling
    // it.
    editor.subscriptAction()->setChecked(true);
    editor.setPlainText(QStringLiteral("hello world"));
    QVERIFY(!editor.isHtmlMode());
    // Loading text does not count as a change; the key press below does, and setModified(false)
    // clears the flag again.
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.subscriptAction()->isEnabled());
    QVERIFY(!editor.subscriptAction()->isChecked());
    QVERIFY(!editor.superscriptAction()->isEnabled());
    QCOMPARE(editor.plainText(), QStringLiteral("hello world"));
    QTest::keyClick(editor.textArea(), Qt::Key_A);
    QVERIFY(editor.isModified());
    editor.setModified(false);
    QVERIFY(!editor.isModified());
}

void TestTextEditor::italicPlainVersusHtml()
{
    TTextEditor editor;
    editor.setPlainText(QStringLiteral("one two three"));
    editorSelect(editor, 4, 7);
    // In plain mode italic set on the 4..7 selection also reaches positions 0 and 10, so the whole
    // text takes it.
    editor.italicAction()->trigger();
    for (int p : {0, 5, 10})
        QVERIFY(editorFormatAt(editor, p).fontItalic());

    editor.setHtml(QStringLiteral("one two three"));
    QVERIFY(editor.isHtmlMode());
    editorSelect(editor, 4, 7);
    // Unchecking the action first makes trigger() check it, so italic is applied rather than
    // toggled off.
    editor.italicAction()->setChecked(false);
    editor.italicAction()->trigger();
    QVERIFY(editorFormatAt(editor, 5).fontItalic());
    QVERIFY(!editorFormatAt(editor, 0).fontItalic());
    QVERIFY(!editorFormatAt(editor, 10).fontItalic());
}

void TestTextEditor::centrePlainVersusHtml()
{
    TTextEditor editor;
    editor.setPlainText(QStringLiteral("first\nsecond\nthird"));
    QTextCursor c = editor.textArea()->textCursor();
    c.setPosition(2);
    editor.textArea()->setTextCursor(c);
    // In plain mode centring applies to every block and leaves the cursor at 2; in HTML mode below
    // only the block holding the cursor changes.
    editor.alignCenterAction()->trigger();
    QTextDocument *doc = editor.textArea()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        QVERIFY(b.blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(editor.alignCenterAction()->isChecked());
    QCOMPARE(editor.textArea()->textCursor().position(), 2);

    editor.setHtml(QStringLiteral("<p>first</p><p>second</p><p>third</p>"));
    c = editor.textArea()->textCursor();
    c.setPosition(2);
    editor.textArea()->setTextCursor(c);
    editor.alignCenterAction()->trigger();
    doc = editor.textArea()->document();
    QVERIFY(doc->begin().blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(!(doc->begin().next().blockFormat().alignment() & Qt::AlignHCenter));
    // Setting the alignment in code also checks the matching alignment action.
    editor.setAlignment(Qt::AlignRight);
    QVERIFY(editor.alignRightAction()->isChecked());
    QVERIFY(editor.alignment() & Qt::AlignRight);
}

void TestTextEditor::leavingHtmlFlattens()
{
    TTextEditor editor;
    editor.setHtml(QStringLiteral("plain <b>bold</b> plain"));
    QTextCursor c = editor.textArea()->textCursor();
    // Position 8 lies inside "bold", which covers 6..9, so the current format is bold when HTML
    // mode is switched off.
    c.setPosition(8);
    editor.textArea()->setTextCursor(c);
    QVERIFY(editor.currentCharFormat().fontWeight() >= QFont::Bold);
    // Leaving HTML mode spreads the format at the cursor over the whole text, so positions 0 and
    // 13 in the plain parts turn bold as well, and one undo restores them.
    editor.htmlAction()->trigger();
    QVERIFY(!editor.isHtmlMode());
    for (int p : {0, 8, 13})
        QVERIFY(editorFormatAt(editor, p).fontWeight() >= QFont::Bold);
    // Undo brings the formatting back.
    editor.undoAction()->trigger();
    QVERIFY(editorFormatAt(editor, 0).fontWeight() < QFont::Bold);
}

void TestTextEditor::superscriptFollowsCursor()
{
    TTextEditor editor;
    editor.setHtml(QStringLiteral("x<sup>2</sup>y<sub>3</sub>z"));
    QTextCursor c = editor.textArea()->textCursor();
    // The plain text is "x2y3z": at 2 the cursor follows the superscript "2" and at 4 the
    // subscript "3", and the actions follow that preceding character.
    c.setPosition(2);
    editor.textArea()->setTextCursor(c);
    QVERIFY(editor.superscriptAction()->isChecked());
    QVERIFY(!editor.subscriptAction()->isChecked());
    c.setPosition(4);
    editor.textArea()->setTextCursor(c);
    QVERIFY(editor.subscriptAction()->isChecked());
    QVERIFY(!editor.superscriptAction()->isChecked());
}

void TestTextEditor::cancelledColourChangesNothing()
{
    TTextEditor editor;
    editor.setHtml(QStringLiteral("text"));
    const QString before = editor.html();
    const QImage iconBefore = editor.colorAction()->icon().pixmap(16, 16).toImage();
    // The answerer rejects whatever dialog opens; answered() shows that a dialog did appear and
    // was dismissed.
    velnor::test::MessageBoxAnswerer cancel([](QWidget *w) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
    });
    editor.colorAction()->trigger();
    QVERIFY(cancel.answered());
    QCOMPARE(editor.html(), before);
    // Cancelling leaves both the document and the action's colour icon as they were.
    QCOMPARE(editor.colorAction()->icon().pixmap(16, 16).toImage(), iconBefore);
    // A chosen colour is applied and shown on the action.
    editorSelect(editor, 0, 4);
    velnor::test::MessageBoxAnswerer choose([](QWidget *w) {
        if (auto *dialog = qobject_cast<QColorDialog *>(w)) {
            dialog->setCurrentColor(QColor(200, 0, 0));
            dialog->accept();
        }
    });
    editor.colorAction()->trigger();
    QVERIFY(choose.answered());
    QCOMPARE(editorFormatAt(editor, 1).foreground().color(), QColor(200, 0, 0));
    // The centre pixel of the icon shows the chosen colour.
    QCOMPARE(editor.colorAction()->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(200, 0, 0));
}

void TestTextEditor::pasteFollowsClipboard()
{
    // Paste availability follows the clipboard, and clipboard notifications can arrive later,
    // hence QTRY for the changes below.
    QApplication::clipboard()->setText(QStringLiteral("something"));
    TTextEditor editor;
    QVERIFY(editor.pasteAction()->isEnabled());
    QApplication::clipboard()->clear();
    QTRY_VERIFY(!editor.pasteAction()->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("again"));
    QTRY_VERIFY(editor.pasteAction()->isEnabled());
    editor.pasteAction()->trigger();
    QCOMPARE(editor.plainText(), QStringLiteral("again"));
    QVERIFY(editor.undoAction()->isEnabled());
}

void TestTextEditor::htmlRoundTrip()
{
    TTextEditor editor;
    editor.setHtml(QStringLiteral("<p>a <i>b</i></p>"));
    const QString html = editor.html();
    // The HTML output carries no charset declaration yet keeps italic as an inline style.
    QVERIFY(!html.contains(QStringLiteral("charset")));
    QVERIFY(html.contains(QStringLiteral("font-style:italic")));
    QVERIFY(!editor.isModified());
    editor.selectAllText();
    QCOMPARE(editor.textArea()->textCursor().selectedText(), QStringLiteral("a b"));
    // Disabling the editor disables its text area, and applyCharFormat still changes the selected
    // text afterwards, as the size 14 at position 0 shows.
    editor.setEditorEnabled(false);
    QVERIFY(!editor.textArea()->isEnabled());
    QTextCharFormat f;
    f.setFontPointSize(14);
    editor.applyCharFormat(f);
    QCOMPARE(editorFormatAt(editor, 0).fontPointSize(), 14.0);
}

void TestTextEditor::textEditSizeHints()
{
    TTextEdit edit;
    edit.setPlainText(QString(500, QLatin1Char('x')));
    // Both size hints stay at 20 x 20 even with 500 characters of content.
    QCOMPARE(edit.sizeHint(), QSize(20, 20));
    QCOMPARE(edit.minimumSizeHint(), QSize(20, 20));
}

VELNOR_TEST_CLASS(TestTextEditor);
#include "tst_texteditor.moc"
