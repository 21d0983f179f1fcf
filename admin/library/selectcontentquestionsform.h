#pragma once
// The dialog in which a teacher picks and orders the library questions of a syllabus level or a
// course entry (or only views them). The caller keeps one dialog, refills it with fill() before each
// use and reads selectedQuestions() when it finishes.
#include "app/adminform.h"
#include "records/library/contentsearch.h"

#include <QList>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;
class TContentQuestionsWidget;
class TLineEdit;

class TSelectContentQuestionsForm : public TAdminForm
{
    Q_OBJECT
public:
    static constexpr int formNumber = 81;

    TSelectContentQuestionsForm(QObject *owner, QWidget *parent);
    ~TSelectContentQuestionsForm() override;

    void fill(const QList<int> &numbers, bool viewOnly, int edition);
    void selectedQuestions(QList<int> &numbers) const { numbers = selectedNums; }
    bool isViewOnly() const { return viewOnly; }

    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QWidget *searchGroup = nullptr;
    QLabel *labelSearch = nullptr;
    TLineEdit *search = nullptr;
    QWidget *matchingGroup = nullptr;
    QLabel *labelMatching = nullptr;
    QToolButton *btnRunDrillMatching = nullptr;
    TContentQuestionsWidget *matching = nullptr;
    QWidget *includeExcludeGroup = nullptr;
    QToolButton *btnInclude = nullptr;
    QToolButton *btnExclude = nullptr;
    QToolButton *btnAllExclude = nullptr;
    QWidget *groupSelected = nullptr;
    QWidget *selectedCaptionGroup = nullptr;
    QLabel *labelSelected = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnRunDrillSelected = nullptr;
    TContentQuestionsWidget *selected = nullptr;
    // Chosen questions that have no row (not in the catalogue or of another edition): they stay chosen.
    QLabel *labelNotShown = nullptr;

public slots:
    void on_btnAllExclude_clicked();
    void on_btnInclude_clicked();
    void on_btnExclude_clicked();
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_search_textEditedDelayed();
    void on_selected_itemSelectionChanged();
    void on_btnRunDrillMatching_clicked();
    void on_btnRunDrillSelected_clicked();
    void on_btnHelp_clicked();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void updateButtons();
    void moveSelected(int step);
    void runCurrent(TContentQuestionsWidget *list);

    bool viewOnly = true;
    TContentSearch contentSearch;
    QList<int> selectedNums;
    bool updating = true;
    int appNum = 0;
    QHBoxLayout *captionRow = nullptr;
    QHBoxLayout *selectedCaptionRow = nullptr;
};
