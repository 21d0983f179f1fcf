/*
 * Builds the scoring page and moves its values between the controls and the program settings
 * object. The constructor lays out a score display group of three radio buttons, which a button
 * group maps to ids 0 to 2, and two checkboxes, each with an indented, wrapped explanation below
 * it. It then translates the texts and loads the stored values. validateAndSave copies the
 * controls back into the settings object and passes the three owned columns to TSettingsSave. If
 * the save reports the changes discarded, the controls are reloaded. The registration opens the
 * page inside a generic host form.
 */
#include "admin/settings/scoringsystemsettings.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "uiwidgets/tbuttongroup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The lambda ignores its second argument, so the page is built the same way whatever tab the
// caller asks for.
VELNOR_REGISTER_ADMIN_HOST(TScoringSystemSettings, ADMIN_SCORING, 1,
                           [](int id, int, QObject *owner, QWidget *parent) {
                               return TScoringSystemSettings::createHostForm(id, owner, parent);
                           });

namespace {
// Word wrap lets the long explanations break to the width of their grid column instead of widening
// the page.
QLabel *scoringLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}
} // namespace

TScoringSystemSettings::TScoringSystemSettings(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("ScoringSystemSettings"));
    resize(821, 373);
    auto *gridLayout_3 = new QGridLayout(this);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    grpScoreDisplay = new QGroupBox(this);
    grpScoreDisplay->setObjectName(QStringLiteral("grpScoreDisplay"));
    auto *verticalLayout_3 = new QVBoxLayout(grpScoreDisplay);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    rbScoreDisplayQuestion = new QRadioButton(grpScoreDisplay);
    rbScoreDisplayQuestion->setObjectName(QStringLiteral("rbScoreDisplayQuestion"));
    verticalLayout_3->addWidget(rbScoreDisplayQuestion);
    rbScoreDisplayQuestionDetailedFull = new QRadioButton(grpScoreDisplay);
    rbScoreDisplayQuestionDetailedFull->setObjectName(QStringLiteral("rbScoreDisplayQuestionDetailedFull"));
    verticalLayout_3->addWidget(rbScoreDisplayQuestionDetailedFull);
    rbScoreDisplayQuestionQtyDetailedFull = new QRadioButton(grpScoreDisplay);
    rbScoreDisplayQuestionQtyDetailedFull->setObjectName(QStringLiteral("rbScoreDisplayQuestionQtyDetailedFull"));
    verticalLayout_3->addWidget(rbScoreDisplayQuestionQtyDetailedFull);
    verticalLayout_3->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    labelScoreDisplayInfo = scoringLabel(grpScoreDisplay, "labelScoreDisplayInfo");
    verticalLayout_3->addWidget(labelScoreDisplayInfo);
    gridLayout_3->addWidget(grpScoreDisplay, 0, 0);

    // An empty, margin-free widget takes grid column 1, between the display group in column 0 and
    // the options group in column 2.
    auto *grpScoring = new QWidget(this);
    grpScoring->setObjectName(QStringLiteral("grpScoring"));
    auto *scoringLayout = new QVBoxLayout(grpScoring);
    scoringLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout_3->addWidget(grpScoring, 0, 1);

    grpScoringOptions = new QGroupBox(this);
    grpScoringOptions->setObjectName(QStringLiteral("grpScoringOptions"));
    auto *gridLayout = new QGridLayout(grpScoringOptions);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    score_retry_wrong = new QCheckBox(grpScoringOptions);
    score_retry_wrong->setObjectName(QStringLiteral("score_retry_wrong"));
    // This default never shows: loadSettings at the end of the constructor sets the box from the
    // stored value.
    score_retry_wrong->setChecked(true);
    gridLayout->addWidget(score_retry_wrong, 0, 0, 1, 2);
    // The explanations sit indented under their boxes.
    gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    labelRetriesAsAttempt = scoringLabel(grpScoringOptions, "labelRetriesAsAttempt");
    gridLayout->addWidget(labelRetriesAsAttempt, 1, 1);
    score_content_per_note = new QCheckBox(grpScoringOptions);
    score_content_per_note->setObjectName(QStringLiteral("score_content_per_note"));
    gridLayout->addWidget(score_content_per_note, 2, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 3, 0);
    labelRetriesAsAttempt_2 = scoringLabel(grpScoringOptions, "labelRetriesAsAttempt_2");
    gridLayout->addWidget(labelRetriesAsAttempt_2, 3, 1);
    // The expanding spacer in the last row keeps the options at the top of the group when the page
    // is taller than they need.
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    gridLayout_3->addWidget(grpScoringOptions, 0, 2);

    setTabOrder(rbScoreDisplayQuestion, rbScoreDisplayQuestionDetailedFull);
    setTabOrder(rbScoreDisplayQuestionDetailedFull, rbScoreDisplayQuestionQtyDetailedFull);
    setTabOrder(rbScoreDisplayQuestionQtyDetailedFull, score_retry_wrong);

    // The ids are the stored scoreDisplay values: setCheckedId and checkedId convert between a
    // button and its number, so a value must keep its position here.
    scoreDisplayGroup = new TButtonGroup(this);
    scoreDisplayGroup->addButton(rbScoreDisplayQuestion, 0);
    scoreDisplayGroup->addButton(rbScoreDisplayQuestionDetailedFull, 1);
    scoreDisplayGroup->addButton(rbScoreDisplayQuestionQtyDetailedFull, 2);
    // Texts come first and stored values last, once every control exists; loading overrides the
    // checkbox default set above.
    retranslate();
    loadSettings();
}

TScoringSystemSettings::~TScoringSystemSettings() = default;

TAdminForm *TScoringSystemSettings::createHostForm(int id, QObject *owner, QWidget *parent)
{
    // The page is built without a parent and handed whole to TAdminFormGeneric, which gets the
    // real parent and the administration dialog flags.
    return new TAdminFormGeneric(new TScoringSystemSettings(id, owner, nullptr), parent, adminDialogFlags());
}

QStringList TScoringSystemSettings::columns()
{
    // TSettingsSave is given this list, so each column here must match a field that
    // validateAndSave copies from the controls.
    return {QStringLiteral("SCORE_RETRY_WRONG"), QStringLiteral("SCORE_CONTENT_PER_NOTE"), QStringLiteral("SCORE_DISPLAY")};
}

void TScoringSystemSettings::retranslate()
{
    // The translation context matches the page's object name, so every text on the page is looked
    // up under one context.
    const auto tr = [](const char *text) { return QCoreApplication::translate("ScoringSystemSettings", text); };
    setWindowTitle(tr("Scoring"));
    grpScoringOptions->setTitle(tr("Scoring Options"));
    score_retry_wrong->setText(tr("Count practice retries as a question attempt"));
    labelRetriesAsAttempt->setText(
        tr("If this option is enabled, each time a question is retried, the number of attempts will also increase.  "
           "This option only applies to practice drills, not to course or test drills. "));
    score_content_per_note->setText(tr("Assign points per pitch in library notation questions"));
    labelRetriesAsAttempt_2->setText(
        tr("If enabled, each pitch and the duration are separately worth one point.  Otherwise, the combined note is "
           "worth one point, and any error results in a score of zero for that note."));
    grpScoreDisplay->setTitle(tr("Score Display - Practise"));
    rbScoreDisplayQuestion->setText(tr("Show question scores only"));
    rbScoreDisplayQuestionDetailedFull->setText(tr("Show question percentage and detailed percentage"));
    rbScoreDisplayQuestionQtyDetailedFull->setText(tr("Show question count and detailed percentage"));
    labelScoreDisplayInfo->setText(
        tr("Test score display is controlled in the test editor, for each individual test."));
}

void TScoringSystemSettings::loadSettings()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    score_retry_wrong->setChecked(settings->scoreRetryWrong);
    score_content_per_note->setChecked(settings->scoreContentPerNote);
    // A stored value without a button checks none.
    scoreDisplayGroup->setCheckedId(settings->scoreDisplay);
}

bool TScoringSystemSettings::validateAndSave()
{
    const TSettingsSave save(columns());
    TProgramSettings *settings = TProgramSettings::instance();
    settings->scoreRetryWrong = score_retry_wrong->isChecked();
    settings->scoreContentPerNote = score_content_per_note->isChecked();
    // Without a choice the stored display stays (it may be a value no button shows).
    const int display = scoreDisplayGroup->checkedId();
    // When no button is checked, checkedId is negative and the stored display is kept. For
    // example, a stored 5 checks no button on load, the id stays -1, and 5 is written back
    // unchanged.
    if (display >= 0)
        settings->scoreDisplay = display;
    TAppSession *owner = session();
    // Without a session, a default-constructed QSqlDatabase is passed instead of the main
    // database. The result decides the page's answer: Failed returns false, and every other result
    // returns true.
    switch (save.save(*this, owner ? owner->mainDatabase() : QSqlDatabase(), tr("We couldn't save options details."),
                      tr("We couldn't commit options details."), true)) {
    case TSettingsSave::Failed:
        return false;
    case TSettingsSave::Discarded:
        // Discarded changes leave the settings object as the controls no longer show it, so the
        // controls are reloaded from it.
        loadSettings();
        return true;
    default:
        return true;
    }
}
