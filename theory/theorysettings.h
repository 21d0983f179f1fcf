#pragma once
// The few program settings the music primitives read (note-name language and notation).

// Note names of the B letter in German form (B for B flat, H for B).
bool theoryGermanNotation();
// The interface language is German ("de_DE").
bool theoryGermanLanguage();
// The interface language is US English (empty or "en_US").
bool theoryUsEnglishLanguage();
