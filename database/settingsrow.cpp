// The edition's G_SETTINGS row: read with fix-ups, written whole as an upsert, and two small
// write-through setters.
#include "core/programsettings.h"

#include "core/scrambler.h"
#include "database/columntable.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"

#include <QLocale>

// Holds the one column table that maps each G_SETTINGS column to a TProgramSettings member. Reads,
// upserts, partial saves, copies and comparisons all go through it.
struct TSettingsRowColumns
{
    static const TColumnTable<TProgramSettings> &table();
};

const TColumnTable<TProgramSettings> &TSettingsRowColumns::table()
{
    using S = TProgramSettings;
    // Built once on first use by a lambda run in place, so every later call returns the same
    // table.
    static const TColumnTable<S> columns = [] {
        TColumnTable<S> t;
        // APP_NUM is the key, and its read does nothing, so a loaded row never changes m_appNum.
        t.key("APP_NUM", [](const S &s) { return s.m_appNum; }, [](S &, const int &) {});
        // The edition may force the security level and friendly login in memory: the row keeps its own.
        t.integer("SECURITY_LEVEL", [](const S &s) { return s.rowSecurityLevel(); },
                  [](S &s, const int &v) {
                      // Reading the row sets the in-memory level and the row's own copy alike and
                      // clears the forced mark. Saving writes rowSecurityLevel, the row's copy.
                      s.securityLevel = s.m_rowSecurityLevel = v;
                      s.m_securityLevelForced = false;
                  });
        t.text("ADMIN_PASSWORD_ENC", &S::adminPasswordEnc);
        t.boolean("FORMS_ONLY_LOGIN_NAME", &S::formsOnlyLoginName);
        t.text("REPORT_PAPER", &S::reportPaper);
        t.boolean("REPORTS_ONLY_LOGIN_NAME", &S::reportsOnlyLoginName);
        t.integer("USER_AUTO_NUM", &S::userAutoNum);
        t.text("USER_AUTO_PASSWORD_ENC", &S::userAutoPasswordEnc);
        t.boolean("USER_AUTO_ENROL", &S::userAutoEnrol);
        t.boolean("USER_CHANGE_DETAILS", &S::userChangeDetails);
        t.boolean("USER_CHANGE_DETAILS_CLASS", &S::userChangeDetailsClass);
        t.integer("USER_SINGLE_VOICE", &S::userSingleVoice);
        t.boolean("USER_SINGLE_SHOW_CORRECT", &S::userSingleShowCorrect);
        t.boolean("USER_LOGIN_FRIENDLY", [](const S &s) { return s.rowUserLoginFriendly(); },
                  [](S &s, const bool &v) {
                      // Follows the same rule as SECURITY_LEVEL, for friendly login.
                      s.userLoginFriendly = s.m_rowUserLoginFriendly = v;
                      s.m_userLoginFriendlyForced = false;
                  });
        t.boolean("USER_CAN_CHANGE_NAME", &S::userCanChangeName);
        t.boolean("USER_CAN_CHANGE_EMAIL", &S::userCanChangeEmail);
        t.boolean("USER_CAN_CHANGE_INSTRUMENT", &S::userCanChangeInstrument);
        t.integer("PWS_LENGTH", &S::pwsLength);
        t.boolean("PWS_UPPERLOWER", &S::pwsUpperLower);
        t.boolean("PWS_NUMBERS", &S::pwsNumbers);
        t.boolean("PWS_PUNCTUATION", &S::pwsPunctuation);
        t.text("LANG_CURRENT", &S::langCurrent);
        t.integer("LANG_RHYTHM", &S::langRhythm);
        // No longer used: written as 0, never read.
        t.integer("LANG_SCADEG", [](const S &) { return 0; }, [](S &, const int &) {}).bindOnly();
        t.boolean("LANG_CHOPRO", &S::langChoPro);
        t.boolean("LANG_GERMAN_NOTATION", &S::langGermanNotation);
        t.integer("LANG_CADENCE", &S::langCadence);
        // Each sound column maps to one bit of soundEffects. For example, SOUND_CORRECT reads and
        // writes bit seCorrect and leaves the other bits as they are.
        const auto soundBit = [&t](const char *name, int bit) {
            t.boolean(name, [bit](const S &s) { return s.soundEffects.testBit(bit); },
                      [bit](S &s, const bool &v) { s.soundEffects.setBit(bit, v); });
        };
        soundBit("SOUND_STARTUP", S::seStartup);
        soundBit("SOUND_CLOSING", S::seClosing);
        soundBit("SOUND_CORRECT", S::seCorrect);
        soundBit("SOUND_INCORRECT", S::seIncorrect);
        t.boolean("CLOUD_CAN_CHANGE_SOUNDS", &S::cloudCanChangeSounds);
        t.boolean("MIDI_OUTPUT", &S::midiOutput);
        t.boolean("MIDI_INPUT", &S::midiInput);
        t.boolean("MIDI_THROUGH", &S::midiThrough);
        t.boolean("MIDI_STOP_UPON_INPUT", &S::midiStopUponInput);
        t.integer("RESULTPICTURE", &S::resultPicture);
        t.integer("SCORE_DISPLAY", &S::scoreDisplay);
        t.boolean("SCORE_RETRY_WRONG", &S::scoreRetryWrong);
        t.boolean("SCORE_CONTENT_PER_NOTE", &S::scoreContentPerNote);
        return t;
    }();
    return columns;
}

namespace programsettings_db_detail {
// The columns this program binds; any other column of the table is left out of the upsert, so a
// save never overwrites a column the program does not know.
QStringList unknownColumns(const QSqlDatabase &connection)
{
    QStringList excluded;
    const TConnectionSchema *schema = TSchemaCache::instance().schema(connection);
    if (!schema)
        return excluded;
    const QSqlRecord record = schema->tableRecord(QStringLiteral("G_SETTINGS"));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // The comparison ignores case, so a catalogue name such as "report_paper" still counts as
        // known.
        if (!TSettingsRowColumns::table().names().contains(name, Qt::CaseInsensitive))
            excluded.append(name);
    }
    return excluded;
}

bool usesLetterPaper(const QLocale &locale)
{
    const QLocale::Country country = locale.country();
    // Only these three countries give Letter; every other locale gets the A4 defaults.
    return country == QLocale::Canada || country == QLocale::UnitedStates
           || country == QLocale::UnitedStatesMinorOutlyingIslands;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}
} // namespace programsettings_db_detail

bool TProgramSettings::loadDatabaseSettings(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // m_appNum is an integer formatted into the statement, so no quoting is involved.
    if (!query.execSql(result, QStringLiteral("SELECT * FROM G_SETTINGS WHERE G_SETTINGS.APP_NUM = %1").arg(m_appNum)))
        return false;
    bool changed = false;
    // Only the first matching row is read.
    if (query.next()) {
        TSettingsRowColumns::table().read(query, *this);
    } else {
        // A database without the edition's row gets one, even when the members already hold values
        // read from another database.
        changed = true;
    }
    // The flag is cleared before the fix-ups, so only a missing row or a fix-up marks the settings
    // for saving.
    query.finish();
    databaseSettingsChanged = false;

    if (applyRowFixUps(QLocale::system()))
        changed = true;
    if (!changed)
        return true;
    databaseSettingsChanged = true;
    // Writes the newly created or fixed-up row; if this fails, saveDatabaseSettings leaves the
    // flag set.
    return saveDatabaseSettings(result, connection);
}

bool TProgramSettings::applyRowFixUps(const QLocale &locale)
{
    bool changed = false;
    // The administrator password was once kept scrambled (reversible): keep only a hash of it.
    // A value that does not unscramble is kept as it stands: clearing it would drop the password.
    if (!adminPasswordEnc.isEmpty() && !programsettings_db_detail::isPasswordHash(adminPasswordEnc)) {
        const QString plain = unscrambleText(adminPasswordEnc, settingsKey());
        if (!plain.isEmpty()) {
            setAdminPassword(plain);
            changed = true;
        }
    }
    if (langCurrent.isEmpty()) {
        langCurrent = QStringLiteral("en_US");
        changed = true;
    }
    const bool letter = programsettings_db_detail::usesLetterPaper(locale);
    // A letter locale gets "Letter": the United States gives "Letter", and Germany gives "A4".
    if (reportPaper.isEmpty()) {
        setReportPaper(letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
        changed = true;
    }
    // -1 marks rhythm and cadence as unset. A letter locale gets rhythm 1 and cadence 2, and any
    // other gets 0 for both. Cadence is reset only together with rhythm.
    if (langRhythm == -1) {
        langRhythm = letter ? 1 : 0;
        langCadence = letter ? 2 : 0;
        changed = true;
    }
    if (changed)
        databaseSettingsChanged = true;
    return changed;
}

bool TProgramSettings::saveDatabaseSettings(TTaskResult &result, const QSqlDatabase &connection)
{
    // Until a write succeeds the members differ from the row (the write-through setters change a
    // member first), so a failed write leaves the row marked for a later retry.
    databaseSettingsChanged = true;
    TSqlQuery query(connection);
    if (!query.prepareInsert(result, QStringLiteral("G_SETTINGS"), true,
                             programsettings_db_detail::unknownColumns(connection)))
        return false;
    TSettingsRowColumns::table().bind(query, *this, false);
    if (!query.exec(result))
        return false;
    databaseSettingsChanged = false;
    return true;
}

bool TProgramSettings::saveDatabaseColumns(TTaskResult &result, const QSqlDatabase &connection, const QStringList &columns)
{
    const QStringList known = TSettingsRowColumns::table().names();
    // One unknown name fails the whole call before anything is prepared, so {"LANG_CURRENT",
    // "FOO"} writes nothing.
    for (const QString &column : columns)
        if (!known.contains(column, Qt::CaseInsensitive))
            return result.setSqlError(QStringLiteral("G_SETTINGS has no column %1.").arg(column), QString());
    QStringList excluded = programsettings_db_detail::unknownColumns(connection);
    // Every known column except the key and the requested ones is excluded too, so the statement
    // writes only the requested columns plus APP_NUM. For example, {"REPORT_PAPER"} writes APP_NUM
    // and REPORT_PAPER.
    for (const QString &column : known)
        if (column != QLatin1String("APP_NUM") && !columns.contains(column, Qt::CaseInsensitive))
            excluded.append(column);
    TSqlQuery query(connection);
    if (connection.driverName() == sqliteDriverName) {
        // SQLite's upsert replaces the whole row: the other columns would lose their values.
        bool prepared = false;
        if (!query.prepareUpdate(result, QStringLiteral("G_SETTINGS"), prepared, excluded))
            return false;
        // When prepareUpdate reports nothing prepared, the call fails with an error instead of
        // succeeding without a write.
        if (!prepared)
            return result.setSqlError(QStringLiteral("G_SETTINGS: nothing to write."), QString());
    } else if (!query.prepareInsert(result, QStringLiteral("G_SETTINGS"), true, excluded)) {
        return false;
    }
    TSettingsRowColumns::table().bind(query, *this, false);
    return query.exec(result);
}

void TProgramSettings::copyDatabaseColumns(const TProgramSettings &from, const QStringList &columns)
{
    // Copies and comparisons use the same column table, so a name in columns means the same member
    // in both.
    TSettingsRowColumns::table().copy(from, *this, columns);
}

bool TProgramSettings::databaseColumnsDiffer(const TProgramSettings &other, const QStringList &columns) const
{
    return TSettingsRowColumns::table().differ(*this, other, columns);
}

bool TProgramSettings::saveLanguageAndStartupSound(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // This is a plain update, not an upsert, so with no row for m_appNum it writes nothing. It
    // leaves databaseSettingsChanged as it was.
    if (!query.prepare(result, QStringLiteral("update G_SETTINGS set LANG_CURRENT = :LANG_CURRENT, "
                                              "SOUND_STARTUP = :SOUND_STARTUP where APP_NUM = :APP_NUM")))
        return false;
    query.bindString(QStringLiteral("LANG_CURRENT"), langCurrent);
    query.bindInt(QStringLiteral("SOUND_STARTUP"), soundEffects.testBit(seStartup) ? 1 : 0);
    query.bindInt(QStringLiteral("APP_NUM"), m_appNum);
    return query.exec(result);
}

bool TProgramSettings::setUserAutoPassword(TTaskResult &result, const QSqlDatabase &connection, const QString &password)
{
    // The automatic password is stored only at security level 3; any other level returns true
    // without a change.
    if (securityLevel != 3)
        return true;
    const QString scrambled = scrambleText(password, settingsKey());
    // If the scrambled value is unchanged, the write is skipped.
    if (scrambled == userAutoPasswordEnc)
        return true;
    userAutoPasswordEnc = scrambled;
    return saveDatabaseSettings(result, connection);
}

bool TProgramSettings::setUserSingleShowCorrect(TTaskResult &result, const QSqlDatabase &connection, bool value)
{
    // The member changes first, so a failed save leaves it differing from the row, with
    // databaseSettingsChanged set.
    userSingleShowCorrect = value;
    return saveDatabaseSettings(result, connection);
}

void TProgramSettings::setAdminPassword(const QString &password)
{
    // An empty password clears the stored value, and verifyAdminPassword then refuses every entry.
    if (password.isEmpty()) {
        adminPasswordEnc.clear();
    } else {
        // The administrator password keeps its case (only blanks around it are dropped).
        adminPasswordEnc = TUserPassword::hashText(password.trimmed());
    }
    databaseSettingsChanged = true;
}

bool TProgramSettings::verifyAdminPassword(const QString &typed)
{
    if (adminPasswordEnc.isEmpty())
        return false;
    if (programsettings_db_detail::isPasswordHash(adminPasswordEnc)) {
        // The hash is checked against the trimmed text, matching how setAdminPassword hashed it.
        return TUserPassword::hashMatches(typed.trimmed(), adminPasswordEnc);
    }
    // Older scrambled form: accepted once, then kept as a hash.
    const QString plain = unscrambleText(adminPasswordEnc, settingsKey());
    // The scrambled form is compared without trimming, and an empty result never matches.
    if (plain.isEmpty() || plain != typed)
        return false;
    // A match rewrites the stored value as a hash and marks the row changed, but nothing is saved
    // here.
    setAdminPassword(typed);
    return true;
}
