#pragma once
// A drill window run by a real question runner with the program's on-screen devices: the runner makes
// its devices through the installed factory, the window docks the question's device, and a click on a
// piano key travels through the note-input hub to the window as a student's click does.
#include "core/taskresult.h"
#include "instruments/devices/pianowidget.h"
#include "instruments/devices/screendevices.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/drillform.h"
#include "runtime/question/questionrunner.h"
#include "soundmidi/midiplaynote.h"

#include <QMainWindow>
#include <QTest>

namespace pitchtest {

class InstrumentRig
{
public:
    explicit InstrumentRig(TDrill *drill)
    {
        mainWindow.resize(1280, 900);
        mainWindow.show();
        runner.setDrill(drill);
    }

    bool runQuestion(TTaskResult &result) { return runner.runQuestion(result); }
    TDrillForm *form() const { return runner.topicForm(); }
    TScreenDevices *devices() const { return qobject_cast<TScreenDevices *>(runner.screenDevices()); }
    TPianoWidget *piano() const { return devices() ? devices()->piano() : nullptr; }

    // Presses and releases the key of a pitch as a mouse click would; false when the piano is not up
    // or has no such key.
    bool clickKey(const TPitch &pitch) const
    {
        TPianoWidget *keys = piano();
        if (!keys || !keys->isVisible())
            return false;
        const int number = pitch.noteNumber();
        const QRect r = keys->keyRect(number);
        if (!r.isValid())
            return false;
        // The lower part of a white key lies below the black keys.
        const QPoint at(r.center().x(), TPianoWidget::isWhiteKey(number) ? r.bottom() - 4 : r.center().y());
        QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }

    // The MIDI note numbers of voice 0 of the first measure of the window's staff.
    static QList<int> staffNumbers(TNotation *notation)
    {
        QList<int> numbers;
        TNotationScore *score = notation->score();
        TNotationMeasure *measure = score->partCount() > 0 ? score->part(0)->measureOrNull(0) : nullptr;
        if (!measure)
            return numbers;
        TMidiPlayNoteList notes;
        measure->toPlayNotes(notes, 0);
        for (const TMidiPlayNote &n : notes)
            if (n.isSounding())
                numbers << n.noteNum;
        return numbers;
    }

private:
    static bool install()
    {
        TScreenDevices::install();
        return true;
    }

    QMainWindow mainWindow;
    bool m_installed = install();
    TQuestionRunner runner{nullptr, &mainWindow, &mainWindow};
};

} // namespace pitchtest
