#pragma once
// The library search: one line of free text becomes search terms, each matching by text (names,
// descriptions, tags) or by the conditions its words name through a process-wide keyword table (file
// type, composer, tonality, key, tempo, tempo range, time signature, genre, period, ensemble, bar count,
// question type, playback). The search marks the library files, extracts and questions that match
// every term.
#include "core/inttext.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class TContentExtract;
class TContentFile;
class TContentQuestion;
class TQuestionChoice;
class TQuestionExtract;

class TContentSearch
{
    Q_DECLARE_TR_FUNCTIONS(TContentSearch)
public:
    enum ConditionKind {
        ckFileType = 1,
        ckComposer = 2,
        ckTonality = 3,
        ckKey = 5,
        ckTempo = 6,
        ckTempoRange = 7,
        ckTimeSig = 8,
        ckGenre = 9,
        ckPeriod = 10,
        ckEnsemble = 11,
        ckBars = 12,
        ckQuestionType = 13,
        ckPlayback = 14
    };
    struct Condition
    {
        int kind = 0;
        int value = 0;
        bool operator==(const Condition &o) const { return kind == o.kind && value == o.value; }
    };
    struct Term
    {
        QString text;
        QVector<Condition> conditions;
        bool matched = false;
        bool hasCondition(int kind, int value) const { return conditions.contains(Condition{kind, value}); }
    };
    struct Keyword
    {
        QString text;
        int kind = 0;
        int value = 0;
    };

    // Parses the text into terms (building the keyword table when needed).
    void setSearchText(const QString &text);
    // Marks every library file, extract and question of the edition; false for a blank text.
    bool searchLibrary(const QString &text, int edition);
    // Marks the files of one content type and their extracts; resets every other file.
    void searchFileType(const QString &text, int contentType);
    // The matching questions as (number, description), in catalogue order.
    TIntTextList searchQuestions(const QString &text, const QList<int> &excluded, const QList<int> &permitted,
                                 bool restrictSupplied, int edition);

    static void clearKeywords();
    static void composersChanged();
    static const QVector<Keyword> &keywords();
    static QStringList splitWords(const QString &text);

    QString searchText;
    QList<int> matchedQuestions;
    QVector<Term> terms;

private:
    static void buildKeywords();
    static void lookupKeywords(Term &term);
    void matchFile(TContentFile *file);
    void matchUsedFile(TContentFile *file);
    void matchExtract(TContentFile *file, TContentExtract *extract);
    bool matchQuestion(TContentQuestion *question);
    bool matchQuestionExtract(TContentQuestion *question, const TQuestionExtract *row, const TQuestionChoice *choice);
    static bool extractMatchesTerm(const TContentFile *file, const Term &term, const TContentExtract *extract, int usage);
    static bool fileMatchesTerm(const TContentFile *file, const Term &term);
};
