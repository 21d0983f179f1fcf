/*
 * TTextEdit only overrides the two size hints, so a layout can squeeze it as far as these report.
 * TTextEditor is a main window around one inner text area. Its getters return the toolbar actions
 * and font boxes as they are, so a host can wire or move them without knowing how the toolbars are
 * built. The public content, format and alignment calls take the place of reaching into the text
 * area directly.
 */
#pragma once
// Multi-line text box that layouts may shrink freely (TTextEdit); and a small embeddable word
// processor with an HTML mode (formatting by selection) and a plain mode (one format for all text).
#include <QMainWindow>
#include <QTextCharFormat>
#include <QTextEdit>

// Forward declarations are enough here because the header only holds pointers to these types.
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;

class TTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TTextEdit(QWidget *parent = nullptr);
    ~TTextEdit() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

class TTextEditor : public QMainWindow
{
    Q_OBJECT
public:
    explicit TTextEditor(QWidget *parent = nullptr);
    ~TTextEditor() override;

    QString html() const;
    void setHtml(const QString &html);
    QString plainText() const;
    void setPlainText(const QString &text);
    bool isHtmlMode() const;
    bool isModified() const;
    void setModified(bool modified);
    void applyCharFormat(const QTextCharFormat &format);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    QTextCharFormat currentCharFormat() const;
    void selectAllText();
    void setEditorEnabled(bool enabled);
    static QString iconPath();

    // The inner editor itself; calls made on it directly do not go through the mode or format
    // handling of the methods above.
    QTextEdit *textArea() const { return m_textEdit; }
    // Each getter below hands out the stored pointer unchanged, so it reads null until that member
    // has been assigned.
    QAction *boldAction() const { return m_actionTextBold; }
    QAction *italicAction() const { return m_actionTextItalic; }
    QAction *underlineAction() const { return m_actionTextUnderline; }
    QAction *subscriptAction() const { return m_actionTextSub; }
    QAction *superscriptAction() const { return m_actionTextSuper; }
    QAction *colorAction() const { return m_actionTextColor; }
    QAction *alignLeftAction() const { return m_actionAlignLeft; }
    QAction *alignCenterAction() const { return m_actionAlignCenter; }
    QAction *alignRightAction() const { return m_actionAlignRight; }
    QAction *alignJustifyAction() const { return m_actionAlignJustify; }
    QAction *undoAction() const { return m_actionUndo; }
    QAction *redoAction() const { return m_actionRedo; }
    QAction *cutAction() const { return m_actionCut; }
    QAction *copyAction() const { return m_actionCopy; }
    QAction *pasteAction() const { return m_actionPaste; }
    QAction *htmlAction() const { return m_actionHtml; }
    QFontComboBox *fontBox() const { return m_comboFont; }
    QComboBox *sizeBox() const { return m_comboSize; }

    // Public switch between the HTML and plain modes; textHtml is the private slot of the same
    // name kept for the action.
    void setHtmlMode(bool html);

private slots:
    void textBold();
    void textUnderline();
    void textItalic();
    void textFamily(const QString &f);
    void textSize(const QString &p);
    void textColor();
    void textAlignment(QAction *a);
    void textHtml();
    void textSuper();
    void textSub();
    // Receives the format at the cursor so the toolbar state can follow it; updateFontControls,
    // updateColorIcon and updateAlignmentActions are the private helpers for that refresh.
    void currentCharFormatChanged(const QTextCharFormat &format);
    void cursorPositionChanged();
    void clipboardDataChanged();

private:
    void buildEditToolBar();
    void buildFormatToolBars();
    void updateFontControls(const QFont &font);
    void updateColorIcon(const QColor &color);
    void updateAlignmentActions(Qt::Alignment alignment);

    // Every widget pointer starts null and is only as valid as whatever assigns it.
    QAction *m_actionTextBold = nullptr;
    QAction *m_actionTextUnderline = nullptr;
    QAction *m_actionTextItalic = nullptr;
    QAction *m_actionTextSub = nullptr;
    QAction *m_actionTextSuper = nullptr;
    QAction *m_actionTextColor = nullptr;
    QAction *m_actionAlignLeft = nullptr;
    QAction *m_actionAlignCenter = nullptr;
    QAction *m_actionAlignRight = nullptr;
    QAction *m_actionAlignJustify = nullptr;
    QAction *m_actionUndo = nullptr;
    QAction *m_actionRedo = nullptr;
    QAction *m_actionCut = nullptr;
    QAction *m_actionCopy = nullptr;
    QAction *m_actionPaste = nullptr;
    QAction *m_actionHtml = nullptr;
    QFontComboBox *m_comboFont = nullptr;
    QComboBox *m_comboSize = nullptr;
    // The text area that every format, content and modification call above acts on.
    QTextEdit *m_textEdit = nullptr;
};
