#pragma once
// The preview and options of a student CSV import, shown between reading the file and importing its
// rows: the file in a table (rows numbered by their line in the file, as the import's messages count
// them), header problems in red (Import disabled), the lines the import will refuse and why (marked in
// the table; the import writes nothing while one is refused), classes the file names that do not exist, and the
// class, password and default programs for rows that do not carry their own. Only the import object is
// written, and only when the user chooses Import.
#include "ui/velnorform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TComboBox;
class TTableWidget;
class TUserImport;

class TUserImportOptionsForm : public TVelnorForm
{
    Q_OBJECT
public:
    // `cloud`: the connection in use is the cloud database (the default programs apply there only).
    TUserImportOptionsForm(QWidget *parent, bool cloud);
    ~TUserImportOptionsForm() override;

    // Runs the dialog on the import; true, with the choices stored in the import, when Import was chosen.
    static bool execute(TUserImport &import, QWidget *parent, bool cloud);

    void loadImport(TUserImport &import);
    void storeImport(TUserImport &import) const;
    // The red text over the table: the refused lines (the first few) and what to do about them.
    static QString refusalText(const TUserImport &import);
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *lblClassWarning = nullptr;
    QLabel *lblRefusals = nullptr;
    TTableWidget *preview = nullptr;
    QGroupBox *gbInstruments_2 = nullptr;
    QLabel *label_2 = nullptr;
    QGroupBox *groupClass = nullptr;
    QLabel *lblInstructions_2 = nullptr;
    QLabel *lblClasses = nullptr;
    TComboBox *classes = nullptr;
    QGroupBox *groupPassword = nullptr;
    QLabel *lblInstructionsPassword = nullptr;
    QCheckBox *mustChangePassword = nullptr;
    QGroupBox *gbInstruments = nullptr;
    QCheckBox *useInstrumentForDrills = nullptr;
    QLabel *label = nullptr;
    QGroupBox *groupAllowedPrograms = nullptr;
    QLabel *lblInstructionsAllowedPrograms = nullptr;
    QLabel *lblAllowedPrograms = nullptr;
    QCheckBox *tonvale = nullptr;
    QCheckBox *theorant = nullptr;
    QPushButton *btnImport = nullptr;

public slots:
    void on_btnImport_clicked();
    void on_btnHelp_clicked() {}

private:
    const bool m_cloud;
    // The default-program boxes are on screen: only then are their states the user's choice.
    bool m_programsShown = false;
};
