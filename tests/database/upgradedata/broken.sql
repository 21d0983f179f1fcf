/* A step whose second statement has an error on its third line. */
CREATE TABLE T_BROKEN_FIRST (A INTEGER);

UPDATE G_VERSION
SET VERSION_NUM = 201
WHERE WHERE 1 = 1;
