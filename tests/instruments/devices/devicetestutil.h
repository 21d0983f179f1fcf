#pragma once
// Shared by the device tests: clicks at a point, and a log of the notes a hub lets through.
#include "sound/front/midihub.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace devicetest {

inline void press(QWidget *widget, const QPoint &point)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, point);
}

inline void release(QWidget *widget, const QPoint &point)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
}

inline void click(QWidget *widget, const QPoint &point)
{
    press(widget, point);
    release(widget, point);
}

// "C#5 on" / "C#5 off" for every note event of the hub, in order.
class TNoteLog : public QObject
{
public:
    explicit TNoteLog(TMidiHub *hub)
    {
        connect(hub, &TMidiHub::noteOn, this,
                [this](TNoteName name, int octave, uint) { lines << TPitch(name, octave).name() + " on"; });
        connect(hub, &TMidiHub::noteOff, this,
                [this](TNoteName name, int octave, uint) { lines << TPitch(name, octave).name() + " off"; });
    }
    QStringList lines;
};

inline QString pitchesText(const TPitchList &pitches)
{
    QStringList out;
    for (const TPitch &pitch : pitches)
        out << pitch.name();
    return out.join(' ');
}

} // namespace devicetest
