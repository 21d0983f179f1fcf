#pragma once
// The modulation topic's level and drill: a two-voice passage from the supplied modulation examples,
// moved to a random starting key, whose kind of modulation or final key the student names.
#include "records/catalogue/modulation.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/topiclevel.h"

#include <QStringList>

namespace modulation {
constexpr int modulationTopic = 118;
constexpr int typeCount = 9;
// Level columns of the nine types, in the catalogue's order.
extern const char *const typeColumns[typeCount];
} // namespace modulation

class TLevelModulation : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;

    // Name the modulation type, name the final key.
    bool questionTypes[2] = {false, false};
    bool modulationTypes[modulation::typeCount] = {};
    int sharps = 0;
    int flats = 0;
};

class TDrillModulation : public TDrill
{
    Q_OBJECT
public:
    TDrillModulation(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();
    // The name of the key a type reaches from the start key, empty when no signature can spell it.
    static QString finalKeyName(const TModulation &type, const TKey &start);

    int questionType = 0;
    TKey startKey = TKey::defaultMajor();
    TKey endKey = TKey::defaultMajor();
    const TModulation *modulation = nullptr;
    int startAccidentals = 0;
    int fileNumber = 0;
    TSMF questionMidi;
    TMidiPlayNoteList upperNotes;
    TMidiPlayNoteList lowerNotes;
    int timeSig = TTimeSigClass::tsNone;
    TGroupingPair grouping;
    QStringList choices;
    int correctIndex = -1;
    int answerIndex = -1;
};
