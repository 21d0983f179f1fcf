/* The time a practice row last grew; earlier rows keep none and are ordered by their day. */
ALTER TABLE G_STATS ADD LAST_PRACTICE_TIME TIMESTAMP;
COMMIT;
