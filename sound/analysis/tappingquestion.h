#pragma once
// One tapping question: the options of the question, the taps stamped against the MIDI player's
// clock as they come (keys, pads, MIDI notes or claps), the end of the tapping, and the assessment
// of every tap and every expected beat (in time, wrong side, early, late, missed, extra) with counts.
// Times are ticks of 1024 to a whole note. GUI thread only.
#include "soundmidi/tapitem.h"
#include "theory/timesigtype.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QMetaType>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcTappingQuestion)

// What a drill that poses tapping questions provides: its drums' tap sounds and the place where the
// assessment's counts are stored with its results.
class TTapHost
{
public:
    virtual ~TTapHost();
    // The tap sound data of a drum; an error text, empty on success.
    virtual QString loadTapSound(QByteArray &sound, int drumNumber) = 0;
    virtual void setComplexCounts(int expected, int incorrect, int correct) = 0;
};

// What the tapping session needs of the player: its clock, its output's latency and the sounding of
// a tap. The sound front's MIDI player serves unless another is installed.
class TTapPlayer
{
public:
    virtual ~TTapPlayer();
    // The player's position msBefore milliseconds ago, in ticks; 0 while nothing plays.
    virtual int currentTick(int msBefore) = 0;
    virtual int ticksFromMs(int ms) = 0;
    // Milliseconds between sending a MIDI message and hearing it.
    virtual int outputLatencyMSecs() = 0;
    // The drum's note off, then on, on the MIDI percussion channel.
    virtual void strikeDrum(int drumNumber) = 0;
    // Sound data on the wave output at full volume.
    virtual void playSound(const QByteArray &sound) = 0;
};

class TTappingOptions
{
    Q_GADGET
    Q_PROPERTY(bool usingMetronome MEMBER usingMetronome)
    Q_PROPERTY(bool bothHands MEMBER bothHands)
    Q_PROPERTY(int tempo MEMBER tempo)
    Q_PROPERTY(int allowedErrorTicks MEMBER allowedErrorTicks)
    Q_PROPERTY(int anacrusisTicks MEMBER anacrusisTicks)
    Q_PROPERTY(int firstTapTicksAdjust MEMBER firstTapTicksAdjust)
    Q_PROPERTY(int firstTapTicksFactor MEMBER firstTapTicksFactor)
    Q_PROPERTY(int ticksPerBar MEMBER ticksPerBar)
    Q_PROPERTY(int ticksPerPulse MEMBER ticksPerPulse)
    Q_PROPERTY(int shortestNoteTicks MEMBER shortestNoteTicks)
    Q_PROPERTY(int stopDelayTicks MEMBER stopDelayTicks)
    Q_PROPERTY(int expectedTicks MEMBER expectedTicks)
    Q_PROPERTY(int drumNumberLeft MEMBER drumNumberLeft)
    Q_PROPERTY(int drumNumberRight MEMBER drumNumberRight)
public:
    // Tolerance in ticks of a tapping accuracy (TTapEnums::TRhyTap_Accuracy): 32, 48, 64, 96, 128,
    // half the shortest note; 0 for an unknown accuracy.
    static int accuracyTicks(int accuracy, int shortestNoteTicks);

    bool usingMetronome = true;
    bool bothHands = false;
    int tempo = 90;
    int allowedErrorTicks = 0;
    int anacrusisTicks = 0;
    int firstTapTicksAdjust = 0;
    int firstTapTicksFactor = 0;
    int ticksPerBar = 0;
    int ticksPerPulse = 0;
    int shortestNoteTicks = 0;
    int stopDelayTicks = 0;
    int expectedTicks = 0;
    int drumNumberLeft = 0;
    int drumNumberRight = 0;
};
Q_DECLARE_METATYPE(TTappingOptions)

class TTappingQuestion : public TTappingOptions
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(TTappingQuestion)
public:
    TTappingQuestion();

    void reset();
    // Takes the question's options and loads the drum sounds through the host; the drill fills
    // expectedTaps first. Returns an error text, empty on success.
    QString setup(TTimeSig timeSig, bool firstTapOnBar, int accuracy, int shortestNoteTicks, int stopDelayTicks,
                  int expectedTicks, int drumNumberLeft, bool bothHands, int anacrusisTicks, int drumNumberRight,
                  TTapHost *host);
    void clearTaps();
    // Records a tap at the player's position and sounds it. msAgo says how long before now the tap
    // happened (a clap heard by the microphone reaches the drill late), besides the output latency.
    void addTap(TTapEnums::TTapKey key, int msAgo = 0);
    bool isFinished();
    // Classifies and counts; an error text, empty when the analysis succeeded.
    QString analyseTaps(int &expected, int &errors, int &correct, bool &allCorrect);
    // The assessment text (empty when correct); stores the counts in the host.
    QString assess(TTapHost &host);

    // Null: the default player.
    void setPlayer(TTapPlayer *player) { m_player = player; }
    TTapPlayer *player() const;
    // The player of questions without one of their own; the sound front installs its MIDI player's
    // when it is made (null until then: taps are stamped at 0 and make no sound).
    static void setDefaultPlayer(TTapPlayer *player);

    QList<TTapItem> expectedTaps;
    QList<TTapItem> taps;
    QList<TTapItem> results;
    TTapCounts counts;
    QByteArray leftSound;
    QByteArray rightSound;
    bool started = false;
    int stopTick = 0;
    int originTick = 0;
    int lastTapTick = 0;

private:
    void classifyTaps();
    void soundTap(TTapEnums::TTapKey key);

    TTapPlayer *m_player = nullptr;
};
