#pragma once
// TLevelCustomForm ("<topic> Custom Level"): the topic's own level editor on the topic's custom level,
// which the practice drill has taken (TDrill::useCustomLevel). Start stores the editor into the custom
// level, gives a vocal-range level the student's range, checks the level (library questions included)
// and tries question generation ("Start anyway" / "Change custom settings"); then finished(1). Closing
// the window gives finished(0). Nothing is written to the database: the custom level keeps the settings
// for the rest of the process. Lessons and Help as in the level choice form.
#include "ui/velnorform.h"

#include <QPointer>
#include <QSharedPointer>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TDrill;
class TLessonRunner;
class TLevelEditor;
class TTopicManager;

namespace levelforms {
class TCentreKeeper;
}

class TLevelCustomForm : public TVelnorShowForm
{
    Q_OBJECT
public:
    TLevelCustomForm(TDrill *drill, TLessonRunner *lessonRunner, const QSharedPointer<TTopicManager> &topicManager,
                     QWidget *parent);
    ~TLevelCustomForm() override;

    void retranslate() override;
    void done(int r) override;

    TLevelEditor *editor() const { return m_editor; }
    levelforms::TCentreKeeper *centreKeeper() const { return m_centre; }
    QLabel *topicName() const { return m_topicName; }
    QPushButton *startButton() const { return m_btnStart; }
    QToolButton *lessonsButton() const { return m_btnLessons; }
    QToolButton *helpButton() const { return m_btnHelp; }
    bool hasFinished() const { return m_finished; }

public slots:
    void on_btnStart_clicked();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnLessons_clicked();
    void on_btnHelp_clicked();
    void topicLessonFinished();

private:
    TLevelEditor *m_editor = nullptr;
    int m_topicNum = 0;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_topicName = nullptr;
    QToolButton *m_btnLessons = nullptr;
    QToolButton *m_btnHelp = nullptr;
    QPushButton *m_btnStart = nullptr;
    QPointer<TDrill> m_drill;
    QPointer<TLessonRunner> m_lessonRunner;
    levelforms::TCentreKeeper *m_centre = nullptr;
    bool m_finished = false;
};
