// The composer, scale and chord editors on the real database: school rows made, edited, deleted and
// refused deletion through the editors' own controls; notes entered on the staves; playback through
// the recording MIDI output; a chord or scale made here is in the catalogue the topics read.
#include "admin/refeditors/chordeditor.h"
#include "admin/refeditors/composereditor.h"
#include "admin/refeditors/scaleeditor.h"
#include "admin/refeditors/staffentry.h"
#include "core/programsettings.h"
#include "instruments/chordpads/chordcontextseditor.h"
#include "instruments/chordpads/chordwidgets.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "refeditorworld.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midilocaldevices.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using refedit_test::EditorWorld;
using refedit_test::selectNumber;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;

namespace {

// Finds the output by the name the tests route playback to. indexOf gives -1 when no output has
// that name, and qobject_cast gives null when the output found is another type.
TMidiOutputRecording *recordingOutput()
{
    TMidiSystem *midi = TMidiSystem::instance();
    return qobject_cast<TMidiOutputRecording *>(midi->output(midi->outputNames().indexOf("Recording output")));
}

// Note-ons the recording output received, as note numbers.
QList<int> recordedNoteOns()
{
    // The message packs status in the low byte, note in the next and velocity in the third; for
    // example 0x403C90 is a note-on for note 60 at velocity 64.
    QList<int> out;
    if (TMidiOutputRecording *output = recordingOutput())
        for (const TMidiRecord &record : output->records()) {
            // Masking off the channel nibble leaves the message kind; 0x90 is MIDI note-on.
            const int status = int(record.message & 0xF0);
            const int velocity = int((record.message >> 16) & 0x7F);
            // By MIDI convention a note-on with velocity 0 acts as a note-off, so it is not
            // counted.
            if (status == 0x90 && velocity > 0)
                out << int((record.message >> 8) & 0x7F);
        }
    return out;
}

// Playback to the recording output for one test.
class SoundScope
{
public:
    // Routes MIDI playback to the recording output and removes the delay before playing, so the
    // recorded notes are all this test made and they arrive quickly.
    SoundScope()
    {
        m_settings->midiOutput = true;
        m_settings->midiOutputDevice = QStringLiteral("Recording output");
        m_settings->midiGmReset = false;
        m_settings->delayBeforePlayMsecs = 0;
        // Opens the output named in the settings just set; the records are then cleared so notes
        // from earlier tests do not count.
        TAudioSystem::instance()->openMidiOutput(nullptr);
        if (TMidiOutputRecording *output = recordingOutput())
            output->clearRecords();
    }
    // The destructor body runs before m_settings is destroyed, so playback stops while this
    // scope's settings are still in force.
    ~SoundScope() { TAudioSystem::instance()->stopAll(); }

private:
    velnor::test::SettingsScope m_settings;
};

// Includes the major context of the degree (row number) in the editor, as a click on its box does.
void includeContext(TChordContextsEditor *editor, int contextNumber)
{
    // Every top-level item whose user-role data equals the context number is included.
    for (int i = 0; i < editor->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = editor->topLevelItem(i);
        if (item->data(0, 256).toInt() == contextNumber) {
            item->setCheckState(0, Qt::Checked);
            // setCheckState alone does not emit itemClicked, so the editor's click handler is
            // called directly to record the context.
            editor->myItemClicked(item, 0);
        }
    }
}

} // namespace

class MusicEditorsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set once before any test function runs, so every test's audio setup sees the same sound
        // back ends.
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("VELNOR_WAVE_NULL_PACED", "0");
        qputenv("DISABLE_FLUIDSYNTH", "1");
        qputenv("DISABLE_ALSA_MIDI", "1");
    }

    // ---------------------------------------------------------------------------------- composers

    void composerRoundTrip()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The Yes is kept for the delete confirmation at the end.
        MessageBoxScript boxes({QMessageBox::Yes});
        int number = 0;
        {
            auto editor = world.open<TfrmEditorComposers>(56);
            QVERIFY(editor);
            QCOMPARE(editor->list()->count(), world.count(QStringLiteral("select count(*) from C_COMPOSER")));
            // A supplied composer shows a birth date, so the new one would have inherited it.
            QVERIFY(editor->birthEdit()->date().isValid());
            // The new composer does not take the birth date shown before the insert: DATE_BIRTH is
            // checked to be null after the save.
            velnor::test::clickButton(editor->insertButton());
            number = editor->currentNumber();
            QCOMPARE(editor->firstNameField()->text(), QStringLiteral(" < First Name > "));
            // With no birth date the age reads "---", as composerAge also shows.
            QCOMPARE(editor->ageField()->text(), QStringLiteral("---"));
            // The trailing blank stays in the list text but is trimmed from the stored first name.
            editor->firstNameField()->setText(QStringLiteral("Ada "));
            editor->lastNameField()->setText(QStringLiteral("Quill"));
            // A real key press rather than setText, so the list entry updates from typing and
            // reads last name, comma, first name.
            QTest::keyClick(editor->lastNameField(), Qt::Key_S);
            QCOMPARE(editor->list()->currentItem()->text(), QStringLiteral("Quills, Ada "));
            // The country is chosen by its ISO code and stored as that code.
            editor->countryBox()->setCurrentIndex(TCountry::indexOfIso(countryList(), QStringLiteral("NO")));
            QVERIFY(editor->close());
        }
        QCOMPARE(boxes.count(), 0);
        const QString row = QStringLiteral(" from C_COMPOSER where COMPOSER_NUM = %1").arg(number);
        QCOMPARE(world.value(QStringLiteral("select NAME_FIRST") + row).toString(), QStringLiteral("Ada"));
        QCOMPARE(world.value(QStringLiteral("select NAME_LAST") + row).toString(), QStringLiteral("Quills"));
        QCOMPARE(world.value(QStringLiteral("select COUNTRY_BIRTH") + row).toString(), QStringLiteral("NO"));
        QVERIFY(world.value(QStringLiteral("select DATE_BIRTH") + row).isNull());
        QVERIFY(world.value(QStringLiteral("select DATE_DEATH") + row).isNull());
        // Closing sorted the catalogue by last name.
        const TComposerData &data = TComposerData::instance();
        // Case-insensitive order by last name, checked over the whole catalogue after the close.
        for (int i = 1; i < data.count(); ++i)
            QVERIFY(data.at(i - 1)->lastName.compare(data.at(i)->lastName, Qt::CaseInsensitive) <= 0);

        {
            auto editor = world.open<TfrmEditorComposers>(56);
            QVERIFY(selectNumber(*editor, number));
            // A null date shows as "not set".
            QCOMPARE(editor->birthEdit()->text(), QStringLiteral("not set"));
            editor->birthEdit()->setDate(QDate(1800, 3, 1));
            // Ticking the deceased box shows the death date field.
            velnor::test::clickButton(editor->deceasedBox());
            QVERIFY(editor->deathEdit()->isVisible());
            editor->deathEdit()->setDate(QDate(1850, 2, 1));
            // From 1 March 1800 to 1 February 1850 is 50 years less one, as the March birthday had
            // not yet come.
            QCOMPARE(editor->ageField()->text(), QStringLiteral("49"));
            QVERIFY(editor->close());
        }
        QCOMPARE(world.value(QStringLiteral("select DATE_BIRTH") + row).toDate(), QDate(1800, 3, 1));
        QCOMPARE(world.value(QStringLiteral("select DATE_DEATH") + row).toDate(), QDate(1850, 2, 1));
        {
            auto editor = world.open<TfrmEditorComposers>(56);
            QVERIFY(selectNumber(*editor, number));
            velnor::test::clickButton(editor->deleteButton());
            QVERIFY(editor->close());
        }
        // The confirmation gives the name as first then last, with the first name's blank trimmed.
        QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete the composer 'Ada Quills'?"));
        QCOMPARE(world.count(QStringLiteral("select count(*)") + row), 0);
    }

    void composerAge_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("age");
        // With no birth date the age is "---" whatever the end date.
        QTest::newRow("no birth date") << QDate() << QDate(2000, 1, 1) << QStringLiteral("---");
        // The 1791 birthday on 27 January was already past by 5 December, so the age is 1791 minus
        // 1756, 35.
        QTest::newRow("lived") << QDate(1756, 1, 27) << QDate(1791, 12, 5) << QStringLiteral("35");
        // The birthday of 1850 is a day away, so 50 years less one.
        QTest::newRow("a day before the birthday") << QDate(1800, 6, 2) << QDate(1850, 6, 1) << QStringLiteral("49");
        QTest::newRow("on the birthday") << QDate(1800, 6, 2) << QDate(1850, 6, 2) << QStringLiteral("50");
        // Eighty years hold twenty leap days: three weeks before the birthday the age is still 79.
        QTest::newRow("leap days add no early year") << QDate(1801, 6, 20) << QDate(1881, 5, 31) << QStringLiteral("79");
        // An invalid end date stands for today, so a birth thirty years ago today gives 30.
        QTest::newRow("today") << QDate::currentDate().addYears(-30) << QDate() << QStringLiteral("30");
        // An end before the birth gives "---" instead of a negative age.
        QTest::newRow("death before birth") << QDate(1800, 6, 1) << QDate(1800, 1, 1) << QStringLiteral("---");
    }
    void composerAge()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, end);
        QTEST(TfrmEditorComposers::ageText(birth, end), "age");
    }

    void suppliedComposerLocked()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const TComposerItem *supplied = nullptr;
        // The last non-editable composer in list order is used.
        for (const TComposerItem *c : TComposerData::instance())
            if (!c->EDITABLE)
                supplied = c;
        QVERIFY(supplied);
        auto editor = world.open<TfrmEditorComposers>(56);
        QVERIFY(selectNumber(*editor, supplied->COMPOSER_NUM));
        // A supplied composer's name and birth date cannot be edited.
        QVERIFY(!editor->firstNameField()->isEnabled());
        QVERIFY(!editor->birthEdit()->isEnabled());
        MessageBoxScript boxes;
        velnor::test::clickButton(editor->deleteButton());
        QCOMPARE(boxes.texts().value(0),
                 QStringLiteral("You may not delete the composer '%1'.").arg(supplied->displayName(false)));
        // The refused delete leaves the composer in the list.
        QVERIFY(selectNumber(*editor, supplied->COMPOSER_NUM));
    }

    // ------------------------------------------------------------------------------------- scales

    // A school scale entered on the staff: saved, sorted into the catalogue the topics read, played,
    // refused deletion while a level uses it, then deleted.
    void scaleRoundTrip()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        SoundScope sound;
        int number = 0;
        {
            auto editor = world.open<TfrmEditorScales>(50);
            QVERIFY(editor);
            // The new scale is made current, with the staff and note palette enabled for note
            // entry.
            QVERIFY(editor->insertRecord());
            number = editor->currentNumber();
            QVERIFY(editor->notation()->isEnabled());
            QVERIFY(editor->notePalette()->isEnabled());
            editor->nameField()->setText(QStringLiteral("Aaa Whole Tone"));
            editor->minorButton()->setChecked(true);
            editor->baseDegreeBox()->setValue(3);
            // Octave 5 C plays as note 60, so C, D, E, F#, G#, A# and the next octave's C record
            // as 60 up to 72 in steps of 2.
            refeditors::setStaffPlayString(editor->notation(), 0, QStringLiteral("O5CDEF#G#A#O6C"));
            editor->playStaff();
            QTRY_COMPARE(recordedNoteOns(), (QList<int>{60, 62, 64, 66, 68, 70, 72}));
            QVERIFY(editor->close());
        }
        const QString row = QStringLiteral(" from C_SCALE where SCALE_NUM = %1").arg(number);
        QCOMPARE(world.value(QStringLiteral("select SCALE_NAME") + row).toString(), QStringLiteral("Aaa Whole Tone"));
        // Checking the minor button stores TONALITY 2, and the spin value 3 is stored as the base
        // degree.
        QCOMPARE(world.value(QStringLiteral("select TONALITY") + row).toInt(), 2);
        QCOMPARE(world.value(QStringLiteral("select SOLFEGE_BASE_DEGREE") + row).toInt(), 3);
        // Compared by spelling, not as strings, so any other writing of the same notes also
        // passes.
        QVERIFY(refeditors::sameSpelling(world.value(QStringLiteral("select NOTES_MP") + row).toString(),
                                         QStringLiteral("O5CDEF#G#A#O6C")));
        // Sorted by name: first in the catalogue every drill reads.
        QCOMPARE(TScaleList::instance()->at(0)->SCALE_NUM, number);

        // A level that uses it keeps it.
        const int level = world.value(QStringLiteral("select first 1 LEVEL_DEF_NUM from G_LEVEL where SYLLABUS_NUM is not null")).toInt();
        QVERIFY(level > 0);
        VERIFY_RUN(world.db.main(), QStringLiteral("insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (%1, %2)").arg(level).arg(number));
        {
            auto editor = world.open<TfrmEditorScales>(50);
            QVERIFY(selectNumber(*editor, number));
            // Respelled: a change.
            refeditors::setStaffPlayString(editor->notation(), 0, QStringLiteral("O5CDEG-A-B-O6C"));
            MessageBoxScript boxes({QMessageBox::Yes});
            velnor::test::clickButton(editor->deleteButton());
            // While the level uses the scale, the delete is refused and the scale stays in the
            // list.
            QVERIFY(boxes.texts().value(0).contains(QStringLiteral("cannot be deleted")));
            QVERIFY(selectNumber(*editor, number));
            // The link is removed before the close, so the next delete succeeds; the close saves
            // the respelling.
            VERIFY_RUN(world.db.main(), QStringLiteral("delete from L_SCALE where SCALE_NUM = %1").arg(number));
            QVERIFY(editor->close());
        }
        QVERIFY(refeditors::sameSpelling(world.value(QStringLiteral("select NOTES_MP") + row).toString(),
                                         QStringLiteral("O5CDEG-A-B-O6C")));
        {
            auto editor = world.open<TfrmEditorScales>(50);
            QVERIFY(selectNumber(*editor, number));
            MessageBoxScript boxes({QMessageBox::Yes});
            velnor::test::clickButton(editor->deleteButton());
            QVERIFY(editor->close());
            // With no level using it, the Yes confirms the delete.
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete the 'Aaa Whole Tone' scale?"));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*)") + row), 0);
        QVERIFY(!TScaleList::instance()->findScale(number));
    }

    void scaleValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        // Each row makes a new scale and calls storeCurrent directly, which returns true only when
        // no message appears.
        QTest::newRow("valid") << QStringLiteral("Pentatonic Too") << QStringLiteral("O5CDEGA") << QString();
        QTest::newRow("no name") << QString() << QStringLiteral("O5CDEGA") << QStringLiteral("Each scale must have a name!");
        QTest::newRow("no notes") << QStringLiteral("Empty") << QString() << QStringLiteral("The scale 'Empty' has no notes!");
        // A then C in the same octave goes down, so the scale is not ascending.
        QTest::newRow("descending") << QStringLiteral("Down") << QStringLiteral("O5AC")
                                    << QStringLiteral("Scales must be ascending only.  Please check this scale: Down");
        // A repeated C breaks the strictly rising order as well.
        QTest::newRow("repeated") << QStringLiteral("Twice") << QStringLiteral("O5CCD")
                                  << QStringLiteral("Scales must be ascending only.  Please check this scale: Twice");
        // The name clash check ignores case.
        QTest::newRow("same name, other case") << QStringLiteral("MAJOR") << QStringLiteral("O5CDE")
                                               << QStringLiteral("You cannot have two scales with the same Name");
        // The clash check does not trim, so a trailing blank makes the name differ and it is
        // accepted.
        QTest::newRow("trailing blank is another name") << QStringLiteral("Major ") << QStringLiteral("O5CDE") << QString();
    }
    void scaleValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = world.open<TfrmEditorScales>(50);
        QVERIFY(editor->insertRecord());
        editor->nameField()->setText(name);
        refeditors::setStaffPlayString(editor->notation(), 0, notes);
        MessageBoxScript boxes;
        QCOMPARE(editor->storeCurrent(), message.isEmpty());
        QCOMPARE(boxes.texts().value(0), message);
    }

    // A supplied scale: only its custom name can change; a refused write keeps the edit for a retry.
    void suppliedScaleAndRefusedWrite()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const TScale *supplied = TScaleList::instance()->findScale(1);
        QVERIFY(supplied && !supplied->EDITABLE);
        const QString notes = supplied->NOTES_MP;
        auto editor = world.open<TfrmEditorScales>(50);
        QVERIFY(selectNumber(*editor, 1));
        // Scale 1 is supplied: its name and notes are locked, while the user name field stays
        // enabled.
        QVERIFY(!editor->nameField()->isEnabled());
        QVERIFY(!editor->notation()->isEnabled());
        QVERIFY(editor->userNameField()->isEnabled());
        editor->userNameField()->setText(QStringLiteral("Ionian (school)"));
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_SCALE"), true));
        {
            // Ok dismisses the failure box and No keeps the changes, so the close is refused.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!editor->close());
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't save scale details."));
        }
        // The scale stays marked modified, which is what lets the retry write it.
        QVERIFY(TScaleList::instance()->findScale(1)->modified);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_SCALE"), false));
        QVERIFY(editor->close());
        QCOMPARE(world.value(QStringLiteral("select SCALE_NAME_USER from C_SCALE where SCALE_NUM = 1")).toString(),
                 QStringLiteral("Ionian (school)"));
        // The supplied notes are unchanged by the save of the user name.
        QCOMPARE(world.value(QStringLiteral("select NOTES_MP from C_SCALE where SCALE_NUM = 1")).toString(), notes);
    }

    // ------------------------------------------------------------------------------------- chords

    // A school chord with stacked notes, symbols, contexts and two voicings: saved, played, listed by
    // name, its new symbol enabled in every syllabus; then deleted.
    void chordRoundTrip()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        SoundScope sound;
        // Counts the session's chordsChanged signal, expected once after the save however many
        // edits were made.
        QSignalSpy reloaded(&world.session, &TAppSession::chordsChanged);
        int number = 0;
        int symbolNumber = 0;
        {
            auto editor = world.open<TfrmEditorChords>(51);
            QVERIFY(editor);
            QVERIFY(editor->insertRecord());
            number = editor->currentNumber();
            QCOMPARE(editor->nameField(0)->text(), QStringLiteral(" < NEW CHORD > "));
            // A new chord starts with a single voicing named "Default".
            QCOMPARE(editor->voicingList()->count(), 1);
            QCOMPARE(editor->voicingList()->item(0)->text(), QStringLiteral("Default"));
            // Unfinished, it cannot be left.
            {
                MessageBoxScript boxes;
                // storeCurrent is called directly to show the empty voicing blocks leaving the
                // record.
                QVERIFY(!editor->storeCurrent());
                QCOMPARE(boxes.texts().value(0), QStringLiteral("The voicing has no notes!"));
            }
            editor->nameField(0)->setText(QStringLiteral("Aaa Sus Four"));
            // Name field 2 is stored as the classical name in C_CHORD_USER, apart from C_CHORD.
            editor->nameField(2)->setText(QStringLiteral("Suspended fourth"));
            refeditors::setStaffPlayString(editor->stackedNotation(), 0, QStringLiteral("O5CFG"));
            refeditors::setStaffPlayString(editor->voicedNotation(), 0, QStringLiteral("O5FG"));
            // Staff 1 of the voicing holds a bass note: octave 3 C is two octaves under note 60,
            // so it plays as 36.
            refeditors::setStaffPlayString(editor->voicedNotation(), 1, QStringLiteral("O3C"));
            includeContext(editor->contextsEditor(true), 5);
            editor->symbolEdit(5)->setText(QStringLiteral("sus4"));
            // A real key press so the symbol frame takes the text; the frame then holds the typed
            // symbol with its trailing blank.
            QTest::keyClick(editor->symbolEdit(5), Qt::Key_Space);
            QCOMPARE(editor->symbolFrame(5)->chord(), QStringLiteral("sus4 "));
            // The jazz group value set here is stored as JAZZ_UI_GROUP.
            editor->jazzGroupBox()->setCurrentValue(4);

            editor->playVoiced();
            QTRY_COMPARE(recordedNoteOns().size(), 3);
            // The voicing plays staff 0's notes F and G (65, 67) before staff 1's bass C (36).
            QCOMPARE(recordedNoteOns(), (QList<int>{65, 67, 36}));
            recordingOutput()->clearRecords();
            editor->playStacked();
            // Block, broken, block.
            QTRY_COMPARE(recordedNoteOns().size(), 9);
            // Skipping the first block's three notes leaves the broken chord, played upward from
            // the stacked notes 60, 65 and 67.
            QCOMPARE(recordedNoteOns().mid(3, 3), (QList<int>{60, 65, 67}));

            // A second voicing.
            QVERIFY(editor->newVoicing());
            QCOMPARE(editor->voicingList()->currentItem()->text(), QStringLiteral(" < NEW VOICING > "));
            refeditors::setStaffPlayString(editor->voicedNotation(), 0, QStringLiteral("O5CFG"));
            editor->voicingNameField()->setText(QStringLiteral("Close"));
            QVERIFY(editor->close());
            // The symbol number exists only after the save, so it is read here to check the
            // syllabus rows below.
            symbolNumber = TChordList::instance()->chords.findChord(number)->symbols.at(0)->SYMBOL_NUM;
        }
        QCOMPARE(reloaded.count(), 1);
        const QString row = QStringLiteral(" from C_CHORD where CHORD_NUM = %1").arg(number);
        QCOMPARE(world.value(QStringLiteral("select CHORD_NAME") + row).toString(), QStringLiteral("Aaa Sus Four"));
        QCOMPARE(world.value(QStringLiteral("select JAZZ_UI_GROUP") + row).toInt(), 4);
        QCOMPARE(world.value(QStringLiteral("select CHORD_NAME_CLASSICAL from C_CHORD_USER where CHORD_NUM = %1").arg(number))
                     .toString(),
                 QStringLiteral("Suspended fourth"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD_VOICING where CHORD_NUM = %1").arg(number)), 2);
        QCOMPARE(world.value(QStringLiteral("select SYMBOL from C_CHORD_SYMBOL where CHORD_NUM = %1").arg(number)).toString(),
                 QStringLiteral("sus4"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD_CONTEXT_L where CHORD_NUM = %1").arg(number)), 1);
        // A new symbol gets one G_DRILL_CHORD_SYMBOL row for each syllabus that has drill options.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_DRILL_CHORD_SYMBOL where SYMBOL_NUM = %1").arg(symbolNumber)),
                 world.count(QStringLiteral("select count(*) from G_SYLLABUS where DRILL_OPTIONS_NUM is not null")));
        // Sorted by name into the catalogue the harmony topics read.
        const TChordList &chords = TChordList::instance()->chords;
        QVERIFY(chords.findChord(number));
        for (int i = 1; i < chords.count(); ++i)
            QVERIFY(chords.at(i - 1)->name.compare(chords.at(i)->name, Qt::CaseInsensitive) <= 0);

        // The symbol typed into slot 6 is the chord's first; deleting the only voicing is refused.
        {
            auto editor = world.open<TfrmEditorChords>(51);
            QVERIFY(selectNumber(*editor, number));
            // Symbols are listed from the first slot on reopening, so the one typed into slot 6
            // now shows in slot 1.
            QCOMPARE(editor->symbolEdit(0)->text(), QStringLiteral("sus4"));
            QCOMPARE(editor->voicingList()->count(), 2);
            // The Yes answers the first voicing delete; the second is refused with a message, the
            // second box shown.
            MessageBoxScript boxes({QMessageBox::Yes});
            editor->deleteVoicing();
            QCOMPARE(editor->voicingList()->count(), 1);
            editor->deleteVoicing();
            QCOMPARE(boxes.texts().value(1), QStringLiteral("Each chord must have at least one voicing."));
            QVERIFY(editor->close());
        }
        // Closing saved the chord with one voicing left.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD_VOICING where CHORD_NUM = %1").arg(number)), 1);
        {
            auto editor = world.open<TfrmEditorChords>(51);
            QVERIFY(selectNumber(*editor, number));
            MessageBoxScript boxes({QMessageBox::Yes});
            velnor::test::clickButton(editor->deleteButton());
            QVERIFY(editor->close());
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete the 'Aaa Sus Four' chord?"));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*)") + row), 0);
        QVERIFY(!TChordList::instance()->chords.findChord(number));
    }

    // A write refused after the chord's rows were written (the syllabi's symbol rows): nothing is
    // committed, the chord keeps its marks and its new symbol number, and the retry writes it all.
    void chordRefusedLateWrite()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto editor = world.open<TfrmEditorChords>(51);
        QVERIFY(editor->insertRecord());
        // A new chord with a name, notes, a context and a symbol, so the save reaches the
        // syllabi's symbol rows.
        const int number = editor->currentNumber();
        editor->nameField(0)->setText(QStringLiteral("Quartal"));
        refeditors::setStaffPlayString(editor->stackedNotation(), 0, QStringLiteral("O5CFB-"));
        refeditors::setStaffPlayString(editor->voicedNotation(), 0, QStringLiteral("O5CFB-"));
        includeContext(editor->contextsEditor(true), 2);
        editor->symbolEdit(0)->setText(QStringLiteral("q4"));
        DatabaseFaults faults(world.db.main());
        // The chord's own rows are written before G_DRILL_CHORD_SYMBOL, so this refusal comes late
        // in the save.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_DRILL_CHORD_SYMBOL"), true));
        {
            // Ok dismisses the failure box and No keeps the edits, so the close is refused.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!editor->close());
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't save chord details."));
        }
        const TChord *chord = TChordList::instance()->chords.findChord(number);
        // The chord and its symbol stay flagged as new, so the retry inserts them again.
        QVERIFY(chord && chord->newRecord);
        QCOMPARE(chord->symbols.count(), 1);
        QVERIFY(chord->symbols.at(0)->newRecord);
        // The symbol's number stays among the new symbol numbers, so the retry reuses it.
        QVERIFY(TChordList::instance()->newSymbolNumbers.contains(chord->symbols.at(0)->SYMBOL_NUM));
        // No C_CHORD row is left even though the chord's rows were written before the refusal.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD where CHORD_NUM = %1").arg(number)), 0);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_DRILL_CHORD_SYMBOL"), false));
        QVERIFY(editor->close());
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD_SYMBOL where CHORD_NUM = %1").arg(number)), 1);
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CHORD_VOICING where CHORD_NUM = %1").arg(number)), 1);
        // After the successful save no symbol number is left pending.
        QVERIFY(TChordList::instance()->newSymbolNumbers.isEmpty());
    }

    // A supplied chord: its default name and symbols are fixed and it cannot be deleted, while its
    // classical name is saved.
    void suppliedAndUsedChords()
    {
        EditorWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Chord 1 is supplied: its default name and symbols are locked, and its classical name can
        // be edited.
        const TChord *supplied = TChordList::instance()->chords.findChord(1);
        QVERIFY(supplied && !supplied->EDITABLE);
        auto editor = world.open<TfrmEditorChords>(51);
        QVERIFY(selectNumber(*editor, 1));
        QVERIFY(!editor->nameField(0)->isEnabled());
        QVERIFY(editor->nameField(2)->isEnabled());
        QVERIFY(!editor->symbolEdit(0)->isEnabled());
        editor->nameField(2)->setText(QStringLiteral("Minor triad"));
        MessageBoxScript boxes;
        velnor::test::clickButton(editor->deleteButton());
        // The refusal names the chord by its name of kind 0; the chord stays, and the close then
        // saves the classical name.
        QCOMPARE(boxes.texts().value(0), QStringLiteral("You may not delete the chord '%1'.").arg(supplied->nameOfKind(0)));
        QVERIFY(editor->close());
        QCOMPARE(world.value(QStringLiteral("select CHORD_NAME_CLASSICAL from C_CHORD_USER where CHORD_NUM = 1")).toString(),
                 QStringLiteral("Minor triad"));
    }
};

VELNOR_TEST_CLASS(MusicEditorsTest);
#include "tst_musiceditors.moc"
