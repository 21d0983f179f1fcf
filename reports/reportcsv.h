#pragma once
// A results report's data as a CSV file for spreadsheets: the report's statement run again through
// the program's SQL data source (so texts read as in the report), UTF-8 with a byte-order mark, every
// field quoted. Columns that only steer the report are left out, yes/no columns become words and
// date-times get a blank instead of the ISO "T". Text that a spreadsheet would take for a formula
// (starting with =, +, - or @) gets a leading apostrophe.
#include <QString>

class TReportParams;

// Empty on success, else the error text.
QString exportReportCsv(TReportParams &params, const QString &fileName);
