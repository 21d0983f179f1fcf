#pragma once
// The one progress window of long operations (wait animation, message, optional bar and Cancel)
// and TLongRunningTask, the scope object through which an operation takes it over and gives it
// back, so that tasks can nest.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "ui/velnorform.h"

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QFrame;

class TProgressForm : public TVelnorForm
{
    Q_OBJECT
public:
    enum WaitAnimation { Hourglass = 0, Cloud = 1, Network = 2 };

    TProgressForm(QWidget *parent, const QString &message, bool cancelHidden, int waitAnimation);
    ~TProgressForm() override;

    // The shared window of long-running tasks; null until a task creates it or after it died.
    static TProgressForm *shared();
    static void setShared(TProgressForm *form);
    static bool exists();
    static bool wasCancelled();
    // Hides the shared window (and cancels its pending show) when it exists.
    static void hideShared();

    void hideNow();
    void allowShow();
    void reset();
    void resetForWait() { reset(); }
    bool showAllowed() const { return m_showAllowed; }
    bool isCancelled() const { return m_isCancelled; }
    bool cancelHidden() const { return m_cancelHidden; }
    void setCancelHidden(bool hidden);
    void updateCancelVisibility();
    int waitAnimation() const { return m_waitAnimation; }
    void setWaitAnimation(int animation);
    void loadWaitAnimation();
    // The animation file in use, empty for none.
    QString waitAnimationFile() const { return m_animationFile; }

    QString message() const;
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QLabel *movieLabel() const { return m_movieLabel; }

    void retranslate() override;

    // Lets the window repaint and its animation run without user input, socket traffic or other
    // timers: nothing else can start work in the middle of the operation.
    static void processPendingEvents();
    // True while processPendingEvents runs.
    static bool isProcessingEvents();
    // Steps the wait animation when its frame is due (its own timer is held back meanwhile).
    void advanceAnimation();

signals:
    void cancelled();

public slots:
    void on_btnCancel_clicked();
    void timer_show();
    void hideProgressBar();
    void setProgressMessage(const QString &message);
    void setProgressRange(int minimum, int maximum);
    void setProgressValue(int value);
    void setProgressPercent(int percent);
    void setProgressValueMaximum(int value, int maximum);

protected:
    // The wait animation runs only while the window shows: a hidden one's frame timer would wake the
    // idle program many times a second.
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QMovie *m_movie = nullptr;
    bool m_showAllowed = true;
    bool m_isCancelled = false;
    bool m_cancelHidden = true;
    int m_waitAnimation = 0;
    QString m_animationFile;
    QElapsedTimer m_frameClock;

    QLabel *m_movieLabel = nullptr;
    QFrame *m_frame = nullptr;
    QWidget *m_buttonGroup = nullptr;
    QLabel *m_progressMessage = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// 1 (cloud) for a cloud database, else 2 (network).
int waitAnimationForDatabase(bool cloud);

class TLongRunningTask : public QObject
{
    Q_OBJECT
public:
    TLongRunningTask(bool showWindow, QWidget *parent, const QString &message, bool cancelHidden = true,
                     int waitAnimation = 0, int delayMs = 0);
    ~TLongRunningTask() override;

    static bool progressFormExists() { return TProgressForm::exists(); }
    TProgressForm *progressForm() const { return m_progressForm; }
    bool wasVisible() const { return m_wasVisible; }
    QString savedMessage() const { return m_savedMessage; }
    int savedAnimation() const { return m_savedAnimation; }

    void hideProgressBar();

public slots:
    void setProgressMessage(const QString &message);
    void setProgressRange(int minimum, int maximum);
    void setProgressValue(int value);
    void setProgressPercent(int percent);
    void setProgressValueMaximum(int value, int maximum);

private:
    QPointer<TProgressForm> m_progressForm;
    bool m_wasVisible = false;
    QString m_savedMessage;
    int m_savedAnimation = 0;
};
