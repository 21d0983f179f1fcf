#pragma once
// Practice through the real question runner for the tapping topics: a session with the supplied
// syllabus, the level choice made as the level forms make it, and a hand that answers the modal windows
// (looking at each result page: its page kind, metronome option, parts, tap counts and the drill's
// counts at that moment).
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/view/notationwidget.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/course/coursefixture.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "topics/framework/drill.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tappingpractice {



class Session : public coursetest::TestSession
{
public:
    using coursetest::TestSession::TestSession;
    QSharedPointer<TSyllabusList> syllabusList() const override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>::create();
};

// The level choice as the level forms make it: syllabus 15 at the level the test names.
class Chooser : public QWidget
{
    Q_OBJECT
public:
    Chooser(TDrill *drill, TAppSession *session, int level) : m_drill(drill), m_session(session), m_level(level) {}
signals:
    void finished(int code);

protected:
    void showEvent(QShowEvent *) override
    {
        QTimer::singleShot(0, this, [this] {
            const TSyllabus *syllabus = m_session->syllabusList()->find(15);
            m_drill->setSyllabus(*syllabus);
            m_drill->loadSyllabusLevels(*syllabus);
            TTaskResult result;
            if (!m_drill->readTopicLevel(result, m_drill->database))
                qWarning("%s", qPrintable(result.fullText()));
            m_drill->setCurrentLevelByNum(m_level);
            hide();
            emit finished(1);
        });
    }

private:
    TDrill *m_drill;
    TAppSession *m_session;
    int m_level;
};

// What a result page showed.
struct PageSeen {
    bool oneScore = false;
    bool metronomeShown = false;
    bool metronomeChecked = false;
    int parts = 0;
    int staffLines = 0;
    QString counts;
    QString heading;
    int expected = -1;
    int correct = -1;
    int incorrect = -1;
    bool right = false;
};

// Answers the modal windows: the result window (looked at, grabbed, then Continue), the retry form with
// No, message boxes with OK.
class Hand : public QObject
{
    Q_OBJECT
public:
    Hand()
    {
        connect(&m_timer, &QTimer::timeout, this, &Hand::answer);
        m_timer.start(10);
    }
    QList<PageSeen> pages;
    QStringList boxes;
    QString grabAs;
    TDrill *drill = nullptr;

private:
    void answer()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto *form = qobject_cast<TResultDesktopForm *>(w)) {
            TResultPageMobile *page = form->page();
            PageSeen seen;
            seen.oneScore = page->isOneScorePage();
            auto *metronome = page->findChild<QCheckBox *>(QStringLiteral("playMetronome"));
            seen.metronomeShown = metronome && metronome->isVisibleTo(page);
            seen.metronomeChecked = metronome && metronome->isChecked();
            TNotationScore *score = page->scoreOne()->score();
            seen.parts = score->partCount();
            seen.staffLines = seen.parts > 0 ? score->part(0)->staffLines : 0;
            // The counts are painted on their label: the items it paints.
            for (const auto &item : page->scoreOne()->tapSummaryItems())
                seen.counts += item.second;
            if (QLabel *heading = page->label(QStringLiteral("correctText")))
                seen.heading = heading->text();
            if (drill) {
                seen.expected = drill->answerComplexExpected;
                seen.correct = drill->answerComplexCorrect;
                seen.incorrect = drill->answerComplexIncorrect;
                seen.right = drill->correct;
            }
            pages << seen;
            const QByteArray dir = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!dir.isEmpty() && !grabAs.isEmpty())
                form->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + grabAs);
            page->continueButton()->click();
        } else if (auto *retry = qobject_cast<TRetryForm *>(w)) {
            retry->buttons()->button(QDialogButtonBox::No)->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->text();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        }
    }
    QTimer m_timer;
};


// The metronome's beat callback as the player sends it (queued to the window).
inline void metronomeBeat()
{
    emit TAudioSystem::instance()->midiPlay()->MidiCallback(0);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace tappingpractice
