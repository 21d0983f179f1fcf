#pragma once
// What the library question editor needs of the library-question drill: loading an extract's notation
// with its selection (the row's own text for written notation) and the drill's checks of a question's
// notation and assessment selections. Installed by the knowledge module; until then loading fails with
// a message and the checks pass.
#include <QString>

#include <functional>

class TAppSession;
class TContentExtract;
class TContentQuestion;
class TNotationScore;
class TQuestionExtract;

namespace frameworkhooks {

using ExtractNotationLoader = std::function<QString(TContentExtract *extract, TNotationScore *score,
                                                    TQuestionExtract *row, const TContentQuestion *question)>;
using QuestionSelectionCheck = std::function<QString(TAppSession *session, int questionNumber)>;
void setExtractNotationLoader(ExtractNotationLoader loader);
void setQuestionSelectionChecks(QuestionSelectionCheck notation, QuestionSelectionCheck assessment);
// Empty text on success.
QString loadExtractNotation(TContentExtract *extract, TNotationScore *score, TQuestionExtract *row,
                            const TContentQuestion *question);
QString checkQuestionNotation(TAppSession *session, int questionNumber);
QString checkQuestionAssessment(TAppSession *session, int questionNumber);

} // namespace frameworkhooks
