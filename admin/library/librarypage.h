#pragma once
// The library page: the school's media files grouped by composer with their extracts beneath, filtered
// by type and a delayed search, and beside them the questions built on the chosen item. It imports media,
// writes and edits notation, makes extracts and copies, deletes and opens the property editors. Changes
// to the process-wide catalogue are written in one transaction at the save point (checkFileSave), which
// every action runs first.
#include "adminframework/adminpage.h"
#include "records/library/contentsearch.h"
#include "notationeditor/notationeditoruser.h"
#include "uiwidgets/ttreewidget.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

class QAction;
class QIODevice;
class QLabel;
class QMenu;
class QToolButton;
class TAdminContentQuestionListPage;
class TContentExtract;
class TContentFile;
class TLineEdit;
class TPlayControls;

// Row kinds of the library tree (the item's type; the record number in role 256).
enum TLibraryItemKind { likTextQuestions = 1, likGroup = 2, likFile = 3, likExtract = 4 };

class TAdminContentFilePage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminContentFilePage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminContentFilePage() override;

    QString helpPage() const override { return QStringLiteral("/main/library.html"); }
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    // ---- the catalogue
    bool checkFileSave();
    void reloadFileList(const TTreeItemKey &key = TTreeItemKey());
    void reloadFileList(int itemType, int value) { reloadFileList(TTreeItemKey(itemType, value)); }
    QVector<TTreeItemKey> selectedItemKeys() const { return m_selectedKeys; }
    TTreeItemKey rememberedItem() const { return m_remembered; }
    QSet<int> shownContentTypes() const { return m_shownTypes; }
    // The library questions that use a file (any of its extracts) or one extract.
    QList<int> fileQuestions(int fileNum) const { return m_fileQuestions.value(fileNum); }
    QList<int> extractQuestions(int extractNum) const { return m_extractQuestions.value(extractNum); }

    // ---- import
    // Imports the files as one batch: every file is checked before any is stored; false when the batch
    // was refused or cancelled (the user was told why, unless cancelled). Kinds the filters hide are
    // shown once imported; the properties of a single imported file open.
    bool importFiles(const QStringList &paths);
    // Turns the filters of these content types on (without reloading).
    void showContentTypes(const QSet<int> &types);
    bool checkBlobSize(qint64 size, TTaskResult &result, bool *warned);
    bool prepareImportFile(TTaskResult &result, TContentFile &file, QSharedPointer<QIODevice> &device,
                           const QString &path);
    bool checkFileContents(TTaskResult &result, TContentFile &file, QIODevice *source, QIODevice *target);
    bool confirmPermissions(bool several, TTaskResult &result);
    // The largest width and height of an imported image, in pixels (drills decode it whole).
    static int imagePixelLimit() { return 8192; }

    // ---- actions on items
    bool storeNotation(TTaskResult &result, const QByteArray &bytes, TContentFile &file, bool keepDetails);
    // Lets the authors' notation editor load extracts and store its scores as library files, a new file
    // with its properties editor (installed at start-up).
    static void installNotationEditorHooks();
    bool editFileDetails(int fileNum);
    void editExtractDetails(TContentExtract *extract);
    TNotationEditorUser *notationEditor() const { return m_notationEditor; }

    QAction *actionImportFiles = nullptr;
    QAction *actionNewNotation = nullptr;
    QAction *actionNewExtract = nullptr;
    QAction *actionEditNotation = nullptr;
    QAction *actionEditDetails = nullptr;
    QAction *actionShowAudio = nullptr;
    QAction *actionShowImage = nullptr;
    QAction *actionShowNotation = nullptr;
    QAction *actionShowMidi = nullptr;
    QLabel *label_3 = nullptr;
    TLineEdit *search = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnEyeImagePreview = nullptr;
    QToolButton *btnMiscMenu = nullptr;
    TPlayControls *playControls = nullptr;
    TTreeWidget *fileTree = nullptr;
    QWidget *fileQuestionGroup = nullptr;
    TAdminContentQuestionListPage *questionList = nullptr;

signals:
    // Before each modal properties or extract editor runs (tests answer it).
    void editorOpened(QWidget *editor);

public slots:
    void on_actionImportFiles_triggered();
    void on_actionNewExtract_triggered();
    void on_actionNewNotation_triggered();
    void on_actionEditDetails_triggered();
    void on_btnEdit_clicked();
    void on_actionEditNotation_triggered();
    void on_btnCopy_clicked();
    void on_btnDelete_clicked();
    void on_btnEyeImagePreview_clicked();
    void on_fileTree_itemSelectionChanged();
    void on_fileTree_scrapeCurrentItem(bool &result);
    void on_search_textEditedDelayed();
    void notationEditor_accepted();
    void refreshFileTree();
    void questionsChanged(int questionNum);
    void filterActionToggled(bool checked);

private:
    void selectionChanged();
    void markUsedItems();
    TNotationEditorUser *ensureNotationEditor();
    void showNotationEditor(bool created);
    QByteArray fetchBytes(const TContentExtract *extract, const TContentFile *file, TTaskResult &result);
    // Re-reads the catalogue without saving: what could not be saved is dropped.
    void discardChanges();
    QIcon typeIcon(int contentType) const { return m_typeIcons.value(contentType); }
    QString descriptionText(const TContentExtract *extract) const;
    QTreeWidgetItem *addFileRow(QTreeWidgetItem *parent, TContentFile *file, TContentExtract *extract, bool isFile);

    TContentFile *m_blankFile = nullptr;
    TContentExtract *m_blankExtract = nullptr;
    TContentFile *m_currentFile = nullptr;
    TContentExtract *m_currentExtract = nullptr;
    bool reloading = false;
    bool filtersUpdating = true;
    bool treeUpdating = true;
    QVector<QAction *> m_filterActions;
    QSet<int> m_shownTypes;
    QHash<int, QIcon> m_typeIcons;
    QIcon m_lockIcon;
    QMenu *m_editMenu = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_filterMenu = nullptr;
    QSet<int> touchedExtracts;
    QSet<int> touchedFiles;
    int editedFileNum = 0;
    bool newNotationPending = false;
    QPointer<TNotationEditorUser> m_notationEditor;
    TContentSearch m_search;
    QVector<TTreeItemKey> m_selectedKeys;
    TTreeItemKey m_remembered;
    QHash<int, QList<int>> m_fileQuestions;
    QHash<int, QList<int>> m_extractQuestions;
};
