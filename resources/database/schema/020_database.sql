/* Database layer: the interval level sub-table that the upgrade's interval conversion writes and the
   level batch reads (one row per level, interval group and interval). */
CREATE TABLE L_INTERVAL (
  LEVEL_DEF_NUM INTEGER NOT NULL,
  GROUP_NUM INTEGER NOT NULL,
  INTERVAL_NUM INTEGER NOT NULL,
  CONSTRAINT PK_L_INTERVAL PRIMARY KEY (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM)
);
