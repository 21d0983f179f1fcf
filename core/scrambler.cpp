#include "core/scrambler.h"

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

// Pairs digits from the end backwards, skipping any non-digit; with an odd count the first digit
// forms a byte on its own.
QByteArray decodeHex(const QByteArray &text)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (hexDigitValue(c) >= 0)
            digits.append(c);
    }
    QByteArray bytes((digits.size() + 1) / 2, '\0');
    int out = bytes.size() - 1;
    for (int i = digits.size() - 1; i >= 0; i -= 2, --out) {
        int value = hexDigitValue(digits.at(i));
        if (i > 0)
            value |= hexDigitValue(digits.at(i - 1)) << 4;
        bytes[out] = char(value);
    }
    return bytes;
}
} // namespace scrambler_detail

const QByteArray &settingsKey()
{
    static const QByteArray key(reinterpret_cast<const char *>(scrambler_detail::kSettingsKey),
                                int(sizeof scrambler_detail::kSettingsKey));
    return key;
}

const QByteArray &proxyKey()
{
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
    if (n == 0 || k == 0)
        return;
    char *d = data.data();
    const char *keyBytes = key.constData();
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

void unscrambleFromHex(QByteArray &data, const QByteArray &key)
{
    data = scrambler_detail::decodeHex(data);
    scrambleBytes(data, key);
}

bool looksLikeHex(const QByteArray &data)
{
    return !data.isEmpty() && scrambler_detail::hexDigitValue(data.at(0)) >= 0;
}

QString scrambleText(const QString &text, const QByteArray &key)
{
    QByteArray bytes = text.toUtf8();
    scrambleToHex(bytes, key);
    return QString::fromLatin1(bytes);
}

QString unscrambleText(const QString &scrambled, const QByteArray &key)
{
    QByteArray bytes = scrambled.toLatin1();
    unscrambleFromHex(bytes, key);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}
