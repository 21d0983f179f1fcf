/* The upgrade records the version it reached. */
UPDATE G_VERSION SET VERSION_NUM = 114
