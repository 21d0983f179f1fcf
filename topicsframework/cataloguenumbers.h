#pragma once
// Catalogue rows that drills and pages rely on by number. The supplied content is authored to match
// them, and content tests check each one.
namespace cataloguenumbers {

// The syllabus whose levels stand in when a class has none of its own.
constexpr int fallbackSyllabus = 15;
// The instrument whose family is both percussion and keyboard: either answer is right.
constexpr int keyboardPercussionInstrument = 27;
// The first instrument group of the bowed string instruments (string questions, sound production).
constexpr int bowedStringsGroup = 8;
// The piano and its key range, the default instrument of a student.
constexpr int pianoInstrument = 33;
constexpr int pianoKeyRange = 35;

} // namespace cataloguenumbers
