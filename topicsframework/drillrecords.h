#pragma once
// The drill exchange records: a question as a self-contained record that a front end can present
// without the drill (what to show, what to play, which buttons to offer), the student's answer, and
// the feedback an assessor gives for it. Plain gadgets whose properties are their data members; each
// travels in a QVariant. TDrill names them TDrill::Choices, TDrill::Question and so on.
#include "notation/notationscore.h"
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "soundmidi/tapitem.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <limits>

class TDrillChoices
{
    Q_GADGET
    Q_PROPERTY(QStringList list MEMBER list)
    Q_PROPERTY(GridFillMethod fill MEMBER fill)
    Q_PROPERTY(int fixed MEMBER fixed)
    Q_PROPERTY(bool wordWrap MEMBER wordWrap)
    Q_PROPERTY(QString title MEMBER title)
public:
    enum GridFillMethod { DownThenAcross = 0, AcrossThenDown = 1 };
    Q_ENUM(GridFillMethod)

    bool operator==(const TDrillChoices &o) const
    {
        return list == o.list && fill == o.fill && fixed == o.fixed && wordWrap == o.wordWrap && title == o.title;
    }
    bool operator!=(const TDrillChoices &o) const { return !(*this == o); }

    QStringList list;
    GridFillMethod fill = DownThenAcross;
    int fixed = 0;
    bool wordWrap = false;
    QString title;
};

class TDrillQuestion
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QSharedPointer<TDrillChoices> choices MEMBER choices)
    Q_PROPERTY(QSharedPointer<TDrillChoices> choices2 MEMBER choices2)
    Q_PROPERTY(QString instructions MEMBER instructions)
    Q_PROPERTY(QString instructions2 MEMBER instructions2)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QSharedPointer<TNotationScore> notation MEMBER notation)
    Q_PROPERTY(QString midiPlay MEMBER midiPlay)
    Q_PROPERTY(QSharedPointer<TSMF> metronomeSMF MEMBER metronomeSMF)
    Q_PROPERTY(QSharedPointer<TSMF> playSMF MEMBER playSMF)
    Q_PROPERTY(QString submitLabel MEMBER submitLabel)
    Q_PROPERTY(bool submitEnabled MEMBER submitEnabled)
    Q_PROPERTY(QString clearLabel MEMBER clearLabel)
    Q_PROPERTY(QString replayLabel MEMBER replayLabel)
    Q_PROPERTY(bool replayEnabled MEMBER replayEnabled)
    Q_PROPERTY(QString startLabel MEMBER startLabel)
    Q_PROPERTY(QString playAnswerLabel MEMBER playAnswerLabel)
    Q_PROPERTY(QString topicCode MEMBER topicCode)
    Q_PROPERTY(QSharedPointer<TTappingOptions> tapping MEMBER tapping)
    Q_PROPERTY(QString indicator1Label MEMBER indicator1Label)
    Q_PROPERTY(QString indicator2Label MEMBER indicator2Label)
    Q_PROPERTY(bool indicatorsEnabled MEMBER indicatorsEnabled)
    Q_PROPERTY(int tempo MEMBER tempo)
    Q_PROPERTY(int tempoNote MEMBER tempoNote)
    Q_PROPERTY(bool timeSigCompound MEMBER timeSigCompound)
    Q_PROPERTY(int timeSigBeatType MEMBER timeSigBeatType)
    Q_PROPERTY(int tuningAdjustCents MEMBER tuningAdjustCents)
    Q_PROPERTY(bool needsProgress MEMBER needsProgress)
public:
    TDrillQuestion();

    // Tempo and meter from the question's media: the play sequence, else the metronome sequence,
    // else 4/4 at 90.
    void setTempoFromMedia();

    QUuid id;
    QSharedPointer<TDrillChoices> choices;
    QSharedPointer<TDrillChoices> choices2;
    QString instructions;
    QString instructions2;
    QString image;
    QSharedPointer<TNotationScore> notation;
    QString midiPlay;
    QSharedPointer<TSMF> metronomeSMF;
    QSharedPointer<TSMF> playSMF;
    QString submitLabel;
    bool submitEnabled = false;
    QString clearLabel;
    QString replayLabel;
    bool replayEnabled = false;
    QString startLabel;
    QString playAnswerLabel;
    QString topicCode;
    QSharedPointer<TTappingOptions> tapping;
    QString indicator1Label;
    QString indicator2Label;
    bool indicatorsEnabled = false;
    int tempo = 0;
    int tempoNote = 0;
    bool timeSigCompound = false;
    int timeSigBeatType = 4;
    int tuningAdjustCents = 0;
    bool needsProgress = false;
};

class TDrillUserAnswer
{
    Q_GADGET
    Q_PROPERTY(int choice MEMBER choice)
    Q_PROPERTY(int choice2 MEMBER choice2)
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QSharedPointer<TNotationScore> notation MEMBER notation)
    Q_PROPERTY(QList<TTapItem> tapping MEMBER tapping)
public:
    int choice = -1;
    int choice2 = -1;
    int value = std::numeric_limits<int>::min();
    QSharedPointer<TNotationScore> notation;
    QList<TTapItem> tapping;
};

class TDrillIncorrectNotification
{
    Q_GADGET
    Q_PROPERTY(bool correct MEMBER correct)
    Q_PROPERTY(bool mayRetry READ mayRetry)
public:
    bool mayRetry() const { return true; }
    bool correct = false;
};

class TDrillNullFeedback
{
    Q_GADGET
    Q_PROPERTY(bool mayRetry READ mayRetry)
public:
    bool mayRetry() const { return false; }
};

class TDrillFeedback
{
    Q_GADGET
    Q_PROPERTY(bool correct MEMBER correct)
    Q_PROPERTY(bool mayRetry READ mayRetry)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString questionCaption MEMBER questionCaption)
    Q_PROPERTY(QString questionImage MEMBER questionImage)
    Q_PROPERTY(QSharedPointer<TNotationScore> questionNotation MEMBER questionNotation)
    Q_PROPERTY(QString questionPlayCaption MEMBER questionPlayCaption)
    Q_PROPERTY(QSharedPointer<TSMF> questionSMF MEMBER questionSMF)
    Q_PROPERTY(QString correctCaption MEMBER correctCaption)
    Q_PROPERTY(QSharedPointer<TNotationScore> correctNotation MEMBER correctNotation)
    Q_PROPERTY(QString correctPlayCaption MEMBER correctPlayCaption)
    Q_PROPERTY(QSharedPointer<TSMF> correctSMF MEMBER correctSMF)
    Q_PROPERTY(QString answerCaption MEMBER answerCaption)
    Q_PROPERTY(QString answerImage MEMBER answerImage)
    Q_PROPERTY(QSharedPointer<TNotationScore> answerNotation MEMBER answerNotation)
    Q_PROPERTY(QString answerPlayCaption MEMBER answerPlayCaption)
    Q_PROPERTY(QSharedPointer<TSMF> answerSMF MEMBER answerSMF)
    Q_PROPERTY(int complexExpected MEMBER complexExpected)
    Q_PROPERTY(int complexIncorrect MEMBER complexIncorrect)
    Q_PROPERTY(int complexCorrect MEMBER complexCorrect)
    Q_PROPERTY(QString topicCode MEMBER topicCode)
    Q_PROPERTY(QString continueLabel MEMBER continueLabel)
    Q_PROPERTY(QSharedPointer<TTappingOptions> tappingOptions MEMBER tappingOptions)
    Q_PROPERTY(QList<TTapItem> tappingResults MEMBER tappingResults)
    Q_PROPERTY(QList<TTapCount> tappingCounts READ getTappingCounts WRITE setTappingCounts)
    Q_PROPERTY(bool hideSectionHeadings MEMBER hideSectionHeadings)
    Q_PROPERTY(int tempo MEMBER tempo)
    Q_PROPERTY(int tempoNote MEMBER tempoNote)
    Q_PROPERTY(bool timeSigCompound MEMBER timeSigCompound)
public:
    TDrillFeedback();

    enum Section { QuestionSection = 0, AnswerSection = 1 };

    bool mayRetry() const { return false; }
    QList<TTapCount> getTappingCounts() const { return tappingCounts; }
    void setTappingCounts(const QList<TTapCount> &counts);

    // Puts the notes into a new part of the section's score (which must exist), in the clef (4: the
    // clef that fits the notes; 5 a one-line percussion staff) and key signature.
    void setSectionNotes(Section section, const TMidiPlayNoteList &notes, int clef, const TKeySignature &keySignature);
    // Both scores (which must exist) start afresh with one part and measure holding their notes.
    void setQuestionAndAnswerNotes(const TMidiPlayNoteList &questionNotes, const TMidiPlayNoteList &answerNotes,
                                   const TKeySignature &keySignature, int clef, int timeSig);
    // The scores' minimum spacing above and below measures goes from its default 40 to 0.
    void compactNotations();
    // A Standard MIDI File of the notes broken, then together (chord play style 2), for playback.
    static QSharedPointer<TSMF> brokenThenTogether(const TMidiPlayNoteList &notes);
    // A copy of a score for the feedback, playing where it is clicked.
    static QSharedPointer<TNotationScore> playableCopy(const TNotationScore &score);

    bool correct = false;
    QString message;
    QString questionCaption;
    QString questionImage;
    QSharedPointer<TNotationScore> questionNotation;
    QString questionPlayCaption;
    QSharedPointer<TSMF> questionSMF;
    QString correctCaption;
    QSharedPointer<TNotationScore> correctNotation;
    QString correctPlayCaption;
    QSharedPointer<TSMF> correctSMF;
    QString answerCaption;
    QString answerImage;
    QSharedPointer<TNotationScore> answerNotation;
    QString answerPlayCaption;
    QSharedPointer<TSMF> answerSMF;
    int complexExpected = 0;
    int complexIncorrect = 0;
    int complexCorrect = 0;
    QString topicCode;
    QString continueLabel;
    QSharedPointer<TTappingOptions> tappingOptions;
    QList<TTapItem> tappingResults;
    QList<TTapCount> tappingCounts;
    bool hideSectionHeadings = false;
    int tempo = 0;
    int tempoNote = 0;
    bool timeSigCompound = false;
};

Q_DECLARE_METATYPE(TDrillChoices)
Q_DECLARE_METATYPE(QSharedPointer<TDrillChoices>)
Q_DECLARE_METATYPE(TDrillQuestion)
Q_DECLARE_METATYPE(TDrillUserAnswer)
Q_DECLARE_METATYPE(TDrillFeedback)
Q_DECLARE_METATYPE(QSharedPointer<TSMF>)
Q_DECLARE_METATYPE(QSharedPointer<TTappingOptions>)

// The clef code (treble 0, bass 1, alto 2, tenor 3) whose comfortable range holds every sounding note;
// 4 when none does.
int bestClefForNotes(const TMidiPlayNoteList &notes);
