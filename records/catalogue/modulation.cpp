#include "records/catalogue/modulation.h"

TKey TModulation::sourceKey(int accidentals) const
{
    return TKey(fromMajor ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor, qAbs(accidentals),
                accidentals >= 0);
}

TKey TModulation::targetKey(const TKey &source) const
{
    return source.transpose(interval, direction,
                            toMajor ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor);
}

const TModulationList &TModulationList::instance()
{
    static const TModulationList list = [] {
        using I = TIntervalNameClass;
        using D = TDirectionClass;
        TModulationList l;
        l.add(0, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Major Subdominant"), true, true, 2, I::intPer4, D::dirUp, -6, 7);
        l.add(1, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Major Dominant"), true, true, 1, I::intPer5, D::dirUp, -7, 6);
        l.add(2, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Relative Minor"), true, false, 3, I::intMin3, D::dirDown, -7, 7);
        l.add(3, QT_TRANSLATE_NOOP("TModulation", "Major Tonic to Minor Supertonic"), true, false, 8, I::intMaj2, D::dirUp, -6, 7);
        l.add(4, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Minor Dominant"), false, false, 7, I::intPer5, D::dirUp, -7, 6);
        l.add(5, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Minor Subdominant"), false, false, 6, I::intPer4, D::dirUp, -6, 7);
        l.add(6, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Major Tonic"), false, true, 5, I::intUnison, D::dirStationary, -7, 4);
        l.add(7, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Relative Major"), false, true, 4, I::intMin3, D::dirUp, -7, 7);
        l.add(8, QT_TRANSLATE_NOOP("TModulation", "Minor Tonic to Relative Major of the Dominant"), false, true, 9, I::intMaj2, D::dirDown, -7, 6);
        return l;
    }();
    return list;
}

void TModulationList::add(int number, const QString &name, bool fromMajor, bool toMajor, int modulationId,
                          TIntervalName interval, TDirection direction, int lowestStart, int highestStart)
{
    TModulation type;
    type.number = number;
    type.name = name;
    type.fromMajor = fromMajor;
    type.toMajor = toMajor;
    type.modulationId = modulationId;
    type.interval = interval;
    type.direction = direction;
    type.lowestStart = lowestStart;
    type.highestStart = highestStart;
    m_items.append(type);
}
