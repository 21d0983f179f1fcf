#pragma once
// The content authors' notation editor: a score written with the note palette and the chord pads, in
// five edit modes (notes, single notes, figured and jazz chord symbols, select to play) with bar insert
// and delete, clearing of notes and the score settings dialog. In the main window it edits notation
// files and stores new library files; hosted in a form for the content library it edits a library file
// or extract, which the library reads back through notationData.
#include "adminframework/adminpage.h"

#include <QByteArray>
#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TAdminFormGeneric;
class TButtonGroup;
class TChoProButtons;
class TComboBox;
class TContentExtract;
class TfrmNotePalette;
class TJazChoProButtons;
class TNotation;
class TNotationBarChord;
class TNotationScore;
class TPlayControls;

class TNotationEditorUser : public TAdminPage
{
    Q_OBJECT
public:
    TNotationEditorUser(QObject *owner, QWidget *parent);
    TNotationEditorUser(int pageId, QObject *owner, QWidget *parent);
    ~TNotationEditorUser() override;

    // A page with no parent in a new host form of its own, for the content library.
    static TNotationEditorUser *createHosted(QObject *owner, QWidget *parentWidget);
    void newLibraryNotation();
    // A library file's bytes, or the notation of the extract when one is given.
    void openFromLibrary(const QByteArray &data, bool viewOnly, const QString &title, TContentExtract *extract);
    QByteArray notationData() const;
    QString loadError() const { return m_loadError; }
    bool isViewOnly() const { return m_viewOnly; }
    TAdminFormGeneric *hostForm() const;

    // Opens a file (a new notation for an empty path); a file that does not open leaves the score and
    // the file name as they were. The error text, empty on success.
    QString loadFile(const QString &path);
    enum SaveKind { skOwnFormat = 0, skMusicXml = 1, skReadableXml = 2, skLibrary = 3 };
    // False (the notation stays modified, the file name unchanged) when writing or storing failed.
    bool saveNotation(const QString &path, int kind);
    bool saveToLibrary();
    void setEditMode(int mouseMode);
    void updateControls();
    void setViewOnly(bool viewOnly);
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void syncChordNames();
    void applyChordSymbolOptions();
    bool confirmDiscard();
    bool isModified() const;

    QString helpPage() const override;
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    TNotation *notation() const { return Notation; }
    TNotationScore *score() const;
    TfrmNotePalette *palette() const { return notePalette; }
    // The chords the figured pad offers for a key tonality.
    static QList<int> figuredChordList(int tonality);

    // The form.
    QWidget *captionGroup = nullptr;
    QLabel *windowCaption = nullptr;
    TComboBox *editMode = nullptr;
    QToolButton *btnInsertBar = nullptr;
    QToolButton *btnDeleteBar = nullptr;
    QToolButton *btnSettings = nullptr;
    QToolButton *btnMiscFile = nullptr;
    TPlayControls *playControls = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *Notation = nullptr;
    QStackedWidget *chordPalettes = nullptr;
    QWidget *pageFiguredPalette = nullptr;
    QWidget *pageJazzPalette = nullptr;
    TChoProButtons *figuredPalette = nullptr;
    TJazChoProButtons *jazzPalette = nullptr;
    QWidget *notePaletteGroup = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    QPushButton *btnDeleteClear = nullptr;
    QMenu *fileMenu = nullptr;

    QAction *actionNew = nullptr;
    QAction *actionOpenXML = nullptr;
    QAction *actionSaveXML = nullptr;
    QAction *actionSaveXMLLibrary = nullptr;
    QAction *actionSaveAsXML = nullptr;
    QAction *actionSaveAsXMLReadable = nullptr;
    QAction *actionExportMusicXML = nullptr;

public slots:
    void on_actionNew_triggered();
    void on_actionOpenXML_triggered();
    void on_actionSaveXML_triggered();
    void on_actionSaveXMLLibrary_triggered();
    void on_actionSaveAsXML_triggered();
    void on_actionSaveAsXMLReadable_triggered();
    void on_actionExportMusicXML_triggered();
    void on_btnInsertBar_clicked();
    void on_btnDeleteBar_clicked();
    void on_btnDeleteClear_clicked();
    void on_btnSettings_clicked();
    void on_Notation_Clicked();
    void on_Notation_BarChordSelected(int bar, TNotationBarChord *chord);
    void on_figuredPalette_chordClicked(int chordNum);
    void on_figuredPalette_clearAll();
    void on_jazzPalette_clearAll();
    void on_jazzPalette_detailsChanged();
    void on_chordPalettes_currentChanged(int index);
    void on_editMode_currentIndexChanged(int index);

private:
    void buildForm();
    void buildFileMenu();
    void prepareLoadedScore(int targetMode);
    void setPartsEditable(bool editable);
    void returnToComboMode();
    void saveAs(const QString &caption, const QString &suffix, const QString &filter, int kind);
    int comboMode() const;

    int m_selectedBar = -1;
    int m_selectedChordPosition = 0;
    TButtonGroup *m_deleteButtons = nullptr;
    bool m_updating = true;
    QString m_loadError;
    QPointer<TAdminFormGeneric> m_hostForm;
    bool m_viewOnly = false;
    int m_savedPlayMode = 0;
    QString m_fileName;
    QString m_title;
};
