#pragma once
// The composer editor: names, period, country of birth, web address and dates of the composers the
// library's files name. Supplied composers are shown and never changed. A date that is not set shows
// as "not set" (the date edits' lowest date) and is stored as no date.
#include "admin/refeditors/referenceeditor.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TComboBox;

class TfrmEditorComposers : public TReferenceEditor
{
    Q_OBJECT
public:
    TfrmEditorComposers(int formId, QObject *owner, QWidget *parent);
    void retranslate() override;

    QLineEdit *firstNameField() const { return m_first; }
    QLineEdit *lastNameField() const { return m_last; }
    QLineEdit *fullNameField() const { return m_full; }
    QLineEdit *urlField() const { return m_url; }
    QLineEdit *ageField() const { return m_age; }
    QDateEdit *birthEdit() const { return m_birth; }
    QDateEdit *deathEdit() const { return m_death; }
    QCheckBox *deceasedBox() const { return m_deceased; }
    TComboBox *periodBox() const { return m_period; }
    TComboBox *countryBox() const { return m_country; }

    // The age text: whole years (days / 365) from birth to the end date, "---" when negative or unknown.
    static QString ageText(const QDate &birth, const QDate &end);

protected:
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("/editors/composers.html"); }
    QList<QPair<int, QString>> rows() const override;
    void showRecord(int number) override;
    QString storeRecord(int number) override;
    QWidget *mainField() const override;
    int newNumber(TTaskResult &result) override;
    QString createRecord(int number) override;
    bool isEditable(int number) const override;
    QString recordName(int number) const override;
    void markDeleted(int number) override;
    bool hasChanges() const override;
    bool saveRecords(TTaskResult &result, TSqlQuery &query) override;
    void afterCommit(bool wrote) override;
    void afterClose() override;
    bool reloadCatalogue(TTaskResult &result) override;
    QSize firstShowSize() const override { return QSize(906, 640); }

private:
    void updateNames();
    void updateAge();
    void deceasedClicked();
    void setDate(QDateEdit *edit, const QDate &date);
    QDate dateOf(const QDateEdit *edit) const;

    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_full = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_age = nullptr;
    QDateEdit *m_birth = nullptr;
    QDateEdit *m_death = nullptr;
    QCheckBox *m_deceased = nullptr;
    TComboBox *m_period = nullptr;
    TComboBox *m_country = nullptr;
    QLabel *m_labels[9] = {};
};
