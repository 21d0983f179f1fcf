/*
 * Builds and runs the dialog shown before a student CSV import: a preview of the file's lines plus
 * option boxes for the default class, forced password change, instrument clefs and default
 * programs. execute() creates the form and calls loadImport, which copies the import's settings
 * and findings (header problem, unknown classes, refused lines) into the widgets. Only an accepted
 * dialog calls storeImport, which writes the choices back into the same TUserImport. A header
 * problem disables Import and shows the header line as a row. Refused lines are listed above the
 * table and marked red in it. All texts come from retranslate, which the constructor calls once.
 */
#include "admin/users/userimportoptionsform.h"

#include "app/helpsystem.h"
#include "core/filehelpers.h"
#include "records/usercsv.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QColor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a widget under the given parent and sets its object name.
template <typename W>
W *importWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *wrappedLabel(QWidget *parent, const char *name)
{
    QLabel *label = importWidget<QLabel>(parent, name);
    label->setWordWrap(true);
    return label;
}
} // namespace

TUserImportOptionsForm::TUserImportOptionsForm(QWidget *parent, bool cloud)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      m_cloud(cloud)
{
    setObjectName(QStringLiteral("UserImportOptionsForm"));
    setMinimumSize(900, 600);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = importWidget<QLabel>(this, "windowCaption");
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = importWidget<QToolButton>(this, "btnHelp");
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    // The help button shows only when help is available.
    btnHelp->setVisible(THelpSystem::helpAvailable());
    top->addWidget(windowCaption, 1);
    top->addWidget(btnHelp);
    layout->addLayout(top);
    lblWarning = wrappedLabel(this, "lblWarning");
    // The message quotes the file's header, which is shown as text inside the red frame.
    lblWarning->setTextFormat(Qt::RichText);
    layout->addWidget(lblWarning);
    lblClassWarning = wrappedLabel(this, "lblClassWarning");
    // This label lists class names taken from the file, so they are shown as plain text rather
    // than read as markup.
    lblClassWarning->setTextFormat(Qt::PlainText);
    lblClassWarning->setStyleSheet(QStringLiteral("color: #9a4d00;"));
    lblClassWarning->hide();
    layout->addWidget(lblClassWarning);
    lblRefusals = wrappedLabel(this, "lblRefusals");
    // Refusal texts are shown as plain text as well.
    lblRefusals->setTextFormat(Qt::PlainText);
    lblRefusals->setStyleSheet(QStringLiteral("color: red;"));
    lblRefusals->hide();
    layout->addWidget(lblRefusals);
    preview = importWidget<TTableWidget>(this, "preview");
    // The preview is read-only; row selection only helps the teacher follow a line.
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->setAlternatingRowColors(true);
    preview->setSelectionMode(QAbstractItemView::SingleSelection);
    preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    preview->horizontalHeader()->setHighlightSections(false);
    layout->addWidget(preview, 1);

    auto *options = new QGridLayout;
    gbInstruments_2 = importWidget<QGroupBox>(this, "gbInstruments_2");
    label_2 = wrappedLabel(gbInstruments_2, "label_2");
    auto *notes = new QVBoxLayout(gbInstruments_2);
    notes->addWidget(label_2);
    notes->addStretch();  // the notes start at the top however tall the class box beside them is
    options->addWidget(gbInstruments_2, 0, 0);

    groupClass = importWidget<QGroupBox>(this, "groupClass");
    auto *classLayout = new QGridLayout(groupClass);
    lblInstructions_2 = wrappedLabel(groupClass, "lblInstructions_2");
    lblClasses = importWidget<QLabel>(groupClass, "lblClasses");
    classes = importWidget<TComboBox>(groupClass, "classes");
    classLayout->addWidget(lblInstructions_2, 0, 0, 1, 2);
    classLayout->addWidget(lblClasses, 1, 0);
    classLayout->addWidget(classes, 1, 1);
    options->addWidget(groupClass, 0, 1);

    groupPassword = importWidget<QGroupBox>(this, "groupPassword");
    auto *passwordLayout = new QVBoxLayout(groupPassword);
    lblInstructionsPassword = wrappedLabel(groupPassword, "lblInstructionsPassword");
    mustChangePassword = importWidget<QCheckBox>(groupPassword, "mustChangePassword");
    passwordLayout->addWidget(lblInstructionsPassword);
    passwordLayout->addWidget(mustChangePassword);
    options->addWidget(groupPassword, 1, 0);

    gbInstruments = importWidget<QGroupBox>(this, "gbInstruments");
    auto *instrumentLayout = new QVBoxLayout(gbInstruments);
    useInstrumentForDrills = importWidget<QCheckBox>(gbInstruments, "useInstrumentForDrills");
    label = wrappedLabel(gbInstruments, "label");
    instrumentLayout->addWidget(useInstrumentForDrills);
    instrumentLayout->addWidget(label);
    options->addWidget(gbInstruments, 2, 0);
    // The instruments box starts hidden, but its check box is still loaded from and stored into
    // the import.
    gbInstruments->hide();

    groupAllowedPrograms = importWidget<QGroupBox>(this, "groupAllowedPrograms");
    auto *programLayout = new QGridLayout(groupAllowedPrograms);
    lblInstructionsAllowedPrograms = wrappedLabel(groupAllowedPrograms, "lblInstructionsAllowedPrograms");
    lblAllowedPrograms = importWidget<QLabel>(groupAllowedPrograms, "lblAllowedPrograms");
    tonvale = importWidget<QCheckBox>(groupAllowedPrograms, "tonvale");
    theorant = importWidget<QCheckBox>(groupAllowedPrograms, "theorant");
    programLayout->addWidget(lblInstructionsAllowedPrograms, 0, 0, 1, 3);
    programLayout->addWidget(lblAllowedPrograms, 1, 0);
    programLayout->addWidget(tonvale, 1, 1);
    programLayout->addWidget(theorant, 1, 2);
    options->addWidget(groupAllowedPrograms, 1, 1);
    layout->addLayout(options);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnImport = importWidget<QPushButton>(this, "btnImport");
    btnImport->setProperty("style", QStringLiteral("btnBlankDark"));
    btnImport->setMinimumWidth(80);
    bottom->addWidget(btnImport);
    layout->addLayout(bottom);
    // Import only accepts the dialog; the choices are written back by execute through storeImport.
    connect(btnImport, &QPushButton::clicked, this, &TUserImportOptionsForm::on_btnImport_clicked);
    connect(btnHelp, &QToolButton::clicked, this, &TUserImportOptionsForm::on_btnHelp_clicked);
    retranslate();
    // This runs after retranslate, so the constructor leaves the title blank; a later retranslate
    // sets the translated title.
    setWindowTitle(QStringLiteral(" "));
}

TUserImportOptionsForm::~TUserImportOptionsForm() = default;

bool TUserImportOptionsForm::execute(TUserImport &import, QWidget *parent, bool cloud)
{
    auto *form = new TUserImportOptionsForm(parent, cloud);
    form->loadImport(import);
    const bool accepted = form->exec() == QDialog::Accepted;
    // A rejected dialog leaves the import unchanged.
    if (accepted)
        form->storeImport(import);
    form->deleteLater();
    return accepted;
}

void TUserImportOptionsForm::retranslate()
{
    windowCaption->setText(tr("Student Import Preview and Options"));
    btnHelp->setToolTip(tr("Help"));
    gbInstruments_2->setTitle(tr("Notes"));
    label_2->setText(tr("All imported students will be given STUDENT access. A student already on file is updated "
                        "from the non-empty fields of the file (the password stays as it is); the names of other "
                        "users, and a name given twice, are ignored."));
    groupClass->setTitle(tr("Class"));
    lblInstructions_2->setText(tr("If you have not specified a class using the CLASS column for any of your students, "
                                  "then the class chosen below will be automatically assigned."));
    lblClasses->setText(tr("Class:"));
    groupPassword->setTitle(tr("Change Password"));
    lblInstructionsPassword->setText(
        tr("<html><head/><body><p>Many teachers choose to assign a default password for their students and then use "
           "the check box below to force their students to choose their own password after they have logged in for "
           "the first time.</p></body></html>"));
    mustChangePassword->setText(tr("Force imported users to change their password next time they login"));
    gbInstruments->setTitle(tr("Instruments"));
    useInstrumentForDrills->setText(tr("Use instrument clef(s) in drills"));
    label->setText(tr("Note that your students will have to select their own instrument under 'Change my details'."));
    groupAllowedPrograms->setTitle(tr("Programs"));
    lblInstructionsAllowedPrograms->setText(
        tr("If you haven't specified which programs your students are able to use via the TONVALE and THEORANT "
           "columns then the defaults shown below will be used."));
    lblAllowedPrograms->setText(tr("Default programs:"));
    tonvale->setText(tr("Tonvale"));
    theorant->setText(tr("Theorant"));
    btnImport->setText(tr("Import"));
    setWindowTitle(tr("User Import Preview and Options"));
}

void TUserImportOptionsForm::loadImport(TUserImport &import)
{
    mustChangePassword->setChecked(import.mustChangePassword);
    useInstrumentForDrills->setChecked(import.useInstrumentForDrills);
    const QString problem = import.checkHeader();
    // An empty text from checkHeader means the header is usable; any text disables Import and is
    // shown in red.
    btnImport->setEnabled(problem.isEmpty());
    lblWarning->setVisible(!problem.isEmpty());
    // The problem text is HTML-escaped because the label is rich text and the text may quote the
    // header.
    if (!problem.isEmpty())
        lblWarning->setText(QStringLiteral("<html><body><font color=\"red\">%1</font></body></html>")
                                .arg(problem.toHtmlEscaped()));
    classes->setValueItems(import.classNames, import.defaultClass, -1);

    // Classes the file names that this school does not have: the lines' new students would go into the
    // class chosen below, so the teacher sees it before importing.
    const QStringList unknown = problem.isEmpty() ? import.unknownClasses() : QStringList();
    // Unknown classes and refusals are shown only when the header is usable.
    lblClassWarning->setVisible(!unknown.isEmpty());
    if (!unknown.isEmpty())
        lblClassWarning->setText(tr("These classes named in the CLASS column do not exist: %1. New students of those "
                                    "lines will go into the class chosen below; students already on file keep their "
                                    "class.")
                                     .arg(unknown.join(QStringLiteral(", "))));

    // The lines the import will refuse, found against the users on file before the dialog: the whole
    // import is refused while one is, so the teacher reads them here rather than after Import.
    const QVector<TUserImport::TRefusal> refusals = problem.isEmpty() ? import.refusals : QVector<TUserImport::TRefusal>();
    lblRefusals->setVisible(!refusals.isEmpty());
    if (!refusals.isEmpty())
        lblRefusals->setText(refusalText(import));

    const bool hasTonvale = import.columns.contains(TUserImport::Tonvale);
    const bool hasTheorant = import.columns.contains(TUserImport::Theorant);
    // Program defaults are offered only in cloud mode and only when at least one program column is
    // missing; with both columns the file decides every row.
    m_programsShown = m_cloud && !(hasTonvale && hasTheorant);
    for (QWidget *w : {static_cast<QWidget *>(groupAllowedPrograms), static_cast<QWidget *>(lblInstructionsAllowedPrograms),
                       static_cast<QWidget *>(lblAllowedPrograms), static_cast<QWidget *>(tonvale),
                       static_cast<QWidget *>(theorant)})
        w->setVisible(m_programsShown);
    if (m_cloud) {
        // A program named by its own column is checked and fixed: the file decides it per row.
        tonvale->setChecked(hasTonvale && !hasTheorant ? true : import.tonvaleDefault);
        // Example: with only a TONVALE column, Tonvale is checked and disabled while Theorant
        // takes the import's default and stays editable. With both columns, neither box is fixed,
        // but the group is hidden.
        tonvale->setEnabled(!(hasTonvale && !hasTheorant));
        theorant->setChecked(hasTheorant && !hasTonvale ? true : import.theorantDefault);
        theorant->setEnabled(!(hasTheorant && !hasTonvale));
    }

    const QStringList headers = import.columnNames();
    QList<QStringList> rows;
    QStringList rowLabels;
    // With a usable header the preview starts at line index 1; otherwise the header line is shown
    // as the first row.
    const int first = problem.isEmpty() ? 1 : 0;
    int columnCount = headers.size();
    for (int i = first; i < import.lines.size(); ++i) {
        rows << splitCsvLine(import.lines.at(i));
        // Rows carry their line numbers in the file, which the import's messages name; the header line,
        // shown when it is refused, is marked as such rather than counted as a student.
        rowLabels << (i == 0 ? tr("Header") : QString::number(i + 1));
        // The column count grows to the widest line, so fields beyond the header still appear, in
        // columns without a header label.
        columnCount = qMax(columnCount, rows.last().size());
    }
    preview->clearTable();
    preview->setRowCount(rows.size());
    preview->setColumnCount(columnCount);
    preview->setHorizontalHeaderLabels(headers);
    preview->setVerticalHeaderLabels(rowLabels);
    QFont headerFont = preview->font();
    headerFont.setBold(true);
    // Passwords are not shown: the preview only says whether a line gives one.
    const QString hidden(8, QChar(0x2022));
    // Passwords are replaced by eight bullets only on non-header rows whose field maps to the
    // Password column and is not blank, so a missing password still shows as empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const bool secret = first + r > 0 && import.columns.value(c, -1) == TUserImport::Password
                                && !rows.at(r).at(c).trimmed().isEmpty();
            auto *item = new QTableWidgetItem(secret ? hidden : rows.at(r).at(c));
            // The header row, shown only when refused, is bold.
            if (first + r == 0)
                item->setFont(headerFont);
            preview->setItem(r, c, item);
        }
    for (const TUserImport::TRefusal &refusal : refusals) {
        const int row = refusal.line - 1 - first;
        for (int c = 0; row >= 0 && row < preview->rowCount() && c < preview->columnCount(); ++c) {
            QTableWidgetItem *item = preview->item(row, c);
            if (!item) {
                item = new QTableWidgetItem;
                preview->setItem(row, c, item);
            }
            item->setForeground(QColor(Qt::red));
            item->setToolTip(refusal.text);
        }
    }
    QHeaderView *header = preview->horizontalHeader();
    // Columns are at least 100 wide and fitted to their contents, then widened if needed so each
    // header text fits with 10 pixels to spare.
    header->setMinimumSectionSize(100);
    header->setSectionResizeMode(QHeaderView::Interactive);
    preview->resizeColumnsToContents();
    const QFontMetrics metrics(preview->font());
    for (int c = 0; c < headers.size(); ++c)
        preview->setColumnWidth(c, qMax(preview->columnWidth(c), metrics.horizontalAdvance(headers.at(c)) + 10));
}

QString TUserImportOptionsForm::refusalText(const TUserImport &import)
{
    // A long list shows its beginning; every refused line is also marked in the table.
    const int shown = 8;
    // Only the first eight reasons are listed; the rest are counted.
    QStringList texts;
    bool needsPassword = false;
    for (const TUserImport::TRefusal &refusal : import.refusals) {
        if (texts.size() < shown)
            texts << refusal.text;
        // The password hint considers every refusal, not just the ones listed.
        needsPassword = needsPassword || refusal.needsPassword;
    }
    QString text = tr("Nothing will be imported: these lines will be refused.") + QLatin1Char('\n') + texts.join(QLatin1Char('\n'));
    // Example: eleven refusals list eight and add "... and 3 more lines".
    if (import.refusals.size() > shown)
        text += QLatin1Char('\n') + tr("... and %n more lines, marked in red below.", nullptr, import.refusals.size() - shown);
    // The hint to add a PASSWORD column appears only when a refusal needs a password and the file
    // has no such column.
    if (needsPassword && !import.columns.contains(TUserImport::Password))
        text += QLatin1Char('\n')
                + tr("A student who is not on file yet needs a password: add a PASSWORD column and give each new "
                     "student a password.");
    return text;
}

void TUserImportOptionsForm::storeImport(TUserImport &import) const
{
    // The class is taken only when the combo has a selection; otherwise the import's default class
    // stays.
    if (classes->currentIndex() >= 0)
        import.defaultClass = classes->currentValue(import.defaultClass);
    // Boxes the dialog hides (the file has both program columns) are nobody's choice: the import's
    // defaults stay as they were.
    if (m_programsShown) {
        import.tonvaleDefault = tonvale->isChecked();
        import.theorantDefault = theorant->isChecked();
    }
    import.useInstrumentForDrills = useInstrumentForDrills->isChecked();
    import.mustChangePassword = mustChangePassword->isChecked();
}

void TUserImportOptionsForm::on_btnImport_clicked()
{
    accept();
}
