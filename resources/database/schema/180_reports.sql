/* Results reports: the report types the reports page offers and their printable definitions, and the
   names of course entry types that report columns show. Titles and descriptions are English source
   texts, translated in "g_report_type.report_title" and "g_report_type.report_desc". */

/* REPORT_GROUP: 0 student information, 1 practice results, 2 test results, 3 course results,
   4 curriculum, 5 course information, 6 test information, 7 practice settings, 8 miscellaneous.
   The SELECT_ flags say which selections the reports page offers for the type. */
CREATE TABLE G_REPORT_TYPE (
  REPORT_TYPE_NUM INTEGER NOT NULL,
  REPORT_TITLE VARCHAR(100) NOT NULL,
  REPORT_DESC VARCHAR(1000) DEFAULT '' NOT NULL,
  REPORT_GROUP INTEGER DEFAULT 0 NOT NULL,
  SELECT_CLASSES SMALLINT DEFAULT 0 NOT NULL,
  SELECT_USERS SMALLINT DEFAULT 0 NOT NULL,
  SELECT_TESTS SMALLINT DEFAULT 0 NOT NULL,
  SELECT_SYLLABUS SMALLINT DEFAULT 0 NOT NULL,
  SELECT_TOPICS SMALLINT DEFAULT 0 NOT NULL,
  SELECT_DATES SMALLINT DEFAULT 0 NOT NULL,
  SELECT_COURSES SMALLINT DEFAULT 0 NOT NULL,
  SELECT_PERCENTAGE SMALLINT DEFAULT 0 NOT NULL,
  SORT_KEY INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_G_REPORT_TYPE PRIMARY KEY (REPORT_TYPE_NUM)
);

/* Report definitions (the report kit's XML) by type, variant index and language. REPORT_FILENAME
   names the definition's file in a folder of definitions, from which the loader fills REPORT_XML. */
CREATE TABLE G_REPORT_XML (
  REPORT_TYPE_NUM INTEGER NOT NULL,
  REPORT_TYPE_INDEX INTEGER DEFAULT 0 NOT NULL,
  LANGUAGE_CODE VARCHAR(10) DEFAULT 'en_US' NOT NULL,
  REPORT_FILENAME VARCHAR(100) NOT NULL,
  REPORT_XML BLOB SUB_TYPE 0,
  CONSTRAINT PK_G_REPORT_XML PRIMARY KEY (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE),
  CONSTRAINT FK_G_REPORT_XML_TYPE FOREIGN KEY (REPORT_TYPE_NUM) REFERENCES G_REPORT_TYPE (REPORT_TYPE_NUM)
    ON DELETE CASCADE ON UPDATE CASCADE
);

/* Values in column order: number, title, description, group, the flags classes, users, tests, syllabus,
   topics, dates, courses and percentage, and the sort key within the group. */
INSERT INTO G_REPORT_TYPE VALUES (1, 'Users and Classes',
  'Lists the users of each class with their access level, voice type and e-mail address. Passwords are never shown.',
  0, 1, 0, 0, 0, 0, 0, 0, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (20, 'Inactive Students',
  'Lists the students of a class who have no practice, test or course results in the date range, or who have never logged in.',
  0, 1, 0, 0, 0, 0, 1, 0, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (23, 'Activity Summary',
  'Summarises the practice, tests and courses of a class or a student in the date range: time spent, attempts and scores per topic, test and course.',
  0, 1, 1, 0, 0, 0, 1, 0, 0, 30);
INSERT INTO G_REPORT_TYPE VALUES (24, 'Activity by Date',
  'Lists the practice, tests and courses of a class or a student day by day in the date range.',
  0, 1, 1, 0, 0, 0, 1, 0, 0, 40);
INSERT INTO G_REPORT_TYPE VALUES (7, 'Practise Results Overall',
  'One line per student with the time spent practising and the question and detailed scores over all topics.',
  1, 1, 1, 0, 0, 0, 1, 0, 1, 10);
INSERT INTO G_REPORT_TYPE VALUES (8, 'Practise Results by Syllabus',
  'The practice of each student per syllabus: time spent and question and detailed scores.',
  1, 1, 1, 0, 1, 0, 1, 0, 1, 20);
INSERT INTO G_REPORT_TYPE VALUES (9, 'Practise Results by Topic',
  'The practice of each student per topic: time spent and question and detailed scores.',
  1, 1, 1, 0, 1, 1, 1, 0, 1, 30);
INSERT INTO G_REPORT_TYPE VALUES (10, 'Practise Results in Detail',
  'The practice of each student per syllabus, topic and level: time spent and question and detailed scores.',
  1, 1, 1, 0, 1, 1, 1, 0, 1, 40);
INSERT INTO G_REPORT_TYPE VALUES (11, 'Test Results by Entry',
  'The results of each test attempt entry by entry, with questions, marks, time spent and scores.',
  2, 1, 1, 1, 0, 0, 1, 0, 1, 10);
INSERT INTO G_REPORT_TYPE VALUES (13, 'Test Results Overall',
  'One line per student and test attempt with the question and detailed scores of the whole test.',
  2, 1, 1, 1, 0, 0, 1, 0, 1, 20);
INSERT INTO G_REPORT_TYPE VALUES (12, 'Test Status',
  'Shows which students of each class have attempted the tests offered to the class, and how often.',
  2, 1, 0, 1, 0, 0, 1, 0, 0, 30);
INSERT INTO G_REPORT_TYPE VALUES (17, 'Course Results by Entry',
  'The results of each course attempt entry by entry.',
  3, 1, 1, 0, 0, 0, 0, 1, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (19, 'Course Results Overall',
  'One line per student and course attempt with the entries completed and the scores over the whole course.',
  3, 1, 1, 0, 0, 0, 0, 1, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (18, 'Course Status',
  'Shows which students of each class have attempted the courses offered to the class, and whether they completed them.',
  3, 1, 0, 0, 0, 0, 0, 1, 0, 30);
INSERT INTO G_REPORT_TYPE VALUES (6, 'Syllabi',
  'The syllabi with their descriptions and drill options.',
  4, 0, 0, 0, 1, 0, 0, 0, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (21, 'Syllabus Levels',
  'The levels of the syllabi, topic by topic, with their descriptions.',
  4, 0, 0, 0, 1, 0, 0, 0, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (15, 'Course Details',
  'The settings of each course with the classes it is offered to and its time slots.',
  5, 0, 0, 0, 0, 0, 0, 1, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (16, 'Course Entries',
  'The entries of each course with the levels, lessons and tests they run.',
  5, 0, 1, 0, 0, 0, 0, 1, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (4, 'Test Details',
  'The settings of each test with the classes it is offered to and its time slots.',
  6, 0, 0, 1, 0, 0, 0, 0, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (5, 'Test Entries',
  'The entries of each test with their topics, levels, questions and marks.',
  6, 0, 1, 1, 0, 0, 0, 0, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (2, 'Class Syllabus Settings',
  'The syllabi and practice settings of each class.',
  7, 1, 0, 0, 0, 0, 0, 0, 0, 10);
INSERT INTO G_REPORT_TYPE VALUES (3, 'Class Levels',
  'The starting level of each class in each topic and syllabus.',
  7, 1, 0, 0, 0, 0, 0, 0, 0, 20);
INSERT INTO G_REPORT_TYPE VALUES (14, 'Class Topics',
  'The topics of each class with their settings for moving between levels.',
  7, 1, 0, 0, 0, 0, 0, 0, 0, 30);
COMMIT;

/* One definition per type in English; the single-test variant of the overall test results (index 1). */
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (1, 0, 'en_US', 'users_classes');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (2, 0, 'en_US', 'class_syllabi');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (3, 0, 'en_US', 'class_levels');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (4, 0, 'en_US', 'test_details');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (5, 0, 'en_US', 'test_entries');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (6, 0, 'en_US', 'syllabi');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (7, 0, 'en_US', 'practice_overall');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (8, 0, 'en_US', 'practice_syllabus');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (9, 0, 'en_US', 'practice_topic');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (10, 0, 'en_US', 'practice_detailed');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (11, 0, 'en_US', 'test_results_entry');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (12, 0, 'en_US', 'test_status');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (13, 0, 'en_US', 'test_results_overall');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (13, 1, 'en_US', 'test_results_single');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (14, 0, 'en_US', 'class_topics');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (15, 0, 'en_US', 'course_details');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (16, 0, 'en_US', 'course_entries');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (17, 0, 'en_US', 'course_results_entry');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (18, 0, 'en_US', 'course_status');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (19, 0, 'en_US', 'course_results_overall');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (20, 0, 'en_US', 'inactive_students');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (21, 0, 'en_US', 'syllabus_levels');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (23, 0, 'en_US', 'activity_summary');
INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME) VALUES (24, 0, 'en_US', 'activity_by_date');
COMMIT;

/* Course entry types, the names report columns show (translated in "g_course_entry_type.entry_desc"). */
CREATE TABLE G_COURSE_ENTRY_TYPE (
  ENTRY_TYPE INTEGER NOT NULL,
  ENTRY_DESC VARCHAR(60) NOT NULL,
  CONSTRAINT PK_G_COURSE_ENTRY_TYPE PRIMARY KEY (ENTRY_TYPE)
);
INSERT INTO G_COURSE_ENTRY_TYPE (ENTRY_TYPE, ENTRY_DESC) VALUES (0, 'Level Drill');
INSERT INTO G_COURSE_ENTRY_TYPE (ENTRY_TYPE, ENTRY_DESC) VALUES (1, 'Lesson');
INSERT INTO G_COURSE_ENTRY_TYPE (ENTRY_TYPE, ENTRY_DESC) VALUES (2, 'Test');
INSERT INTO G_COURSE_ENTRY_TYPE (ENTRY_TYPE, ENTRY_DESC) VALUES (3, 'Display');
INSERT INTO G_COURSE_ENTRY_TYPE (ENTRY_TYPE, ENTRY_DESC) VALUES (4, 'Library Drill');
COMMIT;
