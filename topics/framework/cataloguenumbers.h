#pragma once
// Numbers of supplied catalogue and syllabus rows that code relies on. They are fixed by the supplied
// content (resources/database/schema); tests check that the rows exist.
namespace velnor::catalogue {

// The supplied syllabus used when a class names none or one the program does not offer.
constexpr int FallbackSyllabus = 15;

} // namespace velnor::catalogue
