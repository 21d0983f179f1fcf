// The library search over 10,000 library questions (half supplied, half the school's) and 2,000
// content files, with texts that combine several criteria.
#include "core/programsettings.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/contentsearch.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

namespace {

// File and extract numbers start at 1000000. Each file i owns the even extract number 1000000 + 2
// * i, and the questions point back at those numbers through i % kFiles.
const int kFiles = 2000;
const int kQuestions = 10000;

// Sets the cloud-data setting first, then reads time signatures, tonalities, composers and content
// files in that order. The && chain stops at the first read that fails, and that failure leaves
// Library::ok false.
bool loadReferenceData(const QSqlDatabase &db)
{
    TTaskResult r;
    TProgramSettings::instance()->loadVelnorDataFromCloud = true;
    return TTimeSigData::instance().readDB(r, db) && TTonalityData::instance().load(r, db)
           && TComposerData::instance().load(r, db) && TContentFileData::instance().load(r, db);
}

// Files of every type with a default extract and, for notation, a further one; musical facts vary.
void buildFiles()
{
    TContentFileData &data = TContentFileData::instance();
    static const TTimeSig meters[] = {TTimeSigClass::ts44, TTimeSigClass::ts34, TTimeSigClass::ts68,
                                      TTimeSigClass::ts22, TTimeSigClass::tsC};
    for (int i = 0; i < kFiles; ++i) {
        auto *file = new TContentFile;
        file->FILE_NUM = 1000000 + i;
        // CONTENT_TYPE cycles through 1 to 4, so a quarter of the files are of each type and only
        // the ctNotation ones get the second extract below.
        file->CONTENT_TYPE = 1 + i % 4;
        file->COMPOSER_NUM = i % 41;
        auto *extract = new TContentExtract;
        // The default extract takes the even number and leaves the odd one after it for the
        // notation part, e.g. i = 3 gives 1000006 and 1000007.
        extract->EXTRACT_NUM = 1000000 + 2 * i;
        extract->FILE_NUM = file->FILE_NUM;
        extract->IS_DEFAULT = true;
        // Notation extracts end at 4 to 32 (4 + i % 29); all other types end at 30000 + i.
        extract->END_POS = file->CONTENT_TYPE == ctNotation ? 4 + i % 29 : 30000 + i;
        extract->EXTRACT_NAME = QStringLiteral("Piece %1").arg(i);
        extract->TAGS = i % 7 == 0 ? QStringLiteral("dictation, cadence") : QStringLiteral("listening");
        // i % 15 - 7 spans -7 to 7: i = 0 gives -7 and i = 14 gives 7.
        extract->START_KEY_SIG = i % 15 - 7;
        extract->START_TONALITY = 1 + i % 2;
        extract->START_TEMPO = 60 + i % 120;
        extract->START_TIME_SIG = meters[i % 5];
        extract->setMetaItemInt(miGenre, i % 25);
        extract->setMetaItemInt(miEnsemble, i % 22);
        extract->file = file;
        file->extracts.append(extract);
        if (file->CONTENT_TYPE == ctNotation) {
            // Copies every field of the default extract, then overrides its number, its default
            // flag and its range (1 to 4).
            auto *part = new TContentExtract(*extract);
            part->EXTRACT_NUM = extract->EXTRACT_NUM + 1;
            part->IS_DEFAULT = false;
            part->START_POS = 1;
            part->END_POS = 4;
            file->extracts.append(part);
        }
        file->setTitle(extract->EXTRACT_NAME);
        data.files.append(file);
        // Every extract is registered with the data only after its file is complete, including the
        // notation part.
        for (TContentExtract *e : file->extracts.items)
            data.addExtract(e);
    }
}

void buildQuestions()
{
    TContentQuestionList &questions = TContentQuestionData::instance().questions;
    for (int i = 0; i < kQuestions; ++i) {
        auto *q = new TContentQuestion;
        // The first 5000 questions are numbered 1 to 5000 and are not editable. The rest are
        // numbered 1000000 + i (i = 5000 gives 1005000) and are editable.
        q->QUESTION_NUM = i < kQuestions / 2 ? 1 + i : 1000000 + i;
        q->EDITABLE = q->QUESTION_NUM >= 1000000;
        q->APP_NUM = i % 3;
        q->QUESTION_NAME = QStringLiteral("Question %1").arg(i);
        q->INSTRUCTIONS = QStringLiteral("Listen and answer.");
        q->TAGS = i % 5 == 0 ? QStringLiteral("dictation") : QStringLiteral("theory");
        // Even i gives type 3 with one extract; odd i gives type 0 with three choices.
        q->QUESTION_TYPE = i % 2 ? 0 : 3;
        const int file = i % kFiles;
        if (q->QUESTION_TYPE == 3) {
            q->extracts.append(new TQuestionExtract(q->QUESTION_NUM, 24, 0, 1000000 + 2 * file, QString()));
        } else {
            q->CHOICE_EXTRACT_TYPE = 1;
            for (int c = 1; c <= 3; ++c) {
                auto *choice = new TQuestionChoice;
                choice->QUESTION_NUM = q->QUESTION_NUM;
                choice->CHOICE_SEQ_NUM = c;
                choice->IS_CORRECT_ANSWER = c == 1;
                choice->CHOICE_TEXT = QStringLiteral("Answer %1").arg(c);
                choice->owner = q;
                // Choice c uses the default extract of file (file + c) % kFiles, wrapping at the
                // end: file 1999 with c = 1 points at file 0 (1000000).
                choice->extracts.append(new TQuestionExtract(q->QUESTION_NUM, 1, c, 1000000 + 2 * ((file + c) % kFiles), QString()));
                q->choices.append(choice);
            }
        }
        // Every fourth question also gets a type-20 extract on the next file's default extract.
        q->PROMPT_PLAY_TYPE = i % 4 == 0 ? 20 : 0;
        if (q->PROMPT_PLAY_TYPE)
            q->extracts.append(new TQuestionExtract(q->QUESTION_NUM, 20, 0, 1000000 + 2 * ((file + 1) % kFiles), QString()));
        questions.append(q);
    }
}

// Builds the files and questions only when the database opened and every reference table loaded;
// ok carries that result to the benchmarks.
struct Library
{
    velnor::test::TestDatabase fixture;
    QSqlDatabase db;
    bool ok = false;

    Library()
    {
        db = fixture.open();
        ok = db.isOpen() && loadReferenceData(db);
        if (ok) {
            buildFiles();
            buildQuestions();
        }
    }
};

Library &library()
{
    // The function-local static builds the library once, on first use, and every benchmark and
    // every range then searches the same in-memory data.
    static Library lib;
    return lib;
}

// Indexed by state.range(0), which DenseRange(0, 3) sets to each of the four texts.
const char *const kTexts[] = {"Bach, 3/4, dictation", "D major dictation", "\"Piece 12\" audio playback",
                              "string quartet, cadence, 6/8"};

void BM_SearchLibrary(benchmark::State &state)
{
    if (!library().ok) {
        state.SkipWithError("cannot open the initial database");
        return;
    }
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    TContentSearch search;
    int matched = 0;
    for (auto _ : state) {
        search.searchLibrary(text, 2);
        benchmark::DoNotOptimize(search.matchedQuestions.size());
    }
    // Counts the searchMatched flags left on the files by the last search of the loop.
    for (const TContentFile *file : TContentFileData::instance().files.items)
        matched += file->searchMatched ? 1 : 0;
    state.SetLabel(kTexts[state.range(0)]);
    state.counters["files matched"] = matched;
}
BENCHMARK(BM_SearchLibrary)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchQuestions(benchmark::State &state)
{
    if (!library().ok) {
        state.SkipWithError("cannot open the initial database");
        return;
    }
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    TContentSearch search;
    int found = 0;
    for (auto _ : state)
        found = search.searchQuestions(text, {}, {}, false, 0).size();
    state.SetLabel(kTexts[state.range(0)]);
    state.counters["questions"] = found;
}
BENCHMARK(BM_SearchQuestions)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
