#pragma once
// The scale-degree drill: name the degree of one whole note in a key (radio buttons in one
// terminology), or write the degree of every note of a generated 4/4 melody in a box under it, as
// digits or as solfege syllables picked on the window's own ladder.
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "topicsframework/drill.h"

class TMScaDegLevel;
class TNotation;
class TResultForm;

namespace scaledegrees {
// The notes as one part in 4/4 with the key's signature, for the drill window and the result page.
void fillScore(TNotation *notation, const TMidiPlayNoteList &notes, int clef, const TKey &key, bool multi,
               bool drawTimeSig);
} // namespace scaledegrees

class TMScaDegDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { DegreeQuestion = 0, MelodyQuestion = 1 };

    explicit TMScaDegDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    TMScaDegLevel *level() const;
    // The name of a degree (1 to 7) in the question's terminology; "?" for an entry outside 1 to 7
    // (no choice made, an empty box).
    QString degreeText(int degree) const;
    // The answers are syllables picked on the ladder.
    bool answeredWithSyllables() const { return ladderShown; }

    QList<int> choices;
    int questionType = DegreeQuestion;
    TKey key;
    int clef = 4;
    int terminology = 0;
    QString instructions;
    QList<int> degrees;
    TMidiPlayNoteList notes;
    QList<int> answers;
    bool ladderShown = false;
    bool ladderEnabled = false;

private:
    void makeDegreeQuestion();
    QString makeMelodyQuestion(int bars);
    void fillMelodyResult(TResultForm *page);
    void fillDegreeResult(TResultForm *page);
};
