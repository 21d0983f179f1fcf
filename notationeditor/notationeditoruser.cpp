/*
 * Hosts the notation editor page. It builds its widgets in code, loads and saves scores as files
 * or library content, switches the score between mouse edit modes, and edits bars and chord
 * symbols. The constructor builds the form, wires the slots by object name and loads a new
 * one-part score. The edit-mode combo drives setEditMode, which shows the palette that mode needs
 * and then calls updateControls. Saving briefly puts back the score's own play mode and turns off
 * part editing, then restores the editing state. The m_updating guard and the remembered chord bar
 * and offset are shared between the chord-selection handler and the palette handlers.
 */
#include "notationeditor/notationeditoruser.h"

#include "adminframework/adminformgeneric.h"
#include "core/filehelpers.h"
#include "core/programsettings.h"
#include "core/taskresult.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "notationeditor/notationeditorhooks.h"
#include "notationeditor/notationeditorsettings.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/appsession.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/jazzchord.h"
#include "records/library/contentfiledata.h"
#include "theory/key.h"
#include "ui/filechooser.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"
#include "uiwidgets/transferprogress.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tplaycontrols.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Suffix of the editor's own format. Save writes in place only to a file name ending in "." plus
// this suffix.
const QString ownSuffix = QStringLiteral("velml");
// Play mode the score uses while it is being edited. The loaded score's own mode is kept in
// m_savedPlayMode and is written back only while saving.
constexpr int editingPlayMode = slAll | slPart | slBar | slMeasure;

// Makes a caption-bar tool button. Its object name must match the on_<name>_clicked slots so that
// connectSlotsByName can wire it.
QToolButton *captionTool(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

} // namespace

// Delegates with ADMIN_NOTATION_EDITOR as the page id.
TNotationEditorUser::TNotationEditorUser(QObject *owner, QWidget *parent)
    : TNotationEditorUser(ADMIN_NOTATION_EDITOR, owner, parent)
{
}

TNotationEditorUser::TNotationEditorUser(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    // Every later step uses the widgets, so the form must be built first.
    buildForm();
    if (this->pageId == ADMIN_NOTATION_EDITOR)
        btnHelp->hide();
    figuredPalette->setClearButtonsVisible(true);
    jazzPalette->setClearButtonsVisible(true);
    // The play controls are bound to the score of the Notation widget, which buildForm just
    // created.
    playControls->setNotation(score());
    applyButtonImages(this);
    syncChordNames();
    // When the session's chord names change, the names are copied into the score again and the
    // chord display options are reapplied.
    if (TAppSession *s = session())
        connect(s, &TAppSession::chordsChanged, this, [this] {
            syncChordNames();
            applyChordSymbolOptions();
        });
    // Groups the bar-delete and clear buttons. Both are unchecked together after a click in the
    // notation ends a delete or clear.
    m_deleteButtons = new TButtonGroup(this);
    m_deleteButtons->addButton(btnDeleteBar);
    m_deleteButtons->addButton(btnDeleteClear);
    m_deleteButtons->setExclusive(false);
    // An empty name makes the title "(Untitled)".
    setFileName(QString());
    // The file menu needs the actions that buildForm created.
    buildFileMenu();
    notePalette->setOptions(TNotePaletteOptions(0xFFFFF));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    score()->prompt()->visible = true;
    Notation->setNotePalette(notePalette);
    Notation->setMinimumHeight(300);
    // From here on, index changes of the edit-mode combo reach setEditMode.
    m_updating = false;
    // Applies the size policies that make the chord stack take the size of only its current page.
    on_chordPalettes_currentChanged(chordPalettes->currentIndex());
    updateControls();
    // An empty path makes a new score with one part named "Piano" and one bar.
    loadFile(QString());
}

TNotationEditorUser::~TNotationEditorUser() = default;

TNotationScore *TNotationEditorUser::score() const
{
    return Notation->score();
}

// Lays out four rows in one grid column: the caption bar, the notation, the stack of chord
// palettes and the note palette group. It also creates the page's actions and the items of the
// edit-mode combo.
void TNotationEditorUser::buildForm()
{
    setObjectName(QStringLiteral("NotationEditorUser"));
    resize(660, 475);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);

    captionGroup = new QWidget(this);
    captionGroup->setObjectName(QStringLiteral("captionGroup"));
    auto *row = new QHBoxLayout(captionGroup);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    windowCaption = new QLabel(captionGroup);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    editMode = new TComboBox(captionGroup);
    editMode->setObjectName(QStringLiteral("editMode"));
    btnInsertBar = captionTool(captionGroup, "btnInsertBar");
    btnDeleteBar = captionTool(captionGroup, "btnDeleteBar");
    btnSettings = captionTool(captionGroup, "btnSettings");
    btnMiscFile = captionTool(captionGroup, "btnMiscFile");
    // The file menu opens on any click, since this button has no action of its own.
    btnMiscFile->setPopupMode(QToolButton::InstantPopup);
    playControls = new TPlayControls(captionGroup);
    playControls->setObjectName(QStringLiteral("playControls"));
    btnHelp = captionTool(captionGroup, "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    row->addWidget(windowCaption);
    row->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{editMode, btnInsertBar, btnDeleteBar, btnSettings, btnMiscFile,
                                                       playControls, btnHelp})
        row->addWidget(w);
    grid->addWidget(captionGroup, 0, 0);

    Notation = new TNotation(this);
    Notation->setObjectName(QStringLiteral("Notation"));
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A vertical stretch of 5 gives the notation most of any extra height.
    expanding.setVerticalStretch(5);
    Notation->setSizePolicy(expanding);
    QFont big = Notation->font();
    big.setPointSize(32);
    Notation->setFont(big);
    Notation->setMinimumSize(0, 150);
    grid->addWidget(Notation, 1, 0);

    chordPalettes = new QStackedWidget(this);
    chordPalettes->setObjectName(QStringLiteral("chordPalettes"));
    pageFiguredPalette = new QWidget;
    pageFiguredPalette->setObjectName(QStringLiteral("pageFiguredPalette"));
    auto *fv = new QVBoxLayout(pageFiguredPalette);
    fv->setObjectName(QStringLiteral("verticalLayout"));
    figuredPalette = new TChoProButtons(pageFiguredPalette);
    figuredPalette->setObjectName(QStringLiteral("figuredPalette"));
    fv->addWidget(figuredPalette);
    pageJazzPalette = new QWidget;
    pageJazzPalette->setObjectName(QStringLiteral("pageJazzPalette"));
    auto *jv = new QVBoxLayout(pageJazzPalette);
    jv->setObjectName(QStringLiteral("verticalLayout_2"));
    jazzPalette = new TJazChoProButtons(pageJazzPalette);
    jazzPalette->setObjectName(QStringLiteral("jazzPalette"));
    jv->addWidget(jazzPalette);
    chordPalettes->addWidget(pageFiguredPalette);
    chordPalettes->addWidget(pageJazzPalette);
    // The figured palette is shown first. setEditMode switches pages later.
    chordPalettes->setCurrentIndex(0);
    grid->addWidget(chordPalettes, 2, 0);

    notePaletteGroup = new QWidget(this);
    notePaletteGroup->setObjectName(QStringLiteral("notePaletteGroup"));
    auto *pg = new QGridLayout(notePaletteGroup);
    pg->setObjectName(QStringLiteral("gridLayout_4"));
    pg->setSpacing(6);
    pg->setContentsMargins(0, 0, 0, 0);
    notePalette = new TfrmNotePalette(notePaletteGroup);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    // The note palette spans both rows of column 0. The stretch in column 2 pushes the Clear
    // button to the right.
    pg->addWidget(notePalette, 0, 0, 2, 1);
    pg->setColumnStretch(2, 1);
    btnDeleteClear = new QPushButton(notePaletteGroup);
    btnDeleteClear->setObjectName(QStringLiteral("btnDeleteClear"));
    // The checked state of this button is what puts the page into clearing. updateControls and
    // on_btnDeleteClear_clicked read it.
    btnDeleteClear->setCheckable(true);
    btnDeleteClear->setFocusPolicy(Qt::NoFocus);
    btnDeleteClear->setProperty("style", QStringLiteral("btnBlank"));
    pg->addWidget(btnDeleteClear, 1, 3);
    grid->addWidget(notePaletteGroup, 3, 0);

    QWidget::setTabOrder(Notation, btnInsertBar);
    QWidget::setTabOrder(btnInsertBar, btnDeleteBar);
    QWidget::setTabOrder(btnDeleteBar, btnSettings);
    QWidget::setTabOrder(btnSettings, btnMiscFile);
    QWidget::setTabOrder(btnMiscFile, btnHelp);

    // Each action's shortcut fires only while focus is inside this page, so several pages can
    // share shortcuts.
    auto action = [this](const char *name, const QKeySequence &shortcut = QKeySequence()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    actionNew = action("actionNew");
    actionOpenXML = action("actionOpenXML", QKeySequence(QStringLiteral("Ctrl+O")));
    // One Ctrl+S: it belongs to the save the page offers where it stands (chosen in buildFileMenu).
    actionSaveXML = action("actionSaveXML");
    actionSaveXMLLibrary = action("actionSaveXMLLibrary");
    actionSaveAsXML = action("actionSaveAsXML");
    actionSaveAsXMLReadable = action("actionSaveAsXMLReadable");
    actionExportMusicXML = action("actionExportMusicXML");

    // Each item carries its mode value as data, which comboMode reads back. Item texts are set by
    // index below, so the order of these items must stay in step with those texts.
    editMode->addItem(QString(), int(mmEditingChords));
    editMode->addItem(QString(), int(mmEditingNotes));
    editMode->addItem(QString(), int(mmEditingFiguredChords));
    editMode->addItem(QString(), int(mmEditingJazzChords));
    editMode->addItem(QString(), int(mmSelectToPlay));
    retranslate();
    editMode->setItemText(0, tr("Notate"));
    editMode->setItemText(1, tr("Notate - single notes"));
    editMode->setItemText(2, tr("Chord symbols - figured"));
    editMode->setItemText(3, tr("Chord symbols - jazz"));
    editMode->setItemText(4, tr("Select to play"));
    // Must run after every object name is set, the actions included, so that slots such as
    // on_actionNew_triggered connect.
    QMetaObject::connectSlotsByName(this);
}

void TNotationEditorUser::buildFileMenu()
{
    fileMenu = new QMenu(btnMiscFile);
    fileMenu->addAction(actionNew);
    fileMenu->addAction(actionOpenXML);
    fileMenu->addSeparator();
    fileMenu->addAction(actionSaveXMLLibrary);
    fileMenu->addSeparator();
    // Only editions 0 and 3 offer the readable XML save.
    const int edition = TProgramSettings::instance()->appNum();
    if (edition == 0 || edition == 3)
        fileMenu->addAction(actionSaveAsXMLReadable);
    fileMenu->addAction(actionSaveAsXML);
    fileMenu->addAction(actionExportMusicXML);
    btnMiscFile->setMenu(fileMenu);
    // The page's actions work by shortcut wherever focus is in the page, menu open or not; Ctrl+S goes to
    // exactly one of the two saves, so that it never is ambiguous.
    addActions({actionNew, actionOpenXML, actionSaveXML, actionSaveXMLLibrary, actionSaveAsXML,
                actionSaveAsXMLReadable, actionExportMusicXML});
    // When standalone, Ctrl+S saves to a file and the library save has no shortcut. createHosted
    // swaps the two.
    actionSaveXML->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    actionSaveXMLLibrary->setShortcut(QKeySequence());
}

// Sets the texts of the caption buttons and the actions. The edit-mode item texts are set in
// buildForm.
void TNotationEditorUser::retranslate()
{
    windowCaption->setText(tr("Notation Editor"));
    btnInsertBar->setToolTip(tr("Add bar"));
    btnDeleteBar->setToolTip(tr("Select bar to delete"));
    btnSettings->setToolTip(tr("Score settings"));
    btnMiscFile->setToolTip(tr("File menu"));
    btnHelp->setToolTip(tr("Help"));
    btnDeleteClear->setText(tr("Clear Notes"));
    actionNew->setText(tr("New"));
    actionOpenXML->setText(tr("Import"));
    actionOpenXML->setToolTip(tr("Import"));
    actionSaveXML->setText(tr("Save"));
    actionSaveXML->setToolTip(tr("Save"));
    actionSaveXMLLibrary->setText(tr("Save to Library"));
    actionSaveXMLLibrary->setToolTip(tr("Save to Library"));
    actionSaveAsXML->setText(tr("Save As..."));
    actionSaveAsXMLReadable->setText(tr("Save As... (readable)"));
    actionSaveAsXMLReadable->setToolTip(tr("Save As (readable)"));
    actionExportMusicXML->setText(tr("Export Music XML..."));
    actionExportMusicXML->setToolTip(tr("Export Music XML"));
}

QString TNotationEditorUser::helpPage() const
{
    // The help page depends on which page id the page was built with.
    return pageId == ADMIN_NOTATION_EDITOR ? QStringLiteral("/main/notation.html")
                                           : QStringLiteral("/general/notation_editor.html");
}

// ---- hosting -------------------------------------------------------------------------------------

TAdminFormGeneric *TNotationEditorUser::hostForm() const
{
    // Null unless the page was built through createHosted. validateAndSave then skips its
    // unsaved-changes prompt.
    return m_hostForm;
}

TNotationEditorUser *TNotationEditorUser::createHosted(QObject *owner, QWidget *parentWidget)
{
    // The page is built without a parent because the generic form takes it in.
    auto *page = new TNotationEditorUser(owner, nullptr);
    auto *form = new TAdminFormGeneric(page, parentWidget,
                                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    page->m_hostForm = form;
    // These controls move into the host form's top bar, and the page's own caption row is hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{page->editMode, page->btnInsertBar, page->btnDeleteBar,
                                                       page->btnSettings, page->playControls})
        form->insertTopBarWidget(w);
    page->captionGroup->hide();
    // Hosted, the page's save is the library's: Ctrl+S stores to the library.
    page->actionSaveXML->setShortcut(QKeySequence());
    page->actionSaveXMLLibrary->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    return page;
}

void TNotationEditorUser::newLibraryNotation()
{
    // Library notations are saved through the library, so the file menu is hidden.
    btnMiscFile->hide();
    setViewOnly(false);
    m_loadError.clear();
    // Starts a fresh score, then opens the settings dialog so the user can choose the score
    // options first.
    loadFile(QString());
    window()->show();
    window()->raise();
    on_btnSettings_clicked();
}

void TNotationEditorUser::openFromLibrary(const QByteArray &data, bool viewOnly, const QString &title,
                                          TContentExtract *extract)
{
    btnMiscFile->hide();
    setViewOnly(viewOnly);
    // The score is reduced to one bar and one part before loading, so a load that fails still
    // leaves a usable score.
    TNotationScore *s = score();
    Notation->clear();
    s->reset();
    s->addBar(-1);
    s->addPart(-1);
    s->alignBarsAndParts();
    s->refresh();
    bool isNew = false;
    // An extract takes precedence over raw data. With neither, the page starts a new notation.
    if (extract) {
        // The extract's file may have to come from a media server first.
        QWidget *progressParent = isVisible() ? this : parentWidget();
        // The progress window exists only while loadExtractNotation runs.
        TTransferProgress progress(progressParent, tr("Fetching media"), 1, 100);
        m_loadError = notationeditorhooks::loadExtractNotation(*extract, *s);
    } else if (!data.isEmpty()) {
        // The load error is kept in m_loadError and is not shown here.
        m_loadError = s->loadFromData(data);
    } else {
        m_loadError.clear();
        isNew = true;
    }
    s->justified = TNotationScore::jSingle;
    // View-only notations open in select-to-play mode, editable ones in chord notation mode.
    prepareLoadedScore(viewOnly ? mmSelectToPlay : mmEditingChords);
    applyChordSymbolOptions();
    setPartsEditable(!viewOnly);
    // Loading and the steps after it must not count as edits, so the modified flag is cleared only
    // after them.
    Notation->setModified(false);
    updateControls();
    setTitle(title);
    if (auto *form = qobject_cast<TVelnorShowForm *>(window())) {
        const double scale = notationScale();
        // New notations get a fixed 700x730 size. A loaded one gets its required size plus a
        // scaled margin. For example, at scale 1.5 view-only adds 45 to the width and 90 to the
        // height, while editable adds 45 and 180.
        const QSize size = isNew ? QSize(700, 730)
                                 : QSize(Notation->requiredWidth(true) + int(30 * scale),
                                         Notation->requiredHeight(true) + int((viewOnly ? 60 : 120) * scale));
        form->setPreferredSize(size);
        fitToMainWindow(form, nullptr, size, 20);
    }
    window()->show();
    window()->raise();
    window()->activateWindow();
    // A new notation goes straight to the settings dialog.
    if (isNew)
        on_btnSettings_clicked();
}

QByteArray TNotationEditorUser::notationData() const
{
    // Serializes the score as it stands now.
    return score()->toData();
}

void TNotationEditorUser::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    // View-only mode hides every editing control and removes the notation's frame.
    for (QWidget *w : std::initializer_list<QWidget *>{notePaletteGroup, editMode, btnInsertBar, btnDeleteBar,
                                                       btnSettings, btnMiscFile})
        w->setVisible(!viewOnly);
    Notation->setFrameShape(viewOnly ? QFrame::NoFrame : QFrame::StyledPanel);
    // Repolishing makes the style take effect on the page's changed look.
    style()->unpolish(this);
    style()->polish(this);
}

// ---- files ---------------------------------------------------------------------------------------

bool TNotationEditorUser::isModified() const
{
    return score()->isModified();
}

void TNotationEditorUser::setPartsEditable(bool editable)
{
    score()->setAllPartsEditable(editable);
}

// Returns the error text, or an empty string on success. An empty path makes a new one-part,
// one-bar score.
QString TNotationEditorUser::loadFile(const QString &path)
{
    TNotationScore *s = score();
    if (!path.isEmpty()) {
        const QByteArray bytes = readFileBytes(path);
        QString error;
        // A ".mxl" suffix, in any letter case, selects the compressed MusicXML loader. Every other
        // suffix goes through loadFromData.
        const bool compressed = QFileInfo(path).suffix().toLower() == QLatin1String("mxl");
        const TKey noKey(TTonality(0), 0, true);
        // A trial load first: a file that does not load leaves the page's score untouched.
        if (bytes.isEmpty()) {
            error = TNotationScore::tr("Unable to open file %1.").arg(path);
        } else {
            // The trial score takes the first load. Only when it succeeds is the file loaded again
            // into the page's score.
            TNotationScore trial;
            error = compressed ? trial.loadCompressedMusicXmlData(bytes, noKey) : trial.loadFromData(bytes);
            if (error.isEmpty())
                error = compressed ? s->loadCompressedMusicXmlData(bytes, noKey) : s->loadFromData(bytes);
        }
        // On failure the error is shown under the Import tooltip and returned before any page
        // state changes.
        if (!error.isEmpty()) {
            QMessageBox::warning(this, actionOpenXML->toolTip(), error, QMessageBox::Ok);
            return error;
        }
        s->justified = TNotationScore::jSingle;
    } else {
        Notation->clear();
        s->reset();
        s->justified = TNotationScore::jSingle;
        TNotationPart *p = s->addPart(-1);
        p->editable = true;
        p->partName = tr("Piano");
        // The new part's channel volume follows the program's MIDI volume, capped at 120.
        p->playChannelVolume = std::min(TProgramSettings::instance()->midiVolume, 120);
        s->addBar(-1);
        s->alignBarsAndParts();
    }
    // Steps shared by loading a file and making a new score: edit mode, title, chord options,
    // editable parts and a cleared modified flag.
    prepareLoadedScore(mmEditingChords);
    setFileName(path);
    applyChordSymbolOptions();
    setPartsEditable(true);
    Notation->setModified(false);
    updateControls();
    return QString();
}

// Remembers the loaded score's play mode so saves can write it back, then sets the editing play
// mode.
void TNotationEditorUser::prepareLoadedScore(int targetMode)
{
    TNotationScore *s = score();
    m_savedPlayMode = s->playMode;
    s->playMode = editingPlayMode;
    // If the combo already shows the mode, changing its value would bring no index change, so
    // setEditMode is called directly. Otherwise the combo change reaches setEditMode through
    // on_editMode_currentIndexChanged.
    if (comboMode() == targetMode) {
        setEditMode(targetMode);
    } else {
        editMode->setCurrentValue(targetMode);
    }
}

void TNotationEditorUser::setFileName(const QString &path)
{
    m_fileName = path;
    // The title shows only the file name, without its folder.
    setTitle(path.isEmpty() ? QString() : QFileInfo(path).fileName());
}

void TNotationEditorUser::setTitle(const QString &title)
{
    m_title = title.isEmpty() ? tr("(Untitled)") : title;
    setWindowTitle(m_title);
    // Also tells a hosting form, through the setFormTitle signal, so it can update its title.
    emit setFormTitle(m_title);
}

bool TNotationEditorUser::confirmDiscard()
{
    // Returns true when there is nothing to lose or the user agrees to discard. The question
    // defaults to No.
    if (!isModified())
        return true;
    return askQuestion(tr("The notation has been modified.  Are you sure you wish to discard the changes?"),
                       QMessageBox::No);
}

bool TNotationEditorUser::validateAndSave()
{
    // Returns true when the page may be left. Hosted pages never prompt. Answering Yes, to go back
    // and save, returns false.
    if (m_hostForm || !isModified())
        return true;
    return !askQuestion(tr("Notation in the editor has not been saved!  Would you like to return to the editor "
                           "so that you have a chance to save it?"),
                        QMessageBox::No);
}

void TNotationEditorUser::on_actionNew_triggered()
{
    if (!confirmDiscard())
        return;
    loadFile(QString());
    // A new score opens the settings dialog right away, as a new library notation does.
    on_btnSettings_clicked();
}

void TNotationEditorUser::on_actionOpenXML_triggered()
{
    if (!confirmDiscard())
        return;
    // The dialog starts from the current file name and accepts the editor's own format and both
    // MusicXML forms.
    const QString path = velnor::ui::chooseOpenFile(this, tr("Open file"), m_fileName,
                                                    tr("Music XML (*.xml *.mxl *.velml)"));
    if (!path.isEmpty())
        loadFile(path);
}

void TNotationEditorUser::on_actionSaveXML_triggered()
{
    // Only a file already in the editor's own format is overwritten in place. An imported
    // "song.xml", for example, goes through Save As.
    if (!m_fileName.isEmpty() && m_fileName.endsWith(QLatin1Char('.') + ownSuffix))
        saveNotation(m_fileName, skOwnFormat);
    else
        on_actionSaveAsXML_triggered();
}

void TNotationEditorUser::saveAs(const QString &caption, const QString &suffix, const QString &filter, int kind)
{
    // The suggestion is the current name with its suffix swapped. Without a current file there is
    // no suggestion.
    const QString suggestion = m_fileName.isEmpty() ? QString() : withFileSuffix(m_fileName, suffix);
    const QString path = velnor::ui::chooseSaveFile(this, caption, suggestion, filter);
    // A cancelled dialog gives an empty path and nothing is saved.
    if (!path.isEmpty())
        saveNotation(path, kind);
}

void TNotationEditorUser::on_actionSaveAsXML_triggered()
{
    saveAs(tr("Save as notation file"), ownSuffix, tr("Notation files (*.velml);;All files (*.*)"), skOwnFormat);
}

void TNotationEditorUser::on_actionSaveAsXMLReadable_triggered()
{
    saveAs(tr("Save as notation xml file"), QStringLiteral("xml"), tr("XML files (*.xml);;All files (*.*)"),
           skReadableXml);
}

void TNotationEditorUser::on_actionExportMusicXML_triggered()
{
    saveAs(tr("Save as music xml file"), QStringLiteral("xml"), tr("XML files (*.xml);;All files (*.*)"), skMusicXml);
}

void TNotationEditorUser::on_actionSaveXMLLibrary_triggered()
{
    // The library branch of saveNotation does not use the path.
    saveNotation(m_fileName, skLibrary);
}

bool TNotationEditorUser::saveNotation(const QString &path, int kind)
{
    TNotationScore *s = score();
    // Neither the editing marks nor the editor's play mode go into what is written.
    setPartsEditable(false);
    s->playMode = m_savedPlayMode;
    QString error;
    bool ok = true;
    switch (kind) {
    case skMusicXml:
        error = s->saveMusicXmlFile(path);
        break;
    case skReadableXml:
        error = s->saveXmlFile(path);
        break;
    case skLibrary:
        // Library failures are shown inside saveToLibrary, so here only ok reports them.
        ok = saveToLibrary();
        break;
    default:
        error = s->saveFile(path);
        break;
    }
    s->playMode = editingPlayMode;
    setPartsEditable(true);
    if (!error.isEmpty()) {
        showError(error);
        ok = false;
    }
    if (!ok)
        return false;
    Notation->setModified(false);
    // MusicXML exports and library stores leave the file name alone. Own-format and readable saves
    // make the saved path the current file.
    if (kind != skMusicXml && kind != skLibrary)
        setFileName(path);
    return true;
}

bool TNotationEditorUser::saveToLibrary()
{
    // Serializes the score before any library work, so the stored bytes are the score as the user
    // sees it.
    const QByteArray bytes = score()->toData();
    TTaskResult result;
    TAppSession *s = session();
    TContentFileData &library = TContentFileData::instance();
    // A new library file needs the session's main database. Without a session there is no file.
    TContentFile *file = s ? library.newFile(result, s->mainDatabase()) : nullptr;
    // The missing-session error is set only if no earlier error was recorded.
    if (!s && result.isOk())
        result.set(tr("There is no database session."), TTaskResult::etGeneralError);
    // The file joins the library list only when storing succeeded and the result is still OK. The
    // list is then sorted and listeners are told.
    if (file && notationeditorhooks::storeEditedNotation(*file, bytes, result, s, this) && result.isOk()) {
        library.files.append(file);
        library.files.sortFiles();
        emit s->contentFilesChanged();
        return true;
    }
    // Any failure deletes the unstored file. A generic message is supplied if none was recorded,
    // and the error is shown.
    delete file;
    if (result.isOk())
        result.set(tr("The notation was not stored."), TTaskResult::etGeneralError);
    showTaskError(tr("Unable to save notation to library"), result);
    return false;
}

// ---- edit modes ----------------------------------------------------------------------------------

int TNotationEditorUser::comboMode() const
{
    // The mode stored in the current combo item, with mmEditingChords given as the default.
    return editMode->currentValue(mmEditingChords);
}

void TNotationEditorUser::on_editMode_currentIndexChanged(int)
{
    // Ignored while the page itself changes controls, for example during construction.
    if (m_updating)
        return;
    setEditMode(comboMode());
}

void TNotationEditorUser::returnToComboMode()
{
    // Leaves a temporary mode such as select-to-delete or select-to-clear and goes back to the
    // mode the combo shows.
    setEditMode(comboMode());
}

void TNotationEditorUser::setEditMode(int mode)
{
    TNotationScore *s = score();
    const int current = s->mouseMode();
    // Leaving a chord mode removes the highlight from the chord that was being edited.
    if (current == mmEditingFiguredChords || current == mmEditingJazzChords)
        Notation->highlightBarChord(-1, -1, current == mmEditingJazzChords, false);
    s->setMouseMode(mode, true);
    // A score with no tonality is treated as major.
    if (s->keyTonality == TTonalityClass::tonNone)
        s->keyTonality = TTonalityClass::tonMajor;
    switch (mode) {
    case mmEditingNotes:
    case mmEditingChords:
    case mmSelectToDelete:
    case mmSelectToClear:
        // The note palette belongs to the note modes and the delete and clear modes, but never
        // appears in view-only mode.
        notePaletteGroup->setVisible(!m_viewOnly);
        s->addPureBeats = false;
        chordPalettes->hide();
        break;
    case mmSelectToPlay:
        notePaletteGroup->hide();
        s->addPureBeats = false;
        chordPalettes->hide();
        break;
    case mmEditingFiguredChords:
    case mmEditingJazzChords:
        notePaletteGroup->hide();
        // Only the chord-symbol modes set addPureBeats. Those modes also show the matching palette
        // page.
        s->addPureBeats = true;
        chordPalettes->setCurrentWidget(mode == mmEditingJazzChords ? pageJazzPalette : pageFiguredPalette);
        chordPalettes->show();
        break;
    default:
        break;
    }
    s->refresh();
    updateControls();
}

void TNotationEditorUser::updateControls()
{
    const TNotationScore *s = score();
    // While clearing, the other caption controls and the note palette are disabled, so that only a
    // click in the notation ends the clear.
    const bool clearing = btnDeleteClear->isChecked();
    const int mode = s->mouseMode();
    const bool chordMode = mode == mmEditingFiguredChords || mode == mmEditingJazzChords;
    for (QWidget *w : std::initializer_list<QWidget *>{btnMiscFile, btnSettings, btnInsertBar, editMode, playControls})
        w->setEnabled(!clearing);
    // Deleting needs more than one bar besides the anacrusis. With a pick-up and one full bar the
    // count is 1, so the button is disabled.
    btnDeleteBar->setEnabled(s->barCountWithoutAnacrusis() > 1 && !clearing && !chordMode);
    btnDeleteClear->setEnabled(!chordMode);
    notePalette->setEnabled(!clearing && !chordMode);
    // Note durations are enabled to match the score's default time signature and beat grouping.
    notePalette->enableDurationsForTimeSignature(s->defaultTimeSig, s->defaultBeatGrouping);
}

// ---- bars ----------------------------------------------------------------------------------------

void TNotationEditorUser::on_btnInsertBar_clicked()
{
    TNotationScore *s = score();
    // When there is an anacrusis and the last bar has an irregular length, that bar is the
    // compensating bar. The new bar goes before it: with 5 bars it is inserted at index 4, and the
    // compensating bar stays last.
    const bool compensating = s->anacrusisLength > 0 && s->barCount() >= 2 && s->lastBar()->irregularLength != 0;
    s->addBar(compensating ? s->barCount() - 1 : -1);
    s->alignBarsAndParts();
    Notation->setModified(true);
    s->refresh();
    updateControls();
}

void TNotationEditorUser::on_btnDeleteBar_clicked()
{
    // The button toggles between select-to-delete and the combo's mode.
    if (score()->mouseMode() == mmSelectToDelete)
        returnToComboMode();
    else
        setEditMode(mmSelectToDelete);
    updateControls();
}

void TNotationEditorUser::on_btnDeleteClear_clicked()
{
    // The checked state of the Clear button picks between select-to-clear and the combo's mode.
    if (btnDeleteClear->isChecked())
        setEditMode(mmSelectToClear);
    else
        returnToComboMode();
    updateControls();
}

void TNotationEditorUser::on_Notation_Clicked()
{
    TNotationScore *s = score();
    const int mode = s->mouseMode();
    // In clear mode, a click in the notation ends the mode: the buttons are unchecked, the score
    // is marked modified and the combo's mode returns.
    if (mode == mmSelectToClear) {
        s->clearSelection();
        m_deleteButtons->uncheckAll();
        Notation->setModified(true);
        returnToComboMode();
        updateControls();
    } else if (mode == mmSelectToDelete) {
        const TNotationHit &hit = s->hit();
        // Bars with an irregular length cannot be deleted here, and the mode stays on. The user is
        // sent to Settings to change the anacrusis.
        if (hit.bar && hit.bar->irregularLength != 0) {
            QMessageBox::warning(this, tr("Delete Bar"),
                                 tr("You cannot delete the pick-up, or compensating bars.") + QLatin1Char('\n')
                                     + tr("Use Settings to change the anacrusis."),
                                 QMessageBox::Ok);
            return;
        }
        if (hit.bar) {
            const int index = s->bars()->indexOf(hit.bar);
            s->clearSelection();
            // A bar is deleted only if it was found and at least one bar would remain.
            if (index >= 0 && s->barCount() > 1) {
                s->deleteBar(index);
                Notation->setModified(true);
            }
            s->refresh();
        } else {
            s->clearSelection();
        }
        m_deleteButtons->uncheckAll();
        returnToComboMode();
        updateControls();
    }
}

// ---- chord symbols -------------------------------------------------------------------------------

void TNotationEditorUser::on_Notation_BarChordSelected(int bar, TNotationBarChord *chord)
{
    if (!chord)
        return;
    // Remembers the chord's bar and offset. The palette handlers look the chord up again by these
    // values.
    m_selectedBar = bar;
    m_selectedChordPosition = chord->barOffset;
    // Setting the palettes here must not call back into chordClicked or detailsChanged and rewrite
    // the chord.
    m_updating = true;
    if (chord->isJazz) {
        TJazzChord jazz;
        jazz.chord = TChordList::instance()->chords.findChord(chord->chordNumber);
        // The root and slash degrees of the chord are rebuilt from the values stored on it.
        jazz.root = TScaDeg(chord->jazzRootDegree, chord->jazzRootAccidental);
        jazz.slash = TScaDeg(chord->jazzSlashDegree, chord->jazzSlashAccidental);
        jazzPalette->setJazzChord(&jazz, score()->key());
    } else {
        figuredPalette->setChord(chord->chordNumber);
    }
    m_updating = false;
}

void TNotationEditorUser::on_figuredPalette_chordClicked(int chordNum)
{
    if (m_updating)
        return;
    TNotationScore *s = score();
    const TNotationBar *bar = s->barOrNull(m_selectedBar);
    // The chord is looked up again at the remembered position as a figured chord. If it is gone,
    // nothing changes.
    TNotationBarChord *chord = bar ? bar->findChord(m_selectedChordPosition, false, 0) : nullptr;
    if (!chord)
        return;
    // The score is marked modified only when the chord number really changes. The text is
    // refreshed either way.
    if (chord->chordNumber != chordNum)
        Notation->setModified(true);
    chord->chordNumber = chordNum;
    chord->setText(figuredPalette->chordName(chordNum));
    s->refresh();
}

void TNotationEditorUser::on_jazzPalette_detailsChanged()
{
    if (m_updating)
        return;
    TNotationScore *s = score();
    TJazzChord jazz;
    // The key used for chord symbols both reads the palette and builds the shown text.
    const TKey key = s->chordSymbolKey();
    jazzPalette->getJazzChord(jazz, key);
    const TNotationBar *bar = s->barOrNull(m_selectedBar);
    TNotationBarChord *chord = bar ? bar->findChord(m_selectedChordPosition, true, 0) : nullptr;
    if (!chord)
        return;
    // A palette with no chord chosen stores chord number 0.
    const int number = jazz.chord ? jazz.chord->CHORD_NUM : 0;
    // Modified only if the chord number, root or slash differs from what the chord held.
    if (chord->chordNumber != number || chord->jazzRootDegree != jazz.root.scaleDegree
        || chord->jazzRootAccidental != jazz.root.accidental || chord->jazzSlashDegree != jazz.slash.scaleDegree
        || chord->jazzSlashAccidental != jazz.slash.accidental)
        Notation->setModified(true);
    chord->chordNumber = number;
    chord->jazzRootDegree = jazz.root.scaleDegree;
    chord->jazzRootAccidental = jazz.root.accidental;
    chord->jazzSlashDegree = jazz.slash.scaleDegree;
    chord->jazzSlashAccidental = jazz.slash.accidental;
    chord->setText(jazz.symbolText(key, s->chordSymbolSuffixes, false));
    s->refresh();
}

void TNotationEditorUser::on_figuredPalette_clearAll()
{
    TNotationScore *s = score();
    // Clearing marks the score modified only when there were figured chords to remove.
    if (s->barChordCount(false) > 0)
        Notation->setModified(true);
    s->removeBarChords(false, false);
    s->refresh();
}

void TNotationEditorUser::on_jazzPalette_clearAll()
{
    TNotationScore *s = score();
    // Likewise for jazz chords.
    if (s->barChordCount(true) > 0)
        Notation->setModified(true);
    s->removeBarChords(true, false);
    s->refresh();
}

void TNotationEditorUser::on_chordPalettes_currentChanged(int index)
{
    // Pages other than the current one get Ignored size policies, so the stack takes the size of
    // the visible page only.
    for (int i = 0; i < chordPalettes->count(); ++i) {
        const QSizePolicy::Policy p = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        chordPalettes->widget(i)->setSizePolicy(p, p);
    }
    chordPalettes->layout()->invalidate();
}

QList<int> TNotationEditorUser::figuredChordList(int tonality)
{
    // Harmonic minor gets its own list of eight chord numbers. Every other tonality gets the same
    // 24-entry list.
    if (tonality == TTonalityClass::tonHarmonicMinor)
        return {110, 111, 112, 113, 114, 115, 116, 117};
    return {133, 134, 135, 136, 53, 54, 55, 56, 118, 119, 120, 121,
            137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
}

void TNotationEditorUser::syncChordNames()
{
    TNotationScore *s = score();
    if (TAppSession *session = this->session())
        s->chordSymbolSuffixes = session->chordNames();
    s->updateBarChordTexts();
    jazzPalette->setChordSymbols(s->chordSymbolSuffixes, false);
}

void TNotationEditorUser::applyChordSymbolOptions()
{
    TNotationScore *s = score();
    // Reloads the program's chord symbol style, then reconfigures the figured palette with the
    // chord list for the score's tonality.
    s->chordTextOptions = TProgramSettings::instance()->chordSymbolStyle();
    s->updateBarChordTexts();
    s->refresh();
    const bool harmonicMinor = s->keyTonality == TTonalityClass::tonHarmonicMinor;
    figuredPalette->configure(QList<int>(), figuredChordList(s->keyTonality), s->chordTextOptions,
                              harmonicMinor ? 2 : s->keyTonality, true);
}

// ---- settings ------------------------------------------------------------------------------------

void TNotationEditorUser::on_btnSettings_clicked()
{
    auto *dialog = new TNotationEditorSettings(Notation, this);
    dialog->loadFromScore();
    // The dialog runs modally and works on the score directly. It is freed later, after its close
    // handling has finished.
    dialog->exec();
    dialog->deleteLater();
    // The score is marked modified whenever the dialog closes, changed or not. The edit mode,
    // chord options and controls are then brought into line with the options it may have changed.
    Notation->setModified(true);
    returnToComboMode();
    applyChordSymbolOptions();
    updateControls();
}
