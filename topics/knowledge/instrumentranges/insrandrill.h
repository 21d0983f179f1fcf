#pragma once
// The instrument ranges topic (142, "M_INSRAN"): four bars in concert pitch, each a lowest and a highest
// note; the student picks the bar that shows the professional or the comfortable range of an instrument
// in a key. The other bars move the true range by a fourth, a fifth or an octave at one or both ends.
#include "records/catalogue/instrument.h"
#include "theory/pitchrange.h"
#include "topicsframework/drill.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/topiclevel.h"

class TNotationPart;

class TMInsRanLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool rangeComfortable = false;
    bool rangePro = false;
    TLevelInstrument instruments;
};

class TMInsRanDrill : public TDrill
{
    Q_OBJECT
public:
    static const int barCount = 4;
    // Draws of a distractor bar before generation gives up (ranges near the note limits move rarely).
    static const int maxBarTries = 200;

    explicit TMInsRanDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    // The range's high note in a new measure of the upper part, its low note in one of the lower part.
    static void addRangeBar(const TPitchRange &range, TNotationPart *upper, TNotationPart *lower);
    static void addRangeNote(const TPitch &pitch, TNotationPart *part);
    // Low note then high note, a broken chord of half notes.
    static QString rangePlayString(const TPitchRange &range);
    // The key range's range in concert pitch.
    static TPitchRange concertRange(const TInstrumentKeyRange &keyRange, bool professional);
    // Same notes at both ends, the type ignored.
    static bool sameRange(const TPitchRange &a, const TPitchRange &b);

    TInstrument *instrument = nullptr;
    TInstrumentKeyRange *keyRange = nullptr;
    QString questionText;
    QString captionText;
    bool professional = false;
    int trueBar = -1;
    TPitchRange ranges[barCount];
    int chosenBar = -1;
};
