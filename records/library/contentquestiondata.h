#pragma once
// The one process-wide catalogue of library questions: every question with its choices and extract
// rows, the library categories, the ratings and the question-type names. The data load after sign-in
// fills it after the content files; runners find questions in it and collect the media of a run.
#include "records/library/contentquestion.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlDatabase>
#include <QUuid>

Q_DECLARE_LOGGING_CATEGORY(lcContentQuestion)

class TContentQuestionData
{
    Q_DECLARE_TR_FUNCTIONS(TContentQuestionData)
public:
    // 0 everything from the connection; 1 supplied questions with categories and ratings (the local
    // content database); 2 the school's questions only.
    enum ReadMode { rmAll = 0, rmSupplied = 1, rmSchool = 2 };

    TContentQuestionData() = default;
    ~TContentQuestionData();
    TContentQuestionData(const TContentQuestionData &) = delete;
    TContentQuestionData &operator=(const TContentQuestionData &) = delete;

    static TContentQuestionData &instance();

    // Question number 0: everything; otherwise that question read again (or appended).
    bool load(TTaskResult &result, const QSqlDatabase &connection, int edition, int questionNumber);
    bool readQuestions(TTaskResult &result, const QSqlDatabase &connection, int questionNumber, int mode);
    bool readUsage(TTaskResult &result, const QSqlDatabase &connection, int edition, int questionNumber);
    void markUsedExtracts();
    void retranslate();
    QString typeName(int questionType) const { return m_typeNames.value(questionType); }
    // The UUIDs of the files the questions need that are not among the known ones; their sizes (in
    // KiB) are added to the total, once per file.
    void collectMedia(const QList<int> &questionNumbers, const QSet<QUuid> &knownFiles, bool choiceRule,
                      QSet<QUuid> &wantedFiles, qint64 &totalSizeKb) const;

    TContentCategoryList categories;
    TContentQuestionList questions;
    TContentRatingList ratings;

private:
    void refillTypeNames();

    QHash<int, QString> m_typeNames;
};
