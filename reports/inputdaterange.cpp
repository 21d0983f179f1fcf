/*
 * A hand-built modal dialog: a group box holds a centred prompt and two calendar date edits, with
 * OK and Cancel below it. The static getRange seeds both edits, runs the dialog and copies the
 * dates back only when it was accepted. OK goes through on_buttonBox_accepted, which accepts only
 * when the end is not before the start, while Cancel is wired by connectButtonBoxReject.
 * retranslate sets every visible text and runs once from the constructor.
 */
#include "reports/inputdaterange.h"

#include "ui/uiutils.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

// The flags replace the default window decorations with a title bar and ask for a fixed-size
// dialog frame.
TInputDateRange::TInputDateRange(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("InputDateRange"));
    setPreferredSize(300, 132);
    setMinimumWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Column 1, where both date edits sit, takes the spare width, and the prompt below spans all
    // three columns.
    grid->setColumnStretch(1, 1);
    m_panel = new QLabel(m_group);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_panel, 0, 0, 1, 3);
    m_fromLabel = new QLabel(m_group);
    m_fromLabel->setObjectName(QStringLiteral("label"));
    grid->addWidget(m_fromLabel, 1, 0);
    m_dateFrom = new QDateEdit(m_group);
    m_dateFrom->setObjectName(QStringLiteral("dateFrom"));
    m_dateFrom->setCalendarPopup(true);
    grid->addWidget(m_dateFrom, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_toLabel = new QLabel(m_group);
    m_toLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(m_toLabel, 2, 0);
    m_dateTo = new QDateEdit(m_group);
    m_dateTo->setObjectName(QStringLiteral("dateTo"));
    m_dateTo->setCalendarPopup(true);
    grid->addWidget(m_dateTo, 2, 1);
    column->addWidget(m_group);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // connectSlotsByName finds on_buttonBox_accepted through this name, so renaming the box or the
    // slot unhooks OK without any error.
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(m_buttonBox);
    retranslate();
    QMetaObject::connectSlotsByName(this);
    // OK reaches on_buttonBox_accepted, which closes the dialog only for a range in order.
    connectButtonBoxReject(this, m_buttonBox);
}

void TInputDateRange::retranslate()
{
    setWindowTitle(QCoreApplication::translate("InputDateRange", "Custom Date Range"));
    m_panel->setText(QCoreApplication::translate("InputDateRange", "Please enter the custom date range"));
    m_fromLabel->setText(QCoreApplication::translate("InputDateRange", "From date:"));
    m_toLabel->setText(QCoreApplication::translate("InputDateRange", "To date:"));
}

void TInputDateRange::on_buttonBox_accepted()
{
    // Equal dates pass, so a one-day range is allowed. After the warning the dialog stays open so
    // the dates can be corrected.
    if (m_dateTo->date() >= m_dateFrom->date())
        accept();
    else
        showWarning(tr("Date from must be before date to!"));
}

bool TInputDateRange::getRange(QDate &from, QDate &to, QWidget *parent)
{
    auto *dialog = new TInputDateRange(parent);
    dialog->m_dateFrom->setDate(from);
    dialog->m_dateTo->setDate(to);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) {
        from = dialog->m_dateFrom->date();
        to = dialog->m_dateTo->date();
    }
    // Deferred deletion comes only after the dates have been read out. On Cancel, from and to are
    // never touched.
    dialog->deleteLater();
    return accepted;
}
