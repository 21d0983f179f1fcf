#pragma once
// Every option of the microphone analysis in one value record; the analyser hands it to the pitch
// detector, the smoother and the tracker, each of which takes (and range-checks) its own fields.

struct TWaveAnalysisOptions
{
    // Pitch detector.
    bool useFirstDifference = true;
    bool useWindow = true;
    int noteWidthPercent = 150;
    int doubleBand = 1;
    int startBand = 1;
    // Wave analyser.
    bool useRefiner = true;
    bool useSmoother = true;
    // Pitch smoother.
    int silenceFrames = 3;
    int minRunLength = 3;
    int unvoicedFrames = 3;
    int maxSpreadCents = 150;
    // Pitch tracker.
    int noteChangeThresholdCents = 50;
    int stabilityToleranceCents = 50;
    int minNoteFrames = 5;
    int minSilenceFrames = 3;
    // Kept for stored option sets; the tracker's gap limit is fixed at 3.
    int maxGapFrames = 3;
    bool autoTuning = false;
};
