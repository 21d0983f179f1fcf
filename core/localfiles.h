#pragma once
// Names of the files the program keeps in the user's data folder.
#include <QString>

extern const QString localDatabaseFileName; // "velnor5.fdb"
extern const QString cloudDataFolderName;   // "data5cloud": the folder of a cloud school's local files
