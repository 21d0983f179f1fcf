#pragma once
// The chord editor: a chord's names, stacked notes (entered on C), twelve chord-symbol slots with live
// previews, its jazz palette group, its major and minor key contexts and its voicings (named spellings
// on an upper and a lower staff), each playable. Supplied chords keep their default name, notes,
// symbols, group and contexts; their classical and jazz names, and voicings added to them, stay editable.
#include "admin/refeditors/referenceeditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TChord;
class TChordContextsEditor;
class TChordFrame;
class TChordVoicing;
class TComboBox;
class TNotation;
class TfrmNotePalette;

class TfrmEditorChords : public TReferenceEditor
{
    Q_OBJECT
public:
    TfrmEditorChords(int formId, QObject *owner, QWidget *parent);
    ~TfrmEditorChords() override;
    void retranslate() override;

    QLineEdit *nameField(int kind) const;  // 0 default, 2 classical, 3 jazz
    QLineEdit *symbolEdit(int i) const { return m_symbolEdits[i]; }
    TChordFrame *symbolFrame(int i) const { return m_symbolFrames[i]; }
    TComboBox *jazzGroupBox() const { return m_jazzGroup; }
    TChordContextsEditor *contextsEditor(bool major) const { return major ? m_majorContexts : m_minorContexts; }
    TNotation *stackedNotation() const { return m_stacked; }
    TNotation *voicedNotation() const { return m_voiced; }
    TfrmNotePalette *notePalette() const { return m_palette; }
    QListWidget *voicingList() const { return m_voicings; }
    QLineEdit *voicingNameField() const { return m_voicingName; }
    QCheckBox *voicingEnabledBox() const { return m_voicingEnabled; }

    TChord *currentChord() const;
    TChordVoicing *currentVoicing() const;
    bool newVoicing();
    void deleteVoicing();
    // Play what the staves show: the voicing as a block chord; the stacked notes block, broken, block.
    void playVoiced();
    void playStacked();

protected:
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("/editors/chords.html"); }
    QList<QPair<int, QString>> rows() const override;
    void showRecord(int number) override;
    QString storeRecord(int number) override;
    QWidget *mainField() const override;
    int newNumber(TTaskResult &result) override;
    QString createRecord(int number) override;
    bool isEditable(int number) const override;
    QString recordName(int number) const override;
    QString usedBy(int number) const override;
    void markDeleted(int number) override;
    bool hasChanges() const override;
    bool saveRecords(TTaskResult &result, TSqlQuery &query) override;
    void afterCommit(bool wrote) override;
    void afterClose() override;
    bool reloadCatalogue(TTaskResult &result) override;
    QSize firstShowSize() const override { return QSize(920, 640); }
    bool event(QEvent *e) override;

private slots:
    void voicingChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void selectVoicingItem();

private:
    void showVoicing(const TChordVoicing *voicing);
    // Copies the voicing's widgets back; the refusal text, empty when accepted.
    QString storeVoicing(TChord *chord, TChordVoicing *voicing);
    TChordVoicing *voicingOfItem(QListWidgetItem *item) const;
    void fillVoicings(const TChord *chord);

    QLineEdit *m_names[3] = {};
    QLabel *m_nameLabels[3] = {};
    QGroupBox *m_groups[6] = {};  // names, major, minor, stacked, voicings, symbols
    TChordContextsEditor *m_majorContexts = nullptr;
    TChordContextsEditor *m_minorContexts = nullptr;
    TNotation *m_stacked = nullptr;
    TNotation *m_voiced = nullptr;
    TfrmNotePalette *m_palette = nullptr;
    QLabel *m_instruction = nullptr;
    QToolButton *m_playStacked = nullptr;
    QToolButton *m_playVoiced = nullptr;
    QListWidget *m_voicings = nullptr;
    QLabel *m_voicingNameLabel = nullptr;
    QLineEdit *m_voicingName = nullptr;
    QCheckBox *m_voicingEnabled = nullptr;
    QToolButton *m_newVoicing = nullptr;
    QToolButton *m_deleteVoicing = nullptr;
    TChordFrame *m_symbolFrames[12] = {};
    QLineEdit *m_symbolEdits[12] = {};
    QLabel *m_jazzGroupLabel = nullptr;
    TComboBox *m_jazzGroup = nullptr;
    QListWidgetItem *m_pendingVoicing = nullptr;
    bool m_voicingLoading = false;
};
