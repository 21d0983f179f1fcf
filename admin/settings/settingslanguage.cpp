/*
 * Implements the language pane and the three terminology panes. The language pane fills its combo
 * from the i18n system. It selects a code, falling back to en_US and then to the first item, and
 * applies a user's choice at once, restoring the old code if the language file fails to load. Each
 * terminology pane connects its controls to storeSettings, which writes only the fields that
 * differ to the settings singleton and flags the database settings as changed. The radio buttons
 * use clicked, so setters leave the settings alone. The German notation box uses toggled, so
 * setGermanNotation also stores.
 */
#include "admin/settings/settingslanguage.h"

#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// en_US is the fallback for a code that is missing or not selected; de_DE switches German notation
// on and off.
const QString paneDefaultLanguage = QStringLiteral("en_US");
const QString paneGermanCode = QStringLiteral("de_DE");

// The pane's outer group in a margin-free grid, its contents stacked from the top.
QVBoxLayout *paneOuterGroup(QWidget *pane, QGroupBox *&group)
{
    auto *grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    group = new QGroupBox(pane);
    group->setObjectName(QStringLiteral("groupBoxOuter"));
    grid->addWidget(group, 0, 0);
    return new QVBoxLayout(group);
}

QRadioButton *paneRadio(QWidget *owner, QLayout *layout, const char *name)
{
    auto *r = new QRadioButton(owner);
    r->setObjectName(QLatin1String(name));
    layout->addWidget(r);
    return r;
}

void markLanguageChanged()
{
    // Every terminology or language change sets this one flag; nothing here clears it.
    TProgramSettings::instance()->databaseSettingsChanged = true;
}
} // namespace

// ---- interface language

TSettingsLanguage::TSettingsLanguage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsLanguage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    comboLanguage = new TComboBox(this);
    comboLanguage->setObjectName(QStringLiteral("comboLanguage"));
    comboLanguage->setMinimumWidth(150);
    row->addWidget(comboLanguage);
    connect(comboLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSettingsLanguage::on_comboLanguage_currentIndexChanged);
}

TSettingsLanguage::~TSettingsLanguage() = default;

void TSettingsLanguage::loadLanguages()
{
    // Filling the combo changes its current index. The flag stops those changes from applying a
    // language, but the German notation signal still fires.
    m_loading = true;
    Ti18nSystem::instance()->fillLanguageCombo(comboLanguage);
    m_loading = false;
}

void TSettingsLanguage::selectLanguage(const QString &code)
{
    int index = indexOfLanguage(code);
    if (index < 0)
        index = indexOfLanguage(paneDefaultLanguage);
    // A missing code falls back to en_US, and a missing en_US falls back to the first item. For
    // example, with fr_FR absent and en_US at index 3, index 3 is selected. An empty combo gets
    // -1, so nothing is selected.
    comboLanguage->setCurrentIndex(index < 0 && comboLanguage->count() > 0 ? 0 : index);
}

void TSettingsLanguage::setLanguage(const QString &code)
{
    m_loading = true;
    selectLanguage(code);
    m_loading = false;
}

int TSettingsLanguage::indexOfLanguage(const QString &code) const
{
    for (int i = 0; i < comboLanguage->count(); ++i)
        if (comboLanguage->itemData(i, TComboBox::ValueRole).toString() == code)
            return i;
    return -1;
}

QString TSettingsLanguage::language() const
{
    const int index = comboLanguage->currentIndex();
    // With nothing selected, the pane reports en_US rather than an empty code.
    return index < 0 ? paneDefaultLanguage : comboLanguage->itemData(index, TComboBox::ValueRole).toString();
}

void TSettingsLanguage::on_comboLanguage_currentIndexChanged(int)
{
    const QString code = language();
    // Leaving German emits false and entering it emits true; a change from German to German emits
    // both, in that order.
    if (m_german)
        emit setGermanNotation(false);
    m_german = code == paneGermanCode;
    if (m_german)
        emit setGermanNotation(true);
    // The German check above runs before this test, so loading and restoring still move the
    // notation box.
    if (m_loading)
        return;
    TProgramSettings *settings = TProgramSettings::instance();
    // Reselecting the current language does nothing, so no load and no changed flag.
    if (code == settings->langCurrent)
        return;
    const QString old = settings->langCurrent;
    settings->langCurrent = code;
    // The new code is written before the load is tried; only a successful load marks the settings
    // changed.
    if (Ti18nSystem::instance()->setLanguage(code, true, settings->programName())) {
        markLanguageChanged();
        return;
    }
    showErrorBox(parentWidget(), tr("Language"),
                 tr("Cannot load the language file for: %1").arg(code) + QStringLiteral("\n\n")
                     + tr("The language will not change."));
    // The old code is put back in the settings object, then selected under the loading flag so
    // that the change does not try the load again.
    settings->langCurrent = old;
    setLanguage(old);
}

// ---- note and rhythm names

TSettingsNoteNames::TSettingsNoteNames(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsNoteNames"));
    QVBoxLayout *box = paneOuterGroup(this, groupBoxOuter);
    rhythm_us = paneRadio(groupBoxOuter, box, "rhythm_us");
    rhythm_uk = paneRadio(groupBoxOuter, box, "rhythm_uk");
    line = new QFrame(groupBoxOuter);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    box->addWidget(line);
    germanNotationBox = new QCheckBox(groupBoxOuter);
    germanNotationBox->setObjectName(QStringLiteral("germanNotation"));
    box->addWidget(germanNotationBox);
    box->addStretch(1);
    // The radio buttons use clicked, which fires only on user action; toggled on the checkbox also
    // fires on setChecked.
    connect(rhythm_us, &QRadioButton::clicked, this, &TSettingsNoteNames::storeSettings);
    connect(rhythm_uk, &QRadioButton::clicked, this, &TSettingsNoteNames::storeSettings);
    connect(germanNotationBox, &QCheckBox::toggled, this, &TSettingsNoteNames::storeSettings);
    retranslate();
}

TSettingsNoteNames::~TSettingsNoteNames() = default;

void TSettingsNoteNames::setRhythmNames(int value)
{
    // A German interface forces US names whatever the value. For example, a value of 0 checks UK,
    // but on a German interface it checks US.
    if (value == 1 || TProgramSettings::instance()->isGermanLanguage())
        rhythm_us->setChecked(true);
    else
        rhythm_uk->setChecked(true);
}

int TSettingsNoteNames::rhythmNames() const
{
    // 1 means US names and 0 means UK names, including when neither button is checked.
    return rhythm_us->isChecked() ? 1 : 0;
}

bool TSettingsNoteNames::germanNotation() const
{
    return germanNotationBox->isChecked();
}

void TSettingsNoteNames::setGermanNotation(bool value)
{
    germanNotationBox->setChecked(value);
}

void TSettingsNoteNames::storeSettings()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Each field is written and the flag set only when the control differs from the stored value.
    if (rhythmNames() != settings->langRhythm) {
        settings->langRhythm = rhythmNames();
        markLanguageChanged();
    }
    if (germanNotation() != settings->langGermanNotation) {
        settings->langGermanNotation = germanNotation();
        markLanguageChanged();
    }
}

void TSettingsNoteNames::applyLanguageRules()
{
    // German rhythm names follow the US scheme (Viertelnote = quarter note): no UK choice.
    const bool germanInterface = TProgramSettings::instance()->isGermanLanguage();
    // With a German interface, the US choice is shown but locked and UK is hidden, so US is the
    // only possible answer.
    rhythm_us->setEnabled(!germanInterface);
    rhythm_uk->setVisible(!germanInterface);
    if (germanInterface)
        rhythm_us->setChecked(true);
}

void TSettingsNoteNames::retranslate()
{
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsNoteNames", source); };
    groupBoxOuter->setTitle(text("Note Names"));
    rhythm_us->setText(text("US Style (half, quarter notes etc)"));
    rhythm_uk->setText(text("UK Style (minims, crotchets etc)"));
    germanNotationBox->setText(text("Use H for note B natural"));
    // Running the rules on every retranslate re-applies them after the interface language changes.
    applyLanguageRules();
}

// ---- chord progressions

TSettingsHarmony::TSettingsHarmony(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsHarmony"));
    QVBoxLayout *box = paneOuterGroup(this, groupBoxOuter);
    chopro_figured = paneRadio(groupBoxOuter, box, "chopro_figured");
    chopro_letters = paneRadio(groupBoxOuter, box, "chopro_letters");
    box->addStretch(1);
    connect(chopro_figured, &QRadioButton::clicked, this, &TSettingsHarmony::storeSettings);
    connect(chopro_letters, &QRadioButton::clicked, this, &TSettingsHarmony::storeSettings);
    retranslate();
}

TSettingsHarmony::~TSettingsHarmony() = default;

void TSettingsHarmony::setLetterNames(bool value)
{
    (value ? chopro_letters : chopro_figured)->setChecked(true);
}

bool TSettingsHarmony::letterNames() const
{
    // True whenever figured bass is unchecked, even when neither button is checked.
    return !chopro_figured->isChecked();
}

void TSettingsHarmony::storeSettings()
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (letterNames() != settings->langChoPro) {
        settings->langChoPro = letterNames();
        markLanguageChanged();
    }
}

void TSettingsHarmony::retranslate()
{
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsHarmony", source); };
    groupBoxOuter->setTitle(text("Chord Progressions"));
    chopro_figured->setText(text("Figured Bass (I, I6 etc)"));
    chopro_letters->setText(text("Letters (I, Ib etc)"));
}

// ---- cadences

TSettingsCadence::TSettingsCadence(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsCadence"));
    QVBoxLayout *box = paneOuterGroup(this, groupBoxOuter);
    cadence_uk = paneRadio(groupBoxOuter, box, "cadence_uk");
    cadence_us_perf_auth = paneRadio(groupBoxOuter, box, "cadence_us_perf_auth");
    cadence_us_auth = paneRadio(groupBoxOuter, box, "cadence_us_auth");
    box->addStretch(1);
    for (QRadioButton *r : {cadence_uk, cadence_us_perf_auth, cadence_us_auth})
        connect(r, &QRadioButton::clicked, this, &TSettingsCadence::storeSettings);
    retranslate();
}

TSettingsCadence::~TSettingsCadence() = default;

void TSettingsCadence::setCadenceNames(int value)
{
    // A value outside 0 to 2 leaves the buttons as they were.
    if (value == 0)
        cadence_uk->setChecked(true);
    else if (value == 1)
        cadence_us_perf_auth->setChecked(true);
    else if (value == 2)
        cadence_us_auth->setChecked(true);
}

int TSettingsCadence::cadenceNames() const
{
    // Authentic is tested first; with no button checked, the result is 0, the UK names.
    if (cadence_us_auth->isChecked())
        return 2;
    return cadence_us_perf_auth->isChecked() ? 1 : 0;
}

void TSettingsCadence::storeSettings()
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (cadenceNames() != settings->langCadence) {
        settings->langCadence = cadenceNames();
        markLanguageChanged();
    }
}

void TSettingsCadence::retranslate()
{
    auto text = [](const char *source) { return QCoreApplication::translate("formSettingsCadence", source); };
    groupBoxOuter->setTitle(text("Cadences"));
    cadence_uk->setText(text("Perfect, plagal, interrupted, imperfect"));
    cadence_us_perf_auth->setText(text("Perfect authentic, Imperfect authentic, plagal, deceptive, half"));
    cadence_us_auth->setText(text("Authentic, plagal, deceptive, half"));
}
