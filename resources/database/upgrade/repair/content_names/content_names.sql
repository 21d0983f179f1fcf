/* Supplied names mended where the school left them as supplied: a topic's button name is its name with
   wrap marks, rhythm level names use the note-value names of the default syllabus's terminology, and
   the solfege levels name the syllables the answers use. */
UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Chord Scale^Relationships' WHERE TOPIC_NUM = 116 AND TOPIC_NAME_FORMATTED = 'Chord^Scales';
UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Scale^Home Keys' WHERE TOPIC_NUM = 117 AND TOPIC_NAME_FORMATTED = 'Home^Keys';
UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Meter^Recognition' WHERE TOPIC_NUM = 122 AND TOPIC_NAME_FORMATTED = 'Meter';
UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Guitar Chord^Symbols' WHERE TOPIC_NUM = 147 AND TOPIC_NAME_FORMATTED = 'Guitar^Chords';
UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Advanced Chord^Progressions' WHERE TOPIC_NUM = 158 AND TOPIC_NAME_FORMATTED = 'Advanced^Progressions';
UPDATE G_LEVEL SET LEVEL_NAME = 'Whole, Half and Quarter Notes' WHERE LEVEL_DEF_NUM = 157101 AND LEVEL_NAME = 'Semibreves, Minims and Crotchets';
UPDATE G_LEVEL SET LEVEL_NAME = 'Eighth and Sixteenth Notes' WHERE LEVEL_DEF_NUM = 157102 AND LEVEL_NAME = 'Quavers and Semiquavers';
UPDATE G_LEVEL SET LEVEL_NAME = 'Half, Quarter and Eighth Notes' WHERE LEVEL_DEF_NUM = 157201 AND LEVEL_NAME = 'Minims, Crotchets and Quavers';
UPDATE G_LEVEL SET LEVEL_NAME = 'Whole to Sixteenth Notes' WHERE LEVEL_DEF_NUM = 157202 AND LEVEL_NAME = 'Semibreves to Semiquavers';
UPDATE G_LEVEL SET LEVEL_NAME = 'Dotted Half and Quarter Notes' WHERE LEVEL_DEF_NUM = 157203 AND LEVEL_NAME = 'Dotted Minims and Crotchets';
UPDATE G_LEVEL SET LEVEL_NAME = 'Eighth Notes in Simple Time' WHERE LEVEL_DEF_NUM = 157401 AND LEVEL_NAME = 'Quavers in Simple Time';
UPDATE G_LEVEL SET LEVEL_NAME = 'Sixteenth Notes' WHERE LEVEL_DEF_NUM = 157402 AND LEVEL_NAME = 'Semiquavers';
UPDATE G_LEVEL SET LEVEL_NAME = 'Half-Note Beats' WHERE LEVEL_DEF_NUM = 157405 AND LEVEL_NAME = 'Minim Beats';
UPDATE G_LEVEL SET LEVEL_NAME = 'Do, Mi and Sol' WHERE LEVEL_DEF_NUM = 152101 AND LEVEL_NAME = 'Do, Mi and So';
UPDATE G_LEVEL SET LEVEL_NAME = 'Fifth, Sixth and Seventh Degrees' WHERE LEVEL_DEF_NUM = 152105 AND LEVEL_NAME = 'So, La and Ti';
