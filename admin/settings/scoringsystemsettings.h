#pragma once
// The scoring settings of the edition (opened as host form 14, tab 1): whether a practice retry counts
// as an attempt, whether library notation questions score each pitch, and how practice shows scores.
#include "adminframework/adminpage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAdminForm;
class TButtonGroup;

class TScoringSystemSettings : public TAdminPage
{
    Q_OBJECT
public:
    TScoringSystemSettings(int pageId, QObject *owner, QWidget *parent);
    ~TScoringSystemSettings() override;

    // The page in a host form with the administration dialog flags.
    static TAdminForm *createHostForm(int id, QObject *owner, QWidget *parent);
    // The G_SETTINGS columns the page shows and writes.
    static QStringList columns();

    QString helpPage() const override { return QStringLiteral("/admin/scoring_system_settings.html"); }
    void retranslate() override;
    bool validateAndSave() override;

    QGroupBox *grpScoringOptions = nullptr;
    QCheckBox *score_retry_wrong = nullptr;
    QLabel *labelRetriesAsAttempt = nullptr;
    QCheckBox *score_content_per_note = nullptr;
    QLabel *labelRetriesAsAttempt_2 = nullptr;
    QGroupBox *grpScoreDisplay = nullptr;
    QRadioButton *rbScoreDisplayQuestion = nullptr;
    QRadioButton *rbScoreDisplayQuestionDetailedFull = nullptr;
    QRadioButton *rbScoreDisplayQuestionQtyDetailedFull = nullptr;
    QLabel *labelScoreDisplayInfo = nullptr;
    TButtonGroup *scoreDisplayGroup = nullptr;

private:
    void loadSettings();
};
