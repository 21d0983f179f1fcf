// The two chord topics, chords and jazz chords: one set of classes told apart by the topic number.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/chords/chorddrill.h"
#include "topics/harmony/chords/chorddrillform.h"
#include "topics/harmony/chords/chordlevel.h"
#include "topics/harmony/chords/choeditor.h"

namespace {

class TMChoTopic : public TRegisteredTopic
{
public:
    TMChoTopic(int number, const char *code) : TRegisteredTopic(number, code) {}
    TDrill *createDrill(QObject *parent) override { return new TMChoDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMChoLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMChoDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMChoLevelEditor(parent); }
    qint32 primaryFlags() const override { return 1; }
};

// Nothing refers to these objects; the target is linked whole so that they register.
TMChoTopic s_chords(chords::chordTopic, "M_CHO");
TMChoTopic s_jazzChords(chords::jazzChordTopic, "M_JAZCHO");

} // namespace
