#pragma once
// Small text and number helpers shared by the whole program: display texts for result grids,
// comma-separated number lists, boolean texts, SQL range filters for supplied versus school records,
// prefix/suffix handling and text cleaning. All stateless; GUI thread.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Record numbers: below 1000000 supplied with the program, from 1000000 a school's own;
// 900000..999999 is a reserved block inside the supplied range.
constexpr int kFirstUserRecordNumber = 1000000;
constexpr int kFirstReservedNumber = 900000;

QString durationText(int seconds);
QString attemptResultText(int attempt, int kind);
QString joinWithOr(const QStringList &items);

void removePrefix(QString &text, const QString &prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive);
void removeSuffix(QString &text, const QString &suffix, Qt::CaseSensitivity cs = Qt::CaseSensitive);
void ensurePrefix(QString &text, const QString &prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive);
void ensureSuffix(QString &text, const QString &suffix, Qt::CaseSensitivity cs = Qt::CaseSensitive);

QString numbersToText(const QVector<int> &numbers);
QVector<int> textToNumbers(const QString &text);
QVector<int> bytesToNumbers(const QByteArray &bytes);
QString zeroPaddedNumber(int number, int width);
int compareWithTolerance(double a, double b, double tolerance);
bool isOdd(int number);
bool isAllDigits(const QString &text);

const QString &boolText(bool value);
bool textToBool(const QString &text);

bool isSuppliedNumber(int number);
bool isReservedNumber(int number);
QString suppliedNumberFilter(const QString &column);
QString userNumberFilter(const QString &column);

QString escapeHtml(const QString &text);
QString removePunctuation(const QString &text);
