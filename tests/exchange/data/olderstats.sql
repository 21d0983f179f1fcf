/* An older installation's practice statistics kept the time spent in TIME_SPENT, in milliseconds as
   TIME_SPENT_MSECS holds it today. The results-transfer tests add the column to a database that
   stands in for the older installation. */
ALTER TABLE G_STATS ADD TIME_SPENT INTEGER DEFAULT 0 NOT NULL;
