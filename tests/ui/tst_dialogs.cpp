/*
 * Drives the cell delegates, the image viewer, the input list and the print dialog through their
 * widgets, and checks what they show and what they hand back. Each modal dialog is met by a
 * MessageBoxAnswerer made before exec() or before the blocking static call. Its callback gets the
 * shown dialog, reads or changes its child widgets and presses a button, so values seen inside the
 * modal loop are stored in captured locals and compared after the loop returns. The print tests
 * install a PrinterSource of lambdas to fix the printer list and details, and cleanup clears it
 * after each test.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "ui/celldelegates.h"
#include "uidialogs/imageviewerform.h"
#include "uidialogs/inputlistform.h"
#include "uidialogs/printdialog.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

using velnor::test::MessageBoxAnswerer;

// Delegate editors are made with an empty option and an invalid index, so these checks cover only
// what createEditor and the data methods set up themselves; the check box test alone needs a shown
// view.
class TstCellDelegates : public QObject
{
    Q_OBJECT
private slots:
    void spinBoxRefusesValuesOutsideTheRange()
    {
        QWidget parent;
        // The editor is expected to hold 0 to 100; setValue(101) ending at 100 shows the maximum,
        // because QSpinBox clamps an out-of-range value rather than refusing it.
        TSpinBoxDelegate delegate(0, 100);
        QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex());
        // qobject_cast gives null if the editor is of another type, which the QVERIFY below
        // catches before spin is used.
        auto *spin = qobject_cast<QSpinBox *>(editor);
        QVERIFY(spin);
        spin->setValue(101);
        QCOMPARE(spin->value(), 100);
        QCOMPARE(spin->minimum(), 0);
    }

    void dateEditorOpensACalendar()
    {
        QWidget parent;
        TDateCalendarDelegate delegate;
        auto *edit = qobject_cast<QDateEdit *>(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
        QVERIFY(edit);
        QVERIFY(edit->calendarPopup());
        // A one-cell model makes a round trip: setEditorData must carry the stored date into the
        // editor, and setModelData must write the edited date back to the same index.
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QDate(2026, 3, 14));
        delegate.setEditorData(edit, model.index(0, 0));
        QCOMPARE(edit->date(), QDate(2026, 3, 14));
        edit->setDate(QDate(2026, 4, 1));
        delegate.setModelData(edit, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0)).toDate(), QDate(2026, 4, 1));
    }

    void centredCheckBoxClicksAndKeys()
    {
        // Row 0 holds only a check box and row 1 has text beside it, so isCheckOnly must tell the
        // two apart; all the clicks below go to row 0.
        QStandardItemModel model(2, 1);
        auto *checkOnly = new QStandardItem;
        checkOnly->setCheckable(true);
        checkOnly->setCheckState(Qt::Unchecked);
        model.setItem(0, 0, checkOnly);
        auto *withText = new QStandardItem(QStringLiteral("Default"));
        withText->setCheckable(true);
        withText->setCheckState(Qt::Unchecked);
        model.setItem(1, 0, withText);

        QTableView view;
        view.setModel(&model);
        auto *delegate = new TCenteredCheckBox(&view);
        view.setItemDelegateForColumn(0, delegate);
        view.setColumnWidth(0, 120);
        view.resize(300, 200);
        view.show();
        // Mouse and key events go to the viewport at points taken from its geometry, so the view
        // must be shown and exposed before any of them.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        // visualRect gives the cell in viewport coordinates, the same ones mouseClick uses below,
        // so points taken from option.rect land in the cell.
        option.rect = view.visualRect(model.index(0, 0));
        option.widget = &view;
        QVERIFY(delegate->isCheckOnly(option, model.index(0, 0)));
        QVERIFY(!delegate->isCheckOnly(option, model.index(1, 0)));
        QStyleOptionViewItem filled(option);
        filled.features |= QStyleOptionViewItem::HasCheckIndicator;
        // checkRect gets a copy with HasCheckIndicator set; the test lets the box centre sit up to
        // one pixel off the cell's centre.
        const QRect check = delegate->checkRect(filled);
        QVERIFY(qAbs(check.center().x() - option.rect.center().x()) <= 1);

        // Beside the box: nothing. On it: one toggle per click; a double click toggles once.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(option.rect.left() + 3, check.center().y()));
        // This point is 3 pixels inside the cell's left edge, about 57 pixels left of a box
        // centred in a 120-pixel column, so the state must not change.
        QCOMPARE(checkOnly->checkState(), Qt::Unchecked);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        QCOMPARE(checkOnly->checkState(), Qt::Checked);
        // A real double click: press and release, then press, double click and release.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        // From Checked, the click and the double click sequence together must end at Unchecked:
        // one toggle over both calls.
        QCOMPARE(checkOnly->checkState(), Qt::Unchecked);
        QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, check.center());
        // A right click on the box changes nothing.
        QCOMPARE(checkOnly->checkState(), Qt::Unchecked);

        view.setCurrentIndex(model.index(0, 0));
        // Space acts on the current index, so setting it first aims the key at row 0, which goes
        // from Unchecked to Checked.
        QTest::keyClick(view.viewport(), Qt::Key_Space);
        QCOMPARE(checkOnly->checkState(), Qt::Checked);

        // Tristate cycles; two-state partial goes to checked.
        checkOnly->setUserTristate(true);
        checkOnly->setCheckState(Qt::Checked);
        QTest::keyClick(view.viewport(), Qt::Key_Space);
        QCOMPARE(checkOnly->checkState(), Qt::Unchecked);
        QTest::keyClick(view.viewport(), Qt::Key_Space);
        // From Checked the expected tristate order is Unchecked, then PartiallyChecked.
        QCOMPARE(checkOnly->checkState(), Qt::PartiallyChecked);
        checkOnly->setUserTristate(false);
        checkOnly->setCheckState(Qt::PartiallyChecked);
        QTest::keyClick(view.viewport(), Qt::Key_Space);
        // With user tristate off, a PartiallyChecked state set by code goes to Checked on one key
        // press.
        QCOMPARE(checkOnly->checkState(), Qt::Checked);

        // Disabled items ignore clicks and keys.
        checkOnly->setEnabled(false);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        // The state stays at the Checked left by the last key press.
        QCOMPARE(checkOnly->checkState(), Qt::Checked);

        // Painting a check-only cell draws the indicator in the middle of the cell.
        QImage image(view.viewport()->size(), QImage::Format_ARGB32);
        // A Format_ARGB32 image starts with undefined contents, so the white fill gives a known
        // background for the comparisons.
        image.fill(Qt::white);
        view.viewport()->render(&image);
        // The check passes if the box centre differs from a pixel 2 inside the cell's left edge,
        // or if the box's left edge is not white: either way something was drawn where the centred
        // indicator sits.
        QVERIFY(image.pixelColor(check.center()) != image.pixelColor(option.rect.left() + 2, check.center().y())
                || image.pixelColor(check.left(), check.center().y()) != QColor(Qt::white));
    }
};

class TstSmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a picture size and the label minimum expected for it; the rows match the
    // picture size held between 200 and 600 wide and 100 and 500 high, so 1000x50 gives 600x100
    // and 300x200 stays as it is.
    void imageLabelMinimumSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("wide") << QSize(1000, 50) << QSize(600, 100);
        QTest::newRow("tall") << QSize(120, 700) << QSize(200, 500);
        QTest::newRow("inside") << QSize(300, 200) << QSize(300, 200);
    }
    void imageLabelMinimumSize()
    {
        QFETCH(QSize, picture);
        QPixmap pixmap(picture);
        pixmap.fill(Qt::darkCyan);
        TImageViewerForm form(pixmap);
        QTEST(form.imageLabel()->minimumSize(), "minimum");
        QCOMPARE(form.windowTitle(), QStringLiteral("Image viewer"));
        QCOMPARE(form.imageLabel()->objectName(), QStringLiteral("imageLabel"));
        QVERIFY(form.imageLabel()->resizeImageToFit());
    }

    void listStartsOnValueZeroOrTheFirstRow()
    {
        // The item with value 0 is row 1 and starts current; in the second dialog, which has no
        // value 0, row 0 does. The window title is expected to be a single space whatever the
        // fourth string, and OK to read Select.
        TfrmInputList withZero(nullptr, {TIntText(5, QStringLiteral("Five")), TIntText(0, QStringLiteral("None"))},
                               QStringLiteral("Pick"), QStringLiteral("Choose one"), false);
        QCOMPARE(withZero.listBox()->currentRow(), 1);
        QCOMPARE(withZero.captionLabel()->text(), QStringLiteral("Pick"));
        QCOMPARE(withZero.windowTitle(), QStringLiteral(" "));
        QCOMPARE(withZero.okButton()->text(), QStringLiteral("Select"));
        TfrmInputList without(nullptr, {TIntText(5, QStringLiteral("Five")), TIntText(7, QStringLiteral("Seven"))},
                              QStringLiteral("Pick"), QStringLiteral("Choose"), true);
        QCOMPARE(without.listBox()->currentRow(), 0);
        // A true last argument is expected to give ExtendedSelection, so several rows can be
        // chosen.
        QCOMPARE(without.listBox()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void selectWithoutSelectionWarns()
    {
        TfrmInputList dialog(nullptr, {TIntText(5, QStringLiteral("Five")), TIntText(7, QStringLiteral("Seven"))},
                             QStringLiteral("Pick"), QStringLiteral("Choose"), true);
        dialog.show();
        dialog.listBox()->clearSelection();
        // The warning is modal and would block inside mouseClick, so the answerer must exist
        // before the click.
        MessageBoxAnswerer answerer;
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(answerer.answered());
        QCOMPARE(answerer.text(), QStringLiteral("Please select at least one entry."));
        QVERIFY(dialog.isVisible());
        // After the warning the dialog must stay open with result 0, and Escape is expected to
        // leave it open too.
        QCOMPARE(dialog.result(), 0);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
    }

    void selectOneAndMany()
    {
        const QList<TIntText> items{TIntText(3, QStringLiteral("Three")), TIntText(4, QStringLiteral("Four")),
                                    TIntText(9, QStringLiteral("Nine"))};
        {
            // selectOne runs its own modal loop, so the answerer is made first; the callback picks
            // row 2, which holds value 9, and presses OK.
            MessageBoxAnswerer pick([](QWidget *w) {
                auto *dialog = qobject_cast<TfrmInputList *>(w);
                dialog->listBox()->setCurrentRow(2);
                dialog->okButton()->click();
            });
            QCOMPARE(TfrmInputList::selectOne(nullptr, items, QStringLiteral("C"), QStringLiteral("I")), 9);
        }
        {
            // Rows 0 and 1 hold values 3 and 4; clearing first drops any row that was selected
            // when the dialog opened.
            MessageBoxAnswerer pick([](QWidget *w) {
                auto *dialog = qobject_cast<TfrmInputList *>(w);
                dialog->listBox()->clearSelection();
                dialog->listBox()->item(0)->setSelected(true);
                dialog->listBox()->item(1)->setSelected(true);
                dialog->okButton()->click();
            });
            QList<int> chosen = TfrmInputList::selectMany(nullptr, items, QStringLiteral("C"), QStringLiteral("I"));
            // Sorted so that the comparison does not depend on the order selectMany returns.
            std::sort(chosen.begin(), chosen.end());
            QCOMPARE(chosen, (QList<int>{3, 4}));
        }
        {
            MessageBoxAnswerer close([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
            // A rejected dialog is expected to yield an empty list.
            QVERIFY(TfrmInputList::selectMany(nullptr, items, QStringLiteral("C"), QStringLiteral("I")).isEmpty());
        }
    }
};

class TstPrintDialog : public QObject
{
    Q_OBJECT
private slots:
    // An empty PrinterSource is set after each test so that no fake reaches the next one.
    void cleanup() { TPrintDialog::setPrinterSource({}); }

    void noPrintersWritesDefaults()
    {
        // No default, no names and empty details, so the dialog opens with nothing to list.
        TPrintDialog::PrinterSource none;
        none.defaultPrinterName = [] { return QString(); };
        none.printerNames = [] { return QStringList(); };
        none.details = [](const QString &) { return TPrintDialog::PrinterDetails(); };
        TPrintDialog::setPrinterSource(none);

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // create hands back a dialog that the unique_ptr deletes at the end of the test.
        std::unique_ptr<TPrintDialog> dialog(TPrintDialog::create(&printer, nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" "));
        MessageBoxAnswerer ok([](QWidget *w) {
            auto *d = qobject_cast<TPrintDialog *>(w);
            QCOMPARE(d->printerSelect->count(), 0);
            // With no printer, printerType is expected to keep the text printerType.
            QCOMPARE(d->printerType->text(), QStringLiteral("printerType"));
            d->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog->exec(), 1);
        QVERIFY(ok.answered());
        QCOMPARE(printer.duplex(), QPrinter::DuplexNone);
        // OK with no printer writes the values checked here: the Letter size set on the printer
        // becomes A4, with no duplex, all pages, one copy and colour.
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer.printRange(), QPrinter::AllPages);
        QCOMPARE(printer.copyCount(), 1);
        QCOMPARE(printer.colorMode(), QPrinter::Color);
        // The printer still prints into its PDF file.
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        painter.drawText(100, 100, QStringLiteral("Theorant"));
        painter.end();
        // A non-empty file shows that the drawn text reached out.pdf.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size() > 0);
    }

    void choicesReachThePrinter()
    {
        TPrintDialog::PrinterSource fake;
        fake.defaultPrinterName = [] { return QStringLiteral("Office"); };
        fake.printerNames = [] { return QStringList{QStringLiteral("Office"), QStringLiteral("Attic")}; };
        // Details are found only for the two listed names; any other name gets a default
        // PrinterDetails.
        fake.details = [](const QString &name) {
            TPrintDialog::PrinterDetails d;
            if (name != QLatin1String("Office") && name != QLatin1String("Attic"))
                return d;
            d.found = true;
            d.location = name == QLatin1String("Office") ? QStringLiteral("Room 4") : QStringLiteral("Roof");
            d.makeAndModel = QStringLiteral("Laser 9");
            d.duplexModes = {QPrinter::DuplexNone, QPrinter::DuplexAuto, QPrinter::DuplexLongSide};
            d.defaultDuplexMode = QPrinter::DuplexAuto;
            d.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), QPageSize(QPageSize::A5)};
            return d;
        };
        TPrintDialog::setPrinterSource(fake);

        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        TPrintDialog dialog(&printer, nullptr);
        // What the dialog showed, read inside the modal loop and checked after it.
        QStringList seen;
        bool rangeChecked = false;
        int clampedTo = 0;
        int minimum = 0;
        MessageBoxAnswerer drive([&](QWidget *w) {
            auto *d = qobject_cast<TPrintDialog *>(w);
            // The eight values read on opening match the first eight expected entries: Attic first
            // in the list though the source gives it second, Office chosen as the default, its
            // location and model, DuplexAuto shown as Printer default, the printer's Letter size,
            // and landscape and all pages both checked.
            seen << d->printerSelect->itemText(0) << d->printerSelect->currentText() << d->printerLocation->text()
                 << d->printerType->text() << d->duplexMode->currentText() << d->paperSelect->currentText()
                 << QString::number(d->orientationLandscape->isChecked()) << QString::number(d->pagesAll->isChecked());
            // Setting a start page is expected to turn on the page range choice, read back into
            // rangeChecked.
            d->printRangeFrom->setValue(2);
            rangeChecked = d->printRange->isChecked();
            d->printRangeTo->setValue(100);
            // Asking for 100 is expected to leave 99, and the start page's minimum is expected to
            // be 1.
            clampedTo = d->printRangeTo->value();
            minimum = d->printRangeFrom->minimum();
            d->printRangeTo->setValue(5);
            d->copies->setValue(3);
            d->outputGray->setChecked(true);
            d->orientationPortrait->setChecked(true);
            d->duplexMode->setCurrentIndex(2);
            d->paperSelect->setCurrentIndex(2);
            // Switching to row 0, Attic, is expected to show its location Roof, the ninth entry of
            // seen.
            d->printerSelect->setCurrentIndex(0);
            seen << d->printerLocation->text();
            d->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(drive.answered());
        QCOMPARE(seen, (QStringList{QStringLiteral("Attic"), QStringLiteral("Office"), QStringLiteral("Room 4"),
                                    QStringLiteral("Laser 9"), QStringLiteral("Printer default"),
                                    QPageSize(QPageSize::Letter).name(), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("Roof")}));
        QVERIFY(rangeChecked);
        QCOMPARE(clampedTo, 99);
        QCOMPARE(minimum, 1);
        // The range 2 to 5, three copies, grey scale and portrait set in the dialog all reach the
        // printer after OK.
        QCOMPARE(printer.printRange(), QPrinter::PageRange);
        QCOMPARE(printer.fromPage(), 2);
        QCOMPARE(printer.toPage(), 5);
        QCOMPARE(printer.copyCount(), 3);
        QCOMPARE(printer.colorMode(), QPrinter::GrayScale);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }

    void missingDefaultSelectsTheFirstSortedPrinter()
    {
        // The default Gone is not listed, so the first name in sorted order, Basement, is expected
        // to be chosen, with its own name as location because details copies it.
        TPrintDialog::PrinterSource fake;
        fake.defaultPrinterName = [] { return QStringLiteral("Gone"); };
        fake.printerNames = [] { return QStringList{QStringLiteral("Zebra"), QStringLiteral("Basement")}; };
        fake.details = [](const QString &name) {
            TPrintDialog::PrinterDetails d;
            d.found = !name.isEmpty();
            d.location = name;
            d.duplexModes = {QPrinter::DuplexNone, QPrinter::DuplexLongSide};
            d.defaultDuplexMode = QPrinter::DuplexShortSide; // not offered: the first entry
            d.pageSizes = {QPageSize(QPageSize::A5), QPageSize(QPageSize::A4)};
            return d;
        };
        TPrintDialog::setPrinterSource(fake);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Legal)); // not supported: the first size
        TPrintDialog dialog(&printer, nullptr);
        QStringList seen;
        MessageBoxAnswerer ok([&seen](QWidget *w) {
            auto *d = qobject_cast<TPrintDialog *>(w);
            seen << d->printerSelect->currentText() << d->printerLocation->text() << d->duplexMode->currentText()
                 << d->paperSelect->currentText();
            d->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), 1);
        // Seen: Basement chosen, its location Basement, the first duplex entry shown as
        // Single-sided, and A5, the first offered size; A5 is also what OK writes to the printer.
        QCOMPARE(seen, (QStringList{QStringLiteral("Basement"), QStringLiteral("Basement"), QStringLiteral("Single-sided"),
                                    QPageSize(QPageSize::A5).name()}));
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        // duplexText names a known mode and gives an empty string for a value that is no mode,
        // such as 17.
        QCOMPARE(TPrintDialog::duplexText(QPrinter::DuplexShortSide), QStringLiteral("Short side"));
        QCOMPARE(TPrintDialog::duplexText(17), QString());
    }

    // Copies is changed to 7 and then Cancel is pressed: exec returns 0 and the printer keeps the
    // 2 copies set before.
    void cancelWritesNothing()
    {
        TPrintDialog::PrinterSource none;
        none.defaultPrinterName = [] { return QString(); };
        none.printerNames = [] { return QStringList(); };
        none.details = [](const QString &) { return TPrintDialog::PrinterDetails(); };
        TPrintDialog::setPrinterSource(none);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setCopyCount(2);
        TPrintDialog dialog(&printer, nullptr);
        MessageBoxAnswerer cancel([](QWidget *w) {
            auto *d = qobject_cast<TPrintDialog *>(w);
            d->copies->setValue(7);
            d->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(printer.copyCount(), 2);
    }
};

VELNOR_TEST_CLASS(TstCellDelegates);
VELNOR_TEST_CLASS(TstSmallDialogs);
VELNOR_TEST_CLASS(TstPrintDialog);
#include "tst_dialogs.moc"
