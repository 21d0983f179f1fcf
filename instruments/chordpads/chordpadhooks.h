#pragma once
// What the chord pads install below them at start-up: the maker of the chord-symbol frames that the
// score view puts over bar chords and uses as answer widgets.

// Installs the bar-chord widget factory (once; later calls do nothing).
void installChordPadHooks();
