/* Supplied rows mended in place. Each statement names the row's earlier values, so a row the school
   has changed keeps its change, and a second run finds nothing to do. */
SET INSERT ONLY;

/* Note values and subdivision are drills without a metronome switch. */
UPDATE G_TOPICS SET METRONOME_NEEDED = 0 WHERE TOPIC_NUM IN (121, 129) AND METRONOME_NEEDED = 1;

/* The last two barre chords lie within the four frets a diagram draws: F# and B at the second fret. */
UPDATE C_GUITAR_SYMBOL SET CHORD = 'F#', E_STRING_HIGH = 'P2', B_STRING = 'P2', G_STRING = 'P3', D_STRING = 'P4',
  A_STRING = 'P4', E_STRING_LOW = 'B21'
  WHERE GS_NUM = 31 AND CHORD = 'G' AND BARRE = 1 AND E_STRING_HIGH = 'P3' AND B_STRING = 'P3' AND G_STRING = 'P4'
    AND D_STRING = 'P5' AND A_STRING = 'P5' AND E_STRING_LOW = 'B31';
UPDATE C_GUITAR_SYMBOL SET CHORD = 'B', E_STRING_HIGH = 'P2', B_STRING = 'P4', G_STRING = 'P4', D_STRING = 'P4',
  A_STRING = 'B21', E_STRING_LOW = 'U'
  WHERE GS_NUM = 32 AND CHORD = 'C' AND BARRE = 1 AND E_STRING_HIGH = 'P3' AND B_STRING = 'P5' AND G_STRING = 'P5'
    AND D_STRING = 'P5' AND A_STRING = 'B31' AND E_STRING_LOW = 'U';

/* The minor leading-note diminished seventh and its first inversion stand alone in advanced
   progressions, in the chromatic group. */
UPDATE C_CHOPRO_CHORD SET GROUP_NUM_1 = 2, STANDALONE = 1, ADVANCED = 1
  WHERE CHORD_NUM IN (100, 101) AND GROUP_NUM_1 = 0 AND STANDALONE = 0 AND ADVANCED = 0;

SET TERM ^ ;
/* The barre chord level takes the mended chords while it still holds the supplied five; the advanced
   progression level lets go of the third inversion progressions cannot hold while it still holds the
   supplied three. */
EXECUTE BLOCK AS
BEGIN
  IF ((SELECT COUNT(*) FROM L_GUITAR_SYMBOL WHERE LEVEL_DEF_NUM = 162005) = 5
      AND (SELECT COUNT(*) FROM L_GUITAR_SYMBOL WHERE LEVEL_DEF_NUM = 162005 AND GS_NUM IN (27, 28, 29, 30, 33)) = 5) THEN
  BEGIN
    INSERT INTO L_GUITAR_SYMBOL (LEVEL_DEF_NUM, GS_NUM) VALUES (162005, 31);
    INSERT INTO L_GUITAR_SYMBOL (LEVEL_DEF_NUM, GS_NUM) VALUES (162005, 32);
  END
  IF ((SELECT COUNT(*) FROM L_HARMONY_CHORD WHERE LEVEL_DEF_NUM = 154200 AND TONALITY = 2) = 3
      AND (SELECT COUNT(*) FROM L_HARMONY_CHORD WHERE LEVEL_DEF_NUM = 154200 AND TONALITY = 2
           AND CHORD_NUM IN (100, 101, 102)) = 3) THEN
    DELETE FROM L_HARMONY_CHORD WHERE LEVEL_DEF_NUM = 154200 AND TONALITY = 2 AND CHORD_NUM = 102;
END^
SET TERM ; ^
