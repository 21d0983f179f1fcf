#pragma once
// The syllabus page (page 15): the syllabi of the database filtered by origin (included with the
// program or the school's own) and country, the selected syllabus's details (name, country,
// description, copyright, read-only-after-import, rhythm terminology) and, beside them, its topics and
// levels (TSyllabusEntriesPage). Actions: new, copy, delete, export, import and the three options forms.
//
// Supplied syllabi and locked imports keep their details read-only; their drill options stay
// editable. Moving between syllabi checks the details into the record; every action (and leaving the
// page) runs the gate: check details, the entries page's validateAndSave, then save every changed
// syllabus in one committed step. A failed save keeps every pending edit for the next try.
#include "adminframework/adminpage.h"

#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QToolButton;
class TAdminFormGeneric;
class TComboBox;
class TListWidget;
class TSyllabus;
class TSyllabusEntriesPage;
class TSyllabusOptionsPage;
class TSyllabusOptionsWidget;
class TTextEdit;

class TAdminSyllabusPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminSyllabusPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminSyllabusPage() override;

    QString helpPage() const override { return QStringLiteral("/main/syllabus.html"); }
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    [[nodiscard]] bool checkDetails();
    [[nodiscard]] bool saveSyllabi();
    bool canDelete(int number) const;
    // Saves, then (only when the save succeeded) reads the syllabi again selecting `number`.
    bool reloadSyllabi(int number);
    int currentSyllabusNumber() const { return currentSyllabus; }
    int originFilter() const { return m_originFilter; }

    TSyllabusEntriesPage *entriesPage = nullptr;
    TSyllabusOptionsPage *optionsPage() const { return m_optionsPage; }
    TAdminFormGeneric *optionsForm() const { return m_optionsForm; }

    QAction *actionImportSyllabus = nullptr;
    QAction *actionExportSyllabus = nullptr;
    QAction *actionChordSymbolOptions = nullptr;
    QAction *actionTimeSigGroupingOptions = nullptr;
    QAction *actionDrillOptions = nullptr;
    QAction *actionShowAllCountries = nullptr;
    QAction *actionShowVelnorSyllabi = nullptr;
    QAction *actionShowCustomSyllabi = nullptr;
    QLabel *labelSyllabusList = nullptr;
    TListWidget *syllabusList = nullptr;
    QLabel *labelSyllabusDetails = nullptr;
    QFrame *groupSyllabusDetails = nullptr;
    QLabel *labelName = nullptr;
    QLineEdit *edtSyllabusName = nullptr;
    QLabel *labelCountry = nullptr;
    TComboBox *comboCountry = nullptr;
    QLabel *labelDescription = nullptr;
    TTextEdit *memoSyllabusDescription = nullptr;
    QLabel *labelCopyright = nullptr;
    TTextEdit *copyright = nullptr;
    QLabel *labelOptions = nullptr;
    TSyllabusOptionsWidget *syllabusOptionsMain = nullptr;
    QCheckBox *lockWhenImported = nullptr;
    QToolButton *btnInsertSyllabus = nullptr;
    QToolButton *btnDeleteSyllabus = nullptr;
    QToolButton *btnCopySyllabus = nullptr;
    QToolButton *btnSettingsSyllabus = nullptr;
    QToolButton *btnMiscSyllabus = nullptr;

signals:
    void syllabusSelected(int number);

public slots:
    void refreshSyllabusList();
    void reselectSyllabus();
    void syllabusRenamed(int number, const QString &name);
    void filterChanged();
    void on_syllabusList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_edtSyllabusName_textEdited(const QString &text);
    void on_btnInsertSyllabus_clicked();
    void on_btnCopySyllabus_clicked();
    void on_btnDeleteSyllabus_clicked();
    void on_actionExportSyllabus_triggered();
    void on_actionImportSyllabus_triggered();
    void on_actionDrillOptions_triggered();
    void on_actionChordSymbolOptions_triggered();
    void on_actionTimeSigGroupingOptions_triggered();
    void optionsFormFinished();

private:
    bool gate();
    void selectRow(int row);
    void showSyllabus();
    void showOptionsForm(int mode);
    void showAvailabilityNote();
    QString availabilityText() const;
    // The classes that offer the syllabus, as their main syllabus or among their others.
    int classesOffering(int number) const;
    TSyllabus *findSyllabus(int number) const;

    int currentSyllabus = 0;
    bool updating = true;
    bool busy = true;
    int m_originFilter = 0;
    bool allTopicsEdition = false;
    std::unique_ptr<TSyllabus> blankSyllabus;
    QPointer<TAdminFormGeneric> m_optionsForm;
    QPointer<TSyllabusOptionsPage> m_optionsPage;
};
