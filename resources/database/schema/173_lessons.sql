/* Supplied lessons: the teaching pages of the lesson pack (resources/lessons/<language>/html/) and, for
   every topic of the music-theory edition, a lesson set (a course of type 2 whose LESSON_TOPIC_NUM is the
   topic) that the level chooser's Lessons button runs. Teachers add the same lessons to their own courses.
   Lessons are numbered by topic group (1xx pitch, 2xx harmony, 3xx rhythm, 4xx reading, 5xx knowledge);
   a topic's lesson set is course 200000 + its topic number. */

INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (101, 'Intervals: number and quality', 'How far apart two notes are: the number counts letter names, the quality counts semitones.', 'intervals.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (102, 'Inverting intervals', 'Turning an interval upside down: numbers that add up to 9 and qualities that swap.', 'interval-inversion.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (103, 'The major scale', 'The pattern of tones and semitones of the major scale, and how to write it on any note.', 'major-scale.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (104, 'Major and minor scales', 'Relative minor keys and the natural, harmonic and melodic minor scales.', 'minor-scales.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (105, 'Names of the scale degrees', 'Tonic, supertonic, mediant, subdominant, dominant, submediant and leading note.', 'scale-degrees.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (106, 'Modes and their home keys', 'The seven modes of the major scale and the major key each one borrows its notes from.', 'modes.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (107, 'Solfege syllables', 'Movable do: the syllables of the major scale, minor keys and chromatic notes.', 'solfege.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (108, 'Scales of jazz', 'The jazz melodic minor scale and its modes, with the chords they are played over.', 'jazz-scales.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (201, 'The four triads', 'Major, minor, diminished and augmented triads built in thirds.', 'triads.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (202, 'Seventh chords', 'Major, dominant, minor, half-diminished and diminished seventh chords.', 'seventh-chords.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (203, 'Inversions of chords', 'Root position, first, second and third inversion, with their figures and slash symbols.', 'chord-inversions.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (204, 'Chords of a key', 'The triads built on each degree of major and minor keys, named with Roman numerals.', 'diatonic-chords.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (205, 'Cadences', 'Perfect, plagal, imperfect and interrupted cadences and how to hear them.', 'cadences.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (206, 'Chords and their scales', 'Choosing a scale that fits a chord: the modes over the seventh chords of a key.', 'chord-scales.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (207, 'Reading chord symbols', 'What the letters and signs of a chord symbol mean, from triads to suspended chords.', 'chord-symbols.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (208, 'Guitar chord symbols', 'Reading chord boxes and the open chords of the guitar.', 'guitar-chords.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (209, 'Modulation and related keys', 'Moving to another key: the related keys of a key and the signs of a modulation.', 'related-keys.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (301, 'Note and rest values', '[[duration=1 plural sentence]], [[duration=2 plural]], [[duration=4 plural]], [[duration=8 plural]] and shorter notes and rests, and how they compare.', 'note-values.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (302, 'Dots and ties', 'How a dot and a tie lengthen a note.', 'dots-and-ties.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (303, 'Simple and compound time', 'Reading time signatures: beats in a [[bar]], the beat note, duple, triple and quadruple time.', 'time-signatures.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (304, 'Beats and their divisions', 'The beat, the tempo and the even divisions of the beat, with the syllables to count them.', 'subdivision.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (305, 'Polyrhythms', 'Two rhythms that divide the same time differently, and the grid on which they meet.', 'polyrhythms.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (401, 'The staff and its clefs', 'Lines and spaces of the treble and bass clefs, ledger lines and middle C.', 'staff-and-clefs.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (402, 'Alto and tenor clefs', 'Reading the C clefs from middle C, and the same note in four clefs.', 'c-clefs.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (403, 'Key signatures', 'The order of sharps and flats, the major and minor keys of each key signature and the circle of fifths.', 'key-signatures.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (404, 'Enharmonic notes', 'Notes that sound the same and are written differently, and why the spelling matters.', 'enharmonic-notes.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (405, 'Hearing pitches', 'Pitch and frequency: the A of 440 Hz and the octaves above and below it.', 'absolute-pitch.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (501, 'Tempo terms', 'The Italian terms for the speed of the music and for changes of speed.', 'tempo-terms.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (502, 'Terms of expression', 'Terms for loudness, articulation and character, and directions in the score.', 'expression-terms.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (503, 'Dynamics', 'The signs for loud and soft, hairpins and accents.', 'dynamics.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (504, 'Signs in the score', 'Articulation marks, accidentals, repeat signs and endings.', 'score-symbols.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (505, 'Basic concepts', 'The words of music theory: scale, tonic, interval, triad, harmony, melody and more.', 'concepts.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (506, 'Ornaments', 'Trills, mordents, turns, appoggiaturas and acciaccaturas, and the notes they add.', 'ornaments.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (507, 'Transposing instruments', 'Instruments that sound other notes than written, by how much, and their ranges.', 'transposing-instruments.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (508, 'Getting to know the instruments', 'The families of the orchestra and how each instrument makes its sound.', 'instrument-knowledge.html', 0);
INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES (509, 'What does it sound like?', 'The timbre of the instruments, heard one by one.', 'instrument-sounds.html', 0);
COMMIT;

/* Intervals */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200114, 'Intervals', 2, 'Lessons on intervals.', 2, 0, 114);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200114, 1, 1, 'Intervals: number and quality', 101);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200114, 2, 1, 'Inverting intervals', 102);
/* Scales */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200112, 'Scales', 2, 'Lessons on scales.', 2, 0, 112);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200112, 1, 1, 'The major scale', 103);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200112, 2, 1, 'Major and minor scales', 104);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200112, 3, 1, 'Modes and their home keys', 106);
/* Scale Degrees */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200113, 'Scale Degrees', 2, 'Lessons on scale degrees.', 2, 0, 113);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200113, 1, 1, 'Names of the scale degrees', 105);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200113, 2, 1, 'The major scale', 103);
/* Scale Home Keys */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200117, 'Scale Home Keys', 2, 'Lessons on scale home keys.', 2, 0, 117);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200117, 1, 1, 'Modes and their home keys', 106);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200117, 2, 1, 'The major scale', 103);
/* Jazz Scales */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200115, 'Jazz Scales', 2, 'Lessons on jazz scales.', 2, 0, 115);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200115, 1, 1, 'Scales of jazz', 108);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200115, 2, 1, 'Modes and their home keys', 106);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200115, 3, 1, 'Chords and their scales', 206);
/* Solfege */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200135, 'Solfege', 2, 'Lessons on solfege.', 2, 0, 135);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200135, 1, 1, 'Solfege syllables', 107);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200135, 2, 1, 'Names of the scale degrees', 105);
/* Chords */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200124, 'Chords', 2, 'Lessons on chords.', 2, 0, 124);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200124, 1, 1, 'The four triads', 201);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200124, 2, 1, 'Seventh chords', 202);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200124, 3, 1, 'Inversions of chords', 203);
/* Diatonic Chords */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200128, 'Diatonic Chords', 2, 'Lessons on diatonic chords.', 2, 0, 128);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200128, 1, 1, 'Chords of a key', 204);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200128, 2, 1, 'The four triads', 201);
/* Cadences */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200137, 'Cadences', 2, 'Lessons on cadences.', 2, 0, 137);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200137, 1, 1, 'Cadences', 205);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200137, 2, 1, 'Chords of a key', 204);
/* Chord Progressions */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200157, 'Chord Progressions', 2, 'Lessons on chord progressions.', 2, 0, 157);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200157, 1, 1, 'Chords of a key', 204);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200157, 2, 1, 'Inversions of chords', 203);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200157, 3, 1, 'Cadences', 205);
/* Advanced Chord Progressions */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200158, 'Advanced Chord Progressions', 2, 'Lessons on advanced chord progressions.', 2, 0, 158);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200158, 1, 1, 'Chords of a key', 204);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200158, 2, 1, 'Inversions of chords', 203);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200158, 3, 1, 'Cadences', 205);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200158, 4, 1, 'Modulation and related keys', 209);
/* Modulation */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200118, 'Modulation', 2, 'Lessons on modulation.', 2, 0, 118);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200118, 1, 1, 'Modulation and related keys', 209);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200118, 2, 1, 'Cadences', 205);
/* Jazz Chords */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200127, 'Jazz Chords', 2, 'Lessons on jazz chords.', 2, 0, 127);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200127, 1, 1, 'Seventh chords', 202);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200127, 2, 1, 'Reading chord symbols', 207);
/* Jazz Chord Symbols */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200134, 'Jazz Chord Symbols', 2, 'Lessons on jazz chord symbols.', 2, 0, 134);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200134, 1, 1, 'Reading chord symbols', 207);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200134, 2, 1, 'Seventh chords', 202);
/* Chord Scale Relationships */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200116, 'Chord Scale Relationships', 2, 'Lessons on chord scale relationships.', 2, 0, 116);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200116, 1, 1, 'Chords and their scales', 206);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200116, 2, 1, 'Modes and their home keys', 106);
/* Guitar Chord Symbols */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200147, 'Guitar Chord Symbols', 2, 'Lessons on guitar chord symbols.', 2, 0, 147);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200147, 1, 1, 'Guitar chord symbols', 208);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200147, 2, 1, 'Reading chord symbols', 207);
/* Beats */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200155, 'Beats', 2, 'Lessons on beats.', 2, 0, 155);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200155, 1, 1, 'Beats and their divisions', 304);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200155, 2, 1, 'Simple and compound time', 303);
/* Rhythm Notation */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200121, 'Rhythm Notation', 2, 'Lessons on rhythm notation.', 2, 0, 121);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200121, 1, 1, 'Note and rest values', 301);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200121, 2, 1, 'Dots and ties', 302);
/* Meter Recognition */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200122, 'Meter Recognition', 2, 'Lessons on meter recognition.', 2, 0, 122);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200122, 1, 1, 'Simple and compound time', 303);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200122, 2, 1, 'Beats and their divisions', 304);
/* Rhythm Subdivision */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200129, 'Rhythm Subdivision', 2, 'Lessons on rhythm subdivision.', 2, 0, 129);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200129, 1, 1, 'Beats and their divisions', 304);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200129, 2, 1, 'Note and rest values', 301);
/* Rhythm Tapping */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200126, 'Rhythm Tapping', 2, 'Lessons on rhythm tapping.', 2, 0, 126);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200126, 1, 1, 'Note and rest values', 301);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200126, 2, 1, 'Dots and ties', 302);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200126, 3, 1, 'Beats and their divisions', 304);
/* Polyrhythms */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200156, 'Polyrhythms', 2, 'Lessons on polyrhythms.', 2, 0, 156);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200156, 1, 1, 'Polyrhythms', 305);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200156, 2, 1, 'Beats and their divisions', 304);
/* Drum Sticking */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200146, 'Drum Sticking', 2, 'Lessons on drum sticking.', 2, 0, 146);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200146, 1, 1, 'Beats and their divisions', 304);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200146, 2, 1, 'Note and rest values', 301);
/* Drum Styles */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200148, 'Drum Styles', 2, 'Lessons on drum styles.', 2, 0, 148);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200148, 1, 1, 'Simple and compound time', 303);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200148, 2, 1, 'Beats and their divisions', 304);
/* Note Reading */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200123, 'Note Reading', 2, 'Lessons on note reading.', 2, 0, 123);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200123, 1, 1, 'The staff and its clefs', 401);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200123, 2, 1, 'Hearing pitches', 405);
/* Advanced Note Reading */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200125, 'Advanced Note Reading', 2, 'Lessons on advanced note reading.', 2, 0, 125);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200125, 1, 1, 'Alto and tenor clefs', 402);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200125, 2, 1, 'The staff and its clefs', 401);
/* Key Signatures */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200111, 'Key Signatures', 2, 'Lessons on key signatures.', 2, 0, 111);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200111, 1, 1, 'Key signatures', 403);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200111, 2, 1, 'The major scale', 103);
/* Enharmonic Notes */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200154, 'Enharmonic Notes', 2, 'Lessons on enharmonic notes.', 2, 0, 154);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200154, 1, 1, 'Enharmonic notes', 404);
/* Clef Transposition */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200130, 'Clef Transposition', 2, 'Lessons on clef transposition.', 2, 0, 130);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200130, 1, 1, 'Alto and tenor clefs', 402);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200130, 2, 1, 'The staff and its clefs', 401);
/* Terms */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200132, 'Terms', 2, 'Lessons on terms.', 2, 0, 132);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200132, 1, 1, 'Tempo terms', 501);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200132, 2, 1, 'Terms of expression', 502);
/* Symbols */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200131, 'Symbols', 2, 'Lessons on symbols.', 2, 0, 131);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200131, 1, 1, 'Dynamics', 503);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200131, 2, 1, 'Signs in the score', 504);
/* Concepts */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200133, 'Concepts', 2, 'Lessons on concepts.', 2, 0, 133);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200133, 1, 1, 'Basic concepts', 505);
/* Ornaments */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200152, 'Ornaments', 2, 'Lessons on ornaments.', 2, 0, 152);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200152, 1, 1, 'Ornaments', 506);
/* Instrument Ranges */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200142, 'Instrument Ranges', 2, 'Lessons on instrument ranges.', 2, 0, 142);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200142, 1, 1, 'Transposing instruments', 507);
/* Instrument Transposition */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200143, 'Instrument Transposition', 2, 'Lessons on instrument transposition.', 2, 0, 143);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200143, 1, 1, 'Transposing instruments', 507);
/* Instrument Keys */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200144, 'Instrument Keys', 2, 'Lessons on instrument keys.', 2, 0, 144);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200144, 1, 1, 'Transposing instruments', 507);
/* Instrument Recognition */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200145, 'Instrument Recognition', 2, 'Lessons on instrument recognition.', 2, 0, 145);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200145, 1, 1, 'What does it sound like?', 509);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200145, 2, 1, 'Getting to know the instruments', 508);
/* Instrument Knowledge */
INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, COURSE_DESC, APP_NUM, CAN_DELETE, LESSON_TOPIC_NUM) VALUES (200151, 'Instrument Knowledge', 2, 'Lessons on instrument knowledge.', 2, 0, 151);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200151, 1, 1, 'Getting to know the instruments', 508);
INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) VALUES (200151, 2, 1, 'What does it sound like?', 509);
COMMIT;
