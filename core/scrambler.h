#pragma once
// Repeating-key XOR over bytes with a fixed key per use, plus its lower-case hexadecimal text form.
// This keeps values out of plain sight only; it is a file format (ini keys, exchange files, the
// tunnel's plain-HTTP bodies), so the keys and the hex form must never change.
#include <QByteArray>
#include <QString>

// The four keys, built into the program; never log them.
const QByteArray &settingsKey();
const QByteArray &proxyKey();
const QByteArray &exchangeKey();
const QByteArray &tunnelKey();

void scrambleBytes(QByteArray &data, const QByteArray &key);
void scrambleData(QByteArray &data, const QByteArray &key);
void unscrambleData(QByteArray &data, const QByteArray &key);
void scrambleToHex(QByteArray &data, const QByteArray &key);
// Hexadecimal text back to the bytes, skipping every character that is not a hexadecimal digit. Text
// that ends in half a byte (an odd number of digits) is refused: false, the data emptied and the
// reason (hexHalfByteMessage) in `error`.
bool unscrambleFromHex(QByteArray &data, const QByteArray &key, QString *error = nullptr);
// Why hexadecimal text with an odd number of digits is refused.
QString hexHalfByteMessage();
bool looksLikeHex(const QByteArray &data);
QString scrambleText(const QString &text, const QByteArray &key);
// An empty text when the scrambled text is refused (see unscrambleFromHex).
QString unscrambleText(const QString &scrambled, const QByteArray &key);
