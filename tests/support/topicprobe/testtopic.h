#pragma once
// The probe topic: the interval topic's number and code with a level made of level-setting blocks, a
// drill that asks for a random interval of its level and a drill window (the question as notation, one
// line edit for the answer and the drill button box), as a topic module would build them; and a stand-in
// for the library-question topic with its drill and window.
#include "runtime/drillform.h"
#include "topicsframework/drill.h"
#include "topicsframework/leveleditor.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelintervalgroup.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlDatabase>

class QCheckBox;
class QLabel;
class QLineEdit;
class TDrillButtonBox;
class TfrmNotePalette;
class TNotation;
class TNotePaletteOptions;

namespace probe {

constexpr int topicNumber = 114;
constexpr const char *topicCode = "M_INT";
// The probe's main level table; tests point the topic's row at it.
constexpr const char *mainTable = "M_PROBEINT";

// Creates the probe's main level table and points G_TOPICS row 114 at it.
bool createTables(const QSqlDatabase &db, QString *error);

class Level : public TTopicLevel
{
public:
    Level();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void initCustomLevel() override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    int initCustomCalls = 0;
    TLevelClefs clefs;
    TLevelKeySignatures keySignatures;
    TLevelIntervalGroup intervals;
    TLevelKeys keys;
    TLevelControllers controllers;
};

class Drill : public TDrill
{
    Q_OBJECT
public:
    explicit Drill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent) {}
    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;

    int questionInterval = -1;
    int questionClef = 4;
    int answer = -1;
    QString controllerText;
    int generated = 0;
};

// The library-question drill as the knowledge module's stand-in: a probe drill told apart by its class.
class GenericDrill : public Drill
{
    Q_OBJECT
public:
    explicit GenericDrill(TRegisteredTopic *topic, QObject *parent) : Drill(topic, parent) {}
    QString drillInfo() override { return QStringLiteral("Library question %1").arg(questionInterval); }
};

// The probe's drill window: the interval as two half notes from middle C, its number typed as the answer.
class DrillForm : public TDrillForm
{
    Q_OBJECT
public:
    DrillForm(TDrill *drill, QWidget *parent, Qt::WindowFlags flags = Qt::Window);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;
    void resetAnswer() override;
    void playQuestion() override;
    void connectInput() override { ++inputConnections; }
    void disconnectInput() override { --inputConnections; }

    // Middle C and the note the question's interval above it.
    static TMidiPlayNoteList questionNotes(int interval);

    // A note palette in the last row beside the drill buttons, attached to the staff, as the windows that
    // take written notes build it.
    TfrmNotePalette *addNotePalette(int layout, const TNotePaletteOptions &options);

    QLabel *questionLabel = nullptr;
    QLineEdit *answerEdit = nullptr;
    TDrillButtonBox *buttons = nullptr;
    TNotation *notation = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    int plays = 0;
    int shows = 0;
    int stores = 0;
    int resets = 0;
    int inputConnections = 0;
    // What the answer edit held when resetAnswer last ran.
    QString answerAtReset;
};

// The probe's level editor: one page with the level's treble clef as a check box (kept in `treble`).
class Editor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit Editor(QWidget *parent);
    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    bool treble = false;
    QCheckBox *trebleBox = nullptr;
};

class Topic : public TRegisteredTopic
{
public:
    Topic() : TRegisteredTopic(topicNumber, topicCode) {}
    TDrill *createDrill(QObject *parent) override { return new Drill(this, parent); }
    TTopicLevel *createLevel() override { return new Level; }
    QWidget *createDrillForm(TDrill *, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new Editor(parent); }
    qint32 primaryFlags() const override { return 1; }
};

// A library-question topic as the knowledge module would install it.
class Topic2 : public TRegisteredTopic
{
public:
    explicit Topic2(int number) : TRegisteredTopic(number, nullptr) {}
    TDrill *createDrill(QObject *parent) override { return new GenericDrill(this, parent); }
    TTopicLevel *createLevel() override { return new Level; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
    qint32 primaryFlags() const override { return 7; }
};

// The registered object of the library.
Topic &registered();

} // namespace probe
