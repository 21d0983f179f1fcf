#pragma once
// The administrators' notation editor: one score in a notation widget with the note palette beside it,
// and below them a panel that edits every setting of the score and of its parts, bars and measures, each
// written the moment it changes. The page opens and saves the program's own format, readable notation
// XML, MusicXML (plain or compressed) and Standard MIDI Files, exports one MIDI file per part with that
// part louder than the others, and plays the score or one part.
//
// A host constructs it directly and passes the menu that receives its file actions (or none); it stands
// in a host form like any page. Unsaved changes are asked about before New, Open and leaving the page.
#include "adminframework/adminpage.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTextEdit;
class QToolButton;
class TButtonGroup;
class TComboBox;
class TfrmNotePalette;
class TNotation;
class TNotationBar;
class TNotationMeasure;
class TNotationPart;
class TNotationScore;

class TNotationEditor : public TAdminPage
{
    Q_OBJECT
public:
    TNotationEditor(QMenu *menu, QObject *owner, QWidget *parent);
    ~TNotationEditor() override;

    // Opens the file (a new score for an empty path). A file that does not open leaves the score and the
    // file name as they were; a MIDI file comes in as an untitled score. The error text, empty on success.
    QString loadFile(const QString &path);
    // Writes the score and, on success, takes the path as its file name; the error is shown and returned.
    QString saveFile(const QString &path, bool asMusicXml);
    // One MIDI file per part beside the chosen path ("<base>_<part>.<suffix>", the part's name reduced to
    // letters, digits, blanks, "-" and "_"): that part at volume 100, the others at 50. Nothing is written
    // when two parts give one file name; the error text, empty on success.
    QString savePartMidis(const QString &path);
    static QString partFileName(const QString &partName);
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    QString sourceFormat() const { return m_sourceFormat; }
    void applyMouseMode(int mode, bool setOnScore);
    // Every control from the score, then the bar and part controls.
    void loadControls();
    void showMeasure();
    void paintSwatch(QWidget *swatch, const QColor &colour);
    void editVoiceColour(QObject *swatch);
    void editMeasureColour();
    bool isModified() const;

    QString helpPage() const override { return QStringLiteral("/main/notation.html"); }
    void retranslate() override;
    // Asks about unsaved changes: saved or discarded goes on, cancelled stays.
    [[nodiscard]] bool validateAndSave() override;

    TNotation *notation() const { return m_notation; }
    TNotationScore *score() const;
    TfrmNotePalette *notePalette() const { return m_notePalette; }
    TNotationPart *currentPart() const { return m_currentPart; }
    int currentPartIndex() const { return m_currentPartIndex; }
    TNotationBar *currentBar() const { return m_currentBar; }
    int currentBarIndex() const { return m_currentBarIndex; }
    TNotationMeasure *currentMeasure() const { return m_currentMeasure; }

    // Actions.
    QAction *actionNew = nullptr;
    QAction *actionOpenXML = nullptr;
    QAction *actionSaveXML = nullptr;
    QAction *actionSaveAsXML = nullptr;
    QAction *actionSaveAsMusicXML = nullptr;
    QAction *actionOptionsVisible = nullptr;
    QAction *actionSaveAsPartMidis = nullptr;

    // The form.
    QWidget *TopControls = nullptr;
    QWidget *MainControls = nullptr;
    QLabel *MouseInfo = nullptr;
    QTextEdit *Description = nullptr;
    QGroupBox *NotationOptions = nullptr;
    QComboBox *Justified = nullptr;
    QComboBox *MouseMode = nullptr;
    QScrollBar *Zoom = nullptr;
    QLabel *lblZoom = nullptr;
    QCheckBox *FillEmptyWithRests = nullptr;
    QCheckBox *CheckBarLength = nullptr;
    QCheckBox *AllowDelete = nullptr;
    QCheckBox *AllowTupletsMixed = nullptr;
    QCheckBox *AllowTupletsDotted = nullptr;
    QCheckBox *BarLineTypesAuto = nullptr;
    QCheckBox *SnapToEvents = nullptr;
    QCheckBox *AddPureBeats = nullptr;
    QCheckBox *SpaceLastEvent = nullptr;
    QCheckBox *ShowAllAccidentals = nullptr;
    QCheckBox *BarRestsDraw = nullptr;
    QCheckBox *ClefDraw = nullptr;
    QCheckBox *KeySigDraw = nullptr;
    QCheckBox *PartNamesDraw = nullptr;
    QCheckBox *SystemLineDraw = nullptr;
    QCheckBox *TimeSigDraw = nullptr;
    QCheckBox *PlayModeAll = nullptr;
    QCheckBox *PlayModePart = nullptr;
    QCheckBox *PlayModeBar = nullptr;
    QCheckBox *PlayModeMeasure = nullptr;
    QCheckBox *PlayModeVoice = nullptr;
    QCheckBox *PlayModeEvent = nullptr;
    QCheckBox *PlayModeNote = nullptr;
    QSpinBox *PlayTempo = nullptr;
    QSpinBox *PlayCountIn = nullptr;
    QCheckBox *PlayMetronome = nullptr;
    QPushButton *PlayAll = nullptr;
    QGroupBox *PartOptions = nullptr;
    QComboBox *PartNumber = nullptr;
    QToolButton *PartInsert = nullptr;
    QToolButton *PartRemove = nullptr;
    QCheckBox *PartEditable = nullptr;
    QCheckBox *PartBeamAuto = nullptr;
    QLineEdit *PartName = nullptr;
    QCheckBox *PartClefDraw = nullptr;
    QComboBox *PartClefType = nullptr;
    QSpinBox *PartClefOctave = nullptr;
    QCheckBox *PartHasBraceToNext = nullptr;
    QCheckBox *PartKeySigDraw = nullptr;
    QComboBox *PartKeySig = nullptr;
    QCheckBox *PartTimeSigDraw = nullptr;
    QPushButton *PartPlay = nullptr;
    QSpinBox *PartGroup = nullptr;
    QComboBox *PartStaffLines = nullptr;
    QSpinBox *PartChannel = nullptr;
    TComboBox *PartInstrument = nullptr;
    QComboBox *PartVoiceStemDir[4] = {};
    QFrame *PartVoiceColor[4] = {};
    QGroupBox *BarOptions = nullptr;
    QComboBox *BarNumber = nullptr;
    QToolButton *BarInsert = nullptr;
    QToolButton *BarRemove = nullptr;
    QComboBox *BarLineType = nullptr;
    QGroupBox *BarCopyPrev = nullptr;
    QComboBox *BarTimeSig = nullptr;
    QLineEdit *BarBeatGrouping = nullptr;
    QLineEdit *BarBeamGrouping = nullptr;
    QGroupBox *MeasureOptions = nullptr;
    QLabel *MeasurePart = nullptr;
    QLabel *MeasureBar = nullptr;
    QPushButton *MeasureLabelsAbove = nullptr;
    QPushButton *MeasureLabelsBelow = nullptr;
    QCheckBox *MeasureTransparent = nullptr;
    QFrame *MeasureBackground = nullptr;

public slots:
    void on_actionNew_triggered();
    void on_actionOpenXML_triggered();
    void on_actionSaveXML_triggered();
    void on_actionSaveAsXML_triggered();
    void on_actionSaveAsMusicXML_triggered();
    void on_actionSaveAsPartMidis_triggered();
    void on_actionOptionsVisible_triggered();
    void on_AddPureBeats_stateChanged(int state);
    void on_AllowDelete_stateChanged(int state);
    void on_AllowTupletsDotted_stateChanged(int state);
    void on_AllowTupletsMixed_stateChanged(int state);
    void on_BarLineTypesAuto_stateChanged(int state);
    void on_BarRestsDraw_stateChanged(int state);
    void on_CheckBarLength_stateChanged(int state);
    void on_ClefDraw_stateChanged(int state);
    void on_Description_textChanged();
    void on_FillEmptyWithRests_stateChanged(int state);
    void on_Justified_currentIndexChanged(int index);
    void on_KeySigDraw_stateChanged(int state);
    void on_MouseMode_currentIndexChanged(int index);
    void on_PartNamesDraw_stateChanged(int state);
    void on_PlayAll_clicked();
    void on_SnapToEvents_stateChanged(int state);
    void on_ShowAllAccidentals_stateChanged(int state);
    void on_SpaceLastEvent_stateChanged(int state);
    void on_SystemLineDraw_stateChanged(int state);
    void on_TimeSigDraw_stateChanged(int state);
    void on_Zoom_valueChanged(int value);
    void on_BarBeamGrouping_editingFinished();
    void on_BarBeatGrouping_editingFinished();
    void on_BarCopyPrev_clicked();
    void on_BarInsert_clicked();
    void on_BarLineType_currentIndexChanged(int index);
    void on_BarNumber_currentIndexChanged(int index);
    void on_BarRemove_clicked();
    void on_BarTimeSig_currentIndexChanged(int index);
    void on_PartBeamAuto_stateChanged(int state);
    void on_PartChannel_valueChanged(int value);
    void on_PartClefDraw_stateChanged(int state);
    void on_PartClefOctave_valueChanged(int value);
    void on_PartClefType_currentIndexChanged(int index);
    void on_PartEditable_clicked(bool checked);
    void on_PartGroup_valueChanged(int value);
    void on_PartHasBraceToNext_stateChanged(int state);
    void on_PartInsert_clicked();
    void on_PartInstrument_currentIndexChanged(int index);
    void on_PartKeySig_currentIndexChanged(int index);
    void on_PartKeySigDraw_stateChanged(int state);
    void on_PartName_textChanged();
    void on_PartNumber_currentIndexChanged(int index);
    void on_PartPlay_clicked();
    void on_PartRemove_clicked();
    void on_PartStaffLines_currentIndexChanged(int index);
    void on_PartTimeSigDraw_stateChanged(int state);
    void on_PartVoice1StemDir_currentIndexChanged(int index);
    void on_PartVoice2StemDir_currentIndexChanged(int index);
    void on_PartVoice3StemDir_currentIndexChanged(int index);
    void on_PartVoice4StemDir_currentIndexChanged(int index);
    void on_MeasureLabelsAbove_clicked();
    void on_MeasureLabelsBelow_clicked();
    void on_MeasureTransparent_clicked();
    void playModes_buttonClicked(int id);
    void playOptions_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void buildScoreGroup();
    void buildPartGroup();
    void buildBarAndMeasureGroups();
    void fillFixedLists();
    void rebuildSelectors();
    static void resizeSelector(QComboBox *selector, int count);
    // Writes a score setting: refreshes and marks the score modified.
    void changed(bool refresh = true);
    void setScoreFlag(bool &flag, int state);
    void setPartFlag(bool TNotationPart::*flag, int state);
    void setEditOption(int bit, int state);
    void setVoiceStem(int slot, int index);
    void editLabels(bool above);
    bool confirmDiscard();
    bool scoreIsModified() const;
    void setUnmodified();
    QString showOpenError(const QString &error);

    TNotationBar *m_currentBar = nullptr;
    int m_currentBarIndex = -1;
    TNotationMeasure *m_currentMeasure = nullptr;
    TNotationPart *m_currentPart = nullptr;
    int m_currentPartIndex = -1;
    bool m_updating = true;
    TNotation *m_notation = nullptr;
    TfrmNotePalette *m_notePalette = nullptr;
    TButtonGroup *m_playModeGroup = nullptr;
    QString m_fileName;
    QString m_sourceFormat;
};
