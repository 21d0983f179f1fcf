#pragma once
// How a settings page stores the G_SETTINGS values it shows: it remembers the settings, copies its
// controls into the settings object, then writes only its own columns of the edition's row and
// commits them as one step. When the write or the commit fails, the settings object gets the
// remembered values back, the user sees why, and a page that is being left may be left unsaved.
//
//     TSettingsSave save(columns);              // before touching the settings object
//     settings->scoreDisplay = ...;             // the page's values
//     switch (save.save(*this, session()->mainDatabase(), saveText, commitText, true)) ...
#include "core/programsettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class IMessageRoutines;

class TSettingsSave
{
public:
    enum Outcome {
        Unchanged,  // none of the columns changed: nothing was written
        Saved,
        Failed,     // not saved; the settings are as before and the page stays
        Discarded   // not saved; the settings are as before and the user chose to leave
    };

    explicit TSettingsSave(const QStringList &columns);

    const QStringList &columns() const { return m_columns; }
    // Whether the settings object now differs from the remembered one in any of the columns.
    bool changed() const;
    // Puts the remembered values of the columns back into the settings object.
    void restore() const;

    // Writes and commits the changed columns. On failure the settings are restored and the error is
    // shown with `saveText` or `commitText`; with `mayLeave` the user is then asked whether to leave
    // without saving.
    Outcome save(const IMessageRoutines &messages, const QSqlDatabase &connection, const QString &saveText,
                 const QString &commitText, bool mayLeave) const;
    // The same without any box: false with the reason in `result` (and the settings restored).
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, bool *commitFailed = nullptr) const;

    // "Your changes have not been saved.  Close without saving them?"
    static QString leaveQuestion();

private:
    QStringList m_columns;
    TProgramSettings m_before;
};
