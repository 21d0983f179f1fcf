/*
 * Builds the report printing pane: a paper group with Letter, A4 and an endless-page box, beside a
 * user-name group with one check box. The getters read the controls directly. The setters move the
 * controls with m_updating raised, so scrapeSettings ignores them. User clicks on any of the four
 * controls run scrapeSettings, which writes all three choices into the TProgramSettings singleton
 * at once. A language change re-runs retranslate through changeEvent.
 */
#include "admin/settings/settingspapersize.h"

#include "core/programsettings.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TSettingsPaperSize::TSettingsPaperSize(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formSettingsPaperSize"));
    // Zero margins let the two group boxes line up with the host's own layout.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    groupBoxOuter = new QGroupBox(this);
    groupBoxOuter->setObjectName(QStringLiteral("groupBoxOuter"));
    auto *paperLayout = new QVBoxLayout(groupBoxOuter);
    paper_letter = new QRadioButton(groupBoxOuter);
    paper_letter->setObjectName(QStringLiteral("paper_letter"));
    paperLayout->addWidget(paper_letter);
    paper_a4 = new QRadioButton(groupBoxOuter);
    paper_a4->setObjectName(QStringLiteral("paper_a4"));
    paperLayout->addWidget(paper_a4);
    endlessPageBox = new QCheckBox(groupBoxOuter);
    endlessPageBox->setObjectName(QStringLiteral("endlessPage"));
    paperLayout->addWidget(endlessPageBox);
    row->addWidget(groupBoxOuter);
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *nameLayout = new QVBoxLayout(groupBox);
    onlyLoginNameBox = new TCheckBoxWrap(groupBox);
    onlyLoginNameBox->setObjectName(QStringLiteral("onlyLoginName"));
    nameLayout->addWidget(onlyLoginNameBox, 0, Qt::AlignTop);
    row->addWidget(groupBox);
    retranslate();

    // Letter is the initial choice, so paperName has a value before any setter runs.
    paper_letter->setChecked(true);
    connect(endlessPageBox, &QCheckBox::clicked, this, &TSettingsPaperSize::scrapeSettings);
    connect(paper_a4, &QRadioButton::clicked, this, &TSettingsPaperSize::scrapeSettings);
    connect(paper_letter, &QRadioButton::clicked, this, &TSettingsPaperSize::scrapeSettings);
    connect(onlyLoginNameBox, &TCheckBoxWrap::clicked, this, &TSettingsPaperSize::scrapeSettings);
    // m_updating starts out true and is cleared only here, once the controls exist and are
    // connected.
    m_updating = false;
}

TSettingsPaperSize::~TSettingsPaperSize() = default;

void TSettingsPaperSize::retranslate()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("formSettingsPaperSize", text); };
    groupBoxOuter->setTitle(tr("Paper Size"));
    paper_letter->setText(tr("Letter"));
    paper_a4->setText(tr("A4"));
    endlessPageBox->setText(tr("Endless page"));
    groupBox->setTitle(tr("User name formatting"));
    onlyLoginNameBox->setText(tr("Only print login name"));
}

// Texts are refreshed on a language change before the base class handles the event.
void TSettingsPaperSize::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// A4 is tested first. The auto-exclusive radio buttons allow at most one of the two to be checked.
QString TSettingsPaperSize::paperName() const
{
    if (paper_a4->isChecked())
        return QStringLiteral("A4");
    if (paper_letter->isChecked())
        return QStringLiteral("Letter");
    return QString();
}

void TSettingsPaperSize::setPaperSize(const QString &name)
{
    // The previous flag is saved and restored instead of simply cleared, so a setter called while
    // another update is under way leaves the guard raised.
    const bool was = m_updating;
    m_updating = true;
    if (name == QLatin1String("A4"))
        paper_a4->setChecked(true);
    else
        paper_letter->setChecked(true);
    m_updating = was;
}

bool TSettingsPaperSize::endlessPage() const
{
    return endlessPageBox->isChecked();
}

void TSettingsPaperSize::setEndlessPage(bool endless)
{
    const bool was = m_updating;
    m_updating = true;
    endlessPageBox->setChecked(endless);
    m_updating = was;
}

bool TSettingsPaperSize::onlyLoginName() const
{
    return onlyLoginNameBox->isChecked();
}

void TSettingsPaperSize::setOnlyLoginName(bool onlyLogin)
{
    const bool was = m_updating;
    m_updating = true;
    onlyLoginNameBox->setChecked(onlyLogin);
    m_updating = was;
}

// One click rewrites all three settings, not just the control that was clicked.
void TSettingsPaperSize::scrapeSettings()
{
    if (m_updating)
        return;
    TProgramSettings *settings = TProgramSettings::instance();
    settings->setReportPaper(paperName());
    settings->setReportPaperFlag(endlessPage());
    // Only the login-name flag is compared here and marks databaseSettingsChanged. The paper
    // choices go through the settings setters.
    if (settings->reportsOnlyLoginName != onlyLoginName()) {
        settings->reportsOnlyLoginName = onlyLoginName();
        settings->databaseSettingsChanged = true;
    }
}
