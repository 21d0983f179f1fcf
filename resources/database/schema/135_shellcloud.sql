/* Learning-platform tasks: what a launch from one resource link of a learning platform runs. Unset
   targets are NULL; the first set one of course, test, level, topic and lesson decides. */
CREATE TABLE G_LTI_TASK (
  LTI_RESOURCE_LINK_ID VARCHAR(255) NOT NULL,
  COURSE_NUM INTEGER,
  TEST_NUM INTEGER,
  TOPIC_NUM INTEGER,
  LEVEL_DEF_NUM INTEGER,
  LESSON_NUM INTEGER,
  CONSTRAINT PK_G_LTI_TASK PRIMARY KEY (LTI_RESOURCE_LINK_ID)
);

COMMIT;
