#include "records/catalogue/solfegesyllables.h"

namespace {

// Degree 1..7 as base, sharp, flat; an empty text marks a form that is not used.
const char *const kFixedDefaults[7][3] = {
    {"Do", "Do #", ""},    {"Re", "Re #", "Re b"}, {"Mi", "", "Mi b"},      {"Fa", "Fa #", ""},
    {"Sol", "Sol #", "Sol b"}, {"La", "La #", "La b"}, {"Si", "", "Si b"},
};
const char *const kMovableDefaults[7][3] = {
    {"do", "di", ""},   {"re", "ri", "ra"}, {"mi", "", "me"},  {"fa", "fi", ""},
    {"sol", "si", "se"}, {"la", "li", "le"}, {"ti", "", "te"},
};

bool solfegeIndexValid(int degree, int form)
{
    return degree >= 1 && degree <= 7 && form >= 0 && form <= 2;
}

} // namespace

TSolfegeSyllables::TSolfegeSyllables()
{
    for (int d = 0; d < 7; ++d) {
        for (int f = 0; f < 3; ++f) {
            m_fixed[d][f] = QString::fromLatin1(kFixedDefaults[d][f]);
            m_movable[d][f] = QString::fromLatin1(kMovableDefaults[d][f]);
        }
    }
}

QString TSolfegeSyllables::syllable(bool movable, int degree, Form form) const
{
    if (!solfegeIndexValid(degree, form))
        return QString();
    return movable ? m_movable[degree - 1][form] : m_fixed[degree - 1][form];
}

void TSolfegeSyllables::setSyllable(bool movable, int degree, Form form, const QString &text)
{
    if (!solfegeIndexValid(degree, form))
        return;
    (movable ? m_movable : m_fixed)[degree - 1][form] = text;
}

bool TSolfegeSyllables::operator==(const TSolfegeSyllables &other) const
{
    if (doStyle != other.doStyle)
        return false;
    for (int d = 0; d < 7; ++d)
        for (int f = 0; f < 3; ++f)
            if (m_fixed[d][f] != other.m_fixed[d][f] || m_movable[d][f] != other.m_movable[d][f])
                return false;
    return true;
}
