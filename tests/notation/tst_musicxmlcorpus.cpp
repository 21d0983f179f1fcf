// The external MusicXML corpus (the public regression suite in two versions and files that another notation
// program wrote): a table of what each file imports to, or the exact refusal and its line; then every
// imported file exported again, checked against the 2.0 DTD and schema and imported back unchanged in
// parts, bars and pitches. Skips when the corpus is not on this machine.
#include "support/testmain.h"

#include "musicxmltestsupport.h"
#include "support/corpus.h"

#include "core/taskresult.h"
#include "notation/notationbar.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "notation/notationvoice.h"
#include "support/midicsv.h"
#include "support/testdatabase.h"
#include "theory/timesig.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest/QTest>

namespace {

// One row of the table: a path under the corpus root and what importing that file should give. The
// expected text is either the counts that outcome() writes or "line N: " followed by the refusal.
// exportsAgain and reexportHoldsWhatTheFileHolds skip every row whose expected text starts with
// "line ".
struct CorpusFile {
    // Relative to the corpus root, with '/' separators. everyFileListed compares these paths with
    // the listings of four corpus folders.
    const char *path;
    // Compared whole with outcome(). A change in any count, in the refusal's wording or in its
    // line number fails the row.
    const char *expected;
};

// Many files are refused by design: they hold what the notation model cannot (microtones, 64ths,
// composite meters, clefs and staves it lacks) or are damaged on purpose.
const CorpusFile corpusFiles[] = {
    {"musicxml-testsuite-v2.24.4/01a-Pitches-Pitches.xml", "1 parts, 26 bars, 26 voices, 102 events"},
    {"musicxml-testsuite-v2.24.4/01b-Pitches-Intervals.xml", "1 parts, 41 bars, 41 voices, 82 events"},
    {"musicxml-testsuite-v2.24.4/01c-Pitches-NoVoiceElement.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite-v2.24.4/01d-Pitches-Microtones.xml", "line 39: Invalid number '-1.5' in element alter."},
    {"musicxml-testsuite-v2.24.4/01e-Pitches-ParenthesizedAccidentals.xml", "1 parts, 4 bars, 4 voices, 16 events"},
    {"musicxml-testsuite-v2.24.4/01f-Pitches-ParenthesizedMicrotoneAccidentals.xml",
     "line 39: Invalid number '-0.5' in element alter."},
    {"musicxml-testsuite-v2.24.4/02a-Rests-Durations.xml",
     "line 101: Unexpected duration 4 and type 64th combination."},
    {"musicxml-testsuite-v2.24.4/02b-Rests-PitchedRests.xml", "1 parts, 1 bars, 1 voices, 5 events"},
    {"musicxml-testsuite-v2.24.4/02c-Rests-MultiMeasureRests.xml", "1 parts, 31 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/02d-Rests-Multimeasure-TimeSignatures.xml", "1 parts, 10 bars, 1 voices, 1 events"},
    {"musicxml-testsuite-v2.24.4/02e-Rests-NoType.xml", "2 parts, 2 bars, 4 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/03a-Rhythm-Durations.xml",
     "line 29: Unexpected beats '16' and beat-type 4 combination."},
    {"musicxml-testsuite-v2.24.4/03b-Rhythm-Backup.xml", "1 parts, 1 bars, 2 voices, 5 events"},
    {"musicxml-testsuite-v2.24.4/03c-Rhythm-DivisionChange.xml", "1 parts, 2 bars, 2 voices, 6 events"},
    {"musicxml-testsuite-v2.24.4/03d-Rhythm-DottedDurations-Factors.xml",
     "line 25: Unexpected beats '1' and beat-type 8 combination."},
    {"musicxml-testsuite-v2.24.4/03e-Rhythm-No-Divisions.xml",
     "line 37: Unexpected duration 4 and type whole combination."},
    {"musicxml-testsuite-v2.24.4/11a-TimeSignatures.xml", "1 parts, 11 bars, 11 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/11b-TimeSignatures-NoTime.xml",
     "line 32: Element duration value 384 is outside the allowed range 0 to 4."},
    {"musicxml-testsuite-v2.24.4/11c-TimeSignatures-CompoundSimple.xml",
     "line 26: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite-v2.24.4/11d-TimeSignatures-CompoundMultiple.xml",
     "line 32: Unexpected composite time signature '3/8+2/8+3/4'."},
    {"musicxml-testsuite-v2.24.4/11e-TimeSignatures-CompoundMixed.xml",
     "line 26: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite-v2.24.4/11f-TimeSignatures-SymbolMeaning.xml",
     "line 51: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite-v2.24.4/11g-TimeSignatures-SingleNumber.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/11h-TimeSignatures-SenzaMisura.xml",
     "line 26: Unexpected beats '0' and beat-type 0 combination."},
    {"musicxml-testsuite-v2.24.4/12a-Clefs.xml", "line 107: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite-v2.24.4/12b-Clefs-NoKeyOrClef.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/13a-KeySignatures.xml",
     "line 24: Element fifths value -11 is outside the allowed range -7 to 7."},
    {"musicxml-testsuite-v2.24.4/13b-KeySignatures-ChurchModes.xml", "line 64: Unknown mode value 'ionian'."},
    {"musicxml-testsuite-v2.24.4/13c-KeySignatures-NonTraditional.xml",
     "line 31: Unexpected key without a standard key signature (fifths)."},
    {"musicxml-testsuite-v2.24.4/13d-KeySignatures-Microtones.xml",
     "line 38: Unexpected key without a standard key signature (fifths)."},
    {"musicxml-testsuite-v2.24.4/14a-StaffDetails-LineChanges.xml", "line 105: Unexpected staff-lines 4."},
    {"musicxml-testsuite-v2.24.4/21a-Chord-Basic.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/21b-Chords-TwoNotes.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/21c-Chords-ThreeNotesDuration.xml", "1 parts, 2 bars, 2 voices, 7 events"},
    {"musicxml-testsuite-v2.24.4/21d-Chords-SchubertStabatMater.xml", "1 parts, 2 bars, 2 voices, 5 events"},
    {"musicxml-testsuite-v2.24.4/21e-Chords-PickupMeasures.xml", "1 parts, 2 bars, 2 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/21f-Chord-ElementInBetween.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/22a-Noteheads.xml", "1 parts, 33 bars, 33 voices, 118 events"},
    {"musicxml-testsuite-v2.24.4/22b-Staff-Notestyles.xml",
     "line 124: Element staff-lines value 0 is outside the allowed range 1 to 5."},
    {"musicxml-testsuite-v2.24.4/22c-Noteheads-Chords.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/22d-Parenthesized-Noteheads.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite-v2.24.4/23a-Tuplets.xml", "line 30: Unexpected beats '14' and beat-type 4 combination."},
    {"musicxml-testsuite-v2.24.4/23b-Tuplets-Styles.xml",
     "line 786: Element actual-notes value 17 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite-v2.24.4/23c-Tuplet-Display-NonStandard.xml", "1 parts, 5 bars, 5 voices, 30 events"},
    {"musicxml-testsuite-v2.24.4/23d-Tuplets-Nested.xml",
     "line 77: Element actual-notes value 15 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite-v2.24.4/23e-Tuplets-Tremolo.xml", "1 parts, 5 bars, 5 voices, 20 events"},
    {"musicxml-testsuite-v2.24.4/23f-Tuplets-DurationButNoBracket.xml", "2 parts, 1 bars, 2 voices, 20 events"},
    {"musicxml-testsuite-v2.24.4/24a-GraceNotes.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/24b-ChordAsGraceNote.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/24c-GraceNote-MeasureEnd.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/24d-AfterGrace.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/24e-GraceNote-StaffChange.xml",
     "line 52: Element staff value 2 is outside the allowed range 1 to 1."},
    {"musicxml-testsuite-v2.24.4/24f-GraceNote-Slur.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/31a-Directions.xml", "1 parts, 14 bars, 14 voices, 55 events"},
    {"musicxml-testsuite-v2.24.4/31c-MetronomeMarks.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/32a-Notations.xml", "1 parts, 23 bars, 23 voices, 89 events"},
    {"musicxml-testsuite-v2.24.4/32b-Articulations-Texts.xml",
     "line 35: Unexpected duration 384 and type eighth combination."},
    {"musicxml-testsuite-v2.24.4/32c-MultipleNotationChildren.xml",
     "line 45: Accidental sharp does not match pitch alter A."},
    {"musicxml-testsuite-v2.24.4/32d-Arpeggio.xml", "1 parts, 1 bars, 1 voices, 7 events"},
    {"musicxml-testsuite-v2.24.4/33a-Spanners.xml", "1 parts, 23 bars, 23 voices, 69 events"},
    {"musicxml-testsuite-v2.24.4/33b-Spanners-Tie.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/33c-Spanners-Slurs.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/33d-Spanners-OctaveShifts.xml", "1 parts, 1 bars, 1 voices, 9 events"},
    {"musicxml-testsuite-v2.24.4/33e-Spanners-OctaveShifts-InvalidSize.xml",
     "line 39: Element duration value 4 is outside the allowed range 0 to 3."},
    {"musicxml-testsuite-v2.24.4/33f-Trill-EndingOnGraceNote.xml", "2 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/33g-Slur-ChordedNotes.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/33h-Spanners-Glissando.xml", "1 parts, 5 bars, 5 voices, 20 events"},
    {"musicxml-testsuite-v2.24.4/33i-Ties-NotEnded.xml", "1 parts, 5 bars, 5 voices, 5 events"},
    {"musicxml-testsuite-v2.24.4/41a-MultiParts-Partorder.xml", "4 parts, 1 bars, 4 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/41b-MultiParts-MoreThan10.xml", "20 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/41c-StaffGroups.xml",
     "line 1206: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite-v2.24.4/41d-StaffGroups-Nested.xml", "5 parts, 3 bars, 10 voices, 10 events"},
    {"musicxml-testsuite-v2.24.4/41e-StaffGroups-InstrumentNames-Linebroken.xml",
     "1 parts, 23 bars, 22 voices, 22 events"},
    {"musicxml-testsuite-v2.24.4/41f-StaffGroups-Overlapping.xml", "5 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/41g-PartNoId.xml", "line 16: Missing part id."},
    {"musicxml-testsuite-v2.24.4/41h-TooManyParts.xml", "line 27: Unknown part id 'P3'."},
    {"musicxml-testsuite-v2.24.4/41i-PartNameDisplay-Override.xml", "2 parts, 2 bars, 4 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/41j-PartNameDisplay-Multiple-DisplayText-Children.xml",
     "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite-v2.24.4/42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml", "1 parts, 3 bars, 4 voices, 14 events"},
    {"musicxml-testsuite-v2.24.4/42b-MultiVoice-MidMeasureClefChange.xml", "2 parts, 2 bars, 4 voices, 22 events"},
    {"musicxml-testsuite-v2.24.4/43a-PianoStaff.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/43b-MultiStaff-DifferentKeys.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/43c-MultiStaff-DifferentKeysAfterBackup.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/43d-MultiStaff-StaffChange.xml", "2 parts, 2 bars, 5 voices, 27 events"},
    {"musicxml-testsuite-v2.24.4/43e-Multistaff-ClefDynamics.xml",
     "line 257: Unexpected sign 'C' and line 2 combination."},
    {"musicxml-testsuite-v2.24.4/45a-SimpleRepeat.xml", "1 parts, 2 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/45b-RepeatWithAlternatives.xml", "1 parts, 4 bars, 4 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/45c-RepeatMultipleTimes.xml", "1 parts, 8 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/45d-Repeats-Nested-Alternatives.xml", "1 parts, 12 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/45e-Repeats-Nested-Alternatives.xml", "1 parts, 10 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/45f-Repeats-InvalidEndings.xml", "1 parts, 5 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/45g-Repeats-NotEnded.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/46a-Barlines.xml", "1 parts, 13 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/46b-MidmeasureBarline.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/46c-Midmeasure-Clef.xml", "line 71: Unexpected sign 'C' and line 2 combination."},
    {"musicxml-testsuite-v2.24.4/46d-PickupMeasure-ImplicitMeasures.xml", "1 parts, 4 bars, 4 voices, 9 events"},
    {"musicxml-testsuite-v2.24.4/46e-PickupMeasure-SecondVoiceStartsLater.xml", "1 parts, 2 bars, 3 voices, 7 events"},
    {"musicxml-testsuite-v2.24.4/46f-IncompleteMeasures.xml", "1 parts, 4 bars, 4 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/46g-PickupMeasure-Chordnames-FiguredBass.xml", "1 parts, 2 bars, 2 voices, 6 events"},
    {"musicxml-testsuite-v2.24.4/51b-Header-Quotes.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/51c-MultipleRights.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/51d-EmptyTitle.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/52a-PageLayout.xml", "1 parts, 3 bars, 0 voices, 0 events"},
    {"musicxml-testsuite-v2.24.4/52b-Breaks.xml", "1 parts, 3 bars, 3 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/61a-Lyrics.xml", "1 parts, 3 bars, 3 voices, 11 events"},
    {"musicxml-testsuite-v2.24.4/61b-MultipleLyrics.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/61c-Lyrics-Pianostaff.xml", "2 parts, 1 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/61d-Lyrics-Melisma.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/61e-Lyrics-Chords.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/61f-Lyrics-GracedNotes.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/61g-Lyrics-NameNumber.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite-v2.24.4/61h-Lyrics-BeamsMelismata.xml", "1 parts, 4 bars, 4 voices, 32 events"},
    {"musicxml-testsuite-v2.24.4/61i-Lyrics-Chords.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite-v2.24.4/61j-Lyrics-Elisions.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/61k-Lyrics-SpannersExtenders.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite-v2.24.4/71a-Chordnames.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/71c-ChordsFrets.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite-v2.24.4/71d-ChordsFrets-Multistaff.xml", "2 parts, 1 bars, 4 voices, 16 events"},
    {"musicxml-testsuite-v2.24.4/71e-TabStaves.xml", "line 63: Unexpected sign 'TAB' and line 5 combination."},
    {"musicxml-testsuite-v2.24.4/71f-AllChordTypes.xml", "1 parts, 10 bars, 10 voices, 38 events"},
    {"musicxml-testsuite-v2.24.4/71g-MultipleChordnames.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite-v2.24.4/72a-TransposingInstruments.xml", "3 parts, 2 bars, 6 voices, 24 events"},
    {"musicxml-testsuite-v2.24.4/72b-TransposingInstruments-Full.xml", "11 parts, 1 bars, 11 voices, 11 events"},
    {"musicxml-testsuite-v2.24.4/72c-TransposingInstruments-Change.xml", "1 parts, 3 bars, 3 voices, 3 events"},
    {"musicxml-testsuite-v2.24.4/73a-Percussion.xml", "line 110: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite-v2.24.4/74a-FiguredBass.xml", "line 88: Unexpected duration 8 and type eighth combination."},
    {"musicxml-testsuite-v2.24.4/75a-AccordionRegistrations.xml", "1 parts, 5 bars, 5 voices, 20 events"},
    {"musicxml-testsuite-v2.24.4/90a-Compressed-MusicXML.mxl", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite-v2.24.4/99a-Sibelius5-IgnoreBeaming.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite-v2.24.4/99b-Lyrics-BeamsMelismata-IgnoreBeams.xml", "1 parts, 4 bars, 4 voices, 32 events"},
    {"musicxml-testsuite/01a-Pitches-Pitches.xml", "1 parts, 27 bars, 27 voices, 108 events"},
    {"musicxml-testsuite/01b-Pitches-Intervals.xml", "1 parts, 41 bars, 41 voices, 82 events"},
    {"musicxml-testsuite/01c-Pitches-NoVoiceElement.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/01d-Pitches-Microtones.xml", "line 39: Invalid number '-1.5' in element alter."},
    {"musicxml-testsuite/01e-Pitches-ParenthesizedAccidentals.xml", "1 parts, 4 bars, 4 voices, 16 events"},
    {"musicxml-testsuite/01f-Pitches-ParenthesizedMicrotoneAccidentals.xml",
     "line 39: Invalid number '-0.5' in element alter."},
    {"musicxml-testsuite/02a-Rests-Durations.xml", "line 102: Unexpected duration 32 and type 64th combination."},
    {"musicxml-testsuite/02b-Rests-PitchedRests.xml", "1 parts, 2 bars, 1 voices, 5 events"},
    {"musicxml-testsuite/02c-Rests-MultiMeasureRests.xml", "1 parts, 34 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/02d-Rests-Multimeasure-TimeSignatures.xml", "1 parts, 10 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/02e-Rests-NoType.xml", "2 parts, 2 bars, 4 voices, 4 events"},
    {"musicxml-testsuite/03a-Rhythm-Durations.xml", "line 30: Unexpected beats '16' and beat-type 2 combination."},
    {"musicxml-testsuite/03b-Rhythm-Backup.xml", "1 parts, 1 bars, 2 voices, 5 events"},
    {"musicxml-testsuite/03c-Rhythm-DivisionChange.xml", "1 parts, 2 bars, 2 voices, 6 events"},
    {"musicxml-testsuite/03d-Rhythm-DottedDurations-Factors.xml",
     "line 28: Unexpected beats '1' and beat-type 8 combination."},
    {"musicxml-testsuite/03e-Rhythm-No-Divisions.xml", "line 41: Unexpected duration 4 and type whole combination."},
    {"musicxml-testsuite/03f-Rhythm-Forward.xml", "1 parts, 2 bars, 2 voices, 7 events"},
    {"musicxml-testsuite/11a-TimeSignatures.xml", "1 parts, 11 bars, 11 voices, 12 events"},
    {"musicxml-testsuite/11b-TimeSignatures-NoTime.xml",
     "line 40: Element duration value 384 is outside the allowed range 0 to 4."},
    {"musicxml-testsuite/11c-TimeSignatures-Complex.xml", "line 26: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite/11d-TimeSignatures-ComplexMultiple.xml",
     "line 33: Unexpected composite time signature '3/8+2/8+3/4'."},
    {"musicxml-testsuite/11e-TimeSignatures-ComplexMixed.xml", "line 26: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite/11f-TimeSignatures-SymbolMeaning.xml",
     "line 58: Unexpected composite time signature '1/8+2/4'."},
    {"musicxml-testsuite/11g-TimeSignatures-SingleNumber.xml", "line 71: Invalid number '3+2' in element beats."},
    {"musicxml-testsuite/11h-TimeSignatures-SenzaMisura.xml",
     "line 37: Unexpected beats '0' and beat-type 0 combination."},
    {"musicxml-testsuite/11i-TimeSignatures-Alternate.xml", "1 parts, 6 bars, 6 voices, 6 events"},
    {"musicxml-testsuite/12a-Clefs.xml", "line 108: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite/12b-Clefs-NoKeyOrClef.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/13a-KeySignatures.xml",
     "line 23: Element fifths value -11 is outside the allowed range -7 to 7."},
    {"musicxml-testsuite/13b-KeySignatures-ChurchModes.xml", "line 65: Unknown mode value 'ionian'."},
    {"musicxml-testsuite/13c-KeySignatures-NonTraditional.xml",
     "line 31: Unexpected key without a standard key signature (fifths)."},
    {"musicxml-testsuite/13d-KeySignatures-Microtones.xml",
     "line 38: Unexpected key without a standard key signature (fifths)."},
    {"musicxml-testsuite/13e-KeySignatures-Cancel.xml", "1 parts, 5 bars, 5 voices, 5 events"},
    {"musicxml-testsuite/13f-KeySignatures-Visible.xml", "1 parts, 2 bars, 2 voices, 5 events"},
    {"musicxml-testsuite/14a-StaffDetails-LineChanges.xml", "line 121: Unexpected staff-lines 4."},
    {"musicxml-testsuite/21a-Chord-Basic.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/21b-Chords-TwoNotes.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite/21c-Chords-ThreeNotesDuration.xml", "1 parts, 2 bars, 2 voices, 7 events"},
    {"musicxml-testsuite/21d-Chords-SchubertStabatMater.xml", "1 parts, 2 bars, 2 voices, 5 events"},
    {"musicxml-testsuite/21e-Chords-PickupMeasures.xml", "1 parts, 2 bars, 2 voices, 3 events"},
    {"musicxml-testsuite/21f-Chord-ElementInBetween.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite/21g-Chords-Tremolos.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite/21h-Chord-Accidentals.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/21i-Chord-DifferentVoices.xml", "line 37: Invalid number 'X' in element voice."},
    {"musicxml-testsuite/22a-Noteheads.xml", "1 parts, 32 bars, 32 voices, 114 events"},
    {"musicxml-testsuite/22b-Staff-Notestyles.xml",
     "line 233: Element staff-lines value 0 is outside the allowed range 1 to 5."},
    {"musicxml-testsuite/22c-Noteheads-Chords.xml", "1 parts, 8 bars, 4 voices, 16 events"},
    {"musicxml-testsuite/22d-Parenthesized-Noteheads.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite/23a-Tuplets.xml", "line 30: Unexpected beats '14' and beat-type 4 combination."},
    {"musicxml-testsuite/23b-Tuplets-Styles.xml",
     "line 790: Element actual-notes value 17 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite/23c-Tuplet-Display-NonStandard.xml", "1 parts, 5 bars, 5 voices, 30 events"},
    {"musicxml-testsuite/23d-Tuplets-Nested.xml",
     "line 81: Element actual-notes value 15 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite/23e-Tuplets-Tremolo.xml", "1 parts, 5 bars, 5 voices, 20 events"},
    {"musicxml-testsuite/23f-Tuplets-DurationButNoBracket.xml", "2 parts, 1 bars, 2 voices, 20 events"},
    {"musicxml-testsuite/24a-GraceNotes.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite/24b-ChordAsGraceNote.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/24c-GraceNote-MeasureEnd.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/24d-AfterGrace.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/24e-GraceNote-StaffChange.xml", "2 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/24f-GraceNote-Slur.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/24g-GraceNote-Dynamics.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/24h-GraceNote-Simultaneous.xml", "5 parts, 1 bars, 4 voices, 5 events"},
    {"musicxml-testsuite/31a-Directions.xml", "1 parts, 15 bars, 15 voices, 57 events"},
    {"musicxml-testsuite/31b-Directions-Order.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/31c-MetronomeMarks.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite/31d-Directions-Compounds.xml", "1 parts, 6 bars, 6 voices, 12 events"},
    {"musicxml-testsuite/31f-Direction-Multiline-Compounds.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/32a-Notations.xml", "1 parts, 24 bars, 23 voices, 90 events"},
    {"musicxml-testsuite/32b-Articulations-Texts.xml", "1 parts, 3 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/32c-MultipleNotationChildren.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite/32d-Arpeggio.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite/32e-Arpeggios-Cross.xml", "2 parts, 3 bars, 9 voices, 18 events"},
    {"musicxml-testsuite/33a-Spanners.xml",
     "line 747: Element normal-notes value 1 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite/33b-Spanners-Tie.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/33c-Spanners-Slurs.xml", "1 parts, 3 bars, 4 voices, 14 events"},
    {"musicxml-testsuite/33da-Spanners-OctaveShifts-before.xml", "1 parts, 2 bars, 2 voices, 10 events"},
    {"musicxml-testsuite/33db-Spanners-OctaveShifts-after.xml", "1 parts, 2 bars, 2 voices, 10 events"},
    {"musicxml-testsuite/33e-Spanners-OctaveShifts-InvalidSize.xml", "1 parts, 1 bars, 1 voices, 3 events"},
    {"musicxml-testsuite/33f-Trill-EndingOnGraceNote.xml", "2 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/33g-Slur-ChordedNotes.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/33h-Spanners-Glissando.xml", "1 parts, 5 bars, 5 voices, 20 events"},
    {"musicxml-testsuite/33i-Ties-NotEnded.xml", "1 parts, 5 bars, 5 voices, 5 events"},
    {"musicxml-testsuite/33j-Beams-Tremolos.xml",
     "line 49: Element normal-notes value 1 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite/33k-Tie-Types.xml", "1 parts, 4 bars, 5 voices, 22 events"},
    {"musicxml-testsuite/34a-Print-Object-Spanners.xml",
     "line 439: Element normal-notes value 1 is outside the allowed range 2 to 10."},
    {"musicxml-testsuite/34b-Colors.xml", "line 67: Unexpected beats '15' and beat-type 8 combination."},
    {"musicxml-testsuite/34c-Font-Size.xml", "line 50: Unexpected beats '15' and beat-type 8 combination."},
    {"musicxml-testsuite/34d-Note-Attributes.xml", "line 65: Unexpected beats '15' and beat-type 8 combination."},
    {"musicxml-testsuite/41a-MultiParts-Partorder.xml", "4 parts, 1 bars, 4 voices, 12 events"},
    {"musicxml-testsuite/41b-MultiParts-MoreThan10.xml", "20 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/41c-StaffGroups.xml", "line 1092: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite/41d-StaffGroups-Nested.xml", "5 parts, 3 bars, 10 voices, 10 events"},
    {"musicxml-testsuite/41e-StaffGroups-InstrumentNames-Linebroken.xml", "1 parts, 23 bars, 22 voices, 22 events"},
    {"musicxml-testsuite/41f-StaffGroups-Overlapping.xml", "5 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/41g-StaffGroups-NestingOrder.xml", "8 parts, 2 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/41h-TooManyParts.xml", "line 28: Unknown part id 'P3'."},
    {"musicxml-testsuite/41i-PartNameDisplay-Override.xml", "2 parts, 2 bars, 4 voices, 4 events"},
    {"musicxml-testsuite/41j-PartNameDisplay-Multiple-DisplayText-Children.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/41k-PartName-Print.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/41l-GroupNameDisplay-Override.xml", "4 parts, 2 bars, 8 voices, 8 events"},
    {"musicxml-testsuite/42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml", "1 parts, 3 bars, 4 voices, 14 events"},
    {"musicxml-testsuite/42b-MultiVoice-MidMeasureClefChange.xml", "2 parts, 2 bars, 5 voices, 27 events"},
    {"musicxml-testsuite/43a-PianoStaff.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/43b-MultiStaff-DifferentKeys.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/43c-MultiStaff-DifferentKeysAfterBackup.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/43d-MultiStaff-StaffChange.xml", "2 parts, 2 bars, 5 voices, 27 events"},
    {"musicxml-testsuite/43e-Multistaff-ClefDynamics.xml", "line 260: Unexpected sign 'C' and line 2 combination."},
    {"musicxml-testsuite/43f-MultiStaff-Lyrics.xml", "2 parts, 3 bars, 4 voices, 14 events"},
    {"musicxml-testsuite/43g-MultiStaff-PartSymbol.xml", "4 parts, 2 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/43h-MultiStaff-Chords.xml", "3 parts, 4 bars, 12 voices, 39 events"},
    {"musicxml-testsuite/43i-MultiStaff-StaffChange-SingleVoice.xml", "2 parts, 1 bars, 2 voices, 16 events"},
    {"musicxml-testsuite/43j-MultiStaff-TimeSignatureAfterBackup.xml", "2 parts, 1 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/45a-SimpleRepeat.xml", "1 parts, 2 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45b-RepeatWithAlternatives.xml", "1 parts, 4 bars, 4 voices, 4 events"},
    {"musicxml-testsuite/45c-SimpleRepeat-Nested.xml", "1 parts, 8 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45d-Repeats-MultipleEndings.xml", "1 parts, 12 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45e-Repeats-Combination.xml", "1 parts, 10 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45f-Repeats-InvalidEndings.xml", "1 parts, 14 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45g-Repeats-NotEnded.xml", "1 parts, 2 bars, 2 voices, 2 events"},
    {"musicxml-testsuite/45h-Repeats-Partial.xml", "1 parts, 5 bars, 5 voices, 5 events"},
    {"musicxml-testsuite/45i-Repeats-Nested.xml", "1 parts, 7 bars, 7 voices, 7 events"},
    {"musicxml-testsuite/45j-SimpleRepeat-Start.xml", "1 parts, 2 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/45k-Repeats-Chords-FiguredBass.xml", "1 parts, 4 bars, 4 voices, 4 events"},
    {"musicxml-testsuite/46a-Barlines.xml", "1 parts, 13 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/46b-MidmeasureBarline.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/46c-Midmeasure-Clef.xml", "line 73: Unexpected sign 'C' and line 2 combination."},
    {"musicxml-testsuite/46d-PickupMeasure-ImplicitMeasures.xml", "1 parts, 4 bars, 4 voices, 9 events"},
    {"musicxml-testsuite/46e-PickupMeasure-SecondVoiceStartsLater.xml", "1 parts, 3 bars, 5 voices, 6 events"},
    {"musicxml-testsuite/46f-IncompleteMeasures.xml", "1 parts, 4 bars, 4 voices, 12 events"},
    {"musicxml-testsuite/46g-PickupMeasure-Chordnames-FiguredBass.xml", "1 parts, 2 bars, 2 voices, 6 events"},
    {"musicxml-testsuite/46h-Barline-Fermata.xml", "1 parts, 3 bars, 3 voices, 3 events"},
    {"musicxml-testsuite/46i-OverfullMeasures.xml", "1 parts, 4 bars, 4 voices, 18 events"},
    {"musicxml-testsuite/46j-EmptyMeasure.xml", "1 parts, 3 bars, 2 voices, 7 events"},
    {"musicxml-testsuite/51a-Header-Credits.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/51b-Header-Quotes.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/51c-MultipleMetadata.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/51d-EmptyTitle.xml", "1 parts, 1 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/52a-PageLayout.xml", "1 parts, 5 bars, 0 voices, 0 events"},
    {"musicxml-testsuite/52b-Breaks.xml", "1 parts, 3 bars, 3 voices, 3 events"},
    {"musicxml-testsuite/61a-Lyrics.xml", "1 parts, 3 bars, 3 voices, 11 events"},
    {"musicxml-testsuite/61b-MultipleLyrics.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/61c-Lyrics-Pianostaff.xml", "2 parts, 1 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/61d-Lyrics-Melisma.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/61e-Lyrics-Chords.xml", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/61f-Lyrics-GracedNotes.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/61g-Lyrics-NameNumber.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite/61h-Lyrics-BeamsMelismata.xml", "1 parts, 4 bars, 4 voices, 32 events"},
    {"musicxml-testsuite/61i-Lyrics-Chords.xml", "1 parts, 1 bars, 1 voices, 1 events"},
    {"musicxml-testsuite/61j-Lyrics-Elisions.xml", "1 parts, 4 bars, 4 voices, 4 events"},
    {"musicxml-testsuite/61k-Lyrics-SpannersExtenders.xml", "1 parts, 3 bars, 3 voices, 12 events"},
    {"musicxml-testsuite/71a-Chordnames.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/71b-Chordnames-Kinds.xml", "1 parts, 8 bars, 8 voices, 32 events"},
    {"musicxml-testsuite/71c-ChordsFrets.xml", "1 parts, 2 bars, 2 voices, 8 events"},
    {"musicxml-testsuite/71d-ChordsFrets-Multistaff.xml", "2 parts, 1 bars, 4 voices, 16 events"},
    {"musicxml-testsuite/71e-TabStaves.xml", "line 63: Unexpected sign 'TAB' and line 5 combination."},
    {"musicxml-testsuite/71f-AllChordTypes.xml", "1 parts, 10 bars, 10 voices, 38 events"},
    {"musicxml-testsuite/71g-MultipleChordnames.xml", "1 parts, 1 bars, 1 voices, 2 events"},
    {"musicxml-testsuite/72a-TransposingInstruments.xml", "3 parts, 2 bars, 6 voices, 24 events"},
    {"musicxml-testsuite/72b-TransposingInstruments-Full.xml", "11 parts, 1 bars, 11 voices, 11 events"},
    {"musicxml-testsuite/72c-TransposingInstruments-Change.xml", "1 parts, 3 bars, 3 voices, 3 events"},
    {"musicxml-testsuite/73a-Percussion.xml", "line 110: Unexpected sign 'percussion' and line 0 combination."},
    {"musicxml-testsuite/74a-FiguredBass.xml", "1 parts, 1 bars, 1 voices, 5 events"},
    {"musicxml-testsuite/75a-AccordionRegistrations.xml", "1 parts, 4 bars, 4 voices, 16 events"},
    {"musicxml-testsuite/90a-Compressed-MusicXML.mxl", "1 parts, 1 bars, 1 voices, 4 events"},
    {"musicxml-testsuite/99a-Sibelius5-IgnoreBeaming.xml", "1 parts, 1 bars, 1 voices, 6 events"},
    {"musicxml-testsuite/99b-Lyrics-BeamsMelismata-IgnoreBeams.xml", "1 parts, 4 bars, 4 voices, 32 events"},
    {"peer-generated/musescore3-demos-downgraded/Brassed_Up-2.0.musicxml", "4 parts, 27 bars, 109 voices, 388 events"},
    {"peer-generated/musescore3-demos-downgraded/Brassed_Up-3.0.musicxml", "4 parts, 27 bars, 109 voices, 388 events"},
    {"peer-generated/musescore3-demos-downgraded/Dynamic_Strings-2.0.musicxml",
     "4 parts, 19 bars, 71 voices, 250 events"},
    {"peer-generated/musescore3-demos-downgraded/Dynamic_Strings-3.0.musicxml",
     "4 parts, 19 bars, 71 voices, 250 events"},
    {"peer-generated/musescore3-demos-downgraded/Fugue_1-2.0.musicxml", "4 parts, 29 bars, 97 voices, 958 events"},
    {"peer-generated/musescore3-demos-downgraded/Fugue_1-3.0.musicxml", "4 parts, 29 bars, 97 voices, 958 events"},
    {"peer-generated/musescore3-demos-downgraded/Reunion-2.0.musicxml", "2 parts, 23 bars, 66 voices, 286 events"},
    {"peer-generated/musescore3-demos-downgraded/Reunion-3.0.musicxml", "2 parts, 23 bars, 66 voices, 286 events"},
    {"peer-generated/musescore3-demos-downgraded/Unclaimed_Gift-2.0.musicxml",
     "1 parts, 40 bars, 40 voices, 166 events"},
    {"peer-generated/musescore3-demos-downgraded/Unclaimed_Gift-3.0.musicxml",
     "1 parts, 40 bars, 40 voices, 166 events"},
    {"peer-generated/musescore3-demos/Brassed_Up.musicxml", "4 parts, 27 bars, 109 voices, 388 events"},
    {"peer-generated/musescore3-demos/Brassed_Up.mxl", "4 parts, 27 bars, 109 voices, 388 events"},
    {"peer-generated/musescore3-demos/Dynamic_Strings.musicxml", "4 parts, 19 bars, 71 voices, 250 events"},
    {"peer-generated/musescore3-demos/Dynamic_Strings.mxl", "4 parts, 19 bars, 71 voices, 250 events"},
    {"peer-generated/musescore3-demos/Fugue_1.musicxml", "4 parts, 29 bars, 97 voices, 958 events"},
    {"peer-generated/musescore3-demos/Fugue_1.mxl", "4 parts, 29 bars, 97 voices, 958 events"},
    {"peer-generated/musescore3-demos/Reunion.musicxml", "2 parts, 23 bars, 66 voices, 286 events"},
    {"peer-generated/musescore3-demos/Reunion.mxl", "2 parts, 23 bars, 66 voices, 286 events"},
    {"peer-generated/musescore3-demos/Unclaimed_Gift.musicxml", "1 parts, 40 bars, 40 voices, 166 events"},
    {"peer-generated/musescore3-demos/Unclaimed_Gift.mxl", "1 parts, 40 bars, 40 voices, 166 events"},
};

// Turns an import into the one-line text used in the table, so a single comparison covers both
// success and failure.
QString outcome(const TNotationScore &score, const QString &error)
{
    // A non-empty error wins whatever the score holds. The line number and the message are taken
    // apart and rejoined as "line N: message".
    if (!error.isEmpty())
        return QStringLiteral("line %1: %2")
            .arg(musicxmltest::errorLine(error))
            .arg(musicxmltest::xmlErrorMessage(error));
    // Voices are counted per measure of each part, so a voice present in three measures counts
    // three times. For example, one part of 26 measures with one voice each gives 26 voices.
    int voices = 0;
    int events = 0;
    for (int p = 0; p < score.partCount(); ++p)
        for (int m = 0; m < score.part(p)->measureCount(); ++m) {
            const TNotationMeasure *measure = score.part(p)->measureAt(m);
            voices += measure->voiceCount();
            for (int v = 0; v < measure->voiceCount(); ++v)
                events += measure->voiceAt(v)->eventCount();
        }
    // Bars are the score's own count, not a sum over parts. "20 parts, 1 bars, 0 voices, 0 events"
    // is a score of twenty empty parts.
    return QStringLiteral("%1 parts, %2 bars, %3 voices, %4 events")
        .arg(score.partCount())
        .arg(score.barCount())
        .arg(voices)
        .arg(events);
}

// Every sounding pitch of a part in order, with its event's value.
QString pitches(const TNotationScore &score, int partIndex)
{
    // One "semitone:length" entry per note. A chord of three notes gives three entries with the
    // same length.
    QStringList out;
    const TNotationPart *part = score.part(partIndex);
    // Entries go by measure, then voice, then event, then note. The order is part of the
    // comparison in exportsAgain, so a read-back that reorders voices or notes fails even with the
    // same pitches.
    for (int m = 0; m < part->measureCount(); ++m) {
        const TNotationMeasure *measure = part->measureAt(m);
        for (int v = 0; v < measure->voiceCount(); ++v)
            for (int e = 0; e < measure->voiceAt(v)->eventCount(); ++e) {
                const TNotationEvent *event = measure->voiceAt(v)->event(e);
                for (int k = 0; k < event->noteCount(); ++k)
                    out << QStringLiteral("%1:%2").arg(event->note(k)->semitone()).arg(event->length(true));
            }
    }
    // Joined with blanks. A part with no notes gives an empty string, and two such parts compare
    // equal.
    return out.join(QLatin1Char(' '));
}

// What a score holds, measure by measure: each part's clef and its changes inside the measure, each voice's
// events (offset, length, then "r" a rest, "s" a spacer or the notes with their ties) with their grace notes,
// and each bar's repeats and endings.
QStringList holdings(const TNotationScore &score)
{
    // One line per bar comes first, then one line per measure of each part.
    // reexportHoldsWhatTheFileHolds compares the two lists line by line and reports the first line
    // that differs.
    QStringList out;
    for (int b = 0; b < score.barCount(); ++b) {
        const TNotationBar *bar = score.barAt(b);
        QString marks;
        // Marks are added in a fixed order: left repeat, ending start, ending stop (with "_" when
        // the ending is open), then right repeat with its count. For example, a bar that starts a
        // repeat and ending number 1 reads "bar 0 |: [1".
        if (bar->repeatLeft)
            marks += QStringLiteral(" |:");
        if (bar->endingStarts)
            marks += QStringLiteral(" [%1").arg(bar->endingStartNumber);
        if (bar->endingStops)
            marks += QStringLiteral(" %1%2]").arg(bar->endingStopNumber, bar->endingOpen ? "_" : "");
        if (bar->repeatRight)
            marks += QStringLiteral(" :|%1").arg(bar->repeatTimes);
        out << QStringLiteral("bar %1%2").arg(b).arg(marks);
    }
    // Writes a grace group as its optional "after ", the duration, "." and the dot count, a "/"
    // when slashed, and then its notes in brackets joined by "+". For example, a slashed group
    // before the note with duration 3 and no dot begins "3.0/(".
    auto graceText = [](const TNotationGrace &g) {
        QStringList notes;
        for (const TNotationGrace::Note &n : g.notes)
            notes << QStringLiteral("%1/%2/%3").arg(n.noteName).arg(n.octave).arg(n.accidentalType);
        return QStringLiteral("%1%2.%3%4(%5)")
            .arg(g.after ? "after " : "")
            .arg(g.duration)
            .arg(g.dotCount)
            .arg(g.slash ? "/" : "")
            .arg(notes.join(QLatin1Char('+')));
    };
    for (int p = 0; p < score.partCount(); ++p) {
        const TNotationPart *part = score.part(p);
        for (int m = 0; m < part->measureCount(); ++m) {
            const TNotationMeasure *measure = part->measureAt(m);
            // The measure's starting clef as type/shift, followed by each change inside the
            // measure as "@offset clef type/shift".
            QString line = QStringLiteral("part %1 measure %2 clef %3/%4").arg(p).arg(m).arg(measure->clefType).arg(
                measure->clefShift);
            for (const TNotationClefChange &c : measure->clefChanges)
                line += QStringLiteral(" @%1 clef %2/%3").arg(c.offset).arg(c.clefType).arg(c.clefShift);
            // A voice adds " ;" and its events only when it has something to write. A voice of
            // only empty rests therefore reads the same as no voice at all.
            for (int v = 0; v < measure->voiceCount(); ++v) {
                QString events;
                const TNotationVoice *voice = measure->voiceAt(v);
                for (int e = 0; e < voice->eventCount(); ++e) {
                    const TNotationEvent *event = voice->event(e);
                    // A rest without a note value takes no time and sounds nothing: there is nothing to write.
                    if (event->noteCount() == 0 && event->graces.isEmpty() && event->length(true) == 0)
                        continue;
                    QStringList what;
                    for (const TNotationGrace &g : event->graces)
                        what << QStringLiteral("grace ") + graceText(g);
                    // An event that is neither a rest nor has notes is written "s". Graces come
                    // before it, so a grace followed by a spacer reads "grace ...,s".
                    if (event->rest)
                        what << QStringLiteral("r");
                    else if (event->noteCount() == 0)
                        what << QStringLiteral("s");
                    // A note gets "~" whenever its tie kind is not 0. The kind itself is not
                    // written, so only the presence of a tie is compared.
                    for (int k = 0; k < event->noteCount(); ++k)
                        what << QStringLiteral("%1/%2%3")
                                    .arg(event->note(k)->noteName)
                                    .arg(event->note(k)->octave)
                                    .arg(event->note(k)->tieKind != 0 ? "~" : "");
                    // Each event is written as " offset:length:what", where the items in what are
                    // joined by ",": graces, then r or s, then notes.
                    events += QStringLiteral(" %1:%2:%3").arg(event->barOffset).arg(event->length(true)).arg(what.join(
                        QLatin1Char(',')));
                }
                if (!events.isEmpty())
                    line += QStringLiteral(" ;") + events;
            }
            out << line;
        }
    }
    return out;
}

// Counts of what a MusicXML document holds: repeats (forward at a bar's start, backward at its end) and
// endings (starts, and stops or open ends) in its first part, where every part repeats them, and in every
// part the grace notes the program keeps (pitched, shown, not cue notes) and the clefs that change inside a
// measure (a clef after the measure's start, the cursor moved on by notes, forwards and backups).
QMap<QString, int> documentCounts(const QByteArray &xml)
{
    // Every key starts at 0, so a file with, for example, no clef changes still has that key and
    // is compared with the score's 0.
    QMap<QString, int> counts;
    for (const char *key : {"forward repeats", "backward repeats", "ending starts", "ending stops", "grace notes",
                            "clef changes"})
        counts[QLatin1String(key)] = 0;
    // A single streaming pass over the document. Once an XML error occurs, atEnd() turns true and
    // counting stops at that point without any report.
    QXmlStreamReader reader(xml);
    // Only part start elements are counted, not score-part in the part list, so index 0 is the
    // first part that holds measures.
    int partIndex = -1;
    // The cursor, in the file's divisions, counted from the start of the current measure.
    qint64 position = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("part")) {
            ++partIndex;
        } else if (name == QLatin1String("measure")) {
            // Every measure restarts the cursor at 0, whatever the previous measure left.
            position = 0;
        } else if (name == QLatin1String("barline") && partIndex == 0) {
            // Barlines are counted in the first part only. The score keeps repeats and endings on
            // its shared bars, and scoreCounts counts each bar once.
            const QString location = reader.attributes().value(QStringLiteral("location")).toString();
            const bool left = location == QLatin1String("left");
            // A barline without a location counts as a right barline.
            const bool right = location.isEmpty() || location == QLatin1String("right");
            // Reads the barline's children one by one and skips each after checking it. The loop
            // therefore ends at the barline's end tag, and nested content is never mistaken for a
            // repeat.
            while (reader.readNextStartElement()) {
                const QString direction = reader.attributes().value(QStringLiteral("direction")).toString();
                const QString type = reader.attributes().value(QStringLiteral("type")).toString();
                if (reader.name() == QLatin1String("repeat") && left && direction == QLatin1String("forward"))
                    ++counts[QStringLiteral("forward repeats")];
                else if (reader.name() == QLatin1String("repeat") && right && direction == QLatin1String("backward"))
                    ++counts[QStringLiteral("backward repeats")];
                else if (reader.name() == QLatin1String("ending") && left && type == QLatin1String("start"))
                    ++counts[QStringLiteral("ending starts")];
                else if (reader.name() == QLatin1String("ending") && right && type != QLatin1String("start"))
                    ++counts[QStringLiteral("ending stops")];
                reader.skipCurrentElement();
            }
        } else if (name == QLatin1String("note")) {
            // Only print-object="no" hides a note; any other value, or none, leaves it shown.
            const bool shown = reader.attributes().value(QStringLiteral("print-object")) != QLatin1String("no");
            bool grace = false, cue = false, chord = false, pitched = false;
            qint64 duration = 0;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("grace"))
                    grace = true;
                else if (reader.name() == QLatin1String("cue"))
                    cue = true;
                else if (reader.name() == QLatin1String("chord"))
                    chord = true;
                else if (reader.name() == QLatin1String("pitch") || reader.name() == QLatin1String("unpitched"))
                    pitched = true;
                // Only duration is read as text; every other child is skipped whole. A duration
                // that does not parse counts as 0.
                if (reader.name() == QLatin1String("duration"))
                    duration = reader.readElementText().toLongLong();
                else
                    reader.skipCurrentElement();
            }
            // A grace chord counts once per note, matching scoreCounts, which counts the notes of
            // each grace group.
            if (grace && shown && !cue && pitched)
                ++counts[QStringLiteral("grace notes")];
            // Grace notes take no time, and a chord note shares the time of the note before it, so
            // only the other notes move the cursor.
            if (!grace && !chord)
                position += duration;
        } else if (name == QLatin1String("backup") || name == QLatin1String("forward")) {
            qint64 duration = 0;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("duration"))
                    duration = reader.readElementText().toLongLong();
                else
                    reader.skipCurrentElement();
            }
            // Backup moves the cursor back and forward moves it on. For example, two notes of 4,
            // then a backup of 8, then a clef leaves the cursor at 0, so no change is counted.
            position += name == QLatin1String("backup") ? -duration : duration;
        } else if (name == QLatin1String("clef") && position > 0) {
            ++counts[QStringLiteral("clef changes")];
        }
    }
    return counts;
}

// The same counts of what a score holds.
QMap<QString, int> scoreCounts(const TNotationScore &score)
{
    // Uses the same keys as documentCounts, so the two maps can be compared key by key.
    QMap<QString, int> counts;
    for (const char *key : {"forward repeats", "backward repeats", "ending starts", "ending stops", "grace notes",
                            "clef changes"})
        counts[QLatin1String(key)] = 0;
    // Repeats and endings are taken from the score's bars, adding one per set flag per bar.
    for (int b = 0; b < score.barCount(); ++b) {
        const TNotationBar *bar = score.barAt(b);
        counts[QStringLiteral("forward repeats")] += bar->repeatLeft ? 1 : 0;
        counts[QStringLiteral("backward repeats")] += bar->repeatRight ? 1 : 0;
        counts[QStringLiteral("ending starts")] += bar->endingStarts ? 1 : 0;
        counts[QStringLiteral("ending stops")] += bar->endingStops ? 1 : 0;
    }
    for (int p = 0; p < score.partCount(); ++p)
        for (int m = 0; m < score.part(p)->measureCount(); ++m) {
            const TNotationMeasure *measure = score.part(p)->measureAt(m);
            // Every clef change in every part counts, matching documentCounts, which counts clefs
            // after the measure start in any part.
            counts[QStringLiteral("clef changes")] += measure->clefChanges.size();
            for (int v = 0; v < measure->voiceCount(); ++v)
                for (int e = 0; e < measure->voiceAt(v)->eventCount(); ++e)
                    for (const TNotationGrace &g : measure->voiceAt(v)->event(e)->graces)
                        counts[QStringLiteral("grace notes")] += g.notes.size();
        }
    return counts;
}

// xmllint over all files at once; the files it found invalid (or every file when the checker failed).
QStringList invalidFiles(const QString &root, const QStringList &files, bool schema, QString &output)
{
    // Runs xmllint once over all the files. schema picks the schema check rather than the DTD, and
    // output receives xmllint's text.
    const int code = musicxmltest::xmllint(root, files, schema, &output, 300000);
    if (code == 0)
        return {};
    // Exit code 5 counts as the checker itself failing, so every file is returned as invalid.
    if (code == 5)
        return files;
    QStringList bad;
    // A file is bad when xmllint reports anything on it (its name followed by ":") and never says
    // it validates.
    for (const QString &f : files)
        if (output.contains(f + QStringLiteral(":")) && !output.contains(f + QStringLiteral(" validates")))
            bad << f;
    // If the output singles out no file, all files are returned. A non-zero exit code therefore
    // never gives an empty list.
    return bad.isEmpty() ? files : bad;
}

} // namespace

class TestMusicXmlCorpus : public QObject
{
    Q_OBJECT

private slots:
    // Empty when the corpus is not on this machine, in which case every test that needs it skips.
    void initTestCase() { m_root = musicxmltest::corpusRoot(); }

    void imports_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Each row is named by its path, so a failing row names its file.
        for (const CorpusFile &f : corpusFiles)
            QTest::newRow(f.path) << QString::fromLatin1(f.path) << QString::fromUtf8(f.expected);
    }
    void imports()
    {
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        QFETCH(QString, path);
        QFETCH(QString, expected);
        TNotationScore score;
        // Every row goes through loadFromFile, plain MusicXML and .mxl archives alike.
        const QString error = score.loadFromFile(m_root + QLatin1Char('/') + path);
        QCOMPARE(outcome(score, error), expected);
    }

    // Files of the suite that show each way the import and its layout keep to what the file means: the
    // probe names what is looked at (after a layout, as the score is shown).
    void suiteFilesAsTheyMean_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        const QString suite = QStringLiteral("musicxml-testsuite/");
        // Measures are bars in order: a repeated number is a bar, implicit measures named "X1" are bars.
        QTest::newRow("repeated measure number") << suite + "21b-Chords-TwoNotes.xml" << "bars" << "3";
        QTest::newRow("implicit measures") << "musicxml-testsuite-v2.24.4/46d-PickupMeasure-ImplicitMeasures.xml"
                                           << "bars" << "4";
        // A meter of two meters is refused where it stands; the cut symbol over 3/8 before it has a test of
        // its own.
        QTest::newRow("composite meter") << suite + "11f-TimeSignatures-SymbolMeaning.xml" << "error"
                                         << "Unexpected composite time signature '1/8+2/4'.";
        QTest::newRow("key of each staff") << suite + "43b-MultiStaff-DifferentKeys.xml" << "keys 0" << "0 | 2";
        QTest::newRow("voice moving between staves")
            << suite + "43i-MultiStaff-StaffChange-SingleVoice.xml" << "part 1" << "[1 0 5] 8A4 8s 8A4 8s 8s 8s 8A4 8s";
        QTest::newRow("chords across three staves")
            << suite + "43h-MultiStaff-Chords.xml" << "part 2"
            << "[1 0 5] 8C4+G4 8C4+G4 8C4+G4 / 8C4+G4 8C4+G4 8C4+G4 / 8C4+G4 8C4+G4 8C4+G4 / 8s 8C4+E4 8s 8C4+E4";
        // After a partial backup the lower staff starts with its bar.
        QTest::newRow("partial backup") << suite + "42b-MultiVoice-MidMeasureClefChange.xml" << "part 1"
                                        << "[1 0 5] 8r 8G3 8G3 8G3 16A3 16G3 16F#3 16G3 / 4C4+E4+G4+C5 8r 4r 8G4";
        // The clef met in the middle of the first bar shows from the next one (where the file changes it
        // back at once).
        QTest::newRow("clef in mid-measure") << suite + "42b-MultiVoice-MidMeasureClefChange.xml" << "clefs 0"
                                             << "0 0";
        QTest::newRow("second voice starting later")
            << suite + "46e-PickupMeasure-SecondVoiceStartsLater.xml" << "part 0"
            << "[0 0 5] 4C6 / ^1C6 ; v4s 4C5 / ^1C6 ; v1C5";
        // Every part of the suite's transposing score sounds the same C in its MIDI file; the second to last
        // one through an octave clef and three octaves of transposition.
        QTest::newRow("octave change of a transposing part")
            << suite + "72b-TransposingInstruments-Full.xml" << "sounding" << "72 72 72 72 72 72 72 72 72 72 72";
        // A change of transposing instrument keeps the sounding key of B-flat major throughout.
        QTest::newRow("change of transposing instrument")
            << suite + "72c-TransposingInstruments-Change.xml" << "measure keys" << "-2 -2 -2";
        QTest::newRow("change of transposing instrument sounds")
            << suite + "72c-TransposingInstruments-Change.xml" << "sounding" << "63 58 58";
        QTest::newRow("key without a signature")
            << suite + "13c-KeySignatures-NonTraditional.xml" << "error"
            << "Unexpected key without a standard key signature (fifths).";
        // Cautionary and editorial accidentals show on every note that the file gives one.
        QTest::newRow("cautionary accidentals") << suite + "01e-Pitches-ParenthesizedAccidentals.xml"
                                                << "accidentals 0" << "2 2 2 2 / 4 4 4 4 / 1 1 1 1 / 5 5 5 5";
        // Tuplets of dotted values, unbeamed, in the groups the file marks: one bracket over three notes.
        QTest::newRow("unbeamed dotted tuplets") << suite + "23c-Tuplet-Display-NonStandard.xml" << "tuplets 0"
                                                 << "S2 M E S3 M E";
    }
    void suiteFilesAsTheyMean()
    {
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        QFETCH(QString, path);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        TNotationScore score;
        const QString error = score.loadFromFile(m_root + QLatin1Char('/') + path);
        // For an error probe only the message is compared, without its line.
        if (probe == QLatin1String("error")) {
            QCOMPARE(musicxmltest::xmlErrorMessage(error), expected);
            return;
        }
        QCOMPARE(error, QString());
        // The score is laid out before it is probed, so keys, clefs and tuplet positions are those
        // of the shown score.
        score.refresh();
        const QStringList words = probe.split(QLatin1Char(' '));
        // The second word is an index into parts, measures or bars. For "measure keys" the word
        // "keys" parses as 0 and is not used.
        const int n = words.value(1).toInt();
        QStringList out;
        // Each probe appends words to out, and they are joined with blanks at the end. The
        // exception is "keys", which joins one value per part with " | " and returns early.
        if (words.first() == QLatin1String("bars")) {
            out << QString::number(score.barCount());
        } else if (words.first() == QLatin1String("time")) {
            // "time n": the meter in force at bar n, written as count/unit.
            const int code = score.barAt(n)->effectiveTimeSigCode();
            out << QStringLiteral("%1/%2").arg(notation::timeSigCount(code)).arg(notation::timeSigUnit(code));
        } else if (words.first() == QLatin1String("keys")) {
            for (int p = 0; p < score.partCount(); ++p) {
                // "keys n": the signed key count of measure n in each part, in part order.
                const TNotationMeasure *m = score.part(p)->measureAt(n);
                out << QString::number(notation::signedKeyCount(m->keyCount, m->keyKind));
            }
            QCOMPARE(out.join(QStringLiteral(" | ")), expected);
            return;
        } else if (words.first() == QLatin1String("part")) {
            // "part n": the n-th " | "-separated piece of describe's text. An index past the end
            // gives an empty string.
            out << musicxmltest::describe(score).split(QStringLiteral(" | ")).value(n);
        } else if (words.first() == QLatin1String("clefs")) {
            // "clefs n": the starting clef type of every measure of part n. A change inside a
            // measure is not shown here.
            for (int m = 0; m < score.part(n)->measureCount(); ++m)
                out << QString::number(score.part(n)->measureAt(m)->clefType);
        } else if (words.first() == QLatin1String("sounding")) {
            // The notes of the score's MIDI file, by track, as the file sounds them.
            QMap<int, QStringList> byTrack;
            // The events of the MIDI file that the score writes. Events with a negative sounding
            // key are left out.
            for (const TMidiEvent &e : musicxmltest::midiFileEvents(score))
                if (musicxmltest::soundingKey(e) >= 0)
                    byTrack[e.track] << QString::number(musicxmltest::soundingKey(e));
            // QMap gives the tracks in ascending order, so tracks and then notes follow one
            // another in the expected text.
            for (const QStringList &notes : qAsConst(byTrack))
                out << notes;
        } else if (words.first() == QLatin1String("measure")) {
            // "measure keys": the signed key count of every measure in the first part.
            for (int m = 0; m < score.part(0)->measureCount(); ++m) {
                const TNotationMeasure *measure = score.part(0)->measureAt(m);
                out << QString::number(notation::signedKeyCount(measure->keyCount, measure->keyKind));
            }
        } else if (words.first() == QLatin1String("accidentals")) {
            QStringList measures;
            for (int m = 0; m < score.part(n)->measureCount(); ++m) {
                QStringList shown;
                // Only voice 0 and each event's first note are read. The measures are separated by
                // " / ".
                const TNotationVoice *v = score.part(n)->measureAt(m)->voiceAt(0);
                for (int e = 0; e < v->eventCount(); ++e)
                    shown << QString::number(v->event(e)->note(0)->accidentalType);
                measures << shown.join(QLatin1Char(' '));
            }
            out << measures.join(QStringLiteral(" / "));
        } else if (words.first() == QLatin1String("tuplets")) {
            // "tuplets n": voice 0 of measure n in the first part. Each event gives its position
            // letter, and a start or a lone tuplet is followed by its bracket value, as in "S2 M
            // E".
            const TNotationVoice *v = score.part(0)->measureAt(n)->voiceAt(0);
            for (int e = 0; e < v->eventCount(); ++e) {
                const TNotationEvent *event = v->event(e);
                // The letter is chosen by the position's value, clamped into the array's five
                // entries.
                static const char *const positions[] = {"-", "O", "S", "M", "E"};
                QString text = QLatin1String(positions[qBound(0, int(event->tupletPosition), 4)]);
                if (event->tupletPosition == gpStart || event->tupletPosition == gpOnly)
                    text += QString::number(event->tupletBracket);
                out << text;
            }
        }
        QCOMPARE(out.join(QLatin1Char(' ')), expected);
    }

    // The tempo map of each score another notation program wrote, as that program's own MIDI file of the
    // score plays it: every change at its place (in quarter notes from the start) and speed.
    void tempoMapsAsThePeerPlaysThem_data()
    {
        // Each row names a demo whose .musicxml and .mid files are read from the demos folder.
        QTest::addColumn<QString>("name");
        // The fifth demo has no tempo: each program plays it at a default of its own.
        for (const char *name : {"Brassed_Up", "Dynamic_Strings", "Fugue_1", "Reunion"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void tempoMapsAsThePeerPlaysThem()
    {
        QFETCH(QString, name);
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        // Both the peer's MIDI file and the one written here are read as text rows through
        // midicsv.
        if (velnor::test::midiCsvProgram().isEmpty())
            QSKIP("midicsv is not installed");
        const QString folder = m_root + QStringLiteral("/peer-generated/musescore3-demos/");
        TNotationScore score;
        QCOMPARE(score.loadFromFile(folder + name + QStringLiteral(".musicxml")), QString());
        score.refresh();
        // The file's tempo counts beats of its meter as the program's catalogue of time signatures says.
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TTaskResult result;
        // The time-signature catalogue is read just before the MIDI file is built and cleared just
        // after. It is therefore loaded only while this score's MIDI data is written.
        QVERIFY(TTimeSigData::instance().readDB(result, db.open()));
        const QByteArray ourBytes = musicxmltest::midiFile(score);
        TTimeSigData::instance().clear();
        QFile peer(folder + name + QStringLiteral(".mid"));
        QVERIFY(peer.open(QIODevice::ReadOnly));
        // "position in 480ths of a quarter note = microseconds per quarter note"; a change to the tempo in
        // force says nothing new.
        auto tempi = [](const QByteArray &smf, QStringList &out) {
            QList<velnor::test::MidiCsvRow> rows;
            QString error;
            if (!velnor::test::midiCsvRows(smf, rows, error))
                return error;
            // Value 2 of the first row is taken as the file's ticks per quarter note.
            const qint64 division = rows.first().value(2);
            int current = 0;
            for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, QStringLiteral("Tempo"))) {
                // current starts at 0, so the first tempo always appears. A row that repeats the
                // tempo already in force is dropped.
                if (row.value(0) == current)
                    continue;
                current = row.value(0);
                // Converts ticks to 480ths of a quarter note, rounded to the nearest. For example,
                // at 960 ticks a quarter, tick 1440 gives (691200 + 480) / 960 = 720.
                out << QStringLiteral("%1=%2").arg((row.time * 480 + division / 2) / division).arg(current);
            }
            return QString();
        };
        QStringList peerTempi;
        QStringList ourTempi;
        QCOMPARE(tempi(peer.readAll(), peerTempi), QString());
        QCOMPARE(tempi(ourBytes, ourTempi), QString());
        // Both maps must have the same number of changes before the changes are compared pair by
        // pair.
        QCOMPARE(ourTempi.size(), peerTempi.size());
        // Each writer rounds a fraction of a beat per minute its own way: the speeds agree to ten millionths.
        for (int i = 0; i < ourTempi.size(); ++i) {
            const QStringList a = ourTempi.at(i).split(QLatin1Char('='));
            const QStringList b = peerTempi.at(i).split(QLatin1Char('='));
            // Positions are compared exactly as text. Speeds are compared as the ratio of the two
            // microsecond values.
            QVERIFY2(a.first() == b.first() && std::abs(a.last().toDouble() / b.last().toDouble() - 1) < 1e-5,
                     qPrintable(ourTempi.at(i) + QStringLiteral(" against ") + peerTempi.at(i)));
        }
    }

    // The table names every MusicXML file of the corpus.
    void everyFileListed()
    {
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        QStringList listed;
        for (const CorpusFile &f : corpusFiles)
            listed << QString::fromLatin1(f.path);
        // The four folders the table draws from. A matching file in any of them that the table
        // lacks fails the test; other folders are not looked at.
        for (const char *folder : {"musicxml-testsuite", "musicxml-testsuite-v2.24.4",
                                   "peer-generated/musescore3-demos", "peer-generated/musescore3-demos-downgraded"}) {
            const QDir dir(m_root + QLatin1Char('/') + QLatin1String(folder));
            // Only files with these extensions count, and only those directly in the folder, not
            // in subfolders.
            for (const QString &name : dir.entryList({"*.xml", "*.mxl", "*.musicxml"}, QDir::Files)) {
                const QString path = QLatin1String(folder) + QLatin1Char('/') + name;
                QVERIFY2(listed.contains(path), qPrintable(path));
            }
        }
    }

    // Every imported file: exported, valid against the 2.0 DTD and schema, and read back the same.
    void exportsAgain()
    {
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        QTemporaryDir dir;
        QStringList written;
        for (const CorpusFile &f : corpusFiles) {
            // Refused rows are neither exported nor validated.
            if (QByteArray(f.expected).startsWith("line "))
                continue;
            TNotationScore score;
            QCOMPARE(score.loadFromFile(m_root + QLatin1Char('/') + QLatin1String(f.path)), QString());
            const QByteArray xml = score.toMusicXml();
            TNotationScore back;
            const QString error = back.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
            QVERIFY2(error.isEmpty(), qPrintable(QLatin1String(f.path) + QStringLiteral(": ") + error));
            // The read-back score is expected to have at least one part and one bar even when the
            // import had none.
            QCOMPARE(back.partCount(), std::max(1, score.partCount()));
            QCOMPARE(back.barCount(), std::max(1, score.barCount()));
            // Pitches are compared for each part of the imported score, each against the read-back
            // part of the same index.
            for (int p = 0; p < score.partCount(); ++p)
                QVERIFY2(pitches(back, p) == pitches(score, p), f.path);
            // Files are named by their index (0.musicxml, 1.musicxml, ...) inside the temporary
            // directory, which lives until the test ends, past both xmllint runs.
            const QString file = dir.filePath(QString::number(written.size()) + QStringLiteral(".musicxml"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(xml);
            out.close();
            written << file;
        }
        // The round trips above are checked even without xmllint; only the validation is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            QSKIP("xmllint is not installed: the exports were not checked against the schema.");
        // Runs the schema check first, then the DTD check. A failing run shows the first 2000
        // characters of xmllint's output.
        for (bool schema : {true, false}) {
            QString output;
            const QStringList bad = invalidFiles(m_root, written, schema, output);
            QVERIFY2(bad.isEmpty(), qPrintable(output.left(2000)));
        }
    }

    // Every accepted file of the corpus, exported and read back, holds the same notes, grace notes,
    // repeats, endings and clefs as the file it came from: the read-back score is the imported one, and
    // both hold what the file holds.
    void reexportHoldsWhatTheFileHolds()
    {
        if (m_root.isEmpty())
            QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
        // Failures are collected over every file and reported together at the end, so one bad file
        // does not hide the others.
        QStringList failures;
        QMap<QString, int> found;
        int files = 0;
        for (const CorpusFile &f : corpusFiles) {
            if (QByteArray(f.expected).startsWith("line "))
                continue;
            ++files;
            const QString path = m_root + QLatin1Char('/') + QLatin1String(f.path);
            TNotationScore score;
            QCOMPARE(score.loadFromFile(path), QString());
            TNotationScore back;
            // Reads back with the same key argument that exportsAgain uses.
            const QString error = back.loadMusicXmlData(score.toMusicXml(), TKey(TTonalityClass::tonNone, 0, true));
            if (!error.isEmpty()) {
                failures << QLatin1String(f.path) + QStringLiteral(": ") + musicxmltest::xmlErrorMessage(error);
                continue;
            }
            const QStringList before = holdings(score);
            const QStringList after = holdings(back);
            // Compares up to the longer of the two lists; value() gives an empty string past the
            // end, so a missing line shows as a change to or from nothing. Only the first
            // difference in each file is reported.
            for (int i = 0; i < std::max(before.size(), after.size()); ++i)
                if (before.value(i) != after.value(i)) {
                    failures << QStringLiteral("%1: %2 became %3").arg(QLatin1String(f.path), before.value(i),
                                                                          after.value(i));
                    break;
                }
            // A compressed file holds the same score as its uncompressed twin, which is counted.
            if (path.endsWith(QLatin1String(".mxl")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compares the source file's own counts with those of the read-back score, key by key.
            const QMap<QString, int> inFile = documentCounts(file.readAll());
            const QMap<QString, int> held = scoreCounts(back);
            for (auto it = inFile.constBegin(); it != inFile.constEnd(); ++it) {
                // found sums the file counts over every file for the closing summary.
                found[it.key()] += it.value();
                if (held.value(it.key()) != it.value())
                    failures << QStringLiteral("%1: %2 %3 in the file, %4 read back")
                                    .arg(QLatin1String(f.path), it.key())
                                    .arg(it.value())
                                    .arg(held.value(it.key()));
            }
        }
        QStringList totals;
        for (auto it = found.constBegin(); it != found.constEnd(); ++it)
            totals << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        // The summary is printed whether or not the test then passes.
        qInfo("%d files exported and read back; the files hold %s", files, qPrintable(totals.join(", ")));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

private:
    QString m_root;
};

VELNOR_TEST_CLASS(TestMusicXmlCorpus);
#include "tst_musicxmlcorpus.moc"
