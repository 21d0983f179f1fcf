/* A login name belongs to one user whatever its letter case: a unique index on the upper-case name
   joins the plain one (which stays: the engine can stop when an expression index is dropped while it
   collects the table's garbage). While two users still hold names that differ only in case, nothing
   changes and the step runs again at the next start; the users page names them to the administrator
   until each has a name of their own. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM G_USER WHERE LOGIN_NAME IS NOT NULL
                  GROUP BY UPPER(LOGIN_NAME) HAVING COUNT(*) > 1)) THEN
    EXECUTE STATEMENT 'CREATE UNIQUE INDEX IX_G_USER_LOGIN_UNIQUE ON G_USER COMPUTED BY (UPPER(LOGIN_NAME))';
END^
SET TERM ; ^
