// The administrators' notation editor on a real score: a new score, notes written with the palette by
// key and click, the files it writes (own format reopened equal, readable XML, MusicXML checked against
// the schema and read back, one MIDI file per part checked with midicsv), failed opens that change
// nothing, and the options panel writing score, part, bar and measure settings.
#include "editortestsupport.h"
#include "tests/notation/musicxmltestsupport.h"

#include "support/modalanswerer.h"
#include "support/testmain.h"

#include "adminframework/adminformgeneric.h"
#include "core/filehelpers.h"
#include "notationeditor/labelseditor.h"
#include "notationeditor/notationeditor.h"
#include "notation/notationbar.h"
#include "notationview/notepalette.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;

namespace {

std::unique_ptr<TNotationEditor> newEditor()
{
    // Each test gets its own editor with no menu, at one fixed size. The unique_ptr deletes the
    // editor when the test ends.
    auto editor = std::make_unique<TNotationEditor>(nullptr, nullptr, nullptr);
    editor->resize(1100, 900);
    return editor;
}

// A quarter chosen by key and a half by click on the palette, notes entered by clicks.
void writeNotes(TNotationEditor &editor)
{
    TNotation *notation = editor.notation();
    // The keypad modifier makes the 4 key arrive as a keypad key, which picks the quarter
    // duration.
    QTest::keyClick(notation->canvasWidget(), Qt::Key_4, Qt::KeypadModifier);
    // Two quarters are entered; together with the half below, noteCount later expects 3.
    editortest::clickNotes(*notation, 2);
    editor.notePalette()->button("btnDur2")->click();
    // The canvas is refreshed before the pixel is computed, so the column position takes account
    // of the notes just entered.
    notation->refresh();
    // Aims at column 2 of bar 0, 12 pixels below the point that columnPixel returns.
    const QPoint p = editortest::columnPixel(*notation->score(), 0, 2) + QPoint(0, 12);
    QTest::mouseMove(notation->canvasWidget(), p);
    QTest::mouseClick(notation->canvasWidget(), Qt::LeftButton, Qt::NoModifier, p);
    notation->refresh();
}

QString voice0(const TNotationScore &score, int part = 0, int bar = 0)
{
    const TNotationMeasure *m = score.part(part)->measureOrNull(bar);
    // Gives an empty string when the bar is missing or has no voice. A comparison then fails
    // instead of dereferencing null.
    return m && m->voiceCount() > 0 ? notationtest::voiceText(*m->voiceAt(0)) : QString();
}

} // namespace

// The slots share m_db, loaded once in initTestCase, and the temporary folder m_dir. Files written
// by one slot stay in that folder until the run ends.
class TestNotationEditorPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every later slot needs the catalogues. QVERIFY2 prints the returned error text when
        // loading fails.
        const QString error = editortest::loadCatalogues(m_db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_dir.isValid());
    }

    void newScore()
    {
        // Starts from a new score: one editable part, one bar, note-editing mode with the palette
        // shown, and nothing to remove.
        auto editor = newEditor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("(Untitled) - Notation editor"));
        QCOMPARE(editor->pageId, int(ADMIN_NOTATION_EDITOR));
        QCOMPARE(editor->helpPage(), QStringLiteral("/main/notation.html"));
        const TNotationScore *s = editor->score();
        QCOMPARE(s->partCount(), 1);
        QVERIFY(s->part(0)->editable);
        QCOMPARE(s->barCount(), 1);
        QCOMPARE(editor->MouseMode->currentIndex(), int(mmEditingNotes));
        QVERIFY(editor->notePalette()->isVisibleTo(editor.get()));
        QVERIFY(!editor->PartRemove->isEnabled());
        QVERIFY(!editor->BarRemove->isEnabled());
        QCOMPARE(editor->sourceFormat(), QStringLiteral("notation"));
        // Every mode but note and chord entry hides the palette.
        editor->MouseMode->setCurrentIndex(mmEditingBarLines);
        QVERIFY(!editor->notePalette()->isVisibleTo(editor.get()));
        // In bar line mode, the input prompt switches to drawing a line.
        QCOMPARE(editor->score()->prompt()->duration, int(TNotationPrompt::pmLine));
        editor->MouseMode->setCurrentIndex(mmEditingChords);
        QVERIFY(editor->notePalette()->isVisibleTo(editor.get()));
    }

    void writesOwnFormatAndReopensEqual_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("own format") << QStringLiteral("score.velml");
        QTest::newRow("no suffix") << QStringLiteral("score");
        QTest::newRow("readable XML") << QStringLiteral("score.XML");
    }
    // The second argument of saveFile is false for the editor's own saves and true for MusicXML,
    // as the later tests show. An empty return means success.
    void writesOwnFormatAndReopensEqual()
    {
        QFETCH(QString, name);
        auto editor = newEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        writeNotes(*editor);
        const QString written = voice0(*editor->score());
        QCOMPARE(editortest::noteCount(*editor->score()), 3);
        QVERIFY(editor->isModified());
        const QString path = m_dir.filePath(name);
        // A successful save clears the modified flag and takes on the path as the file name and
        // the window title.
        QVERIFY(editor->saveFile(path, false).isEmpty());
        QVERIFY(!editor->isModified());
        QCOMPARE(editor->fileName(), path);
        QCOMPARE(editor->windowTitle(), QFileInfo(path).fileName() + QStringLiteral(" - Notation editor"));
        const QByteArray bytes = readFileBytes(path);
        // Only the ".XML" row writes readable XML; the ".velml" name and the name without a suffix
        // both write the own format.
        QCOMPARE(TNotationScore::isOwnFormat(bytes), !name.endsWith(QLatin1String(".XML")));

        auto reopened = newEditor();
        QVERIFY(reopened->loadFile(path).isEmpty());
        QCOMPARE(reopened->sourceFormat(), QStringLiteral("notation"));
        QCOMPARE(voice0(*reopened->score()), written);
        // The input prompt follows each page's own palette: the rest of the document must be equal.
        const QRegularExpression prompt(QStringLiteral("<prompt>.*</prompt>"), QRegularExpression::DotMatchesEverythingOption);
        // The lines are compared one by one, so a failure names the first line that differs. The
        // line counts are compared after the loop, which also catches a longer or shorter
        // document.
        const QStringList got = QString::fromUtf8(reopened->score()->toXml()).remove(prompt).split(QLatin1Char('\n'));
        const QStringList want = QString::fromUtf8(editor->score()->toXml()).remove(prompt).split(QLatin1Char('\n'));
        // Guards that the compared text includes the midiplay section, so that part of the score
        // is also checked to survive the round trip.
        QVERIFY(want.join(QString()).contains(QLatin1String("midiplay")));
        for (int i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got.at(i), want.at(i));
        QCOMPARE(got.size(), want.size());
    }

    void musicXmlIsValidAndReadsBack()
    {
        auto editor = newEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        writeNotes(*editor);
        const QString path = m_dir.filePath(QStringLiteral("score.musicxml.xml"));
        // Written as MusicXML (true), yet the page's own Save format stays "notation".
        QVERIFY(editor->saveFile(path, true).isEmpty());
        QCOMPARE(editor->sourceFormat(), QStringLiteral("notation"));  // the export leaves Save's format
        const QString root = musicxmltest::corpusRoot();
        // The schema lives in the external corpus. When corpusRoot is empty, only the read-back
        // part of this test runs.
        if (!root.isEmpty()) {
            QString output;
            QCOMPARE(musicxmltest::xmllint(root, {path}, true, &output, 60000), 0);
        } else {
            qInfo("The MusicXML schema is in the external corpus, which is absent: schema check skipped");
        }
        auto reopened = newEditor();
        QVERIFY(reopened->loadFile(path).isEmpty());
        // Opening MusicXML records its root element, "score-partwise", as the source format, which
        // decides what a later Save writes.
        QCOMPARE(reopened->sourceFormat(), QStringLiteral("score-partwise"));
        QCOMPARE(musicxmltest::describe(*reopened->score()), musicxmltest::describe(*editor->score()));
        // Save of a score opened from MusicXML writes MusicXML to that path.
        reopened->score()->playTempo = 77;
        reopened->on_actionSaveXML_triggered();
        QVERIFY(readFileBytes(path).contains("score-partwise"));
    }

    // A file that does not open leaves the score and its file name as they were, so Save cannot write the
    // placeholder over it; a MIDI import comes in untitled.
    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("damaged XML") << QStringLiteral("bad.xml") << QByteArray("<notation><part>");
        QTest::newRow("not XML") << QStringLiteral("bad.velml") << QByteArray("hello");
        QTest::newRow("damaged mxl") << QStringLiteral("bad.mxl") << QByteArray("PK not a zip");
        QTest::newRow("damaged MIDI") << QStringLiteral("bad.mid") << QByteArray("MThd");
        QTest::newRow("missing") << QStringLiteral("missing.velml") << QByteArray();
    }
    // Five rows of content: damaged XML, text that is not XML, a damaged archive, a truncated MIDI
    // file, and a missing file.
    void failedOpenChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        // The "missing" row has empty content, so no file is created for it.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto editor = newEditor();
        const QString saved = m_dir.filePath(QStringLiteral("kept.velml"));
        editor->score()->part(0)->partName = QStringLiteral("Kept");
        // The editor saves first, so a file name and a part name exist to check after the failed
        // open.
        QVERIFY(editor->saveFile(saved, false).isEmpty());
        MessageBoxScript boxes;
        QVERIFY(!editor->loadFile(path).isEmpty());
        // Exactly one message box must be shown for the failure.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(editor->fileName(), saved);
        QCOMPARE(editor->score()->part(0)->partName, QStringLiteral("Kept"));
        // Opening must not alter the bad file on disk.
        if (!content.isEmpty())
            QCOMPARE(readFileBytes(path), content);
    }

    // A score opened from MusicXML keeps the file's tempo changes through everything the editor writes:
    // each part's MIDI file plays them where they fall, and the notation file and MusicXML saved from it
    // open again with them.
    void openedScoreKeepsItsTempi()
    {
        using namespace musicxmltest;
        const QString bar = xmlNote("C4", 2, "half") + xmlNote("E4", 2, "half");
        // Three bars of two halves each. The first bar starts at tempo 120, the second changes to
        // 80 after its first half, and the third starts at 60.
        const QByteArray xml = partwise({firstAttributes() + "<sound tempo=\"120\"/>" + bar,
                                         xmlNote("D4", 2, "half") + "<sound tempo=\"80\"/>" + xmlNote("F4", 2, "half"),
                                         "<sound tempo=\"60\"/>" + bar});
        const QString source = m_dir.filePath(QStringLiteral("tempi.xml"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
        }
        auto editor = newEditor();
        QCOMPARE(editor->loadFile(source), QString());
        // The opening tempo becomes the score's play tempo. The later marks are kept in each bar's
        // tempo list as an offset in the bar and a value.
        QCOMPARE(editor->score()->playTempo, 120);
        const QVector<TNotationTempo> second{{4800, 80}};
        const QVector<TNotationTempo> third{{0, 60}};
        QCOMPARE(editor->score()->barAt(1)->tempos, second);
        QCOMPARE(editor->score()->barAt(2)->tempos, third);
        // The same tempo checks are run on the own format and on MusicXML.
        for (const QString &name : {QStringLiteral("tempi.velml"), QStringLiteral("tempi.musicxml.xml")}) {
            const QString path = m_dir.filePath(name);
            QCOMPARE(editor->saveFile(path, name.contains(QLatin1String("musicxml"))), QString());
            auto reopened = newEditor();
            QCOMPARE(reopened->loadFile(path), QString());
            QCOMPARE(reopened->score()->playTempo, 120);
            QCOMPARE(reopened->score()->barAt(1)->tempos, second);
            QCOMPARE(reopened->score()->barAt(2)->tempos, third);
        }
        // Part files are named as the given base name plus "_" and the part name. The part read
        // from this file is named "Music".
        QCOMPARE(editor->savePartMidis(m_dir.filePath(QStringLiteral("tempi.mid"))), QString());
        QString why;
        const QStringList lines = editortest::midicsvLines(m_dir.filePath(QStringLiteral("tempi_Music.mid")), why);
        // Without midicsv, the MIDI half of the test is skipped with the reason given.
        if (lines.isEmpty())
            QSKIP(qPrintable(why));
        QStringList tempi;
        // In midicsv's "track, time, type, value" lines, Tempo values are microseconds per
        // quarter. So 500000 is 120 bpm, 750000 is 80 and 1000000 is 60. At 240 ticks a quarter,
        // the second bar's midpoint is 6 quarters, 1440, and the third bar starts at 8 quarters,
        // 1920.
        for (const QString &line : lines) {
            const QStringList f = line.split(QStringLiteral(", "));
            if (f.value(2) == QLatin1String("Tempo"))
                tempi << f.value(1) + QLatin1Char('=') + f.value(3);
        }
        // 240 ticks to a quarter note: the change half way through the second bar, then the third bar.
        QCOMPARE(tempi, (QStringList{"0=500000", "1440=750000", "1920=1000000"}));
    }

    void midiImportIsUntitled()
    {
        auto editor = newEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        writeNotes(*editor);
        const QString midi = m_dir.filePath(QStringLiteral("import.mid"));
        QVERIFY(editor->savePartMidis(midi).isEmpty());
        // The default part name "Part 1" goes into the file name, space included.
        const QString part = m_dir.filePath(QStringLiteral("import_Part 1.mid"));
        QVERIFY(QFileInfo::exists(part));
        const QByteArray before = readFileBytes(part);
        auto importer = newEditor();
        // An imported MIDI file leaves the editor untitled, so Save cannot write the editor's own
        // format over the MIDI file. The import keeps at least the 3 notes written, and the file
        // on disk stays unchanged.
        QVERIFY(importer->loadFile(part).isEmpty());
        QVERIFY(importer->fileName().isEmpty());
        QCOMPARE(importer->windowTitle(), QStringLiteral("(Untitled) - Notation editor"));
        QVERIFY(editortest::noteCount(*importer->score()) >= 3);
        QCOMPARE(readFileBytes(part), before);
    }

    void partMidisBoostOnePart()
    {
        auto editor = newEditor();
        TNotationScore *s = editor->score();
        s->part(0)->partName = QStringLiteral("Flute");
        // addPart(-1) adds a second part. alignBarsAndParts then gives it bars to match the first
        // part before the bars are filled.
        TNotationPart *cello = s->addPart(-1);
        cello->partName = QStringLiteral("Cello");
        cello->playChannel = 2;
        s->alignBarsAndParts();
        editortest::fillMeasure(*s, 0, 0, QStringLiteral("2C5 2D5"));
        editortest::fillMeasure(*s, 1, 0, QStringLiteral("1C4"));
        QVERIFY(editor->savePartMidis(m_dir.filePath(QStringLiteral("duo.mid"))).isEmpty());
        // Each part's file plays its own part at volume 100 and the other at 50. QMap orders the
        // volumes by channel, so the flute's channel 1 comes before the cello's channel 2.
        const QList<QPair<QString, QList<int>>> expected{{QStringLiteral("duo_Flute.mid"), {100, 50}},
                                                          {QStringLiteral("duo_Cello.mid"), {50, 100}}};
        for (const auto &file : expected) {
            const QString path = m_dir.filePath(file.first);
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QString why;
            const QStringList lines = editortest::midicsvLines(path, why);
            if (lines.isEmpty())
                QSKIP(qPrintable(why));
            // Volume controller (7) per channel, in channel order.
            QMap<int, int> volumes;
            for (const QString &line : lines) {
                const QStringList f = line.split(QStringLiteral(", "));
                // Only full controller lines for controller 7 count. The field at index 3 is the
                // channel and the field at index 5 is the value.
                if (f.size() == 6 && f.at(2) == QLatin1String("Control_c") && f.at(4).toInt() == 7)
                    volumes[f.at(3).toInt()] = f.at(5).toInt();
            }
            QCOMPARE(volumes.values(), file.second);
        }
    }

    void partFileNamesStayInFolder_data()
    {
        QTest::addColumn<QString>("partName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << QStringLiteral("Flute") << QStringLiteral("Flute");
        // Each character of "../../" becomes "_", which leaves six underscores, so the name cannot
        // climb out of the folder.
        QTest::newRow("path") << QStringLiteral("../../etc/x") << QStringLiteral("______etc_x");
        // A line break becomes a space, while accented letters are kept as they are.
        QTest::newRow("line break") << QStringLiteral("Violin\nI") << QStringLiteral("Violin I");
        QTest::newRow("colon star") << QStringLiteral("A:B*") << QStringLiteral("A_B_");
        QTest::newRow("accents") << QStringLiteral("Flûte à bec") << QStringLiteral("Flûte à bec");
    }
    void partFileNamesStayInFolder()
    {
        QFETCH(QString, partName);
        QFETCH(QString, fileName);
        QCOMPARE(TNotationEditor::partFileName(partName), fileName);
        auto editor = newEditor();
        editor->score()->part(0)->partName = partName;
        QTemporaryDir dir;
        QVERIFY(editor->savePartMidis(dir.filePath(QStringLiteral("x.mid"))).isEmpty());
        // The folder must hold exactly one file, named from the base and the cleaned part name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x_") + fileName + QStringLiteral(".mid")});
    }

    // "A/B" and "A:B" both clean to "A_B". The save is then refused before any file is written, so
    // the folder stays empty.
    void partMidisRefuseOneNameForTwoParts()
    {
        auto editor = newEditor();
        editor->score()->part(0)->partName = QStringLiteral("A/B");
        editor->score()->addPart(-1)->partName = QStringLiteral("A:B");
        QTemporaryDir dir;
        QVERIFY(!editor->savePartMidis(dir.filePath(QStringLiteral("x.mid"))).isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void failedSaveKeepsNameAndModified()
    {
        auto editor = newEditor();
        editor->score()->part(0)->partName = QStringLiteral("x");
        editor->notation()->setModified(true);
        MessageBoxScript boxes;
        // A folder that does not exist makes the save fail with one message box. The file name
        // stays empty and the score stays modified.
        QVERIFY(!editor->saveFile(m_dir.filePath(QStringLiteral("no/such/folder/x.velml")), false).isEmpty());
        QCOMPARE(boxes.count(), 1);
        QVERIFY(editor->fileName().isEmpty());
        QVERIFY(editor->isModified());
    }

    void ctrlSSavesOnce()
    {
        auto editor = newEditor();
        const QString path = m_dir.filePath(QStringLiteral("ctrls.velml"));
        // A file name is set first, so the Save action works against a known path.
        QVERIFY(editor->saveFile(path, false).isEmpty());
        int saves = 0;
        connect(editor->actionSaveXML, &QAction::triggered, [&saves] { ++saves; });
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->notation()->canvasWidget()->setFocus();
        // With focus on the canvas, Ctrl+S must trigger the Save action exactly once.
        QTest::keyClick(editor->notation()->canvasWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
    }

    void unsavedChangesAreAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("no discards") << int(QMessageBox::No) << true;
        QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false;
    }
    // Changing the part name marks the score modified, so leaving asks once. "No" discards the
    // change and lets the page go; "Cancel" keeps the page open. After New, the part name is empty
    // only in the "No" case.
    void unsavedChangesAreAsked()
    {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        auto editor = newEditor();
        editor->PartName->setText(QStringLiteral("Changed"));
        QVERIFY(editor->isModified());
        MessageBoxScript boxes({QMessageBox::StandardButton(answer)});
        QCOMPARE(editor->validateAndSave(), leaves);
        QCOMPARE(boxes.count(), 1);
        editor->on_actionNew_triggered();
        QCOMPARE(editor->score()->part(0)->partName.isEmpty(), leaves);
    }

    // ---- options panel ------------------------------------------------------------------------------

    void barTimeSigOfBarOneIsTheDefault_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("bar 1") << 0 << true;
        QTest::newRow("bar 2") << 1 << false;
    }
    // Bar index 0 is bar 1. Its time signature and beat grouping also become the score defaults,
    // while the same changes in bar 2 leave the defaults alone.
    void barTimeSigOfBarOneIsTheDefault()
    {
        QFETCH(int, bar);
        QFETCH(bool, isDefault);
        auto editor = newEditor();
        editor->BarInsert->click();
        QCOMPARE(editor->BarNumber->count(), 2);
        QVERIFY(editor->BarRemove->isEnabled());
        editor->BarNumber->setCurrentIndex(bar);
        editor->BarCopyPrev->setChecked(true);
        editor->on_BarCopyPrev_clicked();
        QVERIFY(!editor->score()->barAt(bar)->timeSigCopyPrev);
        editor->BarTimeSig->setCurrentIndex(TTimeSigClass::ts34);
        editor->BarBeatGrouping->setText(QStringLiteral("1,1,1"));
        // setText does not emit editingFinished, so the signal is emitted by hand to commit the
        // grouping.
        emit editor->BarBeatGrouping->editingFinished();
        QCOMPARE(editor->score()->barAt(bar)->timeSigCode, int(TTimeSigClass::ts34));
        QCOMPARE(editor->score()->barAt(bar)->beatGrouping, QStringLiteral("1,1,1"));
        QCOMPARE(editor->score()->defaultTimeSig == TTimeSigClass::ts34, isDefault);
        QCOMPARE(editor->score()->defaultBeatGrouping == QLatin1String("1,1,1"), isDefault);
    }

    void partNameKeySigAndStaffLines()
    {
        auto editor = newEditor();
        // A typed "\n" is stored as a real line break and shown back escaped.
        editor->PartName->setText(QStringLiteral("Line one\\nLine two"));
        QCOMPARE(editor->score()->part(0)->partName, QStringLiteral("Line one\nLine two"));
        editor->PartKeySig->setCurrentIndex(4);  // three sharps
        QCOMPARE(editor->score()->part(0)->keySignatureValue(), 3);
        editor->PartKeySig->setCurrentIndex(9);  // two flats
        QCOMPARE(editor->score()->part(0)->keySignatureValue(), -2);
        // Three staff lines are set on the model directly. After switching parts, the combo shows
        // no entry (-1), and index 2 then sets five lines.
        editor->score()->part(0)->staffLines = 3;
        editor->PartInsert->click();
        editor->PartNumber->setCurrentIndex(0);
        QCOMPARE(editor->PartName->text(), QStringLiteral("Line one\\nLine two"));
        QCOMPARE(editor->PartKeySig->currentIndex(), 9);
        QCOMPARE(editor->PartStaffLines->currentIndex(), -1);
        editor->PartStaffLines->setCurrentIndex(2);
        QCOMPARE(editor->score()->part(0)->staffLines, 5);
    }

    void percussionClefSwitchesInstrumentList()
    {
        auto editor = newEditor();
        // Program 38 and drum 38 both exist: the value survives both refills.
        editor->PartInstrument->setCurrentValue(38);
        // Clef index 5 switches the part to channel 10 and refills the instrument list with drums.
        // Index 0 brings back channel 1 and the instrument list.
        editor->PartClefType->setCurrentIndex(5);
        QCOMPARE(editor->PartInstrument->currentValue(0), 38);
        QCOMPARE(editor->score()->part(0)->playChannel, 10);
        QCOMPARE(editor->PartChannel->value(), 10);
        QCOMPARE(editor->PartInstrument->count(), TMidiDrum::list().size());
        editor->PartClefType->setCurrentIndex(0);
        QCOMPARE(editor->score()->part(0)->playChannel, 1);
        QCOMPARE(editor->PartInstrument->count(), TMidiInstrument::list().size());
        QCOMPARE(editor->PartInstrument->currentValue(0), 38);
        QCOMPARE(editor->score()->part(0)->playInstrument, 38);
    }

    void removingPartRenumbers()
    {
        auto editor = newEditor();
        for (int i = 0; i < 3; ++i)
            editor->PartInsert->click();
        for (int i = 0; i < 4; ++i)
            editor->score()->part(i)->partName = QStringLiteral("P%1").arg(i + 1);
        // Removing part 2 of P1 to P4 renumbers the remaining parts 1 to 3. The current index
        // stays at 1, which now holds P3.
        editor->PartNumber->setCurrentIndex(1);
        editor->PartRemove->click();
        QCOMPARE(editor->PartNumber->count(), 3);
        QCOMPARE(editor->PartNumber->itemText(1), QStringLiteral("2"));
        QCOMPARE(editor->PartNumber->itemText(2), QStringLiteral("3"));
        QCOMPARE(editor->currentPartIndex(), 1);
        QCOMPARE(editor->PartName->text(), QStringLiteral("P3"));
        QCOMPARE(editor->MeasurePart->text(), QStringLiteral("Part 2"));
    }

    void measureBackground()
    {
        auto editor = newEditor();
        QVERIFY(editor->currentMeasure());
        // A new measure starts transparent, with the swatch showing black.
        QCOMPARE(editor->MeasureBackground->property("VelnorBG").toString(), QStringLiteral("transparent"));
        QVERIFY(editor->MeasureBackground->styleSheet().contains(QLatin1String("#000000")));
        QVERIFY(editor->MeasureTransparent->isChecked());
        // Unchecking transparent keeps the transparent swatch colour. Once yellow is painted,
        // checking again gives transparent, and unchecking brings back the swatch's yellow.
        editor->MeasureTransparent->click();
        QCOMPARE(editor->currentMeasure()->backgroundColour, QColor(Qt::transparent));
        editor->paintSwatch(editor->MeasureBackground, QColor(Qt::yellow));
        editor->MeasureTransparent->click();
        QCOMPARE(editor->currentMeasure()->backgroundColour, QColor(Qt::transparent));
        editor->MeasureTransparent->click();
        QCOMPARE(editor->currentMeasure()->backgroundColour, QColor(Qt::yellow));
    }

    void zoomAndScoreOptions()
    {
        auto editor = newEditor();
        editor->Zoom->setValue(150);
        QCOMPARE(editor->lblZoom->text(), QStringLiteral("150"));
        QCOMPARE(editor->score()->zoom(), 150);
        editor->AllowDelete->setChecked(!editor->AllowDelete->isChecked());
        QCOMPARE(editor->score()->hasOption(eoAllowDelete), editor->AllowDelete->isChecked());
        editor->TimeSigDraw->setChecked(false);
        QVERIFY(!editor->score()->timeSigDraw);
        editor->PlayModeBar->click();
        // The bar bit of the play mode follows the checkbox, whatever state it starts in.
        QCOMPARE(editor->score()->playMode & slBar, editor->PlayModeBar->isChecked() ? int(slBar) : 0);
        editor->PlayTempo->setValue(300);
        QCOMPARE(editor->score()->playTempo, 300);
        editor->Description->setPlainText(QStringLiteral("A study"));
        QCOMPARE(editor->score()->description, QStringLiteral("A study"));
    }

    void labelsEditedThroughThePanel_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void labelsEditedThroughThePanel()
    {
        QFETCH(bool, ok);
        auto editor = newEditor();
        // The answerer gets each modal widget. Anything but the labels editor is ignored, so only
        // that dialog gets an insert, the between flag and OK or Cancel.
        MessageBoxAnswerer answer([ok](QWidget *w) {
            auto *labels = qobject_cast<TLabelsEditor *>(w);
            if (!labels)
                return;
            labels->LabelInsert->click();
            labels->between->setChecked(true);
            labels->buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        editor->MeasureLabelsAbove->click();
        QVERIFY(answer.answered());
        const TNotationLabelList &above = editor->currentMeasure()->labelsAbove;
        QCOMPARE(above.count(), ok ? 1 : 0);
        QCOMPARE(above.between, ok);
        if (ok) {
            QCOMPARE(above.at(0)->text, QStringLiteral("New label"));
            // Labels opened from the "above" button are loaded with position 0.
            QCOMPARE(above.position, 0);
        }
    }

    void menuReceivesTheFileActions()
    {
        QMenu menu;
        // Passing a menu as the first argument makes the editor add a separator and then its file
        // actions to it, in the order checked below.
        TNotationEditor editor(&menu, nullptr, nullptr);
        QStringList names;
        for (const QAction *a : menu.actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(names, (QStringList{"-", "actionNew", "actionOpenXML", "actionSaveXML", "actionSaveAsXML",
                                     "actionSaveAsMusicXML", "actionSaveAsPartMidis", "actionOptionsVisible"}));
        // The options action toggles the panel, and MainControls starts out visible.
        editor.actionOptionsVisible->trigger();
        QVERIFY(!editor.MainControls->isVisibleTo(&editor));
    }

    void hostedInGenericForm()
    {
        // The page is created on the heap and handed to the form, with no delete here.
        auto *page = new TNotationEditor(nullptr, nullptr, nullptr);
        TAdminFormGeneric form(page, nullptr, adminResizableFlags());
        QCOMPARE(form.page(), page);
        QCOMPARE(form.windowCaption->text(), QStringLiteral("(Untitled) - Notation editor"));
        page->loadFile(QString());
    }

    void screenshot()
    {
        auto editor = newEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        writeNotes(*editor);
        editor->score()->part(0)->partName = QStringLiteral("Flute");
        // The part name was set on the model directly, so loadControls refreshes the panel.
        // processEvents lets pending updates run before the grab.
        editor->loadControls();
        QCoreApplication::processEvents();
        const QImage shot = editor->grab().toImage();
        QVERIFY(!shot.isNull());
        shot.save(QStringLiteral(VELNOR_EDITOR_GRAB_DIR "/admin_notation_editor.png"));
    }

private:
    // Catalogues loaded once for the whole run.
    velnor::test::TestDatabase m_db;
    // Shared folder for every file written by the slots.
    QTemporaryDir m_dir;
};

VELNOR_TEST_CLASS(TestNotationEditorPage);
#include "tst_notationeditorpage.moc"
