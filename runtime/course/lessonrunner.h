#pragma once
// Takes a student through the lessons of one topic: the pages of the topic's lesson set, one at a
// time in the lesson viewer, with a row in G_LESSON_STATS for every lesson left.
#include "runtime/course/courserunnerbase.h"
#include "runtime/course/lessonviewer.h"

#include <QDateTime>
#include <QPointer>

class TActivityToolBar;
class TLessonViewer;

class TLessonRunner : public TCourseRunnerBase
{
    Q_OBJECT
public:
    TLessonRunner(TAppSession *session, TActivityToolBar *toolBar, QWidget *mainWindow);
    ~TLessonRunner() override;

    [[nodiscard]] bool start(int topicNum, int userNum, const QSqlDatabase &database);
    void refreshDisplay() override;
    TLessonViewer *viewer() const { return m_viewer; }
    int lessonNum() const { return m_lessonNum; }
    QString lessonCaption() const { return m_lessonCaption; }

public slots:
    void activateEntryWindow() override;
    void lessonCombo(int index);
    void lessonNext();
    void lessonPrevious();
    void lessonExit();

private:
    void showLesson(int n);
    void writeLessonStats();
    void updateToolBar();
    void finishRun();

    int m_terminology = 0;
    bool m_filling = false;
    QString m_lessonCaption;
    QString m_topicName;
    int m_lessonNum = 0;
    qint64 m_lessonStartMonotonic = -1;
    int m_topicNum = 0;
    int m_userNum = 0;
    QSqlDatabase m_database;
    QPointer<TLessonViewer> m_viewer;
    QPointer<TActivityToolBar> m_toolBar;
};
