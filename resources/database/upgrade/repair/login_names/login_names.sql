/* A login name belongs to one user whatever its letter case: the plain index on the upper-case name
   becomes a unique one. While two users still hold names that differ only in case, nothing changes and
   the step runs again at the next start; the users page names them to the administrator until each has
   a name of their own. Both changes commit together. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM G_USER WHERE LOGIN_NAME IS NOT NULL
                  GROUP BY UPPER(LOGIN_NAME) HAVING COUNT(*) > 1)) THEN
  BEGIN
    EXECUTE STATEMENT 'CREATE UNIQUE INDEX IX_G_USER_LOGIN_UNIQUE ON G_USER COMPUTED BY (UPPER(LOGIN_NAME))';
    IF (EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_G_USER_LOGIN_UPPER')) THEN
      EXECUTE STATEMENT 'DROP INDEX IX_G_USER_LOGIN_UPPER';
  END
END^
SET TERM ; ^
