#include "records/library/contentquestion.h"

TContentQuestionList &TContentQuestionList::instance()
{
    static TContentQuestionList list;
    return list;
}

TContentQuestion *TContentQuestionList::findQuestion(int questionNumber)
{
    return instance().find(questionNumber);
}

TContentQuestion *TContentQuestionList::find(int questionNumber) const
{
    for (TContentQuestion *question : items)
        if (question->QUESTION_NUM == questionNumber)
            return question;
    return nullptr;
}
