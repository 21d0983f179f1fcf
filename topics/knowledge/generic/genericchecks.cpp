// The checks the content library runs while a teacher builds a library question.
#include "topics/knowledge/generic/genericdrillinfo.h"

#include "notation/notationscore.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"

#include <QCoreApplication>

namespace {

QString trCheck(const char *text)
{
    // Shares the TGenericDrillInfo translation context with the assessment texts.
    return QCoreApplication::translate("TGenericDrillInfo", text);
}

} // namespace

QString TGenericDrillInfo::checkQuestionNotationSettings()
{
    // Only the first extract row with the question-notation usage is used. With no row, both the
    // row and the extract reach loadExtractInto as nullptr.
    TQuestionExtract *row = question->questionExtract(euQuestionNotation, 0);
    TContentExtract *extract = row ? TContentFileData::instance().findExtract(row->EXTRACT_NUM) : nullptr;
    enterScore->reset();
    // The fifth argument is true only for highlight questions (type 4).
    const QString error = loadExtractInto(row, extract, enterScore, true, question->QUESTION_TYPE == 4,
                                          trCheck("Unable to load notation selected for question %1."));
    if (!error.isEmpty())
        return error;
    // The fallback name covers a row whose extract number is not found in the library.
    enterName = extract ? extract->fileTitle() : trCheck("Extract with no file.");
    return checkEnterNotation(true);
}

QString TGenericDrillInfo::checkAssessmentSettings()
{
    // Tapping questions take their own check, whatever their ASSESS_TYPE.
    if (question->QUESTION_TYPE == 9)
        return checkTappingAssessment();
    // Only ASSESS_TYPE 2 compares against a second notation; every other type passes with an empty
    // string.
    if (question->ASSESS_TYPE != 2)
        return QString();
    TContentFileData &library = TContentFileData::instance();
    TQuestionExtract *enterRow = question->questionExtract(euQuestionNotation, 0);
    TContentExtract *enterExtract = enterRow ? library.findExtract(enterRow->EXTRACT_NUM) : nullptr;
    enterScore->reset();
    // The entered notation is loaded before the comparison notation, and the first failure is
    // returned. checkAssessNotation therefore runs only when both have loaded.
    QString error = loadExtractInto(enterRow, enterExtract, enterScore, true, false,
                                    trCheck("Unable to load the notation selected for question %1."));
    if (!error.isEmpty())
        return error;
    enterName = enterExtract ? enterExtract->fileTitle() : trCheck("Extract with no file.");
    TQuestionExtract *assessRow = question->questionExtract(euCompareNotation, 0);
    TContentExtract *assessExtract = assessRow ? library.findExtract(assessRow->EXTRACT_NUM) : nullptr;
    assessScore->reset();
    error = loadExtractInto(assessRow, assessExtract, assessScore, false, false,
                            trCheck("Unable to load the notation selected for assessment %1."));
    if (!error.isEmpty())
        return error;
    assessName = assessExtract ? assessExtract->fileTitle() : trCheck("Extract with no file.");
    return checkAssessNotation();
}

QString TGenericDrillInfo::checkTappingAssessment()
{
    if (question->ASSESS_TYPE != 2)
        return QStringLiteral("Unexpected tapping assess type %1").arg(question->ASSESS_TYPE);
    // The comparison extract must be the one the prompt uses: the played prompt when
    // TAP_DRILL_TYPE is 2, and the shown prompt otherwise.
    const int expectedUsage = question->TAP_DRILL_TYPE == 2 ? euPromptNotationPlay : euPromptNotationShow;
    const int expectedNumber = question->extractNumber(expectedUsage);
    TQuestionExtract *row = question->questionExtract(euCompareNotation, 0);
    // A missing comparison row counts as number 0, which fails the match unless expectedNumber is
    // also 0.
    const int number = row ? row->EXTRACT_NUM : 0;
    if (number != expectedNumber)
        return QStringLiteral("Unexpected assess extract number %1, exepcetd %2").arg(number).arg(expectedNumber);
    TContentExtract *extract = TContentFileData::instance().findExtract(number);
    assessScore->reset();
    const QString error = loadExtractInto(row, extract, assessScore, true, false,
                                          trCheck("Unable to load the notation selected for tapping question assessment %1."));
    if (!error.isEmpty())
        return error;
    assessName = extract ? extract->fileTitle() : trCheck("Extract with no file.");
    // Exactly one part must be marked, because tapping is assessed against a single part.
    const int marked = markedParts(assessScore).size();
    if (marked == 0)
        return trCheck("You must select one part to be used to assess tapping.");
    if (marked > 1)
        return trCheck("You must select only one part to be used to assess tapping..");
    return QString();
}
