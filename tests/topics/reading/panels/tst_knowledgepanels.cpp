// The concept, guitar chord symbol, symbol, term and instrument panels over the supplied catalogues and
// a few school rows: what they list, in which order, and what they show for the chosen entry.
#include "panelstestutil.h"

#include "guitartab/guitartab.h"
#include "notation/notationpart.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "soundmidi/playstring.h"
#include "support/testmain.h"
#include "topics/reading/panels/conceptpanels.h"
#include "topics/reading/panels/instrumentkeypanel.h"
#include "topics/reading/panels/instrumentpanels.h"
#include "topics/reading/panels/symboltermpanels.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

using namespace panelstest;

namespace {

// Looks a list widget up by its object name among all the panel's descendants. The result is used
// without a null check, so a renamed list makes the calling test crash rather than fail.
TListWidget *child(QWidget &panel, const char *name)
{
    return panel.findChild<TListWidget *>(QLatin1String(name));
}

// A text view shows rich text when its document holds formatting the plain text lacks.
bool showsBold(const QTextEdit *view)
{
    // Qt may write bold as weight 600 or 700 in the HTML it exports, so either one counts as bold.
    // Plain text alone would carry neither weight.
    return view->toHtml().contains(QLatin1String("font-weight:600")) || view->toHtml().contains(QLatin1String("font-weight:700"));
}

} // namespace

// Covers the concept and guitar chord symbol panels. Each slot builds its own panel over
// catalogues that initTestCase loads once, so later slots depend on that load succeeding.
class ConceptAndGuitarPanelsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Devices are switched to local ones before any catalogue is loaded or any panel is built.
        useLocalDevices();
        QString error;
        // A failed load stops the whole class with the loader's own message, since every slot
        // reads the catalogues.
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // Each row pairs a naming passed to the panel with a word that must appear in the rich
    // concept's list entry under that naming.
    void conceptsAreSortedByTheirExpandedNames_data()
    {
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("word");
        QTest::newRow("UK") << 0 << "crotchet";
        QTest::newRow("US") << 1 << "quarter";
    }
    void conceptsAreSortedByTheirExpandedNames()
    {
        QFETCH(int, naming);
        QFETCH(QString, word);
        TMConInfoWidget panel(naming);
        TListWidget *list = child(panel, "conceptList");
        // The list holds one row per catalogue concept when no numbers are chosen.
        QCOMPARE(list->count(), TConceptList::instance()->size());
        // Sorting must use the texts as displayed, meaning after their markup has been expanded.
        QCOMPARE(listTexts(list), sortedTexts(listTexts(list)));
        const int row = list->rowOfValue(richConcept);
        QVERIFY(row >= 0);
        // The "[[" check makes sure no raw markup is left in the displayed name of the rich
        // concept.
        QVERIFY2(list->item(row)->text().contains(word) && !list->item(row)->text().contains(QLatin1String("[[")),
                 qPrintable(list->item(row)->text()));
        // A freshly built panel starts with its first row chosen.
        QCOMPARE(list->currentRow(), 0);
    }

    // The meaning is the answer rated 1, rich text shown as such, its mark-up in the program's naming.
    void meaningsFollowTheRatingAndTheProgramsNaming_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("word");
        QTest::newRow("UK setting") << 0 << "crotchet";
        QTest::newRow("US setting") << 1 << "quarter note";
    }
    // The panel is built with the opposite naming to the program setting. For example, with
    // langRhythm 0 the panel gets naming 1, yet the meaning must still read "crotchet". The
    // meaning text therefore follows the setting, not the constructor argument.
    void meaningsFollowTheRatingAndTheProgramsNaming()
    {
        QFETCH(int, setting);
        QFETCH(QString, word);
        // The settings scope lets this slot change langRhythm without the change reaching the
        // other slots.
        velnor::test::SettingsScope settings;
        settings->langRhythm = setting;
        TMConInfoWidget panel(1 - setting);
        TListWidget *list = child(panel, "conceptList");
        auto *meaning = panel.findChild<QTextEdit *>("meaningText");
        list->selectValue(richConcept);
        QCOMPARE(meaning->toPlainText(), QStringLiteral("One beat in 4/4: a %1").arg(word));
        QVERIFY(showsBold(meaning));
        list->selectValue(unratedConcept);
        // A concept with no answer rated 1 shows an empty meaning rather than some other answer.
        QCOMPARE(meaning->toPlainText(), QString());
        list->selectValue(1);
        // For concept 1 the meaning is expected to be its first stored answer, unchanged.
        QCOMPARE(meaning->toPlainText(), TConceptList::instance()->findConcept(1)->answers[0]);
    }

    void chosenConceptsKeepTheirNumbers()
    {
        TMConInfoWidget panel(0);
        TListWidget *list = child(panel, "conceptList");
        list->selectValue(2);
        const QString shown = list->currentText();
        // Worked example: " 3 , x, 2,999999" is read back as "3,2,999999". Blanks are trimmed and
        // the non-number x is dropped. 999999 stays in the text even though no such concept
        // exists, so the list shows only the two known concepts, 3 and 2.
        panel.setConceptNumbers(QStringLiteral(" 3 , x, 2,999999"));
        QCOMPARE(panel.conceptNumbers(), QStringLiteral("3,2,999999"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(listTexts(list), sortedTexts(listTexts(list)));
        // The concept shown is kept across the refill.
        QCOMPARE(list->currentText(), shown);
        // An empty selection brings back the full catalogue.
        panel.setConceptNumbers(QString());
        QCOMPARE(list->count(), TConceptList::instance()->size());
    }

    void guitarChordsShowTheirStrings()
    {
        // The panel takes no naming argument, unlike the concept panel.
        TMGuiSymInfoWidget panel;
        TListWidget *list = child(panel, "symbolList");
        const TGuitarSymbolList &catalogue = TGuitarSymbolList::instance();
        QVERIFY(catalogue.size() > 0);
        // The list keeps catalogue order: row n is expected to be catalogue.at(n), with no
        // sorting.
        QCOMPARE(list->count(), catalogue.size());
        auto *tab = panel.findChild<TGuitarTab *>("symbol");
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            const TGuitarSymbol *symbol = catalogue.at(row);
            // Column 0 of the current row holds the symbol's catalogue number.
            QCOMPARE(list->currentValue(0), symbol->GS_NUM);
            // Barre chords get " (Barre)" added to their chord name, and all other chords show the
            // name alone.
            QCOMPARE(list->currentText(), symbol->BARRE ? symbol->CHORD + QStringLiteral(" (Barre)") : symbol->CHORD);
            // The tab's six strings are compared high E to low E, against the symbol's fields in
            // the same order.
            QCOMPARE(QStringList({tab->string1EHigh(), tab->string2B(), tab->string3G(), tab->string4D(), tab->string5A(),
                                  tab->string6ELow()}),
                     QStringList({symbol->E_STRING_HIGH, symbol->B_STRING, symbol->G_STRING, symbol->D_STRING,
                                  symbol->A_STRING, symbol->E_STRING_LOW}));
        }
    }
};

// Covers the symbol and term panels, which add a category filter and number selections to the
// plain list.
class SymbolAndTermPanelsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    void symbolsAreListedAlphabeticallyWithTheirMeaningAndImage()
    {
        // The constructor argument 1 appears to pick the naming used to expand markup, since each
        // meaning is compared with expandMarkup(..., 1).
        TMSymInfoWidget panel(1);
        TListWidget *list = child(panel, "symbolList");
        QCOMPARE(list->count(), TSymbolList::instance().size());
        QCOMPARE(listTexts(list), sortedTexts(listTexts(list)));
        const int row = list->rowOfValue(markupSymbol);
        // The list entry of the markup symbol is its expanded name, not its stored markup.
        QCOMPARE(list->item(row)->text(), QStringLiteral("eighth note rest sign"));
        auto *meaning = panel.findChild<QLabel *>("meaningText");
        auto *image = panel.findChild<QLabel *>("symbolImage");
        list->setCurrentRow(row);
        QCOMPARE(meaning->text(), QStringLiteral("Silence for half a quarter note"));
        // Every catalogue symbol is selected in turn, so the meaning and image checks run for all
        // of them.
        for (const TSymbol *symbol : TSymbolList::instance()) {
            list->selectValue(symbol->SYMBOL_NUM);
            QCOMPARE(meaning->text(), TDuration::expandMarkup(symbol->correctAnswer(), 1));
            // Symbols without stored image bytes skip the image checks.
            if (symbol->image.isEmpty())
                continue;
            // Drawn at its stored quarter size for the panel's own pixel ratio.
            const QImage stored = QImage::fromData(symbol->image);
            const double ratio = panel.devicePixelRatioF();
            QVERIFY(image->pixmap() && !image->pixmap()->isNull());
            // Worked example: a stored image 200 pixels wide on a panel with ratio 2 gives a
            // pixmap 100 device pixels wide.
            QCOMPARE(image->pixmap()->width(), qRound(stored.width() * ratio / 4));
            // For the same example, the label's minimum width is 100 / 2 = 50 logical pixels, so
            // the image takes up the same space on any screen.
            QCOMPARE(image->minimumWidth(), qRound(image->pixmap()->width() / ratio));
        }
    }

    void aCategoryFilterKeepsTheShownSymbolWhenItCan()
    {
        TMSymInfoWidget panel(0);
        TListWidget *list = child(panel, "symbolList");
        auto *filter = panel.findChild<TComboBox *>("symbolFilter");
        // The filter starts disabled and is only enabled once "showFiltered" is chosen.
        QVERIFY(!filter->isEnabled());
        // The filter offers seven entries, and index 1 is used below as category 1.
        QCOMPARE(filter->count(), 7);
        int dynamicSymbol = 0;
        // This loop keeps the last symbol whose category is 1. A result of 0 means none was found,
        // and the QVERIFY rejects it.
        for (const TSymbol *symbol : TSymbolList::instance())
            if (symbol->CATEGORY == 1)
                dynamicSymbol = symbol->SYMBOL_NUM;
        QVERIFY(dynamicSymbol);
        list->selectValue(dynamicSymbol);
        filter->setCurrentIndex(1);
        // The symbol chosen before filtering belongs to the filtered category, so it must still be
        // the current one afterwards.
        panel.findChild<QRadioButton *>("showFiltered")->click();
        QVERIFY(filter->isEnabled());
        QList<int> dynamics;
        for (int value : listValues(list)) {
            // Every row left by the filter belongs to category 1, and the filtered list stays
            // sorted.
            QCOMPARE(TSymbolList::instance().findSymbol(value)->CATEGORY, 1);
            dynamics << value;
        }
        QCOMPARE(listTexts(list), sortedTexts(listTexts(list)));
        QCOMPARE(list->currentValue(0), dynamicSymbol);
        filter->setCurrentIndex(4);
        // After switching to filter entry 4 the test expects the first row to be chosen, and the
        // list to include the markup symbol.
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(listValues(list).contains(markupSymbol));
        // "showAll" disables the filter again and brings back every symbol.
        panel.findChild<QRadioButton *>("showAll")->click();
        QVERIFY(!filter->isEnabled());
        QCOMPARE(list->count(), TSymbolList::instance().size());
    }

    void chosenSymbolsHideTheFilter()
    {
        TMSymInfoWidget panel(0);
        auto *options = panel.findChild<QWidget *>("filterOptions");
        // Worked example: "3,x,99" is read back as "3,99", so the non-number is dropped. 99 stays
        // in the text, but only symbol 3 is listed.
        panel.setSymbolNumbers(QStringLiteral("3,x,99"));
        QCOMPARE(panel.symbolNumbers(), QStringLiteral("3,99"));
        QCOMPARE(listValues(child(panel, "symbolList")), QList<int>{3});
        // The filter options are hidden while a selection is set. isVisibleTo is used because the
        // panel itself is never shown.
        QVERIFY(!options->isVisibleTo(&panel));
        panel.setSymbolNumbers(QString());
        // Clearing the selection shows the filter options again and restores the full list.
        QVERIFY(options->isVisibleTo(&panel));
        QCOMPARE(child(panel, "symbolList")->count(), TSymbolList::instance().size());
    }

    void termsKeepCatalogueOrderAndLeaveOutGermanTermsInGerman_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("germanListed");
        QTest::newRow("English") << "en_US" << true;
        QTest::newRow("German") << "de_DE" << false;
    }
    // Terms are not sorted. The expected list is built in catalogue order and compared as is.
    void termsKeepCatalogueOrderAndLeaveOutGermanTermsInGerman()
    {
        QFETCH(QString, language);
        QFETCH(bool, germanListed);
        velnor::test::SettingsScope settings;
        settings->langCurrent = language;
        TMTerInfoWidget panel;
        TListWidget *list = child(panel, "termList");
        QList<int> expected;
        for (const TTerm *term : *TTermList::instance())
            if (germanListed || term->QUESTION_LANGUAGE != 7)
                expected << term->TERM_NUM;
        QCOMPARE(listValues(list), expected);
        QCOMPARE(listValues(list).contains(germanTerm), germanListed);
        // Chosen by number, a term is listed whatever its language.
        panel.setTermNumbers(QStringLiteral("%1,1").arg(germanTerm));
        QCOMPARE(listValues(list), (QList<int>{germanTerm, 1}));
        // As with symbols, a term selection hides the filter options.
        QVERIFY(!panel.findChild<QWidget *>("filterOptions")->isVisibleTo(&panel));
        auto *meaning = panel.findChild<QTextEdit *>("meaningText");
        // The first chosen term is current, and its meaning is rendered in italics.
        QCOMPARE(meaning->toPlainText(), QStringLiteral("Slowly"));
        QVERIFY(meaning->toHtml().contains(QLatin1String("font-style:italic")));
        list->setCurrentRow(1);
        // Term 1's meaning is its correct answer as plain text.
        QCOMPARE(meaning->toPlainText(), TTermList::instance()->findTerm(1)->correctAnswer());
    }

    void termCategories()
    {
        TMTerInfoWidget panel;
        TListWidget *list = child(panel, "termList");
        auto *filter = panel.findChild<TComboBox *>("termFilter");
        // The filter has four entries, and entry n shows exactly the terms of category n, in
        // catalogue order.
        QCOMPARE(filter->count(), 4);
        // Filtering is switched on once, and then each category index is applied in turn.
        panel.findChild<QRadioButton *>("showFiltered")->click();
        for (int category = 0; category < 4; ++category) {
            filter->setCurrentIndex(category);
            QList<int> expected;
            for (const TTerm *term : *TTermList::instance())
                if (term->CATEGORY == category)
                    expected << term->TERM_NUM;
            QCOMPARE(listValues(list), expected);
        }
    }
};

// Covers the instrument knowledge and recognition panels. Two of its slots change a catalogue
// instrument's field for a moment and put it back before checking.
class InstrumentPanelsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    void knowledgeAnswersOfEachInstrument()
    {
        TMInsKnoInfoWidget panel;
        TListWidget *list = child(panel, "instrumentList");
        const TInstrumentData &data = TInstrumentData::instance();
        QList<int> expected;
        // Only instruments that have knowledge answers are listed, in catalogue order.
        for (const TInstrument *instrument : data.instruments)
            if (instrument->hasKnowledge())
                expected << instrument->INSTRUMENT_NUM;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(listValues(list), expected);
        // The nine answer fields follow question order, from answerWhatFamily to answerWhatTuning.
        QCOMPARE(panel.answerFields().size(), 9);
        QCOMPARE(panel.answerFields().first()->objectName(), QStringLiteral("answerWhatFamily"));
        QCOMPARE(panel.answerFields().last()->objectName(), QStringLiteral("answerWhatTuning"));
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            const TInstrument *instrument = data.instruments.findInstrument(list->currentValue(0));
            for (int q = 0; q < 9; ++q) {
                // Each stored answer is an index into the answers of question q. A negative index
                // is shown as " --- ".
                const int answer = instrument->knowledgeAnswers[q];
                QCOMPARE(panel.answerFields().at(q)->text(),
                         answer < 0 ? QStringLiteral(" --- ") : data.questions.at(q).answers.at(answer));
            }
        }
    }

    void chosenInstrumentsAndBrokenIndexes()
    {
        TMInsKnoInfoWidget panel;
        TInstrument *violin = TInstrumentData::instance().instruments.findInstrument(1);
        QVERIFY(violin);
        // Worked example: "1,,x,1,999999" is read back as "1,1". The empty part, x and the unknown
        // 999999 are all dropped, while the repeated 1 is kept twice in both the text and the
        // list. The concept panel, by contrast, keeps unknown numbers in its text.
        panel.setInsNumbers(QStringLiteral("1,,x,1,999999"));
        QCOMPARE(panel.insNumbers(), QStringLiteral("1,1"));
        QCOMPARE(listValues(child(panel, "instrumentList")), (QList<int>{1, 1}));
        // An answer index beyond its question's answers reads as no answer.
        const int saved = violin->knowledgeAnswers[0];
        violin->knowledgeAnswers[0] = 9999;
        // Calling the slot directly fills the fields from the changed answer. The field text stays
        // put after the value is restored, so the catalogue is left unchanged for later slots.
        panel.on_instrumentList_currentItemChanged();
        violin->knowledgeAnswers[0] = saved;
        QCOMPARE(panel.answerFields().at(0)->text(), QStringLiteral(" --- "));
        // A selection of only unknown numbers reads back as empty, and the list falls back to more
        // than the two chosen rows.
        panel.setInsNumbers(QStringLiteral("999999"));
        QCOMPARE(panel.insNumbers(), QString());
        QVERIFY(child(panel, "instrumentList")->count() > 2);
    }

    void recognitionListsInstrumentsWithSamplesAndPlaysOne()
    {
        // The sound scope wraps the audio used when the image is clicked.
        SoundScope sound;
        TMInsRecInfoWidget panel;
        TListWidget *list = child(panel, "instrumentList");
        QList<int> expected;
        // Only instruments with at least one wave file are listed for recognition, in catalogue
        // order.
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            if (instrument->NUMBER_WAVE_FILES > 0)
                expected << instrument->INSTRUMENT_NUM;
        QCOMPARE(listValues(list), expected);
        auto *image = panel.findChild<TLabelWidget *>("image");
        // The supplied instruments name no picture.
        QCOMPARE(image->text(), QStringLiteral("No image available"));
        // Playing needs the registered sample pack, so without it the test skips after the list
        // and image checks.
        if (!TInstrument::registerSamplePack())
            QSKIP("the instruments resource pack is not built");
        // The panel must be shown and settled before a click on the image can reach it.
        QVERIFY(showAndSettle(&panel));
        QTest::mouseClick(image, Qt::LeftButton);
        // The sample must be in the Ogg format, whose data starts with the magic "OggS".
        QVERIFY(panel.sample().startsWith("OggS"));
        // This waits until the sample is either playing or still held by the panel.
        QTRY_VERIFY(TAudioSystem::instance()->isWavePlaying() || !panel.sample().isEmpty());
    }

    void aMissingPictureSaysSo()
    {
        TInstrument *violin = TInstrumentData::instance().instruments.findInstrument(1);
        const QString saved = violin->IMAGE_NAME;
        // The picture name is read while setInsNumbers fills the panel, so it is swapped in just
        // before that call and restored right after it.
        violin->IMAGE_NAME = QStringLiteral("no-such-picture.png");
        TMInsRecInfoWidget panel;
        panel.setInsNumbers(QStringLiteral("1"));
        violin->IMAGE_NAME = saved;
        auto *image = panel.findChild<TLabelWidget *>("image");
        QCOMPARE(image->text(), QStringLiteral("No image available"));
        // The label keeps no image name when the picture cannot be found.
        QVERIFY(image->imageName().isEmpty());
    }

    void anInstrumentWithoutSamplesPlaysNothing()
    {
        TMInsRecInfoWidget panel;
        int silent = 0;
        // This picks the last instrument with no wave files. A result of 0 fails the QVERIFY
        // below.
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            if (instrument->NUMBER_WAVE_FILES == 0)
                silent = instrument->INSTRUMENT_NUM;
        QVERIFY(silent);
        panel.setInsNumbers(QString::number(silent));
        QCOMPARE(listValues(child(panel, "instrumentList")), QList<int>{silent});
        // Pressing play for an instrument without samples leaves the panel's sample empty.
        panel.on_btnPlay_clicked();
        QVERIFY(panel.sample().isEmpty());
    }
};

// Covers the instrument key panel: its key list, and the sounding and written staves for the
// chosen key range.
class InstrumentKeyPanelTest : public QObject
{
    Q_OBJECT
    TNotation *staff(TMInsKeyInfoWidget &panel, const char *name) { return panel.findChild<TNotation *>(name); }

private slots:
    void initTestCase()
    {
        useLocalDevices();
        QString error;
        QVERIFY2(loadCatalogues(error), qPrintable(error));
    }

    // Only instruments that have key ranges are listed, in catalogue order.
    void instrumentsWithKeysAndTheirCommonKey()
    {
        TMInsKeyInfoWidget panel;
        TListWidget *list = child(panel, "instrumentList");
        TListWidget *keys = child(panel, "keyList");
        QList<int> expected;
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            if (!instrument->keyRanges.isEmpty())
                expected << instrument->INSTRUMENT_NUM;
        QCOMPARE(listValues(list), expected);
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            const TInstrument *instrument = TInstrumentData::instance().instruments.findInstrument(list->currentValue(0));
            QCOMPARE(keys->count(), instrument->keyRanges.size());
            // Changing the instrument refills the key list and chooses its first key.
            QCOMPARE(keys->currentRow(), 0);
            int marked = 0;
            for (int k = 0; k < keys->count(); ++k) {
                const QString text = keys->item(k)->text();
                QVERIFY(text.startsWith(instrument->keyRanges.at(k)->key.name()));
                // " (Common)" marks one key exactly when the instrument has a common key range,
                // and marks none otherwise.
                if (text.endsWith(QLatin1String(" (Common)")))
                    ++marked;
            }
            QCOMPARE(marked, instrument->commonKeyRange() ? 1 : 0);
        }
    }

    // Written notes stand the instrument's transposition above the sounding ones: the standard
    // transpositions, from general knowledge of the instruments.
    void writtenNotesFollowTheTransposition_data()
    {
        // Each row gives a key range number, the written pitch minus the sounding pitch in
        // semitones, and the accidentals expected on the written staff.
        QTest::addColumn<int>("keyRange");
        QTest::addColumn<int>("writtenAboveSounding");
        QTest::addColumn<int>("keySignature");
        QTest::newRow("violin") << 1 << 0 << 0;
        QTest::newRow("double bass") << 4 << 12 << 0;
        QTest::newRow("piccolo") << 6 << -12 << 0;
        QTest::newRow("clarinet in B flat") << 8 << 2 << 2;
        QTest::newRow("clarinet in A") << 9 << 3 << -3;
        QTest::newRow("alto saxophone") << 11 << 9 << 3;
        QTest::newRow("tenor saxophone") << 12 << 14 << 2;
        QTest::newRow("trumpet in D") << 15 << -2 << -2;
        QTest::newRow("french horn") << 16 << 7 << 1;
        QTest::newRow("guitar") << 19 << 12 << 0;
        QTest::newRow("glockenspiel") << 23 << -24 << 0;
        QTest::newRow("baritone saxophone") << 33 << 21 << 3;
    }
    void writtenNotesFollowTheTransposition()
    {
        QFETCH(int, keyRange);
        QFETCH(int, writtenAboveSounding);
        QFETCH(int, keySignature);
        // const_cast is needed only because indexOf wants the list's non-const pointer type.
        const TInstrumentKeyRange *range = TInstrumentData::instance().keyRanges.value(keyRange);
        QVERIFY(range);
        TMInsKeyInfoWidget panel;
        panel.setInsNumbers(QString::number(range->INSTRUMENT_NUM));
        // The instrument is chosen first, then the key row that holds this exact range.
        child(panel, "keyList")->setCurrentRow(range->instrument->keyRanges.indexOf(const_cast<TInstrumentKeyRange *>(range)));
        const QList<int> sounding = staffKeys(staff(panel, "notationSoundsGeneral"), 0);
        const QList<int> written = staffKeys(staff(panel, "notationWrittenPro"), 0);
        QVERIFY(!sounding.isEmpty());
        QCOMPARE(written.size(), sounding.size());
        // Every note must be shifted by the same interval. For example, the tenor saxophone row
        // expects each written note to be 14 semitones above its sounding note.
        for (int i = 0; i < sounding.size(); ++i)
            QCOMPARE(written.at(i) - sounding.at(i), writtenAboveSounding);
        QCOMPARE(staff(panel, "notationWrittenPro")->score()->keySignatureAccidentals(), keySignature);
        // The sounding staff never shows a key signature, and its clef is the range's default
        // clef.
        QCOMPARE(staff(panel, "notationSoundsGeneral")->score()->keySignatureAccidentals(), 0);
        QCOMPARE(int(staff(panel, "notationSoundsGeneral")->score()->part(0)->clefType), range->defaultClef());
    }

    // Every key range sounds the tonic triad of its key (the tonic alone where no triad fits); written
    // a key's step up to C and the range's octaves higher, it reads C, E, G inside the general range.
    void suppliedLessonSoundsAreTheKeysTriadWrittenInRange()
    {
        // These are the semitone offsets of the tonic, major third and fifth above the first note.
        static const int majorThirdFifth[] = {0, 4, 7};
        static const QMap<QChar, int> letterClass = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
        // "Bb3": scientific octave 3 holds the C below middle C (48 here).
        const auto rangeNote = [&](const QString &text) {
            // Worked example: "Bb3" starts at 11 for B, and the flat lowers it to 10. Octave 3
            // gives (3 + 1) * 12 + 10 = 58.
            int pc = letterClass.value(text.at(0));
            int at = 1;
            if (text.at(at) == QLatin1Char('#'))
                ++pc, ++at;
            else if (text.at(at) == QLatin1Char('b'))
                --pc, ++at;
            return (text.mid(at).toInt() + 1) * 12 + pc;
        };
        int ranges = 0;
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            for (const TInstrumentKeyRange *range : instrument->keyRanges) {
                ++ranges;
                const QString what = QStringLiteral("%1 in %2").arg(instrument->storedName, range->key.name());
                TMidiPlayNoteList notes;
                parsePlayString(notes, range->LESSON_SOUNDS_NOTE, true);
                const QList<int> keys = keysOf(notes);
                QVERIFY2(keys.size() == 3 || keys.size() == 1, qPrintable(what));
                // Adding 12 before taking the remainder keeps the pitch class between 0 and 11,
                // even for a negative key.
                const int tonicClass = (keys.first() % 12 + 12) % 12;
                // The first parsed note must be named as the key's tonic.
                QCOMPARE(notes.first().pitch().noteName, range->key.tonic());
                // For example, a D tonic at key 62 has class 2, so upToC is 10. The outer % 12
                // makes a C tonic move by 0, not 12.
                const int upToC = (12 - tonicClass) % 12;
                for (int i = 0; i < keys.size(); ++i) {
                    QCOMPARE(keys.at(i) - keys.first(), majorThirdFifth[i]);
                    // For the same D example, 62 + 10 = 72, which is class 0. The range's OCTAVE
                    // then adds whole octaves, and the result must lie within the general
                    // register.
                    const int written = keys.at(i) + upToC + 12 * range->OCTAVE;
                    QCOMPARE(written % 12, majorThirdFifth[i]);
                    QVERIFY2(written >= rangeNote(range->RANGE_REG_START) && written <= rangeNote(range->RANGE_REG_FINISH),
                             qPrintable(what));
                }
            }
        // More than 30 key ranges are required, so a catalogue that is nearly empty cannot pass
        // without checking anything.
        QVERIFY(ranges > 30);
    }

    void rangesShowGeneralAndProfessionalPitches()
    {
        TMInsKeyInfoWidget panel;
        // With range display on, the two staves are labelled "General" and "Professional" instead
        // of "Sounds".
        panel.setShowRange(true);
        QCOMPARE(panel.findChild<QLabel *>("lblSoundsGeneral")->text(), QStringLiteral("General"));
        QCOMPARE(panel.findChild<QLabel *>("lblWrittenPro")->text(), QStringLiteral("Professional"));
        // A flute whose professional range reaches below middle C while its general range does not:
        // the professional staff keeps the treble clef the general range decides.
        TInstrumentKeyRange *range = TInstrumentData::instance().keyRanges.value(5);
        // Key range 5 must start its general range at 60 or above before its professional start is
        // lowered.
        QVERIFY(range && range->rangeNoteNumber(false, true) >= 60);
        const QString saved = range->RANGE_PRO_START;
        // RANGE_PRO_START is read while the panel is filled, so it is restored right after
        // setInsNumbers.
        range->RANGE_PRO_START = QStringLiteral("A3");
        panel.setInsNumbers(QString::number(range->INSTRUMENT_NUM));
        range->RANGE_PRO_START = saved;
        TNotation *general = staff(panel, "notationSoundsGeneral");
        TNotation *professional = staff(panel, "notationWrittenPro");
        // With range display on, each staff has two parts, and each part holds one note from the
        // range.
        QCOMPARE(general->score()->partCount(), 2);
        QCOMPARE(staffKeys(general, 0), QList<int>{range->rangeNoteNumber(false, false)});
        QCOMPARE(staffKeys(general, 1), QList<int>{range->rangeNoteNumber(false, true)});
        QCOMPARE(staffKeys(professional, 0), QList<int>{range->rangeNoteNumber(true, false)});
        // 57 is A3 by the lesson-sound test's reckoning: (3 + 1) * 12 + 9.
        QCOMPARE(staffKeys(professional, 1), QList<int>{57});
        for (TNotation *both : {general, professional}) {
            // Both staves keep the treble clef, even though the professional note lies below
            // middle C.
            QCOMPARE(int(both->score()->part(0)->clefType), int(TClefTypeClass::ctTreble));
            QCOMPARE(int(both->score()->part(1)->clefType), int(TClefTypeClass::ctTreble));
        }
        // The cello's ranges start in the bass clef.
        panel.setInsNumbers(QStringLiteral("3"));
        QCOMPARE(int(general->score()->part(1)->clefType), int(TClefTypeClass::ctBass));
        QCOMPARE(int(professional->score()->part(1)->clefType), int(TClefTypeClass::ctBass));
        // Turning range display off puts back the "Sounds" label.
        panel.setShowRange(false);
        QCOMPARE(panel.findChild<QLabel *>("lblSoundsGeneral")->text(), QStringLiteral("Sounds"));
    }

    void anInstrumentWithoutKeysHasEmptyStaves()
    {
        int keyless = 0;
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            if (instrument->keyRanges.isEmpty())
                keyless = instrument->INSTRUMENT_NUM;
        // The test is skipped when every supplied instrument has key ranges.
        if (!keyless)
            QSKIP("every supplied instrument has key ranges");
        TMInsKeyInfoWidget panel;
        panel.setInsNumbers(QString::number(keyless));
        QCOMPARE(child(panel, "instrumentList")->count(), 1);
        QCOMPARE(child(panel, "keyList")->count(), 0);
        // An instrument without key ranges leaves the key list empty and the sounding staff with
        // no parts.
        QCOMPARE(staff(panel, "notationSoundsGeneral")->score()->partCount(), 0);
    }
};

VELNOR_TEST_CLASS(ConceptAndGuitarPanelsTest);
VELNOR_TEST_CLASS(SymbolAndTermPanelsTest);
VELNOR_TEST_CLASS(InstrumentPanelsTest);
VELNOR_TEST_CLASS(InstrumentKeyPanelTest);
#include "tst_knowledgepanels.moc"
