#pragma once
// Terms and concepts: multiple-choice knowledge questions with eight candidate answers, each rated
// 1 (correct), 2 (plausible), 3 (less plausible) or 4 (outrageous). A term is a performance direction
// kept in the language it comes from; a concept a question about a music concept.
#include "database/columntable.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TTerm : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TTerm)
public:
    QString keyText() const override { return QString::number(TERM_NUM); }
    QString tableName() const override { return QStringLiteral("C_TERM"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TTerm> &columns();

    QString validate() const;
    QString correctAnswer() const;
    int randomAnswerIndex(int rating) const;
    static QStringList categoryNames();
    // 7 (German) under a German interface, else 0: terms of that language are not offered.
    static int excludedLanguage();
    static int questionMaxLength(const QSqlDatabase &connection);
    static int answerMaxLength(const QSqlDatabase &connection);

    QString QUESTION;
    int TERM_NUM = 0;
    int CATEGORY = 0;
    int QUESTION_LANGUAGE = 0;
    bool EDITABLE = false;
    QString answers[8];
    QString storedAnswers[8];
    int ratings[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class TConcept : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TConcept)
public:
    QString keyText() const override { return QString::number(CONCEPT_NUM); }
    QString tableName() const override { return QStringLiteral("C_CONCEPT"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TConcept> &columns();

    QString validate() const;
    QString correctAnswer() const;
    int randomAnswerIndex(int rating) const;
    static int questionMaxLength(const QSqlDatabase &connection);
    static int answerMaxLength(const QSqlDatabase &connection);

    QString question;
    QString storedQuestion;
    int CONCEPT_NUM = 0;
    int QUESTION_LANGUAGE = 0;
    bool EDITABLE = false;
    QString answers[8];
    QString storedAnswers[8];
    int ratings[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class TTermList : public TDataRecordList<TTerm>
{
public:
    explicit TTermList(bool owning = true) : TDataRecordList<TTerm>(owning) {}
    static TTermList *instance();
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void sortByQuestion();
    TTerm *findTerm(int number) const;
    int duplicateQuestionIndex(int index) const;
    static QList<int> numbers(const TTermList &list);
    void selectByNumbers(TTermList &target, const QList<int> &numbers) const;
    static int newTermNumber(TTaskResult &result, const QSqlDatabase &connection);
};

class TConceptList : public TDataRecordList<TConcept>
{
public:
    explicit TConceptList(bool owning = true) : TDataRecordList<TConcept>(owning) {}
    static TConceptList *instance();
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void sortByQuestion();
    TConcept *findConcept(int number) const;
    int duplicateQuestionIndex(int index) const;
    static QList<int> numbers(const TConceptList &list);
    void selectByNumbers(TConceptList &target, const QList<int> &numbers) const;
    static int newConceptNumber(TTaskResult &result, const QSqlDatabase &connection);
};

// The rating rules shared by terms, concepts and symbols: 0 valid, 1 a rating outside 1 to 4, 2 not
// exactly one answer rated 1, 3 a rating level without an answer.
int ratingProblem(const int ratings[8]);
// The answer index of a random answer with the rating; -1 when none has it.
int randomIndexWithRating(const int ratings[8], int rating);
