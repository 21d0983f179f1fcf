#pragma once
// The window in which lesson pages are read: a list of the lessons of a set, print, Previous and Next
// above the page. It shows what it is given and reports the student's choices.
#include "core/inttext.h"
#include "ui/velnorform.h"

#include <QPointer>

class QToolButton;
class TComboBox;
class TLessonPage;

class TLessonViewer : public TVelnorShowForm
{
    Q_OBJECT
public:
    explicit TLessonViewer(QWidget *parent = nullptr, QObject *anchor = nullptr);

    void setLessons(const QList<TIntText> &lessons);
    void showLesson(const QString &title, const QString &location, const QString &text, bool hasNext,
                    bool hasPrevious, int index, int terminology);
    void showCourseLesson(const QString &title, const QString &location, const QString &text,
                          const QString &nextCaption, bool previousEnabled, int terminology);
    void showSinglePage(const QString &title, const QString &location, const QString &text, int terminology);
    void setRhythmTerminology(int terminology);
    void retranslate() override;

    TComboBox *comboLessons = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnZoomOut = nullptr;
    QToolButton *btnZoomIn = nullptr;
    QToolButton *btnPrevious = nullptr;
    QToolButton *btnNext = nullptr;
    TLessonPage *lesson = nullptr;

signals:
    void nextLesson();
    void previousLesson();
    void selectLesson(int index);

public slots:
    void on_btnNext_clicked();
    void on_btnPrevious_clicked();
    void on_comboLessons_currentIndexChanged(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPage(const QString &title, const QString &location, const QString &text, int terminology);
    static void stopSounds();

    bool m_firstPage = true;
    // The page's least height: 600, less what a short screen cannot give it below the tool bar.
    int m_pageMinimumHeight = 600;
    bool m_settingIndex = false;
    QPointer<QObject> m_anchor;
};
