#pragma once
// Picture catalogues: notation symbols (a PNG drawn at four times its shown size, a name and eight
// rated meanings) and ornaments (the sign and its realisation as PNGs drawn at twice their size, with
// variants).
#include "database/datarecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPixmap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TTaskResult;

class TSymbol
{
    Q_DECLARE_TR_FUNCTIONS(TSymbol)
public:
    static QStringList categoryNames();
    QString correctAnswer() const;
    int randomAnswerIndex(int rating) const;
    static int textMaxLength(const QSqlDatabase &connection);
    // The image scaled by scale / 4 for a screen of the device pixel ratio; null when the image is not
    // a PNG.
    QPixmap pixmap(double scale, double devicePixelRatio) const;

    QString text;
    QString storedText;
    int SYMBOL_NUM = 0;
    int CATEGORY = 0;
    bool EDITABLE = false;
    QString answers[8];
    QString storedAnswers[8];
    int ratings[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    QByteArray image;
};

class TSymbolList : public TDataRecordList<TSymbol>
{
public:
    explicit TSymbolList(bool owning = true) : TDataRecordList<TSymbol>(owning) {}
    static TSymbolList &instance();
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void sortByText();
    TSymbol *findSymbol(int number) const;
    static QList<int> numbers(const TSymbolList &list);
    void selectByNumbers(TSymbolList &target, const QList<int> &numbers) const;
};

class TOrnament
{
public:
    QPixmap questionPixmap(bool useAccidentals, double devicePixelRatio) const;
    QPixmap answerPixmap(bool useAccidentals, bool useTurn, double devicePixelRatio) const;
    // Ratio 2 or more: every stored pixel, shown at half size; below 2: scaled to half.
    static QPixmap fitToScreen(const QPixmap &pixmap, double devicePixelRatio);

    QString text;
    QString storedText;
    int ORNAMENT_NUM = 0;
    QString description;
    QString storedDescription;
    int ORNAMENT_GROUP = 0;
    int ORNAMENT_TYPE = 0;
    bool USE_IN_TYPE_QUESTIONS = false;
    QByteArray QUESTION;
    QByteArray ANSWER;
    QByteArray QUESTION_ACC;
    QByteArray ANSWER_ACC;
    QByteArray ANSWER_TURN;
};

class TOrnamentList : public TDataRecordList<TOrnament>
{
    Q_DECLARE_TR_FUNCTIONS(TOrnamentData)
public:
    explicit TOrnamentList(bool owning = true) : TDataRecordList<TOrnament>(owning) {}
    static TOrnamentList &instance();
    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void sortByText();
    TOrnament *findOrnament(int number) const;
    TOrnament *findByType(int type) const;
    static QList<int> numbers(const TOrnamentList &list);
    void selectByNumbers(TOrnamentList &target, const QList<int> &numbers) const;
    void selectSameGroup(TOrnamentList &target, int group, int excludedNumber) const;
    void selectOtherGroups(TOrnamentList &target, int group) const;
    static QStringList typeNames();
};
