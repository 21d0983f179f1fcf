#pragma once
// What the program and a report's script worker (the helper program that runs report scripts in a
// process of its own) say to each other over the worker's socket. Every message is a frame: the length
// of its body (4 bytes, host order, at most kMaxFrame) and the body.
//
//   program -> worker   a script: the time limit in milliseconds (4 bytes) and the code (UTF-16)
//   worker -> program   Ready once its engine is ready; then one reply per script: its kind, and for
//                       Value the result and for Thrown the thrown value's text
//
// A result is written as a tree of tagged values; reading it checks every count and length against
// the bytes that are there and refuses a tree nested deeper than kMaxDepth. A reply may be as large as
// one of a text of textLimit() characters; the worker answers TooLarge for a larger one.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace RKScriptWire {

enum Reply : quint8 { Ready = 1, Value = 2, Undefined = 3, Thrown = 4, TimeStopped = 5, MemoryStopped = 6, TooLarge = 7 };

constexpr quint32 kMaxFrame = 1u << 30;
// How a worker ends when its address space is full.
constexpr int kOutOfMemoryExit = 4;
constexpr int kMaxDepth = 1000;
// The processor time a worker may use in all (its hard limit): far more than the scripts of any
// report take, a bound on a worker that lifts its per-script limit while nobody is left to kill it.
constexpr int kProcessorSeconds = 3600;

// The characters a script's result, or a template's expansion, may have under a memory limit: a
// sixteenth of it (16 Mi characters at 256 MB).
constexpr qint64 textLimit(int memoryMb)
{
    return qint64(memoryMb) * 1024 * 1024 / 16;
}
// The largest reply body: a text of textLimit() characters with its reply kind, tag and length.
constexpr qint64 maxReplyBytes(int memoryMb)
{
    return textLimit(memoryMb) * 2 + 6;
}

QByteArray request(int timeLimitMs, const QString &code);
bool readRequest(const QByteArray &body, int *timeLimitMs, QString *code);

// The result is written as far as its types allow: nulls, booleans, numbers, texts, dates, patterns,
// lists and maps; anything else as an invalid value.
QByteArray reply(Reply kind, const QVariant &value = QVariant());
enum ReadStatus { ReadOk, ReadBroken, ReadTooDeep };
ReadStatus readReply(const QByteArray &body, Reply *kind, QVariant *value);

// The 4-byte length that starts a frame.
QByteArray frameHeader(quint32 length);
quint32 frameLength(const char *header);

} // namespace RKScriptWire
