#pragma once
// The library's question list: the school's questions built on the library item chosen on the
// library page, with New, Delete, Edit, Copy and Run Drill. It edits the process-wide question
// catalogue and saves it whole; the question editor is admin form 31, the single drill form 48.
#include "adminframework/adminpage.h"

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QToolButton;
class TContentQuestionsWidget;

class TAdminContentQuestionListPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminContentQuestionListPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminContentQuestionListPage() override;

    // The library page calls it with the questions of its chosen item.
    void setQuestions(const QString &caption, const QList<int> &numbers);
    QList<int> questionNumbers() const { return questionNums; }
    int shownNumber() const { return shownNum; }

    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    // Puts a new or copied question into the list and shows it (read again from the database on request).
    bool questionAdded(int number, bool readBack);

    QLabel *label = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnRunDrill = nullptr;
    TContentQuestionsWidget *questions = nullptr;
    QAction *actionEditQuestion = nullptr;

public slots:
    void on_btnNew_clicked();
    void on_btnDelete_clicked();
    void on_btnCopy_clicked();
    void on_btnEdit_clicked();
    void on_btnRunDrill_clicked();
    void on_questions_itemSelectionChanged();
    void questionRenamed(int questionNum, const QString &name);
    void refreshList();
    void reselectShown();

private:
    void updateSelectedNums();
    void updateButtons();
    bool isCloud() const;

    QList<int> questionNums;
    QString caption;
    QList<int> selectedNums;
    int shownNum = 0;
    bool listUpdating = true;
};
