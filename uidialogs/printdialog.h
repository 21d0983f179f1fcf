#pragma once
// The program's own print dialog: printer, pages, copies and collation, paper, duplex,
// orientation and colour; on OK the choices are written into the QPrinter it was made for.
#include <QAbstractPrintDialog>
#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TComboBox;

class TPrintDialog : public QAbstractPrintDialog
{
    Q_OBJECT
public:
    // What the dialog needs to know of one printer of the system.
    struct PrinterDetails
    {
        bool found = false;
        QString location;
        QString makeAndModel;
        QList<QPrinter::DuplexMode> duplexModes;
        QPrinter::DuplexMode defaultDuplexMode = QPrinter::DuplexNone;
        QList<QPageSize> pageSizes;
    };
    // The system's printers; tests replace it (a null source means the system's).
    struct PrinterSource
    {
        std::function<QString()> defaultPrinterName;
        std::function<QStringList()> printerNames;
        std::function<PrinterDetails(const QString &)> details;
    };
    static void setPrinterSource(const PrinterSource &source);
    static PrinterSource systemPrinterSource();

    static TPrintDialog *create(QPrinter *printer, QWidget *parent);
    TPrintDialog(QPrinter *printer, QWidget *parent);

    int exec() override;
    static QString duplexText(int mode);

    TComboBox *printerSelect = nullptr;
    QLabel *printerType = nullptr;
    QLabel *printerLocation = nullptr;
    QRadioButton *pagesAll = nullptr;
    QRadioButton *printRange = nullptr;
    QLabel *printRangeLabel = nullptr;
    QSpinBox *printRangeFrom = nullptr;
    QSpinBox *printRangeTo = nullptr;
    QSpinBox *copies = nullptr;
    QCheckBox *collate = nullptr;
    TComboBox *paperSelect = nullptr;
    TComboBox *duplexMode = nullptr;
    QRadioButton *orientationPortrait = nullptr;
    QRadioButton *orientationLandscape = nullptr;
    QRadioButton *outputColour = nullptr;
    QRadioButton *outputGray = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void on_printerSelect_currentIndexChangedInt(int index);
    void on_printRangeTo_valueChanged(int value);
    void on_printRangeFrom_valueChanged(int value);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildForm();
    void writePrinter();

    QGroupBox *m_printerGroup = nullptr;
    QGroupBox *m_rangeGroup = nullptr;
    QGroupBox *m_outputGroup = nullptr;
    QList<QFormLayout *> m_groupLayouts;
};
