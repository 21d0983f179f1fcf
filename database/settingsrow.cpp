// The edition's G_SETTINGS row: read with fix-ups, written whole as an upsert, and two small
// write-through setters.
#include "core/programsettings.h"

#include "core/scrambler.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"

#include <QLocale>

namespace programsettings_db_detail {
// The columns this program binds; any other column of the table is left out of the upsert, so a
// save never overwrites a column the program does not know.
const QStringList &boundColumns()
{
    static const QStringList columns{
        "APP_NUM", "SECURITY_LEVEL", "ADMIN_PASSWORD_ENC", "FORMS_ONLY_LOGIN_NAME", "REPORT_PAPER",
        "REPORTS_ONLY_LOGIN_NAME", "USER_AUTO_NUM", "USER_AUTO_PASSWORD_ENC", "USER_AUTO_ENROL",
        "USER_CHANGE_DETAILS", "USER_CHANGE_DETAILS_CLASS", "USER_SINGLE_VOICE", "USER_SINGLE_SHOW_CORRECT",
        "USER_LOGIN_FRIENDLY", "USER_CAN_CHANGE_NAME", "USER_CAN_CHANGE_EMAIL", "USER_CAN_CHANGE_INSTRUMENT",
        "PWS_LENGTH", "PWS_UPPERLOWER", "PWS_NUMBERS", "PWS_PUNCTUATION", "LANG_CURRENT", "LANG_RHYTHM",
        "LANG_SCADEG", "LANG_CHOPRO", "LANG_GERMAN_NOTATION", "LANG_CADENCE", "SOUND_STARTUP", "SOUND_CLOSING",
        "SOUND_CORRECT", "SOUND_INCORRECT", "CLOUD_CAN_CHANGE_SOUNDS", "MIDI_OUTPUT", "MIDI_INPUT", "MIDI_THROUGH",
        "MIDI_STOP_UPON_INPUT", "RESULTPICTURE", "SCORE_DISPLAY", "SCORE_RETRY_WRONG", "SCORE_CONTENT_PER_NOTE"};
    return columns;
}

QStringList unknownColumns(const QSqlDatabase &connection)
{
    QStringList excluded;
    const TConnectionSchema *schema = TSchemaCache::instance().schema(connection);
    if (!schema)
        return excluded;
    const QSqlRecord record = schema->tableRecord(QStringLiteral("G_SETTINGS"));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (!boundColumns().contains(name, Qt::CaseInsensitive))
            excluded.append(name);
    }
    return excluded;
}

bool usesLetterPaper(const QLocale &locale)
{
    const QLocale::Country country = locale.country();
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
    if (!query.execSql(result, QStringLiteral("SELECT * FROM G_SETTINGS WHERE G_SETTINGS.APP_NUM = %1").arg(m_appNum)))
        return false;
    bool changed = false;
    if (query.next()) {
        securityLevel = query.valueInt(QStringLiteral("SECURITY_LEVEL"));
        m_rowSecurityLevel = securityLevel;
        m_securityLevelForced = false;
        adminPasswordEnc = query.valueString(QStringLiteral("ADMIN_PASSWORD_ENC"));
        formsOnlyLoginName = query.valueBool(QStringLiteral("FORMS_ONLY_LOGIN_NAME"));
        reportPaper = query.valueString(QStringLiteral("REPORT_PAPER"));
        reportsOnlyLoginName = query.valueBool(QStringLiteral("REPORTS_ONLY_LOGIN_NAME"));
        userAutoNum = query.valueInt(QStringLiteral("USER_AUTO_NUM"));
        userAutoPasswordEnc = query.valueString(QStringLiteral("USER_AUTO_PASSWORD_ENC"));
        userAutoEnrol = query.valueBool(QStringLiteral("USER_AUTO_ENROL"));
        userChangeDetails = query.valueBool(QStringLiteral("USER_CHANGE_DETAILS"));
        userChangeDetailsClass = query.valueBool(QStringLiteral("USER_CHANGE_DETAILS_CLASS"));
        userSingleVoice = query.valueInt(QStringLiteral("USER_SINGLE_VOICE"));
        userSingleShowCorrect = query.valueBool(QStringLiteral("USER_SINGLE_SHOW_CORRECT"));
        userLoginFriendly = query.valueBool(QStringLiteral("USER_LOGIN_FRIENDLY"));
        m_rowUserLoginFriendly = userLoginFriendly;
        m_userLoginFriendlyForced = false;
        userCanChangeName = query.valueBool(QStringLiteral("USER_CAN_CHANGE_NAME"));
        userCanChangeEmail = query.valueBool(QStringLiteral("USER_CAN_CHANGE_EMAIL"));
        userCanChangeInstrument = query.valueBool(QStringLiteral("USER_CAN_CHANGE_INSTRUMENT"));
        pwsLength = query.valueInt(QStringLiteral("PWS_LENGTH"));
        pwsUpperLower = query.valueBool(QStringLiteral("PWS_UPPERLOWER"));
        pwsNumbers = query.valueBool(QStringLiteral("PWS_NUMBERS"));
        pwsPunctuation = query.valueBool(QStringLiteral("PWS_PUNCTUATION"));
        langCurrent = query.valueString(QStringLiteral("LANG_CURRENT"));
        langRhythm = query.valueInt(QStringLiteral("LANG_RHYTHM"));
        langChoPro = query.valueInt(QStringLiteral("LANG_CHOPRO")) != 0;
        langGermanNotation = query.valueBool(QStringLiteral("LANG_GERMAN_NOTATION"));
        langCadence = query.valueInt(QStringLiteral("LANG_CADENCE"));
        soundEffects.setBit(seStartup, query.valueBool(QStringLiteral("SOUND_STARTUP")));
        soundEffects.setBit(seClosing, query.valueBool(QStringLiteral("SOUND_CLOSING")));
        soundEffects.setBit(seCorrect, query.valueBool(QStringLiteral("SOUND_CORRECT")));
        soundEffects.setBit(seIncorrect, query.valueBool(QStringLiteral("SOUND_INCORRECT")));
        cloudCanChangeSounds = query.valueBool(QStringLiteral("CLOUD_CAN_CHANGE_SOUNDS"));
        midiOutput = query.valueBool(QStringLiteral("MIDI_OUTPUT"));
        midiInput = query.valueBool(QStringLiteral("MIDI_INPUT"));
        midiThrough = query.valueBool(QStringLiteral("MIDI_THROUGH"));
        midiStopUponInput = query.valueBool(QStringLiteral("MIDI_STOP_UPON_INPUT"));
        resultPicture = query.valueInt(QStringLiteral("RESULTPICTURE"));
        scoreDisplay = query.valueInt(QStringLiteral("SCORE_DISPLAY"));
        scoreRetryWrong = query.valueBool(QStringLiteral("SCORE_RETRY_WRONG"));
        scoreContentPerNote = query.valueBool(QStringLiteral("SCORE_CONTENT_PER_NOTE"));
    } else {
        // A database without the edition's row gets one, even when the members already hold values
        // read from another database.
        changed = true;
    }
    query.finish();
    databaseSettingsChanged = false;

    if (applyRowFixUps(QLocale::system()))
        changed = true;
    if (!changed)
        return true;
    databaseSettingsChanged = true;
    return saveDatabaseSettings(result, connection);
}

bool TProgramSettings::applyRowFixUps(const QLocale &locale)
{
    bool changed = false;
    // The administrator password was once kept scrambled (reversible): keep only a hash of it.
    if (!adminPasswordEnc.isEmpty() && !programsettings_db_detail::isPasswordHash(adminPasswordEnc)) {
        setAdminPassword(unscrambleText(adminPasswordEnc, settingsKey()));
        changed = true;
    }
    if (langCurrent.isEmpty()) {
        langCurrent = QStringLiteral("en_US");
        changed = true;
    }
    const bool letter = programsettings_db_detail::usesLetterPaper(locale);
    if (reportPaper.isEmpty()) {
        setReportPaper(letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
        changed = true;
    }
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
    query.bindInt(QStringLiteral("APP_NUM"), m_appNum);
    query.bindInt(QStringLiteral("SECURITY_LEVEL"), rowSecurityLevel());
    query.bindString(QStringLiteral("ADMIN_PASSWORD_ENC"), adminPasswordEnc);
    query.bindBool(QStringLiteral("FORMS_ONLY_LOGIN_NAME"), formsOnlyLoginName);
    query.bindString(QStringLiteral("REPORT_PAPER"), reportPaper);
    query.bindBool(QStringLiteral("REPORTS_ONLY_LOGIN_NAME"), reportsOnlyLoginName);
    query.bindInt(QStringLiteral("USER_AUTO_NUM"), userAutoNum);
    query.bindString(QStringLiteral("USER_AUTO_PASSWORD_ENC"), userAutoPasswordEnc);
    query.bindBool(QStringLiteral("USER_AUTO_ENROL"), userAutoEnrol);
    query.bindBool(QStringLiteral("USER_CHANGE_DETAILS"), userChangeDetails);
    query.bindBool(QStringLiteral("USER_CHANGE_DETAILS_CLASS"), userChangeDetailsClass);
    query.bindInt(QStringLiteral("USER_SINGLE_VOICE"), userSingleVoice);
    query.bindBool(QStringLiteral("USER_SINGLE_SHOW_CORRECT"), userSingleShowCorrect);
    query.bindBool(QStringLiteral("USER_LOGIN_FRIENDLY"), rowUserLoginFriendly());
    query.bindBool(QStringLiteral("USER_CAN_CHANGE_NAME"), userCanChangeName);
    query.bindBool(QStringLiteral("USER_CAN_CHANGE_EMAIL"), userCanChangeEmail);
    query.bindBool(QStringLiteral("USER_CAN_CHANGE_INSTRUMENT"), userCanChangeInstrument);
    query.bindInt(QStringLiteral("PWS_LENGTH"), pwsLength);
    query.bindBool(QStringLiteral("PWS_UPPERLOWER"), pwsUpperLower);
    query.bindBool(QStringLiteral("PWS_NUMBERS"), pwsNumbers);
    query.bindBool(QStringLiteral("PWS_PUNCTUATION"), pwsPunctuation);
    query.bindString(QStringLiteral("LANG_CURRENT"), langCurrent);
    query.bindInt(QStringLiteral("LANG_RHYTHM"), langRhythm);
    query.bindInt(QStringLiteral("LANG_SCADEG"), 0);
    query.bindInt(QStringLiteral("LANG_CHOPRO"), langChoPro ? 1 : 0);
    query.bindBool(QStringLiteral("LANG_GERMAN_NOTATION"), langGermanNotation);
    query.bindInt(QStringLiteral("LANG_CADENCE"), langCadence);
    query.bindBool(QStringLiteral("SOUND_STARTUP"), soundEffects.testBit(seStartup));
    query.bindBool(QStringLiteral("SOUND_CLOSING"), soundEffects.testBit(seClosing));
    query.bindBool(QStringLiteral("SOUND_CORRECT"), soundEffects.testBit(seCorrect));
    query.bindBool(QStringLiteral("SOUND_INCORRECT"), soundEffects.testBit(seIncorrect));
    query.bindBool(QStringLiteral("CLOUD_CAN_CHANGE_SOUNDS"), cloudCanChangeSounds);
    query.bindBool(QStringLiteral("MIDI_OUTPUT"), midiOutput);
    query.bindBool(QStringLiteral("MIDI_INPUT"), midiInput);
    query.bindBool(QStringLiteral("MIDI_THROUGH"), midiThrough);
    query.bindBool(QStringLiteral("MIDI_STOP_UPON_INPUT"), midiStopUponInput);
    query.bindInt(QStringLiteral("RESULTPICTURE"), resultPicture);
    query.bindInt(QStringLiteral("SCORE_DISPLAY"), scoreDisplay);
    query.bindBool(QStringLiteral("SCORE_RETRY_WRONG"), scoreRetryWrong);
    query.bindBool(QStringLiteral("SCORE_CONTENT_PER_NOTE"), scoreContentPerNote);
    if (!query.exec(result))
        return false;
    databaseSettingsChanged = false;
    return true;
}

bool TProgramSettings::saveLanguageAndStartupSound(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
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
    if (securityLevel != 3)
        return true;
    const QString scrambled = scrambleText(password, settingsKey());
    if (scrambled == userAutoPasswordEnc)
        return true;
    userAutoPasswordEnc = scrambled;
    return saveDatabaseSettings(result, connection);
}

bool TProgramSettings::setUserSingleShowCorrect(TTaskResult &result, const QSqlDatabase &connection, bool value)
{
    userSingleShowCorrect = value;
    return saveDatabaseSettings(result, connection);
}

void TProgramSettings::setAdminPassword(const QString &password)
{
    if (password.isEmpty()) {
        adminPasswordEnc.clear();
    } else {
        const TUserPassword::Local hasher;
        adminPasswordEnc = hasher.encode(password);
    }
    databaseSettingsChanged = true;
}

bool TProgramSettings::verifyAdminPassword(const QString &typed)
{
    if (adminPasswordEnc.isEmpty())
        return false;
    if (programsettings_db_detail::isPasswordHash(adminPasswordEnc)) {
        const TUserPassword::Local verifier;
        return verifier.verify(typed, adminPasswordEnc) == TUserPassword::Match;
    }
    // Older scrambled form: accepted once, then kept as a hash.
    if (unscrambleText(adminPasswordEnc, settingsKey()) != typed)
        return false;
    setAdminPassword(typed);
    return true;
}
