/*
 * Builds and runs the dialog that picks the library file or extract for one usage of a question,
 * or of one of its choices. The constructor lays out the caption, play controls, search field,
 * tree and hint, records which extract the usage already points at, and fills the tree once. Each
 * delayed edit of the search refills it. fillTree lists only files of the usage's content type
 * that matched the search, nests them under composer rows and puts their other extracts under
 * them, and stores an extract number in UserRole on every file and extract row. closeEvent reads
 * that number from the current row and writes it into the question, so closing the window is the
 * commit.
 */
#include "admin/library/extractselectform.h"

#include "core/programsettings.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"
#include "records/library/contentsearch.h"
#include "theory/duration.h"
#include "ui/buttonimages.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/ttreewidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>


// m_contentType is derived from the usage in the initializer list, so the icon choice, the
// play-control visibility and fillTree's type filter all rest on it. listedAny is written only
// after the first fill has run.
TExtractSelectForm::TExtractSelectForm(TAppSession *session, TContentQuestion *question, int usage,
                                       const QString &searchText, bool &listedAny, int choiceIndex, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint),
      m_session(session),
      m_question(question),
      m_usage(usage),
      m_choiceIndex(choiceIndex),
      m_contentType(usageContentType(usage)),
      m_search(std::make_unique<TContentSearch>())
{
    setObjectName(QStringLiteral("extractSelectForm"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    playControls = new TPlayControls(this);
    playControls->setObjectName(QStringLiteral("playControls"));
    top->addWidget(windowCaption);
    top->addStretch(1);
    top->addWidget(playControls);
    layout->addLayout(top);
    auto *searchRow = new QHBoxLayout;
    labelSearch = new QLabel(this);
    labelSearch->setObjectName(QStringLiteral("labelSearch"));
    search = new TLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    // The delayed edited signal is the one that connectSlotsByName, further down, ties to
    // on_search_textEditedDelayed, which refills the tree.
    search->setDelayedEditedSignal(true);
    searchRow->addWidget(labelSearch);
    searchRow->addWidget(search, 1);
    layout->addLayout(searchRow);
    fileTree = new TTreeWidget(this);
    fileTree->setObjectName(QStringLiteral("fileTree"));
    fileTree->setColumnCount(3);
    layout->addWidget(fileTree, 1);
    // There is no OK button: the window says how a row is chosen.
    labelHowToChoose = new QLabel(this);
    labelHowToChoose->setObjectName(QStringLiteral("labelHowToChoose"));
    labelHowToChoose->setWordWrap(true);
    layout->addWidget(labelHowToChoose);
    // Both widgets are filtered so that eventFilter sees their Return and Enter keys before they
    // do.
    search->installEventFilter(this);
    fileTree->installEventFilter(this);
    // A double-click on a composer row does nothing. On a file or extract row it closes the
    // window, and closeEvent then commits whatever row is current.
    connect(fileTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->type() != rkComposer)
            close();
    });
    search->setText(searchText);

    // The table is indexed by content type, and only types 1 to 4 get an icon. Any other type
    // leaves m_typeIcon null, so file rows show no icon.
    static const char *const icons[] = {"", "btnAudio", "btnImage", "btnNotation", "btnMidi"};
    if (m_contentType >= 1 && m_contentType <= 4)
        m_typeIcon = TButtonImages::instance()->icon(QLatin1String(icons[m_contentType]));
    playControls->setVisible(m_contentType != ctImage);
    setWindowTitle(QStringLiteral(" "));
    resize(700, 400);
    setMinimumSize(700, 400);

    // The usage's existing extract row chooses the row selected at first, and a deleted row is
    // ignored. Because a file row carries its default extract's number, a stored default extract
    // selects the file row (rkFile) and any other extract selects its own row (rkExtract).
    if (const TQuestionExtract *row = question ? question->questionExtract(usage, choiceIndex) : nullptr) {
        if (!row->deleted) {
            const TContentExtract *extract = TContentFileData::instance().findExtract(row->EXTRACT_NUM);
            m_startExtract = row->EXTRACT_NUM;
            m_startKind = extract && extract->IS_DEFAULT ? rkFile : rkExtract;
        }
    }
    // Texts are set and slots are connected by name before the first fill, and listedAny reflects
    // that fill.
    retranslate();
    QMetaObject::connectSlotsByName(this);
    fillTree();
    search->setFocus();
    listedAny = fileTree->topLevelItemCount() > 0;
    setPreferredSize(10000, 10000);
}

TExtractSelectForm::~TExtractSelectForm() = default;

void TExtractSelectForm::retranslate()
{
    windowCaption->setText(tr("Select %1").arg(TContentFileData::instance().contentTypeName(m_contentType)));
    labelSearch->setText(tr("Search"));
    search->setPlaceholderText(tr("Enter search words"));
    fileTree->setHeaderLabels({tr("Media"), tr("Details"), tr("Description")});
    labelHowToChoose->setText(tr("Double-click a file or an extract, or select it and press Return or close this "
                                 "window, to use it."));
}

void TExtractSelectForm::fillTree()
{
    // A new composer row starts whenever COMPOSER_NUM differs from that of the previous listed
    // file. One composer therefore gets a single row only if sortFiles puts that composer's files
    // next to each other.
    TContentFileData::instance().files.sortFiles();
    const QList<TContentFile *> files = TContentFileData::instance().files.items;
    fileTree->clear();
    fileTree->header()->setStretchLastSection(true);
    // The loops below filter on the searchMatched flags of files and extracts as they stand after
    // this search.
    m_search->searchFileType(search->text(), m_contentType);
    const int terminology = TProgramSettings::instance()->langRhythm;
    auto description = [terminology](const TContentExtract *e) { return TDuration::expandMarkup(e->EXTRACT_DESC, terminology); };

    QTreeWidgetItem *composerRow = nullptr;
    int composerNumber = 0;
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *start = nullptr;
    for (TContentFile *file : files) {
        if (file->CONTENT_TYPE != m_contentType || !file->searchMatched)
            continue;
        // A file row stands for its default extract, so a file without one is left out, and so are
        // its other extracts.
        TContentExtract *defaultExtract = file->defaultExtract();
        if (!defaultExtract)
            continue;
        QTreeWidgetItem *parent = nullptr;
        const QString composer = file->composerName(false);
        // A file without a composer number, or whose composer name is empty, becomes a top-level
        // row.
        if (file->COMPOSER_NUM > 0 && !composer.isEmpty()) {
            if (!composerRow || composerNumber != file->COMPOSER_NUM) {
                composerRow = new QTreeWidgetItem(fileTree, rkComposer);
                composerRow->setText(0, composer);
                composerRow->setExpanded(true);
                composerNumber = file->COMPOSER_NUM;
            }
            parent = composerRow;
        }
        auto *fileRow = parent ? new QTreeWidgetItem(parent, rkFile) : new QTreeWidgetItem(fileTree, rkFile);
        fileRow->setText(0, file->title());
        fileRow->setIcon(0, m_typeIcon);
        // The default extract's number is stored here, so choosing a file row chooses its default
        // extract.
        fileRow->setData(0, Qt::UserRole, defaultExtract->EXTRACT_NUM);
        fileRow->setText(1, defaultExtract->detailsText());
        fileTree->setItemText(fileRow, 2, description(defaultExtract));
        fileRow->setExpanded(true);
        if (!first)
            first = fileRow;
        // This matches only when the constructor found the usage pointing at a default extract.
        // Any other start extract is matched in the extract loop.
        if (m_startKind == rkFile && defaultExtract->EXTRACT_NUM == m_startExtract)
            start = fileRow;
        for (TContentExtract *extract : file->extracts.items) {
            if (extract == defaultExtract || extract->deleted || !extract->searchMatched)
                continue;
            auto *row = new QTreeWidgetItem(fileRow, rkExtract);
            QString text = extract->positionText(file->CONTENT_TYPE);
            // The extract name is put in front only when it differs from the file name. For
            // example, an extract named Intro is shown as Intro followed by its position text.
            if (extract->EXTRACT_NAME != file->FILE_NAME)
                text = extract->EXTRACT_NAME + QLatin1Char(' ') + text;
            row->setText(0, text);
            row->setData(0, Qt::UserRole, extract->EXTRACT_NUM);
            fileTree->setItemText(row, 2, description(extract));
            if (m_startKind == rkExtract && extract->EXTRACT_NUM == m_startExtract)
                start = row;
        }
    }
    // With no start row, the first file row listed is selected, if any.
    if (!start)
        start = first;
    if (start)
        TTreeWidget::expandParents(start);
    fileTree->resizeColumnToContents(0);
    fileTree->resizeColumnToContents(1);
    // The start row applies only to the first fill. Later refills from the search select the first
    // file row instead.
    m_startKind = 0;
    m_startExtract = 0;
    if (start)
        fileTree->selectItem(start);
}

void TExtractSelectForm::on_search_textEditedDelayed()
{
    fillTree();
}

void TExtractSelectForm::on_playControls_playClicked()
{
    // With no row, or with a composer row, the play controls get a null extract.
    QTreeWidgetItem *item = fileTree->currentItem();
    TContentExtract *extract = nullptr;
    if (item && item->type() != rkComposer)
        extract = TContentFileData::instance().findExtract(item->data(0, Qt::UserRole).toInt());
    playControls->setExtract(extract);
}

void TExtractSelectForm::closeEvent(QCloseEvent *e)
{
    // An empty tree closes without writing anything to the question.
    if (fileTree->topLevelItemCount() == 0) {
        TVelnorForm::closeEvent(e);
        return;
    }
    QTreeWidgetItem *item = fileTree->currentItem();
    // Composer rows yield 0, so the warning is shown and e->ignore() keeps the window open until a
    // file or extract is current.
    const int number = item && item->type() != rkComposer ? item->data(0, Qt::UserRole).toInt() : 0;
    if (number <= 0) {
        showWarningTitled(windowTitle(), tr("You need to select a file or an extract."));
        e->ignore();
        return;
    }
    if (m_question)
        m_question->setExtract(m_usage, number, m_choiceIndex, QString());
    TVelnorForm::closeEvent(e);
}

bool TExtractSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    // Return and Enter are consumed in the search box too, where they do nothing.
    if ((watched == search || watched == fileTree) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In the list Return chooses the row, as a double-click does; it never reaches the play button.
            if (watched == fileTree && fileTree->currentItem() && fileTree->currentItem()->type() != rkComposer)
                close();
            return true;
        }
    }
    return TVelnorForm::eventFilter(watched, event);
}
