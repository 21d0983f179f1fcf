/* What the results reports share: user names as reports show them, the users a report selects, the
   users of every class, and percentages with their thresholds. Every object here reads only. */

SET TERM ^ ;

/* A user's name as reports show it: the login name alone when asked for (P_ONLY_LOGIN "1") or when
   the user has neither first nor last name; otherwise "last, first (login)", a missing part replaced
   by its placeholder. */
CREATE PROCEDURE FORMAT_NAME (P_ONLY_LOGIN VARCHAR(10), P_FIRST_NAME VARCHAR(60), P_LAST_NAME VARCHAR(60),
                              P_LOGIN_NAME VARCHAR(60), P_FIRST_PLACEHOLDER VARCHAR(100),
                              P_LAST_PLACEHOLDER VARCHAR(100))
RETURNS (FULL_NAME VARCHAR(400))
AS
  DECLARE FIRST_PART VARCHAR(100);
  DECLARE LAST_PART VARCHAR(100);
BEGIN
  FIRST_PART = TRIM(COALESCE(P_FIRST_NAME, ''));
  LAST_PART = TRIM(COALESCE(P_LAST_NAME, ''));
  IF (TRIM(COALESCE(P_ONLY_LOGIN, '0')) NOT IN ('', '0') OR (FIRST_PART = '' AND LAST_PART = '')) THEN
    FULL_NAME = COALESCE(P_LOGIN_NAME, '');
  ELSE
    FULL_NAME = IIF(LAST_PART = '', COALESCE(P_LAST_PLACEHOLDER, ''), LAST_PART) || ', '
      || IIF(FIRST_PART = '', COALESCE(P_FIRST_PLACEHOLDER, ''), FIRST_PART)
      || ' (' || COALESCE(P_LOGIN_NAME, '') || ')';
  SUSPEND;
END^

/* The users a report is about: one user (under the given class, else the user's own class), the
   users of a class (their own class or a linked one), or every user under their own class. Ordered
   by class name and by USER_SORT_KEY: the login name, or last name, first name and login name. */
CREATE PROCEDURE REP_SELECTED_USERS (P_USER_NUM INTEGER, P_CLASS_NUM INTEGER, P_SORT_BY_LOGIN INTEGER,
                                     P_FIRST_PLACEHOLDER VARCHAR(100), P_LAST_PLACEHOLDER VARCHAR(100))
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_ACCESS INTEGER, USER_REPORT_NAME VARCHAR(400),
         USER_SORT_KEY VARCHAR(200))
AS
BEGIN
  P_USER_NUM = COALESCE(P_USER_NUM, 0);
  P_CLASS_NUM = COALESCE(P_CLASS_NUM, 0);
  P_SORT_BY_LOGIN = COALESCE(P_SORT_BY_LOGIN, 0);
  FOR SELECT X.USER_NUM, X.CLASS_NUM, COALESCE(C.CLASS_NAME, ''), X.LOGIN_NAME, X.FIRST_NAME, X.LAST_NAME,
             X.USER_ACCESS,
             IIF(:P_SORT_BY_LOGIN <> 0, UPPER(X.LOGIN_NAME),
                 UPPER(COALESCE(X.LAST_NAME, '')) || ASCII_CHAR(1) || UPPER(COALESCE(X.FIRST_NAME, ''))
                 || ASCII_CHAR(1) || UPPER(X.LOGIN_NAME)) AS SORT_KEY
      FROM (SELECT U.USER_NUM,
                   IIF(:P_USER_NUM > 0 AND :P_CLASS_NUM > 0, :P_CLASS_NUM,
                       IIF(:P_USER_NUM <= 0 AND :P_CLASS_NUM > 0, :P_CLASS_NUM, U.CLASS_NUM)) AS CLASS_NUM,
                   U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.USER_ACCESS
            FROM G_USER U
            WHERE (:P_USER_NUM > 0 AND U.USER_NUM = :P_USER_NUM)
               OR (:P_USER_NUM <= 0 AND :P_CLASS_NUM > 0
                   AND (U.CLASS_NUM = :P_CLASS_NUM
                        OR EXISTS (SELECT 1 FROM G_USER_CLASS UC
                                   WHERE UC.USER_NUM = U.USER_NUM AND UC.CLASS_NUM = :P_CLASS_NUM)))
               OR (:P_USER_NUM <= 0 AND :P_CLASS_NUM <= 0)) X
      LEFT JOIN G_CLASS C ON C.CLASS_NUM = X.CLASS_NUM
      ORDER BY UPPER(C.CLASS_NAME), 8, X.USER_NUM
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_ACCESS, :USER_SORT_KEY DO
  BEGIN
    SELECT FULL_NAME FROM FORMAT_NAME(:P_SORT_BY_LOGIN, :FIRST_NAME, :LAST_NAME, :LOGIN_NAME,
                                      :P_FIRST_PLACEHOLDER, :P_LAST_PLACEHOLDER) INTO :USER_REPORT_NAME;
    SUSPEND;
  END
END^

/* A over B as a percentage with two decimals (halves away from zero); 0 when B is 0 or less. */
CREATE FUNCTION REP_PERCENT (A BIGINT, B BIGINT) RETURNS DOUBLE PRECISION
AS
BEGIN
  IF (B IS NULL OR B <= 0 OR A IS NULL) THEN
    RETURN 0;
  RETURN ROUND(CAST(A AS DOUBLE PRECISION) * 100 / B, 2);
END^

/* Whether a percentage passes a report's threshold: any for 0, at least N for N above 0, below -N
   for N below 0. */
CREATE FUNCTION REP_PASSES (PERCENTAGE DOUBLE PRECISION, THRESHOLD INTEGER) RETURNS SMALLINT
AS
BEGIN
  IF (THRESHOLD IS NULL OR THRESHOLD = 0) THEN
    RETURN 1;
  IF (THRESHOLD > 0) THEN
    RETURN IIF(PERCENTAGE >= THRESHOLD, 1, 0);
  RETURN IIF(PERCENTAGE < -THRESHOLD, 1, 0);
END^

/* Whether a topic belongs to an edition (any topic for edition 0). */
CREATE FUNCTION REP_TOPIC_IN_EDITION (TOPIC_NUM INTEGER, APP_NUM INTEGER) RETURNS SMALLINT
AS
BEGIN
  IF (COALESCE(APP_NUM, 0) = 0) THEN
    RETURN 1;
  RETURN IIF(EXISTS (SELECT 1 FROM G_TOPIC_GROUPS TG WHERE TG.APP_NUM = :APP_NUM AND TG.TOPIC_NUM = :TOPIC_NUM), 1, 0);
END^

SET TERM ; ^
COMMIT;

/* Every user with each class: the user's own class and every linked class. No password column. */
CREATE VIEW VIEW_USERS_CLASSES AS
SELECT U.USER_NUM, U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.EMAIL, U.USER_ACCESS, U.EXTERNAL_ID,
       UC.CLASS_NUM, COALESCE(C.CLASS_NAME, '') AS CLASS_NAME, A.ACCESS_NAME, V.VOICE_NAME
FROM G_USER U
JOIN (SELECT G.USER_NUM, G.CLASS_NUM FROM G_USER G
      UNION
      SELECT L.USER_NUM, L.CLASS_NUM FROM G_USER_CLASS L) UC ON UC.USER_NUM = U.USER_NUM
LEFT JOIN G_CLASS C ON C.CLASS_NUM = UC.CLASS_NUM
LEFT JOIN G_ACCESS A ON A.ACCESS_CODE = U.USER_ACCESS
LEFT JOIN G_VOICE V ON V.VOICE_CODE = U.VOICETYPE;
COMMIT;
