#pragma once
// Library questions: the teachers' own questions, held in one process-wide list that the data load
// after sign-in fills. Course entries look their questions up here.
#include "database/datarecord.h"

#include <QString>

class TContentQuestion
{
public:
    qint32 QUESTION_NUM = 0;
    QString QUESTION_TEXT;
};

class TContentQuestionList : public TOwnedPointerList<TContentQuestion>
{
public:
    TContentQuestionList() : TOwnedPointerList<TContentQuestion>(true) {}

    // The process-wide list.
    static TContentQuestionList &instance();
    // The question of the process-wide list with that number, or null.
    static TContentQuestion *findQuestion(int questionNumber);

    TContentQuestion *find(int questionNumber) const;
};
