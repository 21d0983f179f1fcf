/*
 * Turns a library search text into terms and matches them against content files, their extracts
 * and library questions. The results are left as search flags and question-number lists on those
 * objects. setSearchText must run first: it builds the shared keyword table on demand and splits
 * the text into terms, each holding its text and any keyword, tempo or bars conditions. A term's
 * matched flag, set at file or question level, lets extract checks skip that term. searchLibrary
 * matches questions before files, so files reached through a question's extracts are marked used
 * and only their unvisited extracts are checked again.
 */
#include "records/library/contentsearch.h"

#include "core/texthelpers.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// A process-wide keyword table, filled by buildKeywords and emptied by clearKeywords. Composer
// entries are always kept at its end.
QVector<TContentSearch::Keyword> &keywordTable()
{
    static QVector<TContentSearch::Keyword> table;
    return table;
}

// Set when the composer list changes, so the next build replaces only the composer keywords.
bool &composersStale()
{
    static bool stale = false;
    return stale;
}

const QRegularExpression &barsExpression()
{
    // Compiled once. The anchors require the whole text to be a number followed by bar or bars, in
    // any case and with optional spaces.
    static const QRegularExpression expression(QStringLiteral("^(\\d+)\\s*bars?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// The number of bars the whole text names ("8 bars", "8bars", "8 BAR"), or -1.
int barsOf(const QString &text)
{
    const QRegularExpressionMatch match = barsExpression().match(text);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    // Digits too large for an int make toInt fail, so the text counts as naming no bars.
    const int bars = match.captured(1).toInt(&ok);
    return ok ? bars : -1;
}

void appendKeywords(QVector<TContentSearch::Keyword> &table, const TIntTextList &list, int kind)
{
    for (const TIntText &item : list)
        table.append({item.text, kind, item.value});
}

inline bool isImage(const TContentFile *file)
{
    return file->CONTENT_TYPE == ctImage;
}
} // namespace

// ---- keywords

const QVector<TContentSearch::Keyword> &TContentSearch::keywords()
{
    return keywordTable();
}

void TContentSearch::clearKeywords()
{
    keywordTable().clear();
}

void TContentSearch::composersChanged()
{
    composersStale() = true;
}

void TContentSearch::buildKeywords()
{
    QVector<Keyword> &table = keywordTable();
    // The fixed keywords are built only once; after that, only a stale composer list causes any
    // work.
    if (table.isEmpty()) {
        table.reserve(400);
        const TContentFileData &files = TContentFileData::instance();
        appendKeywords(table, files.contentTypeChoices(false), ckFileType);
        appendKeywords(table, files.ensembleChoices(), ckEnsemble);
        appendKeywords(table, files.periodChoices(), ckPeriod);
        appendKeywords(table, files.genreChoices(), ckGenre);
        TIntTextList tonalities;
        TTonalityData::instance().tonalityNames(tonalities);
        appendKeywords(table, tonalities, ckTonality);
        TIntTextList keys;
        keySearchNames(keys);
        appendKeywords(table, keys, ckKey);
        appendKeywords(table, TTimeSigData::instance().tempoRangeNames(), ckTempoRange);
        appendKeywords(table, TTimeSigData::instance().timeSigNamesWithMixed(), ckTimeSig);
        table.append({tr("cut-common"), ckTimeSig, TTimeSigClass::tsCC});
        table.append({tr("chord symbols"), ckQuestionType, 7});
        table.append({tr("notate"), ckQuestionType, 3});
        table.append({tr("highlight"), ckQuestionType, 4});
        table.append({tr("multiple choice"), ckQuestionType, 0});
        table.append({tr("tapping"), ckQuestionType, 9});
        table.append({tr("audio playback"), ckPlayback, 1});
        table.append({tr("midi playback"), ckPlayback, 4});
        table.append({tr("notation playback"), ckPlayback, 3});
        // Marked stale so the composer block is appended below on the first build too.
        composersStale() = true;
    } else if (!composersStale()) {
        return;
    }
    composersStale() = false;
    // Composer keywords are removed from the tail and appended again, which is why they must stay
    // the last entries.
    while (!table.isEmpty() && table.last().kind == ckComposer)
        table.removeLast();
    appendKeywords(table, TComposerData::instance().choices(true, false), ckComposer);
}

void TContentSearch::lookupKeywords(Term &term)
{
    for (const Keyword &keyword : keywordTable()) {
        bool hit;
        // Keys match by prefix, time signatures only by whole text, and everything else by
        // substring, all ignoring case. For example, the term "play" hits all three playback
        // keywords and adds three conditions.
        if (keyword.kind == ckKey)
            hit = keyword.text.startsWith(term.text, Qt::CaseInsensitive);
        else if (keyword.kind == ckTimeSig)
            hit = keyword.text.compare(term.text, Qt::CaseInsensitive) == 0;
        else
            hit = keyword.text.contains(term.text, Qt::CaseInsensitive);
        if (hit)
            term.conditions.append({keyword.kind, keyword.value});
    }
}

// ---- parsing

QStringList TContentSearch::splitWords(const QString &text)
{
    QStringList quoted;
    QString rest = text;
    int from = 0;
    for (;;) {
        // Each quoted phrase is taken out and replaced by one space, and searching resumes after
        // that space. An unclosed quote ends the loop and stays in the remaining text.
        const int open = rest.indexOf(QLatin1Char('"'), from);
        if (open < 0)
            break;
        const int close = rest.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            break;
        const QString phrase = rest.mid(open + 1, close - open - 1);
        if (!phrase.isEmpty())
            quoted << phrase;
        rest.replace(open, close - open + 1, QStringLiteral(" "));
        from = open + 1;
    }
    // After simplified, words are separated by single spaces, so the split below yields no empty
    // words. Commas take precedence, and quoted phrases come first: "slow air", waltz gives slow
    // air and waltz.
    rest = rest.simplified();
    QStringList words;
    if (rest.contains(QLatin1Char(','))) {
        for (const QString &part : rest.split(QLatin1Char(','))) {
            const QString word = part.trimmed();
            if (!word.isEmpty())
                words << word;
        }
    } else if (rest.contains(QLatin1Char(' '))) {
        words = rest.split(QLatin1Char(' '));
    } else if (!rest.isEmpty()) {
        words << rest;
    }
    return quoted + words;
}

void TContentSearch::setSearchText(const QString &text)
{
    terms.clear();
    matchedQuestions.clear();
    searchText = text;
    buildKeywords();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The whole text is tried as one keyword first, so a multi-word keyword such as chord symbols
    // becomes a single term instead of two words.
    Term whole;
    whole.text = trimmed;
    lookupKeywords(whole);
    if (!whole.conditions.isEmpty()) {
        terms << whole;
        return;
    }
    const int bars = barsOf(trimmed);
    if (bars >= 0) {
        whole.conditions.append({ckBars, bars});
        terms << whole;
        return;
    }
    // A word that is an integer from 41 to 399 is read as a tempo, never as a keyword; other words
    // become bars or keyword conditions. A word with no condition is still kept and can match by
    // its text.
    for (const QString &word : splitWords(trimmed)) {
        Term term;
        term.text = word;
        bool isNumber = false;
        const int number = word.toInt(&isNumber);
        const int wordBars = barsOf(word);
        if (isNumber && number >= 41 && number <= 399)
            term.conditions.append({ckTempo, number});
        else if (wordBars >= 0)
            term.conditions.append({ckBars, wordBars});
        else
            lookupKeywords(term);
        terms << term;
    }
}

// ---- matching

bool TContentSearch::fileMatchesTerm(const TContentFile *file, const Term &term)
{
    // Only file-type and composer conditions apply at file level.
    for (const Condition &c : term.conditions)
        if ((c.kind == ckFileType && c.value == file->CONTENT_TYPE) || (c.kind == ckComposer && c.value == file->COMPOSER_NUM))
            return true;
    return false;
}

bool TContentSearch::extractMatchesTerm(const TContentFile *file, const Term &term, const TContentExtract *extract,
                                        int usage)
{
    // The term's text alone is matched, ignoring case, against name, description and tags before
    // any condition is looked at.
    if (extract->EXTRACT_NAME.contains(term.text, Qt::CaseInsensitive)
        || extract->EXTRACT_DESC.contains(term.text, Qt::CaseInsensitive)
        || extract->TAGS.contains(term.text, Qt::CaseInsensitive))
        return true;
    if (extract->START_TONALITY > 5 && extract->keyDescription().contains(term.text, Qt::CaseInsensitive))
        return true;
    // Image files never match tonality, key, tempo, bars or time-signature conditions.
    const bool image = isImage(file);
    for (const Condition &c : term.conditions) {
        switch (c.kind) {
        case ckTonality:
            if (!image && c.value == extract->START_TONALITY)
                return true;
            break;
        case ckKey:
            // The condition value combines tonality and key signature. With tonality 6 and key
            // signature -2, it must equal 6 * 256 + 5 = 1541.
            if (!image && c.value == extract->START_TONALITY * 256 + extract->START_KEY_SIG + 7)
                return true;
            break;
        case ckTempo:
            if (!image && c.value == extract->START_TEMPO)
                return true;
            break;
        case ckBars:
            if (!image && c.value == extract->barCount())
                return true;
            break;
        case ckTempoRange:
            if (c.value == extract->metaItemInt(miTempoTerm, 0))
                return true;
            break;
        case ckGenre:
            if (c.value == extract->metaItemInt(miGenre, 0))
                return true;
            break;
        case ckPeriod:
            if (c.value == extract->metaItemInt(miPeriod, 0))
                return true;
            break;
        case ckEnsemble:
            if (c.value == extract->metaItemInt(miEnsemble, 0))
                return true;
            break;
        case ckTimeSig: {
            if (image)
                break;
            const int ts = extract->START_TIME_SIG;
            // ts44 and tsC are treated as one time signature, as are ts22 and tsCC. Any other
            // value must equal the extract's exactly.
            const bool common = c.value == TTimeSigClass::ts44 || c.value == TTimeSigClass::tsC;
            const bool cut = c.value == TTimeSigClass::ts22 || c.value == TTimeSigClass::tsCC;
            if (common ? (ts == TTimeSigClass::ts44 || ts == TTimeSigClass::tsC)
                       : cut ? (ts == TTimeSigClass::ts22 || ts == TTimeSigClass::tsCC) : c.value == ts)
                return true;
            break;
        }
        case ckPlayback:
            // Usage 0, which file and extract matching pass, never matches playback. Otherwise the
            // file must be of the condition's content type, and the row's usage one of the three
            // listed for it.
            if (usage != 0 && c.value == file->CONTENT_TYPE
                && ((c.value == ctAudio && (usage == 1 || usage == 20 || usage == 28))
                    || (c.value == ctNotation && (usage == 3 || usage == 23 || usage == 27))
                    || (c.value == ctMidi && (usage == 4 || usage == 29 || usage == 30))))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void TContentSearch::matchFile(TContentFile *file)
{
    // Marks are cleared first, and a file without a default extract is then left unmatched.
    file->clearSearchMarks();
    TContentExtract *defaultExtract = file->defaultExtract();
    if (!defaultExtract)
        return;
    bool all = true;
    for (Term &term : terms) {
        // A term met by the file or its default extract counts as met for every other extract of
        // the file, which matchExtract relies on.
        term.matched = fileMatchesTerm(file, term) || extractMatchesTerm(file, term, defaultExtract, 0);
        all = all && term.matched;
    }
    file->searchMatched = all;
    // Any other extract that matches also marks the file matched, even when the default extract
    // did not meet all terms.
    defaultExtract->searchMatched = all;
    for (TContentExtract *extract : file->extracts.items)
        if (extract != defaultExtract)
            matchExtract(file, extract);
}

void TContentSearch::matchExtract(TContentFile *file, TContentExtract *extract)
{
    // Visited is set even when the extract fails, so matchUsedFile does not check it again.
    extract->searchVisited = true;
    for (const Term &term : qAsConst(terms))
        if (!term.matched && !extractMatchesTerm(file, term, extract, 0))
            return;
    extract->searchMatched = true;
    file->searchMatched = true;
}

void TContentSearch::matchUsedFile(TContentFile *file)
{
    TContentExtract *defaultExtract = file->defaultExtract();
    // Files touched by question matching keep their marks. When every non-default extract was
    // already visited, or there is no default extract, nothing is left to check.
    const bool allSeen = std::all_of(file->extracts.begin(), file->extracts.end(), [](const TContentExtract *e) {
        return e->IS_DEFAULT || e->searchVisited;
    });
    if (allSeen || !defaultExtract)
        return;
    for (Term &term : terms)
        term.matched = fileMatchesTerm(file, term) || extractMatchesTerm(file, term, defaultExtract, 0);
    for (TContentExtract *extract : file->extracts.items)
        if (extract != defaultExtract && !extract->searchVisited)
            matchExtract(file, extract);
}

bool TContentSearch::matchQuestion(TContentQuestion *question)
{
    bool all = true;
    for (Term &term : terms) {
        // A term is met by the question's own text or by a question-type keyword equal to its
        // type.
        term.matched = question->matchesText(term.text) || term.hasCondition(ckQuestionType, question->QUESTION_TYPE);
        all = all && term.matched;
    }
    question->searchMatched = all;
    question->searchExtractInUse = false;
    for (const TQuestionExtract *row : question->extracts.items)
        matchQuestionExtract(question, row, nullptr);
    // For type 0, only the extracts of choices marked as the correct answer are searched.
    if (question->QUESTION_TYPE == 0)
        for (const TQuestionChoice *choice : question->choices.items)
            if (choice->IS_CORRECT_ANSWER)
                for (const TQuestionExtract *row : choice->extracts.items)
                    matchQuestionExtract(question, row, choice);
    // Questions with an in-force extract row are left out of matchedQuestions; their matches are
    // recorded on the extract and file instead.
    if (!question->searchExtractInUse && question->searchMatched)
        matchedQuestions.append(question->QUESTION_NUM);
    return question->searchMatched;
}

bool TContentSearch::matchQuestionExtract(TContentQuestion *question, const TQuestionExtract *row,
                                          const TQuestionChoice *choice)
{
    const bool inUse = choice ? question->choiceUsageInForce(choice, row->EXTRACT_USAGE)
                              : question->usageInForce(row->EXTRACT_USAGE);
    // Rows whose usage is not in force are ignored and do not count as an extract in use.
    if (!inUse)
        return false;
    question->searchExtractInUse = true;
    TContentExtract *extract = TContentFileData::instance().findExtract(row->EXTRACT_NUM);
    if (!extract || !extract->file)
        return false;
    TContentFile *file = extract->file;
    file->searchUsed = true;
    extract->searchVisited = true;
    // When the row's extract is not the default, the file's default extract is the last place a
    // term can be met.
    const TContentExtract *defaultExtract = extract->IS_DEFAULT ? nullptr : file->defaultExtract();
    for (const Term &term : qAsConst(terms)) {
        // Each term must be met by the question, this extract with the row's usage, the file, or
        // that default extract. The first term met by none returns the extract's earlier match
        // state.
        if (term.matched || extractMatchesTerm(file, term, extract, row->EXTRACT_USAGE) || fileMatchesTerm(file, term))
            continue;
        if (!defaultExtract || !extractMatchesTerm(file, term, defaultExtract, 0))
            return extract->searchMatched;
    }
    // The question counts as matched through this extract even if its own text did not meet every
    // term. Its number is recorded once on the extract and once on the file.
    question->searchMatched = true;
    extract->searchMatched = true;
    file->searchMatched = true;
    if (!extract->searchQuestionNums.contains(question->QUESTION_NUM))
        extract->searchQuestionNums.append(question->QUESTION_NUM);
    if (!file->searchQuestionNums.contains(question->QUESTION_NUM))
        file->searchQuestionNums.append(question->QUESTION_NUM);
    return true;
}

// ---- searches

bool TContentSearch::searchLibrary(const QString &text, int edition)
{
    setSearchText(text);
    TContentFileList &files = TContentFileData::instance().files;
    // All marks are cleared before question matching so the used and visited flags it sets are
    // fresh.
    for (TContentFile *file : files.items)
        file->clearSearchMarks();
    for (TContentQuestion *question : TContentQuestionData::instance().questions.items)
        if (question->belongsToEdition(edition))
            matchQuestion(question);
    // Files that a question used get only their unvisited extracts checked, which keeps the
    // question marks; other files are matched from scratch.
    for (TContentFile *file : files.items) {
        if (file->searchUsed)
            matchUsedFile(file);
        else
            matchFile(file);
    }
    // False when the text was empty or only spaces, leaving no terms.
    return !terms.isEmpty();
}

void TContentSearch::searchFileType(const QString &text, int contentType)
{
    setSearchText(text);
    for (TContentFile *file : TContentFileData::instance().files.items) {
        // Files of other types only have their marks cleared.
        if (file->CONTENT_TYPE == contentType)
            matchFile(file);
        else
            file->clearSearchMarks();
    }
}

TIntTextList TContentSearch::searchQuestions(const QString &text, const QList<int> &excluded,
                                             const QList<int> &permitted, bool restrictSupplied, int edition)
{
    setSearchText(text);
    TIntTextList list;
    for (TContentQuestion *question : TContentQuestionData::instance().questions.items) {
        const int number = question->QUESTION_NUM;
        if (!question->belongsToEdition(edition) || excluded.contains(number))
            continue;
        // With restrictSupplied, supplied questions are offered only when permitted lists them.
        if (restrictSupplied && isSuppliedNumber(number) && !permitted.contains(number))
            continue;
        // matchQuestion also sets file and extract search marks and fills matchedQuestions as a
        // side effect.
        if (matchQuestion(question))
            list << TIntText(number, question->description());
    }
    return list;
}
