#pragma once
// The properties of one library item: its file and default extract (name, composer, ensemble, period,
// genre, description, tags, copyright, the advanced catalogue texts and the musical content). Closing
// writes the shown values into the records and refuses while a text is longer than its column; it never
// saves.
#include "ui/velnorform.h"

#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;
class TAppSession;
class TComboBox;
class TContentExtract;
class TContentFile;
class TContentMusicalWidget;
class TTextEdit;

class TContentFileEditor : public TVelnorForm
{
    Q_OBJECT
public:
    TContentFileEditor(TAppSession *session, QWidget *parent);
    ~TContentFileEditor() override;

    void setFile(TContentFile *file);
    TContentFile *file() const { return m_file; }
    // Writes the shown values; false (after a warning) while a text does not fit its column.
    bool applyChanges();
    void retranslate() override;
    // Everything may change: the school's own item that no question locks (or the settings allow it).
    bool isItemEditable() const;
    // Names, description, tags, copyright and catalogue details may change: the school's own item.
    bool areDetailsEditable() const;

    // The greatest length of each advanced text, so that every meta text fits META_INFO together.
    static int metaTextMaxLength() { return 250; }

    QLabel *windowCaption = nullptr;
    QToolButton *btnMiscMenu = nullptr;
    QAction *actionEditComposers = nullptr;
    QToolButton *btnHelp = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *pageGeneral = nullptr;
    QWidget *pageAdvanced = nullptr;
    QWidget *generalGroup = nullptr;
    QLabel *lblWorkName = nullptr;
    QLineEdit *workName = nullptr;
    QLabel *labelSavesOnClose = nullptr;
    QLabel *lblComposer = nullptr;
    TComboBox *composer = nullptr;
    QLabel *lblEnsemble = nullptr;
    TComboBox *ensemble = nullptr;
    QLabel *lblPeriod = nullptr;
    TComboBox *period = nullptr;
    QLabel *lblGenre = nullptr;
    TComboBox *genre = nullptr;
    QLabel *lblDescription = nullptr;
    TTextEdit *description = nullptr;
    QLabel *lblTags = nullptr;
    TTextEdit *tags = nullptr;
    QLabel *lblCopyright = nullptr;
    TTextEdit *copyright = nullptr;
    QLabel *lblFileUrl = nullptr;
    QLabel *fileUrl = nullptr;
    QGroupBox *grpProperties = nullptr;
    QLabel *lblFileType = nullptr;
    QLabel *fileType = nullptr;
    QLabel *lblDuration = nullptr;
    QLabel *duration = nullptr;
    QLabel *lblBarCount = nullptr;
    QLabel *barCount = nullptr;
    QLabel *lblImageWidth = nullptr;
    QLabel *imageWidth = nullptr;
    QLabel *lblImageHeight = nullptr;
    QLabel *imageHeight = nullptr;
    QLabel *labelLocked = nullptr;
    QLabel *uuid = nullptr;
    QGroupBox *advancedGroup = nullptr;
    QLabel *lblNameAlt = nullptr;
    QLineEdit *alternativeName = nullptr;
    QLabel *lblCatalog = nullptr;
    QLineEdit *catalog = nullptr;
    QLabel *lblParent = nullptr;
    QLineEdit *parentWorkName = nullptr;
    QLabel *label_34 = nullptr;
    QLineEdit *dateComposed = nullptr;
    QLabel *label_33 = nullptr;
    QLineEdit *datePremiered = nullptr;
    QLabel *lblArranger = nullptr;
    QLineEdit *arranger = nullptr;
    QLabel *lblPerformer = nullptr;
    QLineEdit *performer = nullptr;
    QLabel *lblAlbum = nullptr;
    QLineEdit *album = nullptr;
    TContentMusicalWidget *musicalContent = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionEditComposers_triggered();
    void on_btnHelp_clicked();
    void composerFinished();

private:
    void fillComposers();
    QList<QLineEdit *> metaEdits() const;

    TAppSession *m_session = nullptr;
    TContentFile *m_file = nullptr;
    TContentExtract *m_extract = nullptr;
    int copyrightMaxLength = 0;
    int descriptionMaxLength = 0;
    int tagsMaxLength = 0;
    int metaInfoMaxLength = 0;
    QPointer<QWidget> composerForm;
};
