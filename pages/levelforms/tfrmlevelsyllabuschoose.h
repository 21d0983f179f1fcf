#pragma once
// TfrmLevelSyllabusChoose: the first window of a practice run. It lists the levels of the student's
// syllabus for the topic (from the class's starting level on, test-only levels left out, the student's
// progress level selected) with the selected level's description, and offers Start (also Return or a
// double click), Custom Level (the topic's own level editor on its custom level; not for a school's
// own topics, nor when the cloud permission is off), Lessons (the topic's lessons course) and Help.
//
// What it hands back is the drill's state: finished(1) when the drill holds the syllabus, the offered
// levels read with their sub-tables and a current level (or the custom level) ready to run; finished(0)
// when practice is abandoned. finished is emitted once, however often Start is asked for.
// The practice runner makes it through levelchooser::create (installed by this target).
#include "ui/velnorform.h"

#include <QPointer>
#include <QTimer>

class QLabel;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QToolButton;
class TAppSession;
class TDrill;
class TLessonRunner;
class TLevelCustomForm;
class TListWidget;
class TTextEdit;

class TfrmLevelSyllabusChoose : public TVelnorShowForm
{
    Q_OBJECT
public:
    // A syllabus number of 0 or less stands for the class's syllabus.
    TfrmLevelSyllabusChoose(int syllabusNum, TDrill *drill, TLessonRunner *lessonRunner, TAppSession *session,
                            QWidget *parent);
    ~TfrmLevelSyllabusChoose() override;

    void retranslate() override;
    void done(int r) override;

    int syllabusNum() const { return m_syllabusNum; }
    bool hasFinished() const { return m_finished; }
    TLevelCustomForm *customForm() const { return m_customForm; }

    QLabel *topicName() const { return m_topicName; }
    TListWidget *levelList() const { return m_levelListBox; }
    TTextEdit *levelInfo() const { return m_memoLevelInfo; }
    QPushButton *startButton() const { return m_btnStart; }
    QToolButton *lessonsButton() const { return m_btnLessons; }
    QToolButton *customLevelButton() const { return m_btnCustomLevel; }
    QToolButton *helpButton() const { return m_btnHelp; }

public slots:
    void on_btnStart_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnHelp_clicked();
    void on_btnLessons_clicked();
    void on_btnCustomLevel_clicked();
    void on_levelListBox_clicked(const QModelIndex &index);
    void on_levelListBox_currentRowChanged(int row);
    void on_levelListBox_itemDoubleClicked(QListWidgetItem *item);
    void customFormFinished(int result);
    void topicLessonFinished();

private:
    void buildForm();
    void setSyllabus(int syllabusNum);
    // The list width that shows the longest level name whole.
    int levelNamesWidth() const;

    QPointer<TLevelCustomForm> m_customForm;
    TDrill *m_drill = nullptr;
    TAppSession *m_session = nullptr;
    int m_doubleClickRow = -1;
    int m_syllabusNum = -1;
    int m_topicNum = 0;
    bool m_finished = false;
    QTimer m_startTimer;
    QLabel *m_topicName = nullptr;
    QToolButton *m_btnLessons = nullptr;
    QToolButton *m_btnCustomLevel = nullptr;
    QToolButton *m_btnHelp = nullptr;
    TListWidget *m_levelListBox = nullptr;
    TTextEdit *m_memoLevelInfo = nullptr;
    QPushButton *m_btnStart = nullptr;
    QPointer<TLessonRunner> m_lessonRunner;
};
