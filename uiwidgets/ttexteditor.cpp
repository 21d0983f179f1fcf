/*
 * TTextEdit is a QTextEdit with a Fusion vertical scroll bar and tiny size hints. TTextEditor is a
 * main window holding a text edit, with tool bars for editing, character format, alignment, colour
 * and an Html toggle. In HTML mode, formatting applies to the selection. With the toggle off,
 * every formatting step is spread over the whole document, so plain text keeps one format. Signals
 * from the document, text edit and clipboard keep the actions' enabled and checked states in step.
 * The actions and combos must exist before the text edit is connected and synced.
 */
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

// TTextEdit

TTextEdit::TTextEdit(QWidget *parent) : QTextEdit(parent)
{
    // The Fusion style is parented to the scroll bar so it dies with it; if creation fails, the
    // default style stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("fusion"))) {
        fusion->setParent(verticalScrollBar());
        verticalScrollBar()->setStyle(fusion);
    }
}

TTextEdit::~TTextEdit() = default;

QSize TTextEdit::sizeHint() const
{
    // Both hints are 20 by 20, so layouts can shrink the editor to almost nothing.
    return QSize(20, 20);
}

QSize TTextEdit::minimumSizeHint() const
{
    return QSize(20, 20);
}

// TTextEditor

namespace {
bool clipboardHasText()
{
    const QMimeData *md = QApplication::clipboard()->mimeData();
    // Clipboard text that is empty counts as nothing to paste.
    return md && md->hasText() && !md->text().isEmpty();
}
} // namespace

TTextEditor::TTextEditor(QWidget *parent) : QMainWindow(parent)
{
    // Plain widget flags, so with a parent the main window is embedded rather than opened as its
    // own window.
    setWindowFlags(Qt::WindowFlags());
    // Both tool bars are built first, since the connects and syncing below use their actions and
    // combos.
    buildEditToolBar();
    buildFormatToolBars();

    m_textEdit = new QTextEdit(this);
    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this, &TTextEditor::currentCharFormatChanged);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &TTextEditor::cursorPositionChanged);

    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    m_textEdit->setFont(font);
    m_textEdit->setTextColor(Qt::black);
    m_textEdit->setAlignment(Qt::AlignLeft);
    m_textEdit->document()->setDefaultFont(font);

    setCentralWidget(m_textEdit);
    m_textEdit->setFocus();

    // Controls start out matching the editor's initial font, colour and alignment.
    updateFontControls(m_textEdit->font());
    updateColorIcon(m_textEdit->textColor());
    updateAlignmentActions(m_textEdit->alignment());

    // The initial font, colour and alignment are no user edit: a new editor is unmodified with
    // nothing to undo.
    QTextDocument *doc = m_textEdit->document();
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    connect(doc, &QTextDocument::undoAvailable, m_actionUndo, &QAction::setEnabled);
    connect(doc, &QTextDocument::redoAvailable, m_actionRedo, &QAction::setEnabled);
    // After the stacks were cleared, both start disabled; the document's signals enable them
    // later.
    m_actionUndo->setEnabled(doc->isUndoAvailable());
    m_actionRedo->setEnabled(doc->isRedoAvailable());
    connect(m_actionUndo, &QAction::triggered, m_textEdit, &QTextEdit::undo);
    connect(m_actionRedo, &QAction::triggered, m_textEdit, &QTextEdit::redo);

    // Cut and copy stay off until copyAvailable reports a selection.
    m_actionCut->setEnabled(false);
    m_actionCopy->setEnabled(false);
    connect(m_actionCut, &QAction::triggered, m_textEdit, &QTextEdit::cut);
    connect(m_actionCopy, &QAction::triggered, m_textEdit, &QTextEdit::copy);
    connect(m_actionPaste, &QAction::triggered, m_textEdit, &QTextEdit::paste);
    connect(m_textEdit, &QTextEdit::copyAvailable, m_actionCut, &QAction::setEnabled);
    connect(m_textEdit, &QTextEdit::copyAvailable, m_actionCopy, &QAction::setEnabled);

    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TTextEditor::clipboardDataChanged);

    // The editor starts in HTML mode, with subscript and superscript available.
    m_actionHtml->setChecked(true);
    m_actionTextSub->setEnabled(true);
    m_actionTextSuper->setEnabled(true);
}

TTextEditor::~TTextEditor() = default;

QString TTextEditor::iconPath()
{
    return QStringLiteral(":/images/mac");
}

void TTextEditor::buildEditToolBar()
{
    QToolBar *tb = new QToolBar(this);
    tb->setWindowTitle(tr("Edit Actions"));
    addToolBar(tb);
    const QString path = iconPath();
    // Each action is owned by the editor and takes the platform's standard shortcut.
    auto make = [&](const QString &icon, const QString &text, QKeySequence::StandardKey key) {
        QAction *a = new QAction(QIcon(path + icon), text, this);
        a->setShortcut(key);
        tb->addAction(a);
        return a;
    };
    m_actionUndo = make(QStringLiteral("/editundo.png"), tr("&Undo"), QKeySequence::Undo);
    m_actionRedo = make(QStringLiteral("/editredo.png"), tr("&Redo"), QKeySequence::Redo);
    m_actionCut = make(QStringLiteral("/editcut.png"), tr("Cu&t"), QKeySequence::Cut);
    m_actionCopy = make(QStringLiteral("/editcopy.png"), tr("&Copy"), QKeySequence::Copy);
    m_actionPaste = make(QStringLiteral("/editpaste.png"), tr("&Paste"), QKeySequence::Paste);
    // Paste starts from the clipboard's current content; clipboardDataChanged keeps it up to date
    // afterwards.
    m_actionPaste->setEnabled(clipboardHasText());
}

void TTextEditor::buildFormatToolBars()
{
    QToolBar *tb = new QToolBar(this);
    tb->setWindowTitle(tr("Format Actions"));
    addToolBar(tb);
    const QString path = iconPath();

    m_actionTextBold = new QAction(QIcon(path + QStringLiteral("/textbold.png")), tr("&Bold"), this);
    m_actionTextBold->setShortcut(Qt::CTRL + Qt::Key_B);
    QFont bold;
    bold.setBold(true);
    m_actionTextBold->setFont(bold);
    connect(m_actionTextBold, &QAction::triggered, this, &TTextEditor::textBold);
    tb->addAction(m_actionTextBold);
    // triggered comes after the check flips, so each handler reads the new checked state.
    m_actionTextBold->setCheckable(true);

    m_actionTextItalic = new QAction(QIcon(path + QStringLiteral("/textitalic.png")), tr("&Italic"), this);
    m_actionTextItalic->setShortcut(Qt::CTRL + Qt::Key_I);
    QFont italic;
    italic.setItalic(true);
    m_actionTextItalic->setFont(italic);
    connect(m_actionTextItalic, &QAction::triggered, this, &TTextEditor::textItalic);
    tb->addAction(m_actionTextItalic);
    m_actionTextItalic->setCheckable(true);

    m_actionTextUnderline = new QAction(QIcon(path + QStringLiteral("/textunder.png")), tr("&Underline"), this);
    m_actionTextUnderline->setShortcut(Qt::CTRL + Qt::Key_U);
    QFont underline;
    underline.setUnderline(true);
    m_actionTextUnderline->setFont(underline);
    connect(m_actionTextUnderline, &QAction::triggered, this, &TTextEditor::textUnderline);
    tb->addAction(m_actionTextUnderline);
    m_actionTextUnderline->setCheckable(true);

    // Subscript and superscript have no shortcut and are enabled only in HTML mode.
    m_actionTextSub = new QAction(QIcon(path + QStringLiteral("/textsub.png")), tr("&Subscript"), this);
    connect(m_actionTextSub, &QAction::triggered, this, &TTextEditor::textSub);
    tb->addAction(m_actionTextSub);
    m_actionTextSub->setCheckable(true);

    m_actionTextSuper = new QAction(QIcon(path + QStringLiteral("/textsuper.png")), tr("&Superscript"), this);
    connect(m_actionTextSuper, &QAction::triggered, this, &TTextEditor::textSuper);
    tb->addAction(m_actionTextSuper);
    m_actionTextSuper->setCheckable(true);

    // The exclusive group keeps exactly one alignment checked and sends every trigger to
    // textAlignment.
    QActionGroup *group = new QActionGroup(this);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &TTextEditor::textAlignment);
    m_actionAlignLeft = new QAction(QIcon(path + QStringLiteral("/textleft.png")), tr("&Left"), group);
    m_actionAlignLeft->setShortcut(Qt::CTRL + Qt::Key_L);
    m_actionAlignLeft->setCheckable(true);
    m_actionAlignCenter = new QAction(QIcon(path + QStringLiteral("/textcenter.png")), tr("C&enter"), group);
    m_actionAlignCenter->setShortcut(Qt::CTRL + Qt::Key_E);
    m_actionAlignCenter->setCheckable(true);
    m_actionAlignRight = new QAction(QIcon(path + QStringLiteral("/textright.png")), tr("&Right"), group);
    m_actionAlignRight->setShortcut(Qt::CTRL + Qt::Key_R);
    m_actionAlignRight->setCheckable(true);
    m_actionAlignJustify = new QAction(QIcon(path + QStringLiteral("/textjustify.png")), tr("&Justify"), group);
    m_actionAlignJustify->setShortcut(Qt::CTRL + Qt::Key_J);
    m_actionAlignJustify->setCheckable(true);
    tb->addActions(group->actions());

    QPixmap pix(16, 16);
    // Black matches the initial text colour set in the constructor.
    pix.fill(Qt::black);
    m_actionTextColor = new QAction(QIcon(pix), tr("&Color..."), this);
    connect(m_actionTextColor, &QAction::triggered, this, &TTextEditor::textColor);
    tb->addAction(m_actionTextColor);

    m_actionHtml = new QAction(QIcon(path + QStringLiteral("/texthtml.png")), tr("&Html"), this);
    m_actionHtml->setCheckable(true);
    connect(m_actionHtml, &QAction::triggered, this, &TTextEditor::textHtml);
    tb->addAction(m_actionHtml);

    QToolBar *fontBar = new QToolBar(this);
    fontBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    fontBar->setWindowTitle(tr("Format Actions"));
    // The break puts the font bar on its own row under the other tool bars.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(fontBar);

    m_comboFont = new QFontComboBox(fontBar);
    fontBar->addWidget(m_comboFont);
    connect(m_comboFont, QOverload<const QString &>::of(&QComboBox::activated), this, &TTextEditor::textFamily);

    m_comboSize = new QComboBox(fontBar);
    m_comboSize->setObjectName(QStringLiteral("comboSize"));
    fontBar->addWidget(m_comboSize);
    m_comboSize->setEditable(true);
    const QList<int> sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        m_comboSize->addItem(QString::number(size));
    // The initial size is the application font's point size; a size missing from the standard list
    // gives index -1.
    m_comboSize->setCurrentIndex(m_comboSize->findText(QString::number(QApplication::font().pointSize())));
    // Because the combo is editable, typed sizes arrive here too.
    connect(m_comboSize, QOverload<const QString &>::of(&QComboBox::activated), this, &TTextEditor::textSize);
}

QString TTextEditor::html() const
{
    // Without a character-set declaration: the caller stores the text, not a file.
    return m_textEdit->document()->toHtml(QByteArray());
}

void TTextEditor::setHtml(const QString &html)
{
    // Turns HTML mode on by setting the toggle directly, without setHtmlMode, so the current text
    // is not reformatted. Loading counts as no change.
    m_actionHtml->setChecked(true);
    m_actionTextSub->setEnabled(true);
    m_actionTextSuper->setEnabled(true);
    m_textEdit->setHtml(html);
    m_textEdit->document()->setModified(false);
}

QString TTextEditor::plainText() const
{
    return m_textEdit->toPlainText();
}

void TTextEditor::setPlainText(const QString &text)
{
    // Mode switches before loading; the modified flag is cleared after both so neither counts as
    // an edit.
    setHtmlMode(false);
    m_textEdit->setPlainText(text);
    m_textEdit->document()->setModified(false);
}

bool TTextEditor::isHtmlMode() const
{
    return m_actionHtml->isChecked();
}

bool TTextEditor::isModified() const
{
    return m_textEdit->document()->isModified();
}

void TTextEditor::setModified(bool modified)
{
    m_textEdit->document()->setModified(modified);
}

QTextCharFormat TTextEditor::currentCharFormat() const
{
    return m_textEdit->textCursor().charFormat();
}

Qt::Alignment TTextEditor::alignment() const
{
    return m_textEdit->alignment();
}

void TTextEditor::selectAllText()
{
    m_textEdit->selectAll();
    m_textEdit->setFocus();
}

void TTextEditor::setEditorEnabled(bool enabled)
{
    m_textEdit->setEnabled(enabled);
}

void TTextEditor::applyCharFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = m_textEdit->textCursor();
    // HTML mode merges the format into the selection and into the format for text typed next.
    if (isHtmlMode()) {
        cursor.mergeCharFormat(format);
        m_textEdit->mergeCurrentCharFormat(format);
        return;
    }
    // Plain mode merges the change into the cursor's format and applies the result to the whole
    // document in one edit block. One undo step reverses it, and the cursor returns to where it
    // was. Making a word bold here makes everything bold.
    const int position = cursor.position();
    QTextCharFormat merged = cursor.charFormat();
    merged.merge(format);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(merged);
    cursor.clearSelection();
    cursor.setPosition(position);
    cursor.endEditBlock();
    m_textEdit->setTextCursor(cursor);
    // New typing takes the same uniform format.
    m_textEdit->setCurrentCharFormat(merged);
}

void TTextEditor::setAlignment(Qt::Alignment alignment)
{
    if (isHtmlMode()) {
        m_textEdit->setAlignment(alignment);
    } else {
        QTextCursor cursor = m_textEdit->textCursor();
        const int position = cursor.position();
        QTextBlockFormat blockFormat = cursor.blockFormat();
        blockFormat.setAlignment(alignment);
        const QTextCharFormat charFormat = cursor.charFormat();
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.setBlockFormat(blockFormat);
        cursor.setCharFormat(charFormat);
        cursor.clearSelection();
        cursor.setPosition(position);
        cursor.endEditBlock();
        m_textEdit->setTextCursor(cursor);
    }
    // The actions are updated here too, so a direct call from code shows the right alignment.
    updateAlignmentActions(alignment);
}

void TTextEditor::setHtmlMode(bool html)
{
    m_actionHtml->setChecked(html);
    m_actionTextSub->setEnabled(html);
    m_actionTextSuper->setEnabled(html);
    // Turning HTML on only enables the controls; existing formatting is left alone.
    if (html)
        return;
    // Leaving HTML mode unchecks subscript and superscript and spreads the cursor's format over
    // the whole text.
    m_actionTextSub->setChecked(false);
    m_actionTextSuper->setChecked(false);
    applyCharFormat(m_textEdit->textCursor().charFormat());
}

void TTextEditor::textBold()
{
    QTextCharFormat fmt;
    fmt.setFontWeight(m_actionTextBold->isChecked() ? QFont::Bold : QFont::Normal);
    applyCharFormat(fmt);
}

void TTextEditor::textUnderline()
{
    QTextCharFormat fmt;
    fmt.setUnderlineStyle(m_actionTextUnderline->isChecked() ? QTextCharFormat::SingleUnderline
                                                              : QTextCharFormat::NoUnderline);
    applyCharFormat(fmt);
}

void TTextEditor::textItalic()
{
    QTextCharFormat fmt;
    fmt.setFontItalic(m_actionTextItalic->isChecked());
    applyCharFormat(fmt);
}

void TTextEditor::textFamily(const QString &f)
{
    QTextCharFormat fmt;
    fmt.setFontFamily(f);
    applyCharFormat(fmt);
}

void TTextEditor::textSize(const QString &p)
{
    QTextCharFormat fmt;
    // Typed text is parsed as a number, so "10.5" works as a point size.
    fmt.setFontPointSize(p.toDouble());
    applyCharFormat(fmt);
}

void TTextEditor::textColor()
{
    // An invalid colour, which the dialog returns on cancel, changes nothing.
    const QColor color = QColorDialog::getColor(m_textEdit->textColor(), this);
    if (!color.isValid())
        return;
    QTextCharFormat fmt;
    fmt.setForeground(QBrush(color));
    applyCharFormat(fmt);
    updateColorIcon(color);
}

void TTextEditor::textAlignment(QAction *a)
{
    // Any action not in the alignment group is ignored.
    if (a == m_actionAlignLeft)
        setAlignment(Qt::AlignLeft);
    else if (a == m_actionAlignCenter)
        setAlignment(Qt::AlignHCenter);
    else if (a == m_actionAlignRight)
        setAlignment(Qt::AlignRight);
    else if (a == m_actionAlignJustify)
        setAlignment(Qt::AlignJustify);
}

void TTextEditor::textHtml()
{
    setHtmlMode(m_actionHtml->isChecked());
}

void TTextEditor::textSuper()
{
    QTextCharFormat fmt;
    fmt.setVerticalAlignment(m_actionTextSuper->isChecked() ? QTextCharFormat::AlignSuperScript
                                                             : QTextCharFormat::AlignNormal);
    applyCharFormat(fmt);
}

void TTextEditor::textSub()
{
    QTextCharFormat fmt;
    fmt.setVerticalAlignment(m_actionTextSub->isChecked() ? QTextCharFormat::AlignSubScript
                                                           : QTextCharFormat::AlignNormal);
    applyCharFormat(fmt);
}

void TTextEditor::currentCharFormatChanged(const QTextCharFormat &format)
{
    // Syncing uses setChecked and setCurrentIndex, which emit neither triggered nor activated, so
    // the handlers do not re-apply the format.
    updateFontControls(format.font());
    updateColorIcon(format.foreground().color());
    m_actionTextSub->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    m_actionTextSuper->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
}

void TTextEditor::cursorPositionChanged()
{
    updateAlignmentActions(m_textEdit->alignment());
}

void TTextEditor::clipboardDataChanged()
{
    m_actionPaste->setEnabled(clipboardHasText());
}

void TTextEditor::updateFontControls(const QFont &font)
{
    // The font is matched case-sensitively by its resolved family; with no match, or a pixel-sized
    // font whose point size is -1, the combo gets index -1.
    m_comboFont->setCurrentIndex(m_comboFont->findText(QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_comboSize->setCurrentIndex(m_comboSize->findText(QString::number(font.pointSize())));
    // On QFont's 0–99 weight scale Medium is 57, so Medium and lighter count as not bold, while
    // DemiBold and heavier check the action.
    m_actionTextBold->setChecked(font.weight() > 57);
    // Oblique counts as italic as well.
    m_actionTextItalic->setChecked(font.style() != QFont::StyleNormal);
    m_actionTextUnderline->setChecked(font.underline());
}

void TTextEditor::updateColorIcon(const QColor &color)
{
    QPixmap pix(16, 16);
    pix.fill(color);
    m_actionTextColor->setIcon(QIcon(pix));
}

void TTextEditor::updateAlignmentActions(Qt::Alignment alignment)
{
    // The bits are tested in this order; when none matches, the group keeps its previous check.
    if (alignment & Qt::AlignLeft)
        m_actionAlignLeft->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        m_actionAlignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_actionAlignRight->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        m_actionAlignJustify->setChecked(true);
}
