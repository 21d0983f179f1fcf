#pragma once
// Selection texts a library question derives from its question notation's selection text
// (TNotationSelection's text form). Each returns an empty text unchanged.
#include <QString>

namespace selectiontexts {

// The played notation of a question: its shown parts played; nothing shown, edited, rhythm-only or marked.
QString playFromQuestion(const QString &text);
// The compared notation of a question: without its played and rhythm-only parts and its marks.
QString correctFromQuestion(const QString &text);
// The compared notation of a tapping question from its source: the played parts shown (when the source
// has a Play list), and one tapped part, kept from the previous text while it is still shown.
QString tappingCorrectFrom(const QString &source, const QString &previous);
QString withChordSymbolsShown(const QString &text);
QString withoutPositions(const QString &text);

} // namespace selectiontexts
