#include "admin/library/contentextractedwidget.h"

#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"
#include "sound/front/audiosystem.h"

#include <QLabel>
#include <QVBoxLayout>

TContentExtractedWidget::TContentExtractedWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    extractDetails = new QLabel(this);
    extractDetails->setObjectName(QStringLiteral("extractDetails"));
    extractDetails->setWordWrap(true);
    QFont italic = extractDetails->font();
    italic.setItalic(true);
    extractDetails->setFont(italic);
    extractDetails->setText(tr("Selected extract details..."));
    layout->addWidget(extractDetails);
}

TContentExtractedWidget::~TContentExtractedWidget() = default;

void TContentExtractedWidget::setExtract(TAppSession *session, TContentQuestion *question, int usage, int choiceIndex)
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
    m_session = session;
    m_question = question;
    m_usage = usage;
    m_choiceIndex = choiceIndex;
    refresh();
}

void TContentExtractedWidget::refresh()
{
    QString details;
    const TQuestionExtract *row = m_question ? m_question->questionExtract(m_usage, m_choiceIndex) : nullptr;
    if (m_usage == euNotationDetails) {
        if (!row || row->OPTIONS.isEmpty())
            details = tr("< Not Set >");
    } else if (m_usage != 0) {
        const TContentExtract *extract =
            row && !row->deleted ? TContentFileData::instance().findExtract(row->EXTRACT_NUM) : nullptr;
        if (!extract)
            details = tr("< Not Selected >");
        else if (extract->file)
            details = extract->file->title() + QLatin1Char(' ') + extract->positionText(extract->file->CONTENT_TYPE);
        else
            details = extract->EXTRACT_NAME;
    }
    extractDetails->setText(details);
}

QString TContentExtractedWidget::detailsText() const
{
    return extractDetails->text();
}
