/*
 * Runs the solfege hand-sign question. generateQuestion draws a degree from the level and looks up
 * its catalogue sign. The drill window stores the answered degree, and isAnswerCorrect and
 * buildResultForm compare and show both signs. prepareAssessment describes the same question as a
 * list of seven syllables. TMSolAssessor then judges a chosen index against the correct index it
 * was handed there.
 */
#include "topics/pitch/solfege/soldrill.h"

#include "records/catalogue/solfege.h"
#include "runtime/question/resultpage.h"
#include "topics/pitch/solfege/sollevel.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

namespace {

// The picture at half its width and height, as the result page shows both hand signs side by side.
QPixmap halfSizePicture(const TSolfege *sign)
{
    QImage image;
    // A missing sign, or picture data that does not decode as PNG, gives an empty pixmap. Halving
    // uses integer division: 301 by 200 becomes 150 by 100.
    if (!sign || !image.loadFromData(sign->picture, "PNG"))
        return QPixmap();
    return QPixmap::fromImage(image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation));
}

QString assessorText(const char *text)
{
    return QCoreApplication::translate("TDrillAssessor", text);
}

} // namespace

// Relies on the choices and correct index set by prepareAssessment. Missing choices, or either
// index out of range, fail through result before anything is judged.
bool TMSolAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    if (!choices || choices->list.isEmpty())
        return result.set(assessorText("Invalid answer data"), 16);
    const int index = answer.choice;
    if (index < 0 || index >= choices->list.size() || choice < 0 || choice >= choices->list.size())
        return result.set(assessorText("Invalid user answer"), 6);
    feedback.correct = index == choice;
    feedback.questionCaption = assessorText("Correct Answer - '%1'").arg(choices->list.at(choice));
    // Indices start at 0 and degrees at 1, so choice 0 shows the image of degree 1.
    feedback.questionImage = TMSolDrill::handSignImagePath(choice + 1);
    if (feedback.correct)
        return true;
    feedback.answerCaption = assessorText("Your Answer '%1'").arg(choices->list.at(index));
    feedback.answerImage = TMSolDrill::handSignImagePath(index + 1);
    return true;
}

TMSolDrill::TMSolDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Degree 0 means no question has been shown yet; the drill window's retranslate uses it to
    // keep its default syllables.
    resetQuestion();
}

TMSolLevel *TMSolDrill::level() const
{
    return qobject_cast<TMSolLevel *>(currentLevel());
}

void TMSolDrill::resetQuestion()
{
    questionDegree = 0;
    sign = nullptr;
    answeredDegree = 0;
}

TSolfege *TMSolDrill::handSign(int degree)
{
    return TSolfegeList::instance().findSolfege(degree);
}

QString TMSolDrill::generateQuestion()
{
    // Cleared first so a failed draw leaves no sign or answer from the previous question.
    resetQuestion();
    TMSolLevel *lvl = level();
    if (!lvl)
        return QStringLiteral("TMSolDrill: No level.");
    questionDegree = lvl->randomDegree();
    // randomDegree gives -1 when the level selects no degree.
    if (questionDegree <= 0)
        return tr("TMSolDrill: No degrees selected.");
    sign = handSign(questionDegree);
    if (!sign)
        return tr("TMSolDrill: Degree %1 not found in master list.").arg(questionDegree);
    questionDescription = tr("What scale degree does this hand sign represent?");
    return QString();
}

QString TMSolDrill::drillInfo()
{
    return QStringLiteral("questionDegree = %1").arg(questionDegree);
}

QString TMSolDrill::syllable(int degree) const
{
    return options.solfege.syllable(degree, TSolfegeSyllables::Base);
}

QString TMSolDrill::handSignImagePath(int degree)
{
    return QStringLiteral("/static/img/solfege/solfege_%1_1.png").arg(degree);
}

QString TMSolDrill::isAnswerCorrect()
{
    // An exact degree match. The -1 stored for no choice never matches, because drawn degrees are
    // 1 to 7.
    return answeredDegree == questionDegree ? QString() : wrongAnswerMarker;
}

IDrillResultPage *TMSolDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showImagesPage();
    page->setImagesVertical();
    page->addImageSpacer();
    page->addImage(halfSizePicture(sign), tr("Correct Answer - '%1'").arg(syllable(questionDegree)));
    if (!correct) {
        // A question that ended without a choice has no hand sign of its own to show.
        if (answeredDegree >= 1 && answeredDegree <= 7)
            page->addImage(halfSizePicture(handSign(answeredDegree)),
                           tr("Your Answer - '%1'").arg(syllable(answeredDegree)));
        else
            page->addImageCaption(tr("Your Answer - (no answer)"), Qt::AlignCenter);
    }
    page->addImageSpacer();
    return page;
}

bool TMSolDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    question.instructions = tr("What scale degree does this hand sign represent?");
    question.image = handSignImagePath(questionDegree);
    // The seven syllables are in degree order, so list index equals degree minus one, the same
    // form as the assessor's choice.
    auto choices = QSharedPointer<TDrill::Choices>::create();
    choices->fixed = 4;
    for (int degree = 1; degree <= 7; ++degree)
        choices->list << syllable(degree);
    question.choices = choices;
    // Only a TMSolAssessor is told the answer; any other assessor object gets the question without
    // it.
    if (auto *assessor = qobject_cast<TMSolAssessor *>(assessorObject)) {
        assessor->choice = questionDegree - 1;
        assessor->choices = choices;
    }
    return true;
}
