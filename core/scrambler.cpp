/*
 * XORs bytes with a repeating key and converts between that and lower-case hex text. Each use has
 * its own fixed key held in a function-local static. Scrambling and unscrambling are the same XOR,
 * so applying it twice restores the data. The text forms encode UTF-8 before scrambling and
 * hex-decode before unscrambling, refusing hex with an odd digit count.
 */
#include "core/scrambler.h"

#include <QCoreApplication>

namespace scrambler_detail {
// Chosen once; stored values depend on them.
const unsigned char kSettingsKey[27] = {0xA7, 0xE3, 0x91, 0xC5, 0xFB, 0x88, 0xD2, 0xB9, 0x9E,
                                        0xF4, 0x83, 0xCA, 0xAD, 0xE8, 0x97, 0xBF, 0xD6, 0x8C,
                                        0xF1, 0xA2, 0xC9, 0x9B, 0xEE, 0x85, 0xB4, 0xDD, 0x93};
const char kProxyKey[] = "QmwTrelPvnZ";          // 11 letters
const char kExchangeKey[] = "HokrbNxuTgwVsJ";     // 14 letters
const char kTunnelKey[] = "zQpeLgWrtMvBnYc";      // 15 letters

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Pairs the digits, skipping any non-digit; false for an odd number of digits, whose last byte would
// be only half there.
bool decodeHex(const QByteArray &text, QByteArray &bytes)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (hexDigitValue(c) >= 0)
            digits.append(c);
    }
    // Example: "a1 b" leaves the digits a1b, an odd count, so it is refused; "A1:0F" gives the
    // bytes 0xA1 and 0x0F.
    if (digits.size() % 2 != 0)
        return false;
    bytes = QByteArray(digits.size() / 2, '\0');
    for (int i = 0, out = 0; i < digits.size(); i += 2, ++out)
        bytes[out] = char((hexDigitValue(digits.at(i)) << 4) | hexDigitValue(digits.at(i + 1)));
    return true;
}
} // namespace scrambler_detail

const QByteArray &settingsKey()
{
    // sizeof takes every byte of the table, with no terminator involved.
    static const QByteArray key(reinterpret_cast<const char *>(scrambler_detail::kSettingsKey),
                                int(sizeof scrambler_detail::kSettingsKey));
    return key;
}

const QByteArray &proxyKey()
{
    // Built from a C string, so the key ends at its terminator.
    static const QByteArray key(scrambler_detail::kProxyKey);
    return key;
}

const QByteArray &exchangeKey()
{
    static const QByteArray key(scrambler_detail::kExchangeKey);
    return key;
}

const QByteArray &tunnelKey()
{
    static const QByteArray key(scrambler_detail::kTunnelKey);
    return key;
}

void scrambleBytes(QByteArray &data, const QByteArray &key)
{
    const int n = data.size();
    const int k = key.size();
    // An empty key leaves the data unchanged.
    if (n == 0 || k == 0)
        return;
    char *d = data.data();
    const char *keyBytes = key.constData();
    // The key position wraps: with 5 data bytes and a 3-byte key, key bytes 0, 1, 2, 0 and 1 are
    // used.
    for (int i = 0, j = 0; i < n; ++i) {
        d[i] = char(d[i] ^ keyBytes[j]);
        if (++j == k)
            j = 0;
    }
}

void scrambleData(QByteArray &data, const QByteArray &key)
{
    scrambleBytes(data, key);
}

void unscrambleData(QByteArray &data, const QByteArray &key)
{
    scrambleBytes(data, key);
}

void scrambleToHex(QByteArray &data, const QByteArray &key)
{
    scrambleBytes(data, key);
    data = data.toHex();
}

QString hexHalfByteMessage()
{
    return QCoreApplication::translate("TScrambler", "The scrambled text ends in half a byte: it has an odd number of "
                                                     "hexadecimal digits, so it is damaged or incomplete.");
}

bool unscrambleFromHex(QByteArray &data, const QByteArray &key, QString *error)
{
    QByteArray bytes;
    if (!scrambler_detail::decodeHex(data, bytes)) {
        // On refusal the data is emptied, so no half-decoded bytes remain.
        data.clear();
        if (error)
            *error = hexHalfByteMessage();
        return false;
    }
    data = bytes;
    scrambleBytes(data, key);
    return true;
}

bool looksLikeHex(const QByteArray &data)
{
    // Only the first byte is checked: "f!!" passes, "g12" does not.
    return !data.isEmpty() && scrambler_detail::hexDigitValue(data.at(0)) >= 0;
}

QString scrambleText(const QString &text, const QByteArray &key)
{
    QByteArray bytes = text.toUtf8();
    scrambleToHex(bytes, key);
    // The hex output is plain ASCII, so Latin-1 decoding keeps it exact.
    return QString::fromLatin1(bytes);
}

QString unscrambleText(const QString &scrambled, const QByteArray &key)
{
    QByteArray bytes = scrambled.toLatin1();
    if (!unscrambleFromHex(bytes, key))
        return QString();
    const int zero = bytes.indexOf('\0');
    // Everything from the first zero byte on is dropped before UTF-8 decoding.
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}
