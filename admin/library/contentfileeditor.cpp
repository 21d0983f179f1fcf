/*
 * Builds the properties window for one library content file and copies edits between its controls
 * and the file and its default extract. The constructor lays out a General tab (names, composer,
 * ensemble, period, genre, texts, information panel) and an Advanced tab (catalogue texts and the
 * musical content widget), and reads column lengths for later checks. setFile fills the controls
 * and decides which parts can change. On close, closeEvent stops audio and calls applyChanges,
 * which writes changed values into the records and marks them modified, then refuses the close
 * with a warning if any text exceeds its column length. A separate composer editor can be opened;
 * when it finishes, the composer list is refilled.
 */
#include "admin/library/contentfileeditor.h"

#include "adminframework/adminids.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentmusicalwidget.h"
#include "app/adminform.h"
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "database/schemacache.h"
#include "records/appsession.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfiledata.h"
#include "sound/front/audiosystem.h"
#include "theory/duration.h"
#include "ui/uiutils.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttexteditor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The object name is what connectSlotsByName at the end of the constructor matches against the
// on_<name>_<signal> slots.
QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Same as newLabel for any widget type whose constructor takes a parent pointer.
template <typename W>
W *newWidget(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TContentFileEditor::TContentFileEditor(TAppSession *session, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      m_session(session)
{
    setObjectName(QStringLiteral("ContentFileEditor"));
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    windowCaption = newLabel(this, "windowCaption");
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnMiscMenu = newWidget<QToolButton>(this, "btnMiscMenu");
    btnMiscMenu->setProperty("style", QStringLiteral("btnTool"));
    // InstantPopup opens the menu on a plain click instead of needing the arrow part of the
    // button.
    btnMiscMenu->setPopupMode(QToolButton::InstantPopup);
    btnHelp = newWidget<QToolButton>(this, "btnHelp");
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    bar->addWidget(windowCaption);
    bar->addStretch(1);
    bar->addWidget(btnMiscMenu);
    bar->addWidget(btnHelp);
    top->addLayout(bar);
    tabWidget = newWidget<QTabWidget>(this, "tabWidget");
    top->addWidget(tabWidget);
    // There is no OK or Cancel button: the window says that closing it keeps what was typed.
    labelSavesOnClose = newLabel(this, "labelSavesOnClose");
    labelSavesOnClose->setWordWrap(true);
    top->addWidget(labelSavesOnClose);
    // This name must stay as it is so that on_actionEditComposers_triggered gets connected by
    // name.
    actionEditComposers = new QAction(this);
    actionEditComposers->setObjectName(QStringLiteral("actionEditComposers"));

    // General tab
    pageGeneral = newWidget<QWidget>(tabWidget, "pageGeneral");
    auto *generalRow = new QHBoxLayout(pageGeneral);
    generalGroup = newWidget<QWidget>(pageGeneral, "generalGroup");
    // Zero margins keep the grid flush with the page, beside the information box.
    auto *g = new QGridLayout(generalGroup);
    g->setContentsMargins(0, 0, 0, 0);
    lblWorkName = newLabel(generalGroup, "lblWorkName");
    workName = newWidget<QLineEdit>(generalGroup, "workName");
    lblComposer = newLabel(generalGroup, "lblComposer");
    composer = newWidget<TComboBox>(generalGroup, "composer");
    lblEnsemble = newLabel(generalGroup, "lblEnsemble");
    ensemble = newWidget<TComboBox>(generalGroup, "ensemble");
    lblPeriod = newLabel(generalGroup, "lblPeriod");
    period = newWidget<TComboBox>(generalGroup, "period");
    lblGenre = newLabel(generalGroup, "lblGenre");
    genre = newWidget<TComboBox>(generalGroup, "genre");
    lblDescription = newLabel(generalGroup, "lblDescription");
    description = newWidget<TTextEdit>(generalGroup, "description");
    lblTags = newLabel(generalGroup, "lblTags");
    tags = newWidget<TTextEdit>(generalGroup, "tags");
    lblCopyright = newLabel(generalGroup, "lblCopyright");
    copyright = newWidget<TTextEdit>(generalGroup, "copyright");
    lblFileUrl = newLabel(generalGroup, "lblFileUrl");
    fileUrl = newLabel(generalGroup, "fileUrl");
    // Only plain text is taken, so pasted formatting never reaches the stored fields, and Tab
    // moves focus instead of inserting a tab character.
    for (TTextEdit *edit : {description, tags, copyright}) {
        edit->setAcceptRichText(false);
        edit->setTabChangesFocus(true);
    }
    g->addWidget(lblWorkName, 0, 0);
    g->addWidget(workName, 0, 1, 1, 3);
    g->addWidget(lblComposer, 1, 0);
    g->addWidget(composer, 1, 1);
    g->addWidget(lblEnsemble, 1, 2);
    g->addWidget(ensemble, 1, 3);
    g->addWidget(lblPeriod, 2, 0);
    g->addWidget(period, 2, 1);
    g->addWidget(lblGenre, 2, 2);
    g->addWidget(genre, 2, 3);
    g->addWidget(lblDescription, 3, 0);
    g->addWidget(description, 3, 1, 1, 3);
    g->addWidget(lblTags, 4, 0);
    g->addWidget(tags, 4, 1, 1, 3);
    g->addWidget(lblCopyright, 5, 0);
    g->addWidget(copyright, 5, 1, 1, 3);
    g->addWidget(lblFileUrl, 6, 0);
    g->addWidget(fileUrl, 6, 1, 1, 3);
    // Columns 1 and 3 share the extra width equally; the caption columns 0 and 2 keep their
    // natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The stretch factors 3 here and 1 for the information box give the fields three quarters of
    // any extra width.
    generalRow->addWidget(generalGroup, 3);

    grpProperties = newWidget<QGroupBox>(pageGeneral, "grpProperties");
    auto *p = new QGridLayout(grpProperties);
    lblFileType = newLabel(grpProperties, "lblFileType");
    fileType = newLabel(grpProperties, "fileType");
    lblDuration = newLabel(grpProperties, "lblDuration");
    duration = newLabel(grpProperties, "duration");
    lblBarCount = newLabel(grpProperties, "lblBarCount");
    barCount = newLabel(grpProperties, "barCount");
    lblImageWidth = newLabel(grpProperties, "lblImageWidth");
    imageWidth = newLabel(grpProperties, "imageWidth");
    lblImageHeight = newLabel(grpProperties, "lblImageHeight");
    imageHeight = newLabel(grpProperties, "imageHeight");
    labelLocked = newLabel(grpProperties, "labelLocked");
    labelLocked->setStyleSheet(QStringLiteral("color: red;  font-weight: bold;"));
    labelLocked->setProperty("style", QStringLiteral("contentError"));
    labelLocked->setWordWrap(true);
    uuid = newLabel(grpProperties, "uuid");
    uuid->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    int row = 0;
    for (auto pair : {qMakePair(lblFileType, fileType), qMakePair(lblDuration, duration),
                      qMakePair(lblBarCount, barCount), qMakePair(lblImageWidth, imageWidth),
                      qMakePair(lblImageHeight, imageHeight)}) {
        p->addWidget(pair.first, row, 0);
        p->addWidget(pair.second, row, 1);
        ++row;
    }
    // Rows are five property pairs (0 to 4), a stretch row 5, the locked notice in row 6, another
    // stretch row 7 and the ID in row 8, so the notice sits midway between the list and the ID.
    p->setRowStretch(row++, 1);
    p->addWidget(labelLocked, row++, 0, 1, 2);
    p->setRowStretch(row++, 1);
    p->addWidget(uuid, row, 0, 1, 2);
    generalRow->addWidget(grpProperties, 1);
    tabWidget->addTab(pageGeneral, QString());

    // Advanced tab
    pageAdvanced = newWidget<QWidget>(tabWidget, "pageAdvanced");
    auto *advancedColumn = new QVBoxLayout(pageAdvanced);
    advancedGroup = newWidget<QGroupBox>(pageAdvanced, "advancedGroup");
    auto *a = new QGridLayout(advancedGroup);
    // The references bind to the member pointers themselves, so assigning through f.label and
    // f.edit in the loop sets the members.
    struct MetaField
    {
        QLabel *&label;
        const char *labelName;
        QLineEdit *&edit;
        const char *editName;
        int row;
        int pair;
    };
    // pair picks a column pair: the caption goes in column pair*2 and the edit in pair*2+1. For
    // example, dateComposed with pair 1 lands in columns 2 and 3 of row 0; row 2 leaves pair 1
    // empty.
    const MetaField fields[] = {
        {lblNameAlt, "lblNameAlt", alternativeName, "alternativeName", 0, 0},
        {label_34, "label_34", dateComposed, "dateComposed", 0, 1},
        {lblArranger, "lblArranger", arranger, "arranger", 0, 2},
        {lblCatalog, "lblCatalog", catalog, "catalog", 1, 0},
        {label_33, "label_33", datePremiered, "datePremiered", 1, 1},
        {lblPerformer, "lblPerformer", performer, "performer", 1, 2},
        {lblParent, "lblParent", parentWorkName, "parentWorkName", 2, 0},
        {lblAlbum, "lblAlbum", album, "album", 2, 2},
    };
    for (const MetaField &f : fields) {
        f.label = newLabel(advancedGroup, f.labelName);
        f.edit = newWidget<QLineEdit>(advancedGroup, f.editName);
        a->addWidget(f.label, f.row, f.pair * 2);
        a->addWidget(f.edit, f.row, f.pair * 2 + 1);
    }
    advancedColumn->addWidget(advancedGroup);
    // Stretch 1 gives the musical content all the height the catalogue group does not use.
    musicalContent = new TContentMusicalWidget(pageAdvanced);
    musicalContent->setObjectName(QStringLiteral("musicalContent"));
    advancedColumn->addWidget(musicalContent, 1);
    tabWidget->addTab(pageAdvanced, QString());

    // The chain runs from the tab bar to workName and then through the list; the advanced fields
    // go column by column, matching the grid built above.
    setTabOrder(tabWidget, workName);
    QWidget *previous = workName;
    for (QWidget *w : std::initializer_list<QWidget *>{ensemble, period, genre, description, tags, copyright,
                                                       alternativeName, catalog, parentWorkName, dateComposed,
                                                       datePremiered, arranger, performer, album}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // The help button appears only when the program settings ask for help to be shown.
    btnHelp->setVisible(TProgramSettings::instance()->cloudProgram.showHelp);
    setWindowTitle(QStringLiteral(" "));
    auto *menu = new QMenu(btnMiscMenu);
    menu->addAction(actionEditComposers);
    btnMiscMenu->setMenu(menu);
    // setFile fills fileUrl but leaves it hidden; the bar count is shown again only for notation
    // files.
    lblFileUrl->hide();
    fileUrl->hide();
    lblBarCount->hide();
    barCount->hide();

    // Without a session an empty QSqlDatabase is passed. A length of zero or less is treated as no
    // limit, both here and by the over() check in applyChanges.
    const QSqlDatabase connection = session ? session->mainDatabase() : QSqlDatabase();
    const int nameLength = TContentExtract::nameLength(connection);
    if (nameLength > 0) {
        workName->setMaxLength(nameLength);
        alternativeName->setMaxLength(nameLength);
    }
    // Plain text editors have no length limit of their own, so these limits are kept for
    // applyChanges to check.
    copyrightMaxLength = TContentFile::copyrightLength(connection);
    descriptionMaxLength = TContentExtract::descriptionLength(connection);
    tagsMaxLength = TContentExtract::tagsLength(connection);
    metaInfoMaxLength = fieldLength(connection, QStringLiteral("C_CONTENT_EXTRACT"), QStringLiteral("META_INFO"));
    // Each text is bounded so that all of them together still fit META_INFO.
    for (QLineEdit *edit : metaEdits())
        if (edit != alternativeName)
            edit->setMaxLength(metaTextMaxLength());

    // retranslate runs before fillComposers, so its composer rename does nothing here; on later
    // calls it renames the value-0 entry.
    retranslate();
    const TContentFileData &data = TContentFileData::instance();
    ensemble->setValueItems(data.ensembleChoices(), 0, -1000);
    genre->setValueItems(data.genreChoices(), 0, -1000);
    period->setValueItems(data.periodChoices(), 0, -1000);
    fillComposers();
    // The window always opens on the General tab.
    tabWidget->setCurrentWidget(pageGeneral);
    resize(733, 490);
    // All the named children must exist before this call, which binds on_btnHelp_clicked and
    // on_actionEditComposers_triggered by object name.
    QMetaObject::connectSlotsByName(this);
}

TContentFileEditor::~TContentFileEditor() = default;

// setFile and applyChanges pair entry i with meta item miAlternativeName + i, so reordering this
// list would move texts into the wrong items.
QList<QLineEdit *> TContentFileEditor::metaEdits() const
{
    // In the order of meta items 3 to 10.
    return {alternativeName, catalog, parentWorkName, dateComposed, datePremiered, arranger, performer, album};
}

// The caption is reset only when there is no file, because setFile sets a caption for each content
// type. The Advanced tab may already have been removed for an image, which is why its index is
// checked first.
void TContentFileEditor::retranslate()
{
    if (!m_file)
        windowCaption->setText(tr("Properties"));
    btnMiscMenu->setToolTip(tr("Open Details Menu"));
    actionEditComposers->setText(tr("Edit Composers..."));
    actionEditComposers->setToolTip(tr("Edit Composers"));
    btnHelp->setToolTip(tr("Help"));
    tabWidget->setTabText(tabWidget->indexOf(pageGeneral), tr("General"));
    if (tabWidget->indexOf(pageAdvanced) >= 0)
        tabWidget->setTabText(tabWidget->indexOf(pageAdvanced), tr("Advanced"));
    lblWorkName->setText(tr("Name:"));
    lblComposer->setText(tr("Composer:"));
    lblEnsemble->setText(tr("Ensemble:"));
    lblPeriod->setText(tr("Period:"));
    lblGenre->setText(tr("Genre:"));
    lblDescription->setText(tr("Description:"));
    lblTags->setText(tr("Tags:"));
    lblCopyright->setText(tr("Copyright:\n(if applicable)"));
    lblFileUrl->setText(tr("Loaded from:"));
    grpProperties->setTitle(tr("Information"));
    lblFileType->setText(tr("Type:"));
    lblDuration->setText(tr("Duration:"));
    lblBarCount->setText(tr("Bars:"));
    lblImageWidth->setText(tr("Width:"));
    lblImageHeight->setText(tr("Height:"));
    advancedGroup->setTitle(tr("General"));
    lblNameAlt->setText(tr("Alt. Name:"));
    lblCatalog->setText(tr("Catalog:"));
    lblParent->setText(tr("Parent Work:"));
    label_34->setText(tr("Date composed:"));
    label_33->setText(tr("Date premiered:"));
    lblArranger->setText(tr("Arranger:"));
    lblPerformer->setText(tr("Performer:"));
    lblAlbum->setText(tr("Album:"));
    labelSavesOnClose->setText(tr("Your changes are saved to the library when you close this window."));
    musicalContent->retranslate();
    if (composer->count() > 0 && composer->valueAt(0, -1) == 0)
        composer->setItemText(0, tr("Not allocated"));
}

// Keeps the selected composer value across a rebuild. An empty combo counts as 0, which is the
// prepended entry, so reselecting falls back to it.
void TContentFileEditor::fillComposers()
{
    const int current = composer->currentIndex() >= 0 ? composer->currentValue(0) : 0;
    TIntTextList list = TComposerData::instance().choices(true, false);
    list.prepend(TIntText(0, tr("Not applicable")));
    composer->setValueItems(list, 0, -1000);
    composer->selectValue(current);
}

// This flag gates the musical content only, through the file's canEdit.
bool TContentFileEditor::isItemEditable() const
{
    return m_file && m_file->canEdit();
}

// This flag gates the names, texts and catalogue details, through the file's EDITABLE field.
bool TContentFileEditor::areDetailsEditable() const
{
    return m_file && m_file->EDITABLE;
}

// A null file, or a file without a default extract, leaves the controls as they were, and
// applyChanges then writes nothing.
void TContentFileEditor::setFile(TContentFile *file)
{
    m_file = file;
    m_extract = file ? file->defaultExtract() : nullptr;
    if (!m_file || !m_extract)
        return;
    const bool editable = isItemEditable();
    // The school's own item keeps its names, descriptions and catalogue details editable while
    // questions use it; what the questions play and show (its musical content) stays as it is.
    const bool describable = areDetailsEditable();
    generalGroup->setEnabled(describable);
    advancedGroup->setEnabled(describable);
    musicalContent->setEnabled(editable);
    // Images are exempt from the notice while their details are editable. Otherwise the text says
    // whether the item is read-only or locked by questions.
    if (editable || (m_file->EDITABLE && m_file->CONTENT_TYPE == ctImage)) {
        labelLocked->hide();
    } else {
        labelLocked->show();
        labelLocked->setText(!m_file->EDITABLE ? tr("You cannot edit this read-only item.")
                                               : tr("This item is used by one or more questions: its musical "
                                                    "content cannot be changed."));
    }
    // The note about saving on close appears only when something can actually change.
    labelSavesOnClose->setVisible(describable);
    workName->setText(m_file->title());
    // Editable descriptions keep their raw markup, so applyChanges compares and writes the same
    // markup back. Read-only ones show the markup expanded in the rhythm language chosen in the
    // settings.
    description->setPlainText(describable ? m_extract->EXTRACT_DESC
                                          : TDuration::expandMarkup(m_extract->EXTRACT_DESC,
                                                                    TProgramSettings::instance()->langRhythm));
    tags->setPlainText(m_extract->TAGS);
    copyright->setPlainText(m_file->COPYRIGHT);
    fileUrl->setText(m_file->URL);
    {
        TUpdatesDisabler noUpdates(grpProperties);
        fileType->setText(m_file->typeName());
        uuid->setText(QStringLiteral("ID:\n%1").arg(m_file->uuidText()));
        // Every optional property row is hidden first, so a second setFile shows only the rows for
        // the new type.
        for (QWidget *w : std::initializer_list<QWidget *>{lblDuration, duration, lblBarCount, barCount, lblImageWidth,
                                                           imageWidth, lblImageHeight, imageHeight})
            w->hide();
        switch (m_file->CONTENT_TYPE) {
        case ctAudio:
        case ctMidi: {
            windowCaption->setText(m_file->CONTENT_TYPE == ctAudio ? tr("Audio Properties") : tr("MIDI  Properties"));
            // END_POS is taken as milliseconds and rounded up to whole seconds. For example, 61001
            // ms gives (61001 + 999) / 1000 = 62 s, shown as "1:02".
            const int ms = m_extract->END_POS;
            const int seconds = (ms + 999) / 1000;
            duration->setText(QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
            lblDuration->show();
            duration->show();
            break;
        }
        case ctImage:
            windowCaption->setText(tr("Image Properties"));
            // For images, START_POS and END_POS carry the width and the height.
            imageWidth->setText(QString::number(m_extract->START_POS));
            imageHeight->setText(QString::number(m_extract->END_POS));
            for (QWidget *w : std::initializer_list<QWidget *>{lblImageWidth, imageWidth, lblImageHeight, imageHeight})
                w->show();
            for (QWidget *w : std::initializer_list<QWidget *>{lblEnsemble, ensemble, lblPeriod, period, lblGenre, genre})
                w->hide();
            // Images lose the Advanced tab and the details menu; retranslate copes with the
            // missing tab.
            tabWidget->removeTab(tabWidget->indexOf(pageAdvanced));
            btnMiscMenu->hide();
            break;
        case ctNotation:
            windowCaption->setText(tr("Notation Properties"));
            barCount->setText(QString::number(m_file->length()));
            lblBarCount->show();
            barCount->show();
            break;
        default:
            windowCaption->setText(tr("Properties"));
            break;
        }
    }
    // Each line edit gets its meta item text in metaEdits order, starting at miAlternativeName.
    const QList<QLineEdit *> edits = metaEdits();
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(m_extract->metaItem(miAlternativeName + i));
    // Numeric meta items fall back to 0 when absent, which matches the 0 used for an unselected
    // combo in applyChanges.
    ensemble->setCurrentValue(m_extract->metaItemInt(miEnsemble, 0));
    genre->setCurrentValue(m_extract->metaItemInt(miGenre, 0));
    period->setCurrentValue(m_extract->metaItemInt(miPeriod, 0));
    composer->setCurrentValue(m_file->COMPOSER_NUM);
    // The musical widget gets both records; applyChanges later asks it to store its edits back.
    musicalContent->setContent(m_file, m_extract);
    // Long names and identifiers widen the form rather than cut its captions.
    resize(size().expandedTo(sizeHint()));
}

// Returns true when there is nothing to apply or every text fits, and false after showing a
// warning. When details are not editable, nothing is written, not even the musical content.
bool TContentFileEditor::applyChanges()
{
    if (!m_file || !m_extract || !areDetailsEditable())
        return true;
    // A record is flagged modified only when a value really differs, so closing without edits
    // leaves it unflagged.
    auto assignText = [](QString &field, const QString &value, TDataRecord &record) {
        if (field != value) {
            field = value;
            record.modified = true;
        }
    };
    if (m_file->title() != workName->text())
        m_file->setTitle(workName->text());
    assignText(m_extract->EXTRACT_DESC, description->toPlainText(), *m_extract);
    assignText(m_extract->TAGS, tags->toPlainText(), *m_extract);
    assignText(m_file->COPYRIGHT, copyright->toPlainText(), *m_file);
    // A composer combo with no selection counts as 0, the "Not applicable" entry.
    const int composerNum = composer->currentIndex() >= 0 ? composer->currentValue(0) : 0;
    if (m_file->COMPOSER_NUM != composerNum) {
        m_file->COMPOSER_NUM = composerNum;
        m_file->modified = true;
    }
    const QList<QLineEdit *> edits = metaEdits();
    for (int i = 0; i < edits.size(); ++i)
        if (m_extract->metaItem(miAlternativeName + i) != edits.at(i)->text())
            m_extract->setMetaItem(miAlternativeName + i, edits.at(i)->text());
    // Unlike the texts, the three numeric items are written back every time without comparing
    // first.
    m_extract->setMetaItemInt(miEnsemble, ensemble->currentIndex() >= 0 ? ensemble->currentValue(0) : 0);
    m_extract->setMetaItemInt(miGenre, genre->currentIndex() >= 0 ? genre->currentValue(0) : 0);
    m_extract->setMetaItemInt(miPeriod, period->currentIndex() >= 0 ? period->currentValue(0) : 0);
    // The musical content is written only while the file's canEdit allows it, even though the
    // details may still be editable.
    if (isItemEditable())
        musicalContent->storeContent();

    auto over = [](const QString &text, int limit) { return limit > 0 ? text.length() - limit : 0; };
    QString message;
    if (over(m_file->COPYRIGHT, copyrightMaxLength) > 0)
        message = tr("Copyright message is %1 characters too long.").arg(over(m_file->COPYRIGHT, copyrightMaxLength));
    else if (over(m_extract->EXTRACT_DESC, descriptionMaxLength) > 0)
        message = tr("Description is %1 characters too long.").arg(over(m_extract->EXTRACT_DESC, descriptionMaxLength));
    else if (over(m_extract->TAGS, tagsMaxLength) > 0)
        message = tr("Tags text is %1 characters too long.").arg(over(m_extract->TAGS, tagsMaxLength));
    else if (metaInfoMaxLength > 0) {
        // The advanced texts share one column: its whole document must fit.
        m_extract->writeMetaInfo();
        // META_INFO is rebuilt just above from the items set earlier, so its length reflects the
        // current edits.
        if (over(m_extract->META_INFO, metaInfoMaxLength) > 0)
            message = tr("The advanced details are %1 characters too long.")
                          .arg(over(m_extract->META_INFO, metaInfoMaxLength));
    }
    if (message.isEmpty())
        return true;
    showWarning(message);
    return false;
}

// Playback is stopped before applying so nothing keeps sounding. If a text is too long, the close
// is ignored and the window stays open with its warning; otherwise accept() runs before the base
// close handling.
void TContentFileEditor::closeEvent(QCloseEvent *event)
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
    if (!applyChanges()) {
        event->ignore();
        return;
    }
    accept();
    TVelnorForm::closeEvent(event);
}

void TContentFileEditor::on_btnHelp_clicked()
{
    if (!m_file)
        return;
    // The table is indexed by CONTENT_TYPE from 1 to 4; index 0 is null and unused.
    static const char *const pages[] = {nullptr, "/admin/library_content_editor_audio.html",
                                        "/admin/library_content_editor_image.html",
                                        "/admin/library_content_editor_notation.html",
                                        "/admin/library_content_editor_midi.html"};
    // This range check keeps the lookup inside the table and off its null entry.
    if (m_file->CONTENT_TYPE < 1 || m_file->CONTENT_TYPE > 4)
        return;
    if (THelpSystem *help = THelpSystem::instance())
        help->showHelp(QLatin1String(pages[m_file->CONTENT_TYPE]));
}

void TContentFileEditor::on_actionEditComposers_triggered()
{
    // The composer editor is created with this window as its parent. A null result means the
    // manager did not create the form.
    TAdminForm *form = TAdminManager::instance()->createForm(EDITOR_COMPOSERS, 0, -1, m_session, this);
    if (!form) {
        showErrorTitled(tr("Administration function"), tr("adminShow: Unexpected form number %1").arg(EDITOR_COMPOSERS));
        return;
    }
    composerForm = form;
    // The string-based connect fails at run time if the signal or slot names do not match; the
    // form is then discarded and composerForm cleared, so composerFinished never sees it.
    if (connect(form, SIGNAL(finished(int)), this, SLOT(composerFinished()))) {
        form->show();
    } else {
        showErrorTitled(tr("Administration function"), tr("adminShow: Unable to connect composer form"));
        form->deleteLater();
        composerForm = nullptr;
    }
}

// The form is deleted later rather than directly because this slot runs from the form's own
// finished signal. The combo is then refilled so added or renamed composers appear while the
// current choice is kept.
void TContentFileEditor::composerFinished()
{
    if (composerForm)
        composerForm->deleteLater();
    composerForm = nullptr;
    fillComposers();
}
