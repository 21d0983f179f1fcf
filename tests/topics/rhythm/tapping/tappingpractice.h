#pragma once
// Practice through the real question runner for the tapping topics: the shared practice session and
// a hand that looks at each result page (its page kind, metronome option, parts, tap counts and the
// drill's counts at that moment).
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "topicsframework/drill.h"
#include "topics/practicerunnertest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

namespace tappingpractice {



using Session = topicpractice::Session;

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

// Answers the modal windows: the result window is looked at, grabbed, then continued; the rest as the
// shared hand does.
class Hand : public topicpractice::ModalHand
{
public:
    QList<PageSeen> pages;
    QString grabAs;
    TDrill *drill = nullptr;

protected:
    void resultPage(TResultDesktopForm *form) override
    {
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
        continueFrom(form);
    }
};


// The metronome's beat callback as the player sends it (queued to the window).
inline void metronomeBeat()
{
    emit TAudioSystem::instance()->midiPlay()->MidiCallback(0);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace tappingpractice
