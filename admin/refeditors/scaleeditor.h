#pragma once
// The scale editor: names (the school's own name also for supplied scales), description, tonality,
// solfege base degree and the notes, entered on a treble staff with the note palette and played as
// eighth notes. Notes are entered as if without key signature and must rise strictly.
#include "admin/refeditors/referenceeditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TNotation;
class TTextEdit;
class TfrmNotePalette;

class TfrmEditorScales : public TReferenceEditor
{
    Q_OBJECT
public:
    TfrmEditorScales(int formId, QObject *owner, QWidget *parent);
    ~TfrmEditorScales() override;
    void retranslate() override;

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *userNameField() const { return m_userName; }
    TTextEdit *descriptionField() const { return m_description; }
    QCheckBox *enharmonicBox() const { return m_enharmonic; }
    QRadioButton *majorButton() const { return m_major; }
    QRadioButton *minorButton() const { return m_minor; }
    QSpinBox *baseDegreeBox() const { return m_baseDegree; }
    TNotation *notation() const { return m_notation; }
    TfrmNotePalette *notePalette() const { return m_palette; }
    QToolButton *playButton() const { return m_play; }

    // Plays what the staff shows, one eighth note after another.
    void playStaff();

protected:
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("/editors/scales.html"); }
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
    bool reloadCatalogue(TTaskResult &result) override;

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_userName = nullptr;
    TTextEdit *m_description = nullptr;
    QCheckBox *m_enharmonic = nullptr;
    QRadioButton *m_major = nullptr;
    QRadioButton *m_minor = nullptr;
    QSpinBox *m_baseDegree = nullptr;
    TNotation *m_notation = nullptr;
    TfrmNotePalette *m_palette = nullptr;
    QToolButton *m_play = nullptr;
    QLabel *m_labels[5] = {};
    QLabel *m_instructions = nullptr;
};

// The first syllabus whose levels use the catalogue row, as "'level' of syllabus 'name'"; empty when
// none does. `tables` are level tables with the key column.
QString refeditorsLevelUse(const QSqlDatabase &connection, const QStringList &tables, const QString &column, int number);
