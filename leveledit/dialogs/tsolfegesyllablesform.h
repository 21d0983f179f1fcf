#pragma once
// TSolfegeSyllablesForm ("Solfege Syllable Names"): renames the syllables of one table of a syllable
// set: the fixed-do table for do style 0, the movable-do table for the others. Per scale degree a base
// name and the sharp and flat names the degree has; "Restore Defaults" puts the default names of both
// tables back. Closing the window stores the names (trimmed) and is refused while a box is empty.
// Each box holds as many characters as the database column (10 when the schema cannot tell).
//
// editSyllables(set, parent): true when the do style's table changed; the caller's set then takes the
// edited one whole (both tables).
#include "records/catalogue/solfegesyllables.h"
#include "ui/velnorform.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TSolfegeSyllablesForm : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TSolfegeSyllablesForm(QWidget *parent = nullptr);
    ~TSolfegeSyllablesForm() override;

    static bool editSyllables(TSolfegeSyllables &syllables, QWidget *parent);
    // The box length used when the database does not give one (the schema's VARCHAR(10)).
    static constexpr int defaultSyllableLength = 10;

    void setSyllables(const TSolfegeSyllables &syllables);
    const TSolfegeSyllables &syllables() const { return m_syllables; }
    void loadEdits();
    // Stores every box; the message that keeps the form open, empty when every box holds text.
    QString storeEdits();

    // Degree 1 to 7, form TSolfegeSyllables::Base, Sharp or Flat; null where the degree has no box.
    QLineEdit *edit(int degree, int form) const;
    QPushButton *restoreButton() const { return m_btnRestore; }

    void retranslate() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnRestoreDefaults_clicked();

private:
    TSolfegeSyllables m_syllables;
    QLineEdit *m_edits[7][3] = {};
    QLabel *m_caption = nullptr;
    QPushButton *m_btnRestore = nullptr;
};
