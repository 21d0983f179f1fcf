/* The library's question list and category editor in every edition's administration menu, until the
   library page hosts them. */
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE APP INTEGER;
BEGIN
  FOR SELECT APP_NUM FROM G_APPLICATION INTO :APP DO
  BEGIN
    INSERT INTO G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) VALUES (:APP, 4, 0, 'Library', 0);
    INSERT INTO G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) VALUES (:APP, 41, 4, 'Questions', 46);
    INSERT INTO G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) VALUES (:APP, 42, 4, 'Question Categories', 32);
  END
END^
SET TERM ; ^
COMMIT;
