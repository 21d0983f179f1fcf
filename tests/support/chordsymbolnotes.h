#pragma once
// Chord symbols read into the notes they name, so that supplied chords can be checked against their
// symbols without the program's own tables.
#include <QSet>
#include <QString>

namespace velnor::test {

// The pitch classes above C that a chord symbol asks for, read the way a player reads it: a quality
// (minor, diminished, augmented, half-diminished), a major-seventh mark, the highest stacked degree
// (6, 6/9, 7, 9, 11, 13; a 13th leaves the 11th out, a natural 11th the major third), then
// alterations, suspensions and added notes. Both the catalogue's symbols ("m7b5", "+maj7") and the
// jazz suffixes ("min!9(b5)", "!7(sus b9)") are read; "!" marks and brackets carry no notes.
inline QSet<int> pitchClassesOfSymbol(QString symbol, QString *error)
{
    symbol.remove(QLatin1Char('!'));
    for (const char *c : {"(", ")", " ", ","})
        symbol.remove(QLatin1String(c));
    symbol.replace(QLatin1String("2sus"), QLatin1String("sus2"));
    const QString original = symbol;
    auto take = [&symbol](const QString &prefix) {
        if (!symbol.startsWith(prefix))
            return false;
        symbol.remove(0, prefix.size());
        return true;
    };
    int third = 4, fifth = 7, seventh = -1, sixth = -1, eleventh = -1, thirteenth = -1;
    QSet<int> ninths;
    bool diminished = false, majorSeventh = false;
    if (take("dim") || take(QStringLiteral("°"))) {
        third = 3;
        fifth = 6;
        diminished = true;
    } else if (take(QStringLiteral("ø"))) {
        third = 3;
        fifth = 6;
        seventh = 10;
    } else if (take("aug") || take("+")) {
        fifth = 8;
    } else if (take("min") || take("-") || (!symbol.startsWith(QLatin1String("maj")) && take("m"))) {
        third = 3;
    }
    majorSeventh = take("Maj") || take("maj") || take("M") || take(QStringLiteral("Δ"));
    int degree = 0;
    if (take("6/9") || take("69")) {
        sixth = 9;
        ninths = {2};
    } else {
        for (int n : {13, 11, 9, 7, 6})
            if (take(QString::number(n))) {
                degree = n;
                break;
            }
    }
    if (degree == 6)
        sixth = 9;
    if (degree >= 7 || seventh >= 0)
        seventh = majorSeventh ? 11 : diminished ? 9 : 10;
    if (degree >= 9)
        ninths = {2};
    if (degree == 11)
        eleventh = 5;
    if (degree == 13)
        thirteenth = 9;
    QSet<int> alteredNinths;
    while (!symbol.isEmpty()) {
        if (take("sus2"))
            third = 2;
        else if (take("sus4") || take("sus"))
            third = 5;
        else if (take("add9") || take("add2"))
            ninths.insert(2);
        else if (take("alt")) {
            fifth = 8;
            alteredNinths += QSet<int>{1, 3};
        } else if (take("b5"))
            fifth = 6;
        else if (take("#5"))
            fifth = 8;
        else if (take("b9"))
            alteredNinths.insert(1);
        else if (take("#9"))
            alteredNinths.insert(3);
        else if (take("#11"))
            eleventh = 6;
        else if (take("b13"))
            thirteenth = 8;
        else {
            *error = QStringLiteral("cannot read \"%1\" at \"%2\"").arg(original, symbol);
            return {};
        }
    }
    if (!alteredNinths.isEmpty())
        ninths = alteredNinths;
    if (eleventh == 5 && third == 4)
        third = -1;
    QSet<int> out{0, fifth};
    out += ninths;
    for (int tone : {third, seventh, sixth, eleventh, thirteenth})
        if (tone >= 0)
            out.insert(tone);
    return out;
}

// The kind of triad whose third and fifth lie these semitones above its root: "major", "minor",
// "diminished" or "augmented"; empty for any other.
inline QString triadKind(int third, int fifth)
{
    if (third == 4 && fifth == 7)
        return QStringLiteral("major");
    if (third == 3 && fifth == 7)
        return QStringLiteral("minor");
    if (third == 3 && fifth == 6)
        return QStringLiteral("diminished");
    if (third == 4 && fifth == 8)
        return QStringLiteral("augmented");
    return QString();
}

} // namespace velnor::test
