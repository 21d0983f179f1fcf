/*
 * Print dialog built in code around a QPrinter. Printer data comes from a PrinterSource of three
 * callables: a process-wide store holds the one given to setPrinterSource, and
 * systemPrinterSource, backed by QPrinterInfo, is used while the stored one has no printerNames
 * callable. exec fills the sorted printer list, loads the chosen printer's type, location, duplex
 * modes and paper sizes, takes orientation and collation from the QPrinter, runs the dialog and,
 * on acceptance, writePrinter copies every choice back. Slots are connected by object name, so
 * object names and slot names must stay in step.
 */
#include "uidialogs/printdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/uiutils.h"
#include "uiwidgets/tcombobox.h"

namespace {
// Function-local static: created on first use and shared by every dialog.
TPrintDialog::PrinterSource &printerSourceStore()
{
    static TPrintDialog::PrinterSource source;
    return source;
}

TPrintDialog::PrinterSource activePrinterSource()
{
    const TPrintDialog::PrinterSource &s = printerSourceStore();
    // A source counts as set only when its printerNames callable is non-empty.
    return s.printerNames ? s : TPrintDialog::systemPrinterSource();
}

// Looks texts up under the "PrintDialog" context, unlike duplexText, which uses "TPrintDialog".
QString printText(const char *text)
{
    return QCoreApplication::translate("PrintDialog", text);
}
} // namespace

// Affects every later exec and printer change; passing a default-constructed source returns to the
// system printers.
void TPrintDialog::setPrinterSource(const PrinterSource &source)
{
    printerSourceStore() = source;
}

TPrintDialog::PrinterSource TPrintDialog::systemPrinterSource()
{
    PrinterSource s;
    // Each callable queries QPrinterInfo when called, so every exec sees the current printers.
    s.defaultPrinterName = [] { return QPrinterInfo::defaultPrinterName(); };
    s.printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    s.details = [](const QString &name) {
        PrinterDetails d;
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // An unknown name leaves found false, and the printer-change handler then keeps the fields
        // as they were.
        if (info.isNull())
            return d;
        d.found = true;
        d.location = info.location();
        d.makeAndModel = info.makeAndModel();
        d.duplexModes = info.supportedDuplexModes();
        d.defaultDuplexMode = info.defaultDuplexMode();
        d.pageSizes = info.supportedPageSizes();
        return d;
    };
    return s;
}

TPrintDialog *TPrintDialog::create(QPrinter *printer, QWidget *parent)
{
    // The dialog is heap-allocated; parent or caller must delete it.
    return new TPrintDialog(printer, parent);
}

TPrintDialog::TPrintDialog(QPrinter *printer, QWidget *parent) : QAbstractPrintDialog(printer, parent)
{
    buildForm();
    // A single-space title replaces the "Dialog" title set in buildForm.
    setWindowTitle(QStringLiteral(" "));
    // Set after buildForm: a fixed-size dialog with title and close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);
}

QString TPrintDialog::duplexText(int mode)
{
    switch (mode) {
    case QPrinter::DuplexNone: return QCoreApplication::translate("TPrintDialog", "Single-sided");
    case QPrinter::DuplexAuto: return QCoreApplication::translate("TPrintDialog", "Printer default");
    case QPrinter::DuplexLongSide: return QCoreApplication::translate("TPrintDialog", "Long side");
    case QPrinter::DuplexShortSide: return QCoreApplication::translate("TPrintDialog", "Short side");
    // Any other mode gives an empty caption.
    default: return QString();
    }
}

void TPrintDialog::buildForm()
{
    setObjectName(QStringLiteral("PrintDialog"));
    setWindowTitle(printText("Dialog"));
    auto *column = new QVBoxLayout(this);

    // Makes a titled group box with a form layout, adds it to the column, and records the form so
    // showEvent can align label widths.
    auto group = [this, column](QGroupBox *&box, const char *name, const char *title) {
        box = new QGroupBox(printText(title), this);
        box->setObjectName(QLatin1String(name));
        auto *form = new QFormLayout(box);
        m_groupLayouts.append(form);
        column->addWidget(box);
        return form;
    };
    // Returns QWidget*, hence the static_casts back to each control's type.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    QFormLayout *printerForm = group(m_printerGroup, "printerGroup", "Printer");
    printerSelect = static_cast<TComboBox *>(named(new TComboBox(m_printerGroup), "printerSelect"));
    printerForm->addRow(printText("Name:"), printerSelect);
    // The object name is only an initial text; a printer change replaces it with the make and
    // model.
    printerType = static_cast<QLabel *>(named(new QLabel(QStringLiteral("printerType"), m_printerGroup), "printerType"));
    printerType->setTextFormat(Qt::PlainText);
    printerForm->addRow(printText("Type:"), printerType);
    printerLocation = static_cast<QLabel *>(named(new QLabel(QStringLiteral("printerLocation"), m_printerGroup), "printerLocation"));
    printerLocation->setTextFormat(Qt::PlainText);
    printerForm->addRow(printText("Location:"), printerLocation);

    QFormLayout *rangeForm = group(m_rangeGroup, "rangeGroup", "Pages");
    printRangeLabel = static_cast<QLabel *>(named(new QLabel(printText("Print range:"), m_rangeGroup), "printRangeLabel"));
    pagesAll = static_cast<QRadioButton *>(named(new QRadioButton(printText("Print all"), m_rangeGroup), "pagesAll"));
    pagesAll->setChecked(true);
    // Passing a label widget rather than a string lets showEvent use its size hint as the column
    // width.
    rangeForm->addRow(printRangeLabel, pagesAll);
    auto *rangeRow = new QHBoxLayout;
    printRange = static_cast<QRadioButton *>(named(new QRadioButton(printText("Print range:"), m_rangeGroup), "printRange"));
    printRangeFrom = static_cast<QSpinBox *>(named(new QSpinBox(m_rangeGroup), "printRangeFrom"));
    printRangeTo = static_cast<QSpinBox *>(named(new QSpinBox(m_rangeGroup), "printRangeTo"));
    rangeRow->addWidget(printRange);
    rangeRow->addWidget(printRangeFrom);
    rangeRow->addWidget(new QLabel(printText("to"), m_rangeGroup));
    rangeRow->addWidget(printRangeTo);
    rangeRow->addStretch();
    rangeForm->addRow(QString(), rangeRow);
    auto *copiesRow = new QHBoxLayout;
    copies = static_cast<QSpinBox *>(named(new QSpinBox(m_rangeGroup), "copies"));
    collate = static_cast<QCheckBox *>(named(new QCheckBox(printText("Collate"), m_rangeGroup), "collate"));
    copiesRow->addWidget(copies);
    copiesRow->addWidget(collate);
    copiesRow->addStretch();
    rangeForm->addRow(printText("Copies:"), copiesRow);
    // From, to and copies all range from 1 to 99.
    for (QSpinBox *spin : {printRangeFrom, printRangeTo, copies}) {
        spin->setMinimum(1);
        spin->setMaximum(99);
    }
    copies->setValue(1);
    // Groups keep each radio pair exclusive on its own; portrait/landscape and colour/grayscale
    // share one parent box and would otherwise form a single four-button set.
    auto *rangeButtons = new QButtonGroup(this);
    rangeButtons->setObjectName(QStringLiteral("rangeButtonGroup"));
    rangeButtons->addButton(pagesAll);
    rangeButtons->addButton(printRange);

    QFormLayout *outputForm = group(m_outputGroup, "outputGroup", "Output");
    paperSelect = static_cast<TComboBox *>(named(new TComboBox(m_outputGroup), "paperSelect"));
    outputForm->addRow(printText("Paper:"), paperSelect);
    duplexMode = static_cast<TComboBox *>(named(new TComboBox(m_outputGroup), "duplexMode"));
    outputForm->addRow(printText("Duplex:"), duplexMode);
    auto *orientationRow = new QHBoxLayout;
    orientationPortrait = static_cast<QRadioButton *>(named(new QRadioButton(printText("Portrait"), m_outputGroup), "orientationPortrait"));
    orientationLandscape = static_cast<QRadioButton *>(named(new QRadioButton(printText("Landscape"), m_outputGroup), "orientationLandscape"));
    orientationPortrait->setChecked(true);
    orientationRow->addWidget(orientationPortrait);
    orientationRow->addWidget(orientationLandscape);
    orientationRow->addStretch();
    outputForm->addRow(printText("Orientation:"), orientationRow);
    auto *orientationButtons = new QButtonGroup(this);
    orientationButtons->setObjectName(QStringLiteral("orientationButtonGroup"));
    orientationButtons->addButton(orientationPortrait);
    orientationButtons->addButton(orientationLandscape);
    auto *colourRow = new QHBoxLayout;
    outputColour = static_cast<QRadioButton *>(named(new QRadioButton(printText("Color"), m_outputGroup), "outputColour"));
    outputGray = static_cast<QRadioButton *>(named(new QRadioButton(printText("Grayscale"), m_outputGroup), "outputGray"));
    outputColour->setChecked(true);
    colourRow->addWidget(outputColour);
    colourRow->addWidget(outputGray);
    colourRow->addStretch();
    outputForm->addRow(printText("Color mode:"), colourRow);
    auto *colourButtons = new QButtonGroup(this);
    colourButtons->setObjectName(QStringLiteral("colourModeButtonGroup"));
    colourButtons->addButton(outputColour);
    colourButtons->addButton(outputGray);

    column->addStretch();
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

void TPrintDialog::showEvent(QShowEvent *e)
{
    // Example: at uiScale 1.5 the floor is 150; if "Print range:" measures 170, every label column
    // is 170 wide, so the three boxes line up.
    const int width = qMax(int(100 * uiScale()), printRangeLabel->sizeHint().width());
    for (QFormLayout *form : qAsConst(m_groupLayouts)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole)) {
                if (QWidget *w = label->widget())
                    w->setMinimumWidth(width);
            }
        }
    }
    // Widths are set before the base event so the first layout already uses them.
    QAbstractPrintDialog::showEvent(e);
}

int TPrintDialog::exec()
{
    // Copied once so the list and the details come from the same source.
    const PrinterSource source = activePrinterSource();
    QStringList names = source.printerNames();
    // Sorted by name; indexOf gives -1 when the default printer is not in the list.
    std::sort(names.begin(), names.end());
    const QString defaultName = source.defaultPrinterName();
    printerSelect->setTextItems(names, names.indexOf(defaultName), 0);
    // Called directly so the first printer's details are filled even if no change signal fires.
    on_printerSelect_currentIndexChangedInt(printerSelect->currentIndex());

    QPrinter *p = printer();
    (p->pageLayout().orientation() == QPageLayout::Landscape ? orientationLandscape : orientationPortrait)
        ->setChecked(true);
    collate->setChecked(p->collateCopies());
    // Resizes to fit the printer texts just filled in.
    adjustSize();
    const int result = QAbstractPrintDialog::exec();
    if (result != QDialog::Accepted)
        return result;
    writePrinter();
    // QDialog::Accepted is 1, so this matches the base result.
    return 1;
}

void TPrintDialog::writePrinter()
{
    QPrinter *p = printer();
    p->setPrinterName(printerSelect->currentText());
    if (printRange->isChecked()) {
        p->setPrintRange(QPrinter::PageRange);
        // The spin box values are passed as entered, without ordering them.
        p->setFromTo(printRangeFrom->value(), printRangeTo->value());
    } else {
        p->setPrintRange(QPrinter::AllPages);
    }
    // Duplex items hold DuplexMode values as ints, so the value casts straight back.
    p->setDuplex(static_cast<QPrinter::DuplexMode>(duplexMode->currentValue(QPrinter::DuplexNone)));
    p->setColorMode(outputColour->isChecked() ? QPrinter::Color : QPrinter::GrayScale);
    p->setCopyCount(copies->value());
    p->setPageOrientation(orientationPortrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    p->setCollateCopies(collate->isChecked());
    // Paper items hold QPageSize ids, so the value maps back to a page size.
    p->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(paperSelect->currentValue(QPageSize::A4))));
}

void TPrintDialog::on_printerSelect_currentIndexChangedInt(int index)
{
    const PrinterSource source = activePrinterSource();
    const PrinterDetails details = source.details(printerSelect->itemText(index));
    // With no valid printer the previous printer's texts, duplex and paper lists stay as they
    // were.
    if (index < 0 || !details.found)
        return;
    printerLocation->setText(details.location);
    printerType->setText(details.makeAndModel);

    QList<TIntText> duplex;
    for (QPrinter::DuplexMode mode : details.duplexModes)
        duplex.append(TIntText(int(mode), duplexText(int(mode))));
    duplexMode->clear();
    // The printer's default duplex mode is the one selected.
    duplexMode->setValueItems(duplex, int(details.defaultDuplexMode), 0);

    QList<TIntText> papers;
    for (const QPageSize &size : details.pageSizes)
        papers.append(TIntText(int(size.id()), size.name()));
    paperSelect->clear();
    // Selects the paper the QPrinter already uses, when the new printer offers it.
    paperSelect->setValueItems(papers, int(printer()->pageLayout().pageSize().id()), 0);
}

void TPrintDialog::on_printRangeTo_valueChanged(int)
{
    // Changing either spin box selects "Print range", so the entered pages take effect on OK.
    printRange->setChecked(true);
}

void TPrintDialog::on_printRangeFrom_valueChanged(int)
{
    printRange->setChecked(true);
}
