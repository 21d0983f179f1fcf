/*
 * Edits composer records held in the shared TComposerData list, through the list, insert and
 * delete buttons and details area provided by TReferenceEditor. showRecord copies one composer
 * into the widgets and storeRecord copies them back, setting the composer's modified flag only for
 * fields whose value differs. The full name and age fields are read-only and are derived from the
 * name and date edits as the user types. An unset date is held in each date edit as the sentinel
 * notSet, and dateOf turns that sentinel back into an invalid QDate before anything is stored.
 */
#include "admin/refeditors/composereditor.h"

#include "adminframework/adminmanager.h"
#include "database/schemacache.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/country.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentsearch.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

VELNOR_REGISTER_ADMIN_FORM(TfrmEditorComposers, EDITOR_COMPOSERS, 2);

namespace {
// The lowest date either date edit accepts. QDateEdit shows its special value text ("not set",
// from retranslate) while its value equals the minimum, so this date stands for "no date" in the
// widgets only.
const QDate notSet(100, 1, 1);
}

TfrmEditorComposers::TfrmEditorComposers(int formId, QObject *owner, QWidget *parent)
    : TReferenceEditor(formId, owner, parent)
{
    setObjectName(QStringLiteral("frmEditorComposers"));
    list()->setObjectName(QStringLiteral("lwComposers"));
    insertButton()->setObjectName(QStringLiteral("btnInsertComposer"));
    deleteButton()->setObjectName(QStringLiteral("btnDeleteComposer"));
    QWidget *area = detailsArea();
    auto *grid = new QGridLayout(area);
    for (QLabel *&label : m_labels)
        label = new QLabel(area);
    auto line = [area](const char *name) {
        auto *edit = new QLineEdit(area);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_first = line("leNameFirst");
    m_last = line("leNameLast");
    m_full = line("leNameFull");
    // The full name is derived by updateNames and showRecord, so it is display-only, like the age
    // field below.
    m_full->setEnabled(false);
    m_url = line("leURL");
    m_age = line("leAge");
    m_age->setEnabled(false);
    m_period = new TComboBox(area);
    m_period->setObjectName(QStringLiteral("period"));
    m_country = new TComboBox(area);
    m_country->setObjectName(QStringLiteral("country"));
    m_birth = new QDateEdit(area);
    m_birth->setObjectName(QStringLiteral("dateBirth"));
    m_death = new QDateEdit(area);
    m_death->setObjectName(QStringLiteral("dateDeath"));
    for (QDateEdit *edit : {m_birth, m_death}) {
        edit->setCalendarPopup(true);
        // Setting the minimum to notSet puts the sentinel within range, so setDate can show an
        // unset date and the special value text appears for it.
        edit->setMinimumDate(notSet);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_deceased = new QCheckBox(area);
    m_deceased->setObjectName(QStringLiteral("deceased"));

    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_first, 0, 1, 1, 2);
    grid->addWidget(m_labels[1], 0, 3);
    grid->addWidget(m_last, 0, 4);
    grid->addWidget(m_labels[2], 1, 0);
    grid->addWidget(m_full, 1, 1, 1, 4);
    grid->addWidget(m_labels[3], 3, 0);
    grid->addWidget(m_period, 3, 1, 1, 2);
    grid->addWidget(m_labels[4], 3, 3);
    grid->addWidget(m_country, 3, 4);
    grid->addWidget(m_labels[5], 4, 0);
    grid->addWidget(m_url, 4, 1, 1, 4);
    grid->setRowStretch(5, 1);
    grid->addWidget(m_labels[6], 6, 0);
    grid->addWidget(m_birth, 6, 1, 1, 2);
    grid->addWidget(m_labels[7], 6, 3);
    grid->addWidget(m_age, 6, 4);
    grid->addWidget(m_labels[8], 8, 0);
    grid->addWidget(m_death, 8, 1, 1, 2);
    grid->addWidget(m_deceased, 8, 3);

    // qMax keeps each limit at least 1, so a schema length of zero or below cannot leave the edit
    // unable to take any text.
    m_first->setMaxLength(qMax(1, fieldLength(connection(), QStringLiteral("C_COMPOSER"), QStringLiteral("NAME_FIRST"))));
    m_last->setMaxLength(qMax(1, fieldLength(connection(), QStringLiteral("C_COMPOSER"), QStringLiteral("NAME_LAST"))));
    m_url->setMaxLength(qMax(1, fieldLength(connection(), QStringLiteral("C_COMPOSER"), QStringLiteral("URL"))));
    m_period->setValueItems(TContentFileData::instance().periodChoices(), 0, 0);
    TCountry::fillComboBox(countryList(), m_country);

    connect(m_first, &QLineEdit::textEdited, this, &TfrmEditorComposers::updateNames);
    connect(m_last, &QLineEdit::textEdited, this, &TfrmEditorComposers::updateNames);
    connect(m_deceased, &QCheckBox::clicked, this, &TfrmEditorComposers::deceasedClicked);
    // showRecord changes both dates before it sets the deceased box, so the age would be computed
    // from the previous record's state; the isLoading guard skips that, and showRecord calls
    // updateAge itself once every widget is filled.
    connect(m_birth, &QDateEdit::dateChanged, this, [this] { if (!isLoading()) updateAge(); });
    connect(m_death, &QDateEdit::dateChanged, this, [this] { if (!isLoading()) updateAge(); });
    resize(705, 523);
    finishSetup();
}

void TfrmEditorComposers::retranslate()
{
    const char *c = "frmEditorComposers";
    retranslateFrame();
    const QString caption = QCoreApplication::translate(c, "Composer Editor");
    captionLabel()->setText(caption);
    setWindowTitle(caption);
    const char *const labels[9] = {"First Name:", "Last Name:", "Full Name:", "Period:", "Birth Country:",
                                   "URL:", "Date Birth:", "Age:", "Date Death:"};
    // The array order matches m_labels as placed in the grid by the constructor: index 3 labels
    // the period box and index 7 labels the age field.
    for (int i = 0; i < 9; ++i)
        m_labels[i]->setText(QCoreApplication::translate(c, labels[i]));
    m_deceased->setText(QCoreApplication::translate(c, "Deceased"));
    const QString notSetText = QCoreApplication::translate(c, "not set");
    m_birth->setSpecialValueText(notSetText);
    m_death->setSpecialValueText(notSetText);
}

QString TfrmEditorComposers::ageText(const QDate &birth, const QDate &end)
{
    const int age = TComposerItem::age(birth, end);
    // Any negative result from TComposerItem::age shows as "---" rather than a number.
    return age < 0 ? QStringLiteral("---") : QString::number(age);
}

void TfrmEditorComposers::setDate(QDateEdit *edit, const QDate &date)
{
    // An invalid (unset) date is shown as the notSet sentinel, which displays the "not set" text.
    edit->setDate(date.isValid() ? date : notSet);
}

QDate TfrmEditorComposers::dateOf(const QDateEdit *edit) const
{
    // Reverses setDate: the sentinel comes back as an invalid QDate, so an unset date in the
    // widget is stored as no date at all.
    return edit->date() == notSet ? QDate() : edit->date();
}

TReferenceEditor::Texts TfrmEditorComposers::texts() const
{
    const char *c = "TfrmEditorComposers";
    return {QCoreApplication::translate(c, "We couldn't get a new composer number."),
            QCoreApplication::translate(c, "Are you sure you wish to delete the composer '%1'?"),
            QCoreApplication::translate(c, "You may not delete the composer '%1'."),
            QCoreApplication::translate(c, "We couldn't save composer details."),
            QCoreApplication::translate(c, "We couldn't commit composer details.")};
}

QList<QPair<int, QString>> TfrmEditorComposers::rows() const
{
    QList<QPair<int, QString>> out;
    // Deleted composers stay in the shared list until they are saved, so they are filtered out
    // here and never appear as rows.
    for (const TComposerItem *composer : TComposerData::instance())
        if (!composer->deleted)
            out.append({composer->COMPOSER_NUM, composer->displayName(true)});
    return out;
}

void TfrmEditorComposers::showRecord(int number)
{
    const TComposerItem *composer = TComposerData::instance().findComposer(number);
    // An unknown number leaves the widgets as they were for the previous record.
    if (!composer)
        return;
    m_first->setText(composer->firstName);
    m_last->setText(composer->lastName);
    m_url->setText(composer->URL);
    m_full->setText(composer->displayName(false));
    setDate(m_birth, composer->DATE_BIRTH);
    setDate(m_death, composer->DATE_DEATH);
    m_deceased->setChecked(composer->DATE_DEATH.isValid());
    // The death date edit is shown only for deceased composers; deceasedClicked keeps this in step
    // when the box is toggled.
    m_death->setVisible(m_deceased->isChecked());
    updateAge();
    m_country->setCurrentIndex(TCountry::indexOfIso(countryList(), composer->COUNTRY_BIRTH));
    m_period->setCurrentValue(composer->MUSIC_PERIOD);
    const bool editable = composer->EDITABLE;
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_last, m_birth, m_deceased, m_url, m_period, m_country})
        w->setEnabled(editable);
    // The death edit is enabled only for an editable composer that already has a death date;
    // deceasedClicked enables it when the box is ticked.
    m_death->setEnabled(editable && composer->DATE_DEATH.isValid());
}

QString TfrmEditorComposers::storeRecord(int number)
{
    TComposerItem *composer = TComposerData::instance().findComposer(number);
    // Supplied (non-editable) or missing composers are never written; the empty string goes back
    // to the caller.
    if (!composer || !composer->EDITABLE)
        return QString();
    // Assigns only when the text differs, so a record viewed without edits keeps its modified flag
    // unset.
    auto setText = [composer](QString &field, const QString &value) {
        if (field != value) {
            field = value;
            composer->modified = true;
        }
    };
    setText(composer->firstName, m_first->text().trimmed());
    setText(composer->lastName, m_last->text().trimmed());
    setText(composer->URL, m_url->text().trimmed());
    const int period = m_period->currentValue(0);
    if (period != composer->MUSIC_PERIOD) {
        composer->MUSIC_PERIOD = period;
        composer->modified = true;
    }
    const int countryIndex = m_country->currentIndex();
    // An index of -1 (no country chosen) or one past the country list leaves COUNTRY_BIRTH as it
    // was.
    if (countryIndex >= 0 && countryIndex < countryList().count())
        setText(composer->COUNTRY_BIRTH, countryList().at(countryIndex)->ISO);
    const QDate birth = dateOf(m_birth);
    if (birth != composer->DATE_BIRTH) {
        composer->DATE_BIRTH = birth;
        composer->modified = true;
    }
    // Clearing the deceased box clears the stored death date, even if the hidden death edit still
    // holds a date.
    const QDate death = m_deceased->isChecked() ? dateOf(m_death) : QDate();
    if (death != composer->DATE_DEATH) {
        composer->DATE_DEATH = death;
        composer->modified = true;
    }
    // Whatever validate reports is passed back to the framework as the outcome of storing this
    // record.
    return composer->validate();
}

QWidget *TfrmEditorComposers::mainField() const
{
    return m_first;
}

void TfrmEditorComposers::updateNames()
{
    // Skipped while a record is being loaded and when no row is selected, so only typing by the
    // user renames the current row.
    if (isLoading() || !list()->currentItem())
        return;
    // For first name "Ada" and last name "Moll", the list row reads "Moll, Ada" and the full name
    // reads "Ada Moll".
    setCurrentRowText(QStringLiteral("%1, %2").arg(m_last->text(), m_first->text()));
    m_full->setText(QStringLiteral("%1 %2").arg(m_first->text(), m_last->text()));
}

void TfrmEditorComposers::updateAge()
{
    // A living composer's age runs to today; a deceased one's runs to the death date, which is
    // invalid while the death edit still shows "not set".
    const QDate end = m_deceased->isChecked() ? dateOf(m_death) : QDate::currentDate();
    m_age->setText(ageText(dateOf(m_birth), end));
}

void TfrmEditorComposers::deceasedClicked()
{
    // Ticking the box only shows and enables the death edit; the stored death date changes when
    // storeRecord runs.
    m_death->setEnabled(m_deceased->isChecked());
    m_death->setVisible(m_deceased->isChecked());
    updateAge();
}

int TfrmEditorComposers::newNumber(TTaskResult &result)
{
    return TComposerData::newComposerNumber(result, connection());
}

QString TfrmEditorComposers::createRecord(int number)
{
    // The new composer is appended to the shared list with placeholder names and flagged as new
    // and editable; the returned display name becomes the new row's text.
    auto *composer = new TComposerItem;
    composer->COMPOSER_NUM = number;
    composer->firstName = QCoreApplication::translate("TfrmEditorComposers", " < First Name > ");
    composer->lastName = QCoreApplication::translate("TfrmEditorComposers", " < Last Name > ");
    composer->EDITABLE = true;
    composer->newRecord = true;
    TComposerData::instance().append(composer);
    return composer->displayName(true);
}

bool TfrmEditorComposers::isEditable(int number) const
{
    const TComposerItem *composer = TComposerData::instance().findComposer(number);
    return composer && composer->EDITABLE;
}

QString TfrmEditorComposers::recordName(int number) const
{
    const TComposerItem *composer = TComposerData::instance().findComposer(number);
    return composer ? composer->displayName(false) : QString();
}

void TfrmEditorComposers::markDeleted(int number)
{
    // Marks the composer only; it stays in the list so that saveRecords can act on the deletion,
    // and rows() hides it from then on.
    if (TComposerItem *composer = TComposerData::instance().findComposer(number))
        composer->deleted = true;
}

bool TfrmEditorComposers::hasChanges() const
{
    // Any changed composer in the shared list counts, not only the one on screen.
    for (const TComposerItem *composer : TComposerData::instance())
        if (composer->isChanged())
            return true;
    return false;
}

bool TfrmEditorComposers::saveRecords(TTaskResult &result, TSqlQuery &query)
{
    return TComposerData::instance().save(result, query);
}

void TfrmEditorComposers::afterCommit(bool)
{
    // The list is re-sorted after every commit, whether or not anything was written.
    TComposerData::instance().sort(true);
}

void TfrmEditorComposers::afterClose()
{
    // Runs after the editor closes so that content search picks up composer changes.
    TContentSearch::composersChanged();
}

bool TfrmEditorComposers::reloadCatalogue(TTaskResult &result)
{
    const bool ok = TComposerData::instance().load(result, connection());
    // The list is refilled even when loading fails; the caller still gets the load result.
    fillList(0);
    return ok;
}
