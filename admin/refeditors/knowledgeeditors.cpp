/*
 * Provides the editors for terms and concepts, two question-and-answer records each with eight
 * answers rated 1 to 4. TAnswersEditor builds the shared layout (question line, optional extra
 * widget, answer grid, instruction) and moves answers and ratings between the widgets and a
 * record's arrays. Before calling showAnswers, each subclass fills m_shown with the answer texts
 * to display: terms show their stored text, concepts may show markup expanded by TDuration.
 * storeAnswers compares the typed text with m_shown so that an expanded text left untouched keeps
 * its stored form. Each subclass works on its own shared list singleton (TTermList or
 * TConceptList) and rejects a record whose question duplicates another's.
 */
#include "admin/refeditors/knowledgeeditors.h"

#include "adminframework/adminmanager.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "records/catalogue/term.h"
#include "theory/duration.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QVBoxLayout>

VELNOR_REGISTER_ADMIN_FORM(TfrmEditorTerms, EDITOR_TERMS, 2);
VELNOR_REGISTER_ADMIN_FORM(TfrmEditorConcepts, EDITOR_CONCEPTS, 2);

namespace {
const char *const instructionText =
    "Give eight possible answers to the questions. For the rating, 1 indicates the correct answer, 2 a "
    "plausible answer, 3 a less plausible answer, and 4 an outrageous answer. There should only be one "
    "answer of rating 1!";

// Supplied rows write their stored texts (records/catalogue/term.cpp), so their texts are not edited.
bool answersLocked(bool editable, int number)
{
    // Answers are read-only when the record is not editable or its number is a supplied one, even
    // if the record itself is flagged editable.
    return !editable || isSuppliedNumber(number);
}
} // namespace

// ------------------------------------------------------------------------------------------ answers

TAnswersEditor::TAnswersEditor(int formId, QObject *owner, QWidget *parent) : TReferenceEditor(formId, owner, parent) {}

// Must run before the subclass touches m_question or m_answers, which only exist from here on; the
// constructors set their maximum lengths afterwards.
void TAnswersEditor::buildAnswers(const QString &questionObjectName, QWidget *extra)
{
    auto *layout = new QVBoxLayout(detailsArea());
    auto *row = new QHBoxLayout;
    m_questionLabel = new QLabel(detailsArea());
    m_question = new QLineEdit(detailsArea());
    m_question->setObjectName(questionObjectName);
    row->addWidget(m_questionLabel);
    row->addWidget(m_question, 1);
    layout->addLayout(row);
    if (extra)
        layout->addWidget(extra);
    m_answersGroup = new QGroupBox(detailsArea());
    auto *grid = new QGridLayout(m_answersGroup);
    for (int i = 0; i < 8; ++i) {
        m_answers[i] = new QLineEdit(m_answersGroup);
        m_answers[i]->setObjectName(QStringLiteral("edtAnswer%1").arg(i + 1));
        m_answers[i]->setMinimumWidth(350);
        m_ratings[i] = new TComboBox(m_answersGroup);
        m_ratings[i]->setObjectName(QStringLiteral("comboRating%1").arg(i + 1));
        m_ratings[i]->setMaxVisibleItems(8);
        m_ratings[i]->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        // No rating is selected until a record is shown; an answer whose rating is still
        // unselected is stored as 0 by storeAnswers.
        m_ratings[i]->setCurrentIndex(-1);
        grid->addWidget(m_answers[i], i, 0);
        grid->addWidget(m_ratings[i], i, 1);
    }
    layout->addWidget(m_answersGroup);
    m_instruction = new QLabel(detailsArea());
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->setWordWrap(true);
    layout->addWidget(m_instruction);
    layout->addStretch(1);
    // Typing a question renames the current list row at once, so the list mirrors the edit before
    // the record is stored.
    connect(m_question, &QLineEdit::textEdited, this, [this](const QString &text) { setCurrentRowText(text); });
}

void TAnswersEditor::retranslateAnswers(const char *context, const QString &questionLabel)
{
    retranslateFrame();
    m_questionLabel->setText(questionLabel);
    m_answersGroup->setTitle(QCoreApplication::translate(context, "Answers"));
    m_instruction->setText(QCoreApplication::translate(context, instructionText));
    for (TComboBox *box : m_ratings)
        for (int r = 0; r < 4; ++r)
            box->setItemText(r, QCoreApplication::translate(context, QByteArray::number(r + 1).constData()));
}

void TAnswersEditor::showAnswers(const QString (&answers)[8], const int (&ratings)[8], bool answersEditable)
{
    for (int i = 0; i < 8; ++i) {
        // The text comes from m_shown, not from the stored answers, so callers must fill m_shown
        // for the record before calling.
        m_answers[i]->setText(m_shown[i]);
        m_answers[i]->setReadOnly(!answersEditable);
        // A rating outside 1 to 4 shows as no selection (index -1).
        m_ratings[i]->setCurrentIndex(ratings[i] >= 1 && ratings[i] <= 4 ? ratings[i] - 1 : -1);
    }
    Q_UNUSED(answers);
}

bool TAnswersEditor::storeAnswers(QString (&answers)[8], int (&ratings)[8]) const
{
    bool changed = false;
    for (int i = 0; i < 8; ++i) {
        const QString typed = m_answers[i]->text();
        // A text shown expanded and left as shown keeps its stored markup.
        const bool keep = m_answers[i]->isReadOnly() || (typed == m_shown[i] && m_shown[i] != answers[i]);
        if (!keep && typed.trimmed() != answers[i]) {
            answers[i] = typed.trimmed();
            changed = true;
        }
        // An unselected combo gives index -1, so its rating is stored as 0.
        const int rating = m_ratings[i]->currentIndex() + 1;
        if (rating != ratings[i]) {
            ratings[i] = rating;
            changed = true;
        }
    }
    // True when any answer text or rating changed; the caller sets the record's modified flag from
    // it.
    return changed;
}

QWidget *TAnswersEditor::mainField() const
{
    return m_question;
}

// -------------------------------------------------------------------------------------------- terms

namespace {
// Language codes in the order of the four language buttons; index i of this table belongs to
// m_language[i].
const int languageCodes[4] = {9, 7, 12, 16};
}

TfrmEditorTerms::TfrmEditorTerms(int formId, QObject *owner, QWidget *parent) : TAnswersEditor(formId, owner, parent)
{
    setObjectName(QStringLiteral("frmEditorTerms"));
    list()->setObjectName(QStringLiteral("lwTerms"));
    insertButton()->setObjectName(QStringLiteral("btnInsertTerm"));
    deleteButton()->setObjectName(QStringLiteral("btnDeleteTerm"));
    auto *extra = new QWidget(detailsArea());
    auto *row = new QHBoxLayout(extra);
    row->setContentsMargins(0, 0, 0, 0);
    m_languageGroup = new QGroupBox(extra);
    m_languageGroup->setObjectName(QStringLiteral("rGrpLanguage"));
    auto *languages = new QGridLayout(m_languageGroup);
    const char *const languageNames[4] = {"rbLangEnglish", "rbLangGerman", "rbLangFrench", "rbLangItalian"};
    for (int i = 0; i < 4; ++i) {
        m_language[i] = new QRadioButton(m_languageGroup);
        m_language[i]->setObjectName(QLatin1String(languageNames[i]));
        // Two columns: the first two languages share the first row and the other two share the
        // second.
        languages->addWidget(m_language[i], i / 2, i % 2);
    }
    m_categoryGroup = new QGroupBox(extra);
    m_categoryGroup->setObjectName(QStringLiteral("rGrpCategory"));
    auto *categories = new QGridLayout(m_categoryGroup);
    for (int i = 0; i < 4; ++i) {
        m_category[i] = new QRadioButton(m_categoryGroup);
        m_category[i]->setObjectName(QStringLiteral("rbCategory%1").arg(i));
        // Tempo and Style on the first row, Dynamics and Other on the second.
        categories->addWidget(m_category[i], i % 2, i / 2);
    }
    row->addWidget(m_languageGroup);
    row->addWidget(m_categoryGroup);
    buildAnswers(QStringLiteral("leTermQuestion"), extra);
    m_question->setMaxLength(qMax(1, TTerm::questionMaxLength(connection())));
    const int answerLength = qMax(1, TTerm::answerMaxLength(connection()));
    for (QLineEdit *edit : m_answers)
        edit->setMaxLength(answerLength);
    finishSetup();
}

void TfrmEditorTerms::retranslate()
{
    const char *c = "frmEditorTerms";
    captionLabel()->setText(QCoreApplication::translate(c, "Terms Editor"));
    retranslateAnswers(c, QCoreApplication::translate(c, "Term Question:"));
    m_languageGroup->setTitle(QCoreApplication::translate(c, "Original Language of the Term"));
    m_categoryGroup->setTitle(QCoreApplication::translate(c, "Question Category"));
    const char *const languages[4] = {"English", "German", "French", "Italian"};
    const char *const categories[4] = {"Tempo", "Dynamics", "Style", "Other"};
    for (int i = 0; i < 4; ++i) {
        m_language[i]->setText(QCoreApplication::translate(c, languages[i]));
        m_category[i]->setText(QCoreApplication::translate(c, categories[i]));
    }
}

QRadioButton *TfrmEditorTerms::languageButton(int code) const
{
    for (int i = 0; i < 4; ++i)
        if (languageCodes[i] == code)
            return m_language[i];
    // An unknown code falls back to the first button, which storeRecord then saves as the first
    // code.
    return m_language[0];
}

QRadioButton *TfrmEditorTerms::categoryButton(int category) const
{
    // Categories outside 1 to 3 select button 0.
    return m_category[category >= 1 && category <= 3 ? category : 0];
}

TReferenceEditor::Texts TfrmEditorTerms::texts() const
{
    const char *c = "TfrmEditorTerms";
    return {QCoreApplication::translate(c, "We couldn't get a new term number."),
            QCoreApplication::translate(c, "Are you sure you wish to delete the '%1' term?"),
            QCoreApplication::translate(c, "You may not delete the '%1' term."),
            QCoreApplication::translate(c, "We couldn't save term details."),
            QCoreApplication::translate(c, "We couldn't commit term details.")};
}

QList<QPair<int, QString>> TfrmEditorTerms::rows() const
{
    QList<QPair<int, QString>> out;
    for (const TTerm *term : *TTermList::instance())
        if (!term->deleted)
            out.append({term->TERM_NUM, term->QUESTION});
    return out;
}

void TfrmEditorTerms::showRecord(int number)
{
    const TTerm *term = TTermList::instance()->findTerm(number);
    if (term) {
        languageButton(term->QUESTION_LANGUAGE)->setChecked(true);
        categoryButton(term->CATEGORY)->setChecked(true);
        for (int i = 0; i < 8; ++i)
            m_shown[i] = term->answers[i];
        showAnswers(term->answers, term->ratings, !answersLocked(term->EDITABLE, term->TERM_NUM));
        m_question->setEnabled(term->EDITABLE);
    }
    // A missing term clears only the question; the language, category and answer widgets keep the
    // previous record's state.
    m_question->setText(term ? term->QUESTION : QString());
}

QString TfrmEditorTerms::storeRecord(int number)
{
    TTermList *terms = TTermList::instance();
    TTerm *term = terms->findTerm(number);
    if (!term)
        return QString();
    const QString question = m_question->text().trimmed();
    // Only editable terms take a new question, while language, category and ratings below are
    // compared and written whatever the term's flag.
    if (term->EDITABLE && question != term->QUESTION) {
        term->QUESTION = question;
        term->modified = true;
    }
    // The first code is the fallback when no language button is checked; with several checked, the
    // last one wins.
    int language = 9;
    for (int i = 0; i < 4; ++i)
        if (m_language[i]->isChecked())
            language = languageCodes[i];
    int category = 0;
    // Category is the index of the checked button, 0 when none is checked.
    for (int i = 0; i < 4; ++i)
        if (m_category[i]->isChecked())
            category = i;
    if (language != term->QUESTION_LANGUAGE) {
        term->QUESTION_LANGUAGE = language;
        term->modified = true;
    }
    if (category != term->CATEGORY) {
        term->CATEGORY = category;
        term->modified = true;
    }
    if (storeAnswers(term->answers, term->ratings))
        term->modified = true;
    QString problem = term->validate();
    // The duplicate check runs only when validate found nothing, so validate's message wins when
    // both apply.
    if (problem.isEmpty() && terms->duplicateQuestionIndex(terms->indexOf(term)) >= 0)
        problem = QStringLiteral("You cannot have two terms with the same Question text");
    return problem;
}

int TfrmEditorTerms::newNumber(TTaskResult &result)
{
    return TTermList::newTermNumber(result, connection());
}

QString TfrmEditorTerms::createRecord(int number)
{
    auto *term = new TTerm;
    term->TERM_NUM = number;
    // New terms get a translated placeholder question, which is also returned as the new row's
    // text.
    term->QUESTION = QCoreApplication::translate("TfrmEditorTerms", " < NEW Term > ");
    term->EDITABLE = true;
    term->newRecord = true;
    TTermList::instance()->append(term);
    return term->QUESTION;
}

bool TfrmEditorTerms::isEditable(int number) const
{
    const TTerm *term = TTermList::instance()->findTerm(number);
    return term && term->EDITABLE;
}

QString TfrmEditorTerms::recordName(int number) const
{
    const TTerm *term = TTermList::instance()->findTerm(number);
    return term ? term->QUESTION : QString();
}

void TfrmEditorTerms::markDeleted(int number)
{
    if (TTerm *term = TTermList::instance()->findTerm(number))
        term->deleted = true;
}

bool TfrmEditorTerms::hasChanges() const
{
    for (const TTerm *term : *TTermList::instance())
        if (term->isChanged())
            return true;
    return false;
}

bool TfrmEditorTerms::saveRecords(TTaskResult &result, TSqlQuery &query)
{
    return TTermList::instance()->save(result, query);
}

bool TfrmEditorTerms::reloadCatalogue(TTaskResult &result)
{
    const bool ok = TTermList::instance()->load(result, connection());
    // The list is refilled even when loading fails; the caller still gets the load result.
    fillList(0);
    return ok;
}

// ----------------------------------------------------------------------------------------- concepts

TfrmEditorConcepts::TfrmEditorConcepts(int formId, QObject *owner, QWidget *parent) : TAnswersEditor(formId, owner, parent)
{
    setObjectName(QStringLiteral("frmEditorConcepts"));
    list()->setObjectName(QStringLiteral("lwConcepts"));
    insertButton()->setObjectName(QStringLiteral("btnInsertConcept"));
    deleteButton()->setObjectName(QStringLiteral("btnDeleteConcept"));
    // Concepts have no extra widget between the question and the answers.
    buildAnswers(QStringLiteral("leConceptQuestion"), nullptr);
    m_question->setMaxLength(qMax(1, TConcept::questionMaxLength(connection())));
    const int answerLength = qMax(1, TConcept::answerMaxLength(connection()));
    for (QLineEdit *edit : m_answers)
        edit->setMaxLength(answerLength);
    resize(873, 584);
    finishSetup();
}

void TfrmEditorConcepts::retranslate()
{
    const char *c = "frmEditorConcepts";
    captionLabel()->setText(QCoreApplication::translate(c, "Concept Editor"));
    retranslateAnswers(c, QCoreApplication::translate(c, "Concept Question:"));
}

QString TfrmEditorConcepts::shownText(const QString &text)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const int edition = settings->appNum();
    // Markup is expanded only when appNum is 1 or 2; otherwise the stored text is shown as it is.
    return edition == 1 || edition == 2 ? TDuration::expandMarkup(text, settings->langRhythm) : text;
}

TReferenceEditor::Texts TfrmEditorConcepts::texts() const
{
    const char *c = "TfrmEditorConcepts";
    return {QCoreApplication::translate(c, "We couldn't save concept details."),
            QCoreApplication::translate(c, "Are you sure you wish to delete the '%1' Concept?"),
            QCoreApplication::translate(c, "You may not delete the '%1' concept."),
            QCoreApplication::translate(c, "We couldn't save concept details."),
            QCoreApplication::translate(c, "We couldn't commit concept details.")};
}

QList<QPair<int, QString>> TfrmEditorConcepts::rows() const
{
    QList<QPair<int, QString>> out;
    for (const TConcept *concept : *TConceptList::instance())
        if (!concept->deleted)
            out.append({concept->CONCEPT_NUM, shownText(concept->question)});
    // Rows are ordered by their shown text; the stable sort keeps concepts with equal text in
    // their list order.
    std::stable_sort(out.begin(), out.end(), [](const QPair<int, QString> &a, const QPair<int, QString> &b) {
        return a.second < b.second;
    });
    return out;
}

void TfrmEditorConcepts::showRecord(int number)
{
    const TConcept *concept = TConceptList::instance()->findConcept(number);
    if (concept) {
        for (int i = 0; i < 8; ++i)
            m_shown[i] = shownText(concept->answers[i]);
        showAnswers(concept->answers, concept->ratings, !answersLocked(concept->EDITABLE, concept->CONCEPT_NUM));
        m_question->setEnabled(concept->EDITABLE);
    }
    // Remembered so that storeRecord can tell an untouched expanded question from one the user
    // edited.
    m_shownQuestion = concept ? shownText(concept->question) : QString();
    m_question->setText(m_shownQuestion);
}

QString TfrmEditorConcepts::storeRecord(int number)
{
    TConceptList *concepts = TConceptList::instance();
    TConcept *concept = concepts->findConcept(number);
    if (!concept)
        return QString();
    const QString typed = m_question->text();
    // The same rule as storeAnswers: a non-editable concept, or a question still reading as the
    // expanded text of different stored markup, keeps its stored question.
    const bool keep = !concept->EDITABLE || (typed == m_shownQuestion && m_shownQuestion != concept->question);
    if (!keep && typed.trimmed() != concept->question) {
        concept->question = typed.trimmed();
        concept->modified = true;
    }
    if (storeAnswers(concept->answers, concept->ratings))
        concept->modified = true;
    QString problem = concept->validate();
    // The duplicate check runs only when validate found nothing; duplicates are compared on the
    // stored question.
    if (problem.isEmpty() && concepts->duplicateQuestionIndex(concepts->indexOf(concept)) >= 0)
        problem = QStringLiteral("You cannot have two concepts with the same Question text");
    return problem;
}

int TfrmEditorConcepts::newNumber(TTaskResult &result)
{
    return TConceptList::newConceptNumber(result, connection());
}

QString TfrmEditorConcepts::createRecord(int number)
{
    auto *concept = new TConcept;
    concept->CONCEPT_NUM = number;
    // New concepts get a translated placeholder question, which is also returned as the new row's
    // text.
    concept->question = QCoreApplication::translate("TfrmEditorConcepts", " < NEW Concept > ");
    concept->EDITABLE = true;
    concept->newRecord = true;
    TConceptList::instance()->append(concept);
    return concept->question;
}

bool TfrmEditorConcepts::isEditable(int number) const
{
    const TConcept *concept = TConceptList::instance()->findConcept(number);
    return concept && concept->EDITABLE;
}

QString TfrmEditorConcepts::recordName(int number) const
{
    const TConcept *concept = TConceptList::instance()->findConcept(number);
    return concept ? concept->question : QString();
}

void TfrmEditorConcepts::markDeleted(int number)
{
    // Marks the concept only; it stays in the shared list for saveRecords, and rows() hides it
    // from then on.
    if (TConcept *concept = TConceptList::instance()->findConcept(number))
        concept->deleted = true;
}

bool TfrmEditorConcepts::hasChanges() const
{
    for (const TConcept *concept : *TConceptList::instance())
        if (concept->isChanged())
            return true;
    return false;
}

bool TfrmEditorConcepts::saveRecords(TTaskResult &result, TSqlQuery &query)
{
    return TConceptList::instance()->save(result, query);
}

bool TfrmEditorConcepts::reloadCatalogue(TTaskResult &result)
{
    const bool ok = TConceptList::instance()->load(result, connection());
    // The list is refilled even when loading fails; the caller still gets the load result.
    fillList(0);
    return ok;
}
