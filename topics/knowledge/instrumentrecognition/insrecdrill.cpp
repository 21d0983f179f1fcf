/*
 * Holds the level, the result widget and the drill logic for instrument recognition. The level's
 * instrument block is checked, read and written under levelDefNum. generateQuestion draws at
 * random, without repeats, up to maxChoices instruments that have samples, sorts them by name, and
 * picks one as correct along with one of its sample numbers. The form then loads and plays that
 * sample into correctSample and stores the student's pick with a sample of it. isAnswerCorrect
 * compares the pick's index with correctIndex. buildResultForm shows the played instrument's
 * picture, and after a wrong answer the chosen one's, each playing its sample on click.
 */
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"

#include "core/i18nsystem.h"
#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "sound/front/audiosystem.h"
#include "uiwidgets/tlabelwidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString TMInsRecLevel::check()
{
    return instruments.check(2);
}

bool TMInsRecLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return instruments.read(result, batch, levelDefNum);
}

bool TMInsRecLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return instruments.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Turns the frame into a borderless holder of one centred picture that scales to fit, and returns
// that picture label. Both frames get horizontal stretch 1, so they share the width equally.
TLabelWidget *addPicture(QFrame *frame, const char *layoutName, const char *imageName)
{
    frame->setFrameShape(QFrame::NoFrame);
    QSizePolicy framePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    framePolicy.setHorizontalStretch(1);
    frame->setSizePolicy(framePolicy);
    auto *layout = new QVBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new TLabelWidget(frame);
    image->setObjectName(QString::fromLatin1(imageName));
    image->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    image->setAlignment(Qt::AlignCenter);
    image->setResizeImageToFit(true);
    layout->addWidget(image);
    return image;
}

} // namespace

TMInsRecResultWidget::TMInsRecResultWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TMInsRecResultWidget"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(333, 346);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    correctAnswer = new QFrame(this);
    correctAnswer->setObjectName(QStringLiteral("correctAnswer"));
    correctImage = addPicture(correctAnswer, "verticalLayout_2", "correctImage");
    userAnswer = new QFrame(this);
    userAnswer->setObjectName(QStringLiteral("userAnswer"));
    userImage = addPicture(userAnswer, "verticalLayout", "userImage");
    row->addWidget(correctAnswer);
    row->addWidget(userAnswer);
}

// ---------------------------------------------------------------------------------------------

TMInsRecDrill::TMInsRecDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // Starts from the same empty state that generateQuestion sets before each question.
    resetQuestion();
}

void TMInsRecDrill::resetQuestion()
{
    // Every index goes back to -1, every instrument to null, and every list, text and sample is
    // emptied.
    answerIndex = -1;
    answeredInstrument = nullptr;
    answerSample.clear();
    instrumentChoices.clear();
    correctIndex = -1;
    correctInstrument = nullptr;
    resultText.clear();
    correctSample.clear();
    sampleNumber = -1;
}

QString TMInsRecDrill::imagePath(const TInstrument *instrument)
{
    // An empty path makes setImageName show no picture.
    if (!instrument || instrument->IMAGE_NAME.isEmpty())
        return QString();
    return Ti18nSystem::instance()->lessonsFolder() + QStringLiteral("images/instruments/") + instrument->IMAGE_NAME;
}

QString TMInsRecDrill::generateQuestion()
{
    resetQuestion();
    auto *level = qobject_cast<TMInsRecLevel *>(currentLevel());
    TInstrumentList available;
    if (level)
        level->instruments.withSamples(available);
    if (available.isEmpty())
        return QStringLiteral("TMInsRecDrill.generateQuestion: Available list is empty");
    // takeAt removes each drawn instrument from available, so none repeats; with 4 available and
    // maxChoices 6, all 4 become choices.
    for (int n = 0; n < maxChoices && !available.isEmpty(); ++n)
        instrumentChoices.items.append(available.items.takeAt(randomInt(available.count())));
    if (instrumentChoices.isEmpty())
        return QStringLiteral("TMInsRecDrill.generateQuestion: No choices with wave files available");
    // Sorted before correctIndex is drawn, so correctIndex points into the same order the form
    // shows as answers[0], answers[1] and so on.
    instrumentChoices.sortByName();
    correctIndex = randomInt(instrumentChoices.count());
    correctInstrument = instrumentChoices.at(correctIndex);
    // Only the number is picked here; the form loads the sample bytes when it plays the question.
    sampleNumber = correctInstrument->randomSampleNumber();
    resultText = tr("The instrument was %1.").arg(correctInstrument->name);
    questionDescription = tr("Identify the instrument");
    return QString();
}

QString TMInsRecDrill::drillInfo()
{
    return resultText;
}

QString TMInsRecDrill::isAnswerCorrect()
{
    if (answerIndex < 0 || answerIndex >= instrumentChoices.count())
        return tr("Answer not selected.");
    // A wrong pick names the right instrument and then the chosen one; an empty string means
    // correct.
    if (answerIndex != correctIndex)
        return resultText + QStringLiteral("  ") + tr("You chose %2.").replace(QLatin1String("%2"), instrumentChoices.at(answerIndex)->name);
    return QString();
}

IDrillResultPage *TMInsRecDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    auto *widget = new TMInsRecResultWidget;
    // The chosen instrument's picture is only shown after a wrong answer.
    const bool wrong = !correct;
    widget->userAnswer->setVisible(wrong);
    // A missing picture shows nothing; a sample that failed to load plays nothing.
    widget->correctImage->setImageName(imagePath(correctInstrument));
    // The lambdas capture their own copies of the bytes, so a click plays the sample that was
    // heard even after the drill's fields are reset.
    const QByteArray played = correctSample;
    QObject::connect(widget->correctImage, &TLabelWidget::clicked, widget, [played] {
        if (!played.isEmpty())
            (void)TAudioSystem::instance()->playSoundData(played, nullptr, false, 1.0f);
    });
    if (wrong) {
        widget->userImage->setImageName(imagePath(answeredInstrument));
        const QByteArray chosen = answerSample;
        QObject::connect(widget->userImage, &TLabelWidget::clicked, widget, [chosen] {
            if (!chosen.isEmpty())
                (void)TAudioSystem::instance()->playSoundData(chosen, nullptr, false, 1.0f);
        });
    }
    // The caption is resultText after a correct answer and answerMessage after a wrong one.
    page->setCustomWidget(widget, correct ? resultText : answerMessage);
    return page;
}
