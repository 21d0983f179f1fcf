#pragma once
// How chord symbols are named on screen; passed to every chord-naming operation of the harmony data.

struct TChordNaming {
    // 0 the chord's base name, 1 a sentence naming the root's scale degree, 2 the roman-numeral symbol.
    int terminology = 0;
    // 0 the symbol as stored, 1 all numerals in capitals, 2 capitals in major and small letters in minor.
    int romanStyle = 0;
    // Figured-bass inversions (the stored forms numbered 1) when set, letter inversions otherwise.
    bool figuredBass = false;
    // German figured-bass inversion names when the interface language is German.
    bool alternateInversionName = false;
};
