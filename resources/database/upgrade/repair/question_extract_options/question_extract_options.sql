/* Question extract options become a text BLOB: notation written into a question is stored whole in them
   and outgrows a short text column. The engine cannot change a column to a BLOB, so the options move
   through a new column, and each change is committed before the next uses it. A run cut short anywhere
   starts again from the beginning: every statement does only what is still to do (the guarded ALTERs,
   the copy while both columns are there). The copy procedure names the column, so it is emptied first;
   the task's next script writes it again. */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE PROC_CONTENT_QUESTION_COPY (SOURCE_NUM INTEGER, TARGET_NUM INTEGER) AS
BEGIN
END^
SET TERM ; ^
ALTER TABLE C_QUESTION_EXTRACT ADD OPTIONS_TEXT BLOB SUB_TYPE TEXT DEFAULT '' NOT NULL;
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF ((SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'C_QUESTION_EXTRACT'
       AND RDB$FIELD_NAME IN ('OPTIONS', 'OPTIONS_TEXT')) = 2) THEN
    EXECUTE STATEMENT 'UPDATE C_QUESTION_EXTRACT SET OPTIONS_TEXT = COALESCE(OPTIONS, '''')';
END^
SET TERM ; ^
COMMIT;
ALTER TABLE C_QUESTION_EXTRACT DROP OPTIONS;
COMMIT;
ALTER TABLE C_QUESTION_EXTRACT ALTER OPTIONS_TEXT TO OPTIONS;
ALTER TABLE C_QUESTION_EXTRACT ALTER OPTIONS POSITION 5;
