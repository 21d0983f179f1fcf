#pragma once
// The instrument transposition topic (143, "M_INSTRA"): an example (one note or a generated melody) in
// concert pitch or as written for a transposing instrument; the student picks the correct counterpart
// among three parts (types 0 and 1) or writes it (types 2 and 3). Written pitch is concert pitch moved up
// by the key's interval and the key range's octaves.
#include "notation/notationpart.h"
#include "records/catalogue/instrument.h"
#include "soundmidi/midiplaynote.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/topiclevel.h"

class TMInsTraLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool questionTypes[4] = {};
    bool keyExtended = false;
    bool keyReveal = false;
    bool answerKeySig = false;
    bool melody = false;
    int melodyBars = 1;
    TLevelKeySignatures keySignatures;
    TLevelInstrument instruments;
};

class TMInsTraDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { ChooseWritten = 0, ChooseConcert = 1, WriteWritten = 2, WriteConcert = 3 };
    static const int choiceCount = 3;
    // Draws of a wrong answer before generation gives up.
    static const int maxDistractorTries = 100;
    // The note sets of melody examples: the range of an octave and a sixth around the tonic, in major
    // and, with the same degrees, in harmonic minor.
    static const int majorNoteSet = 35;
    static const int minorNoteSet = 36;

    explicit TMInsTraDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    bool isChoice() const { return questionType == ChooseWritten || questionType == ChooseConcert; }
    // The answer is written pitch (types 0 and 2) or concert pitch (1 and 3).
    bool answerIsWritten() const { return questionType == ChooseWritten || questionType == WriteWritten; }
    // The instrument as the window names it.
    QString instrumentName() const;
    // The clefs of the question's staff and of an answer staff (choice i, or for a written answer -1):
    // a written part takes the best of the key range's clefs for its notes, so a horn's part, a fifth
    // above its sounds, is not written above a bass staff that suits the concert pitch; a concert part
    // takes the treble or the bass clef.
    int questionClef() const;
    int answerClef(int choice) const;

    // The clef of the example; the written part takes one of the instrument's clefs and the concert part
    // the treble or the bass clef, each the one its notes sit in best (a transposition of a ninth or more
    // leaves one clef for both parts far off the staff).
    int exampleClef = TClefTypeClass::ctNone;
    int writtenClef = TClefTypeClass::ctNone;
    int concertClef = TClefTypeClass::ctNone;
    TInstrument *instrument = nullptr;
    TInstrumentKeyRange *keyRange = nullptr;
    TKey writtenKey = TKey::defaultMajor();
    TKey concertKey = TKey::defaultMajor();
    TMidiPlayNoteList writtenNotes;
    TMidiPlayNoteList concertNotes;
    int timeSignature = TTimeSigClass::ts44;
    TGroupingPair groupingPair;
    int questionType = -1;
    bool melody = false;
    // The note set a melody example lies on, -1 for a single note.
    int melodyNoteSet = -1;
    bool showKeyInName = false;
    bool showQuestionKeySig = false;
    int correctAnswer = -1;
    TMidiPlayNoteList answerChoices[choiceCount];
    int chosenAnswer = -1;
    TNotationPart answerPart;
    bool showAnswerKeySig = false;
    QString instrumentTitle;

    // The written part of a concert part for a key range, and the concert part of a written one.
    static TMidiPlayNoteList writtenFor(const TInstrumentKeyRange &range, const TMidiPlayNoteList &concert);
    // The clef a written part takes among the key range's, and a concert part's (treble or bass).
    int writtenClefFor(const TMidiPlayNoteList &written) const;
    static int concertClefFor(const TMidiPlayNoteList &concert);
    static TMidiPlayNoteList concertFor(const TInstrumentKeyRange &range, const TMidiPlayNoteList &written);
    // While the window names the instrument without its key: the answers that would be right for each of
    // its other keys.
    QList<TMidiPlayNoteList> otherKeyAnswers() const;
    // The same notes, the whole list moved by whole octaves or not at all.
    static bool sameApartFromOctaves(const TMidiPlayNoteList &a, const TMidiPlayNoteList &b);

private:
    QString makeDistractors(const TMInsTraLevel &level);
    int clefFor(const TMidiPlayNoteList &notes) const;
};
