#pragma once
// The password that opens a drill's information (the question and its answer) from a drill window or
// result page. It is a setting of the installation: an argon2 hash under the ini key
// "program/drill_info_password_hash"; without one the program's default password applies, of which
// only the hash is built in. The drill-information dialog asks matches().
#include <QString>

namespace drillinfopassword {

// The hash in force: the installation's, else the built-in default.
QString storedHash();
// Whether the typed text is the password (exact, letter case counts).
bool matches(const QString &typed);
// Stores the hash of a new password in the installation's ini file; an empty password brings back the
// default. False when the hash could not be made or the ini file not written.
bool setPassword(const QString &password);

} // namespace drillinfopassword
