/*
 * Builds a group of three auto-exclusive radio buttons in code and maps them to the numbers 0, 1
 * and 2 for a host to read and set. No button is checked at construction, so scaleDegreeNaming
 * reports 1 until setScaleDegreeNaming runs or the user clicks.
 */
#include "admin/settings/settingsscaledegrees.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TSettingsScaleDegrees::TSettingsScaleDegrees(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsScaleDegrees"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    groupBoxOuter = new QGroupBox(this);
    groupBoxOuter->setObjectName(QStringLiteral("groupBoxOuter"));
    // Strong focus lets the group box itself take keyboard focus.
    groupBoxOuter->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QVBoxLayout(groupBoxOuter);
    const auto add = [&](const char *name) {
        auto *button = new QRadioButton(groupBoxOuter);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
        return button;
    };
    scadeg_alphaName = add("scadeg_alphaName");
    scadeg_ordinalName = add("scadeg_ordinalName");
    scadeg_number = add("scadeg_number");
    grid->addWidget(groupBoxOuter, 0, 0);
    retranslate();
    // Links the empty on_..._clicked slots to the buttons through their object names, so it must
    // run after the buttons are named.
    QMetaObject::connectSlotsByName(this);
}

TSettingsScaleDegrees::~TSettingsScaleDegrees() = default;

void TSettingsScaleDegrees::retranslate()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("formSettingsScaleDegrees", text); };
    groupBoxOuter->setTitle(tr("Scale Degrees"));
    scadeg_alphaName->setText(tr("Tonic, Dominant etc"));
    scadeg_ordinalName->setText(tr("First, Fifth etc"));
    scadeg_number->setText(tr("1, 5 etc"));
}

void TSettingsScaleDegrees::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// For example, with the number button checked this returns 2. With nothing checked, neither test
// matches and the result is 1.
int TSettingsScaleDegrees::scaleDegreeNaming() const
{
    if (scadeg_alphaName->isChecked())
        return 0;
    if (scadeg_number->isChecked())
        return 2;
    return 1;
}

void TSettingsScaleDegrees::setScaleDegreeNaming(int naming)
{
    // Auto-exclusive buttons: only checking one changes the others, so 5 leaves them as they are.
    scadeg_alphaName->setChecked(naming == 0);
    scadeg_ordinalName->setChecked(naming == 1);
    scadeg_number->setChecked(naming == 2);
}
