#pragma once
// The cloud session record: what the tunnel driver learns when the session starts, handed to the
// settings after login as a copy.
#include "core/cloudprograminfo.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

class TCloudSessionInfo
{
public:
    QString url;          // empty in the driver's own record; the URL in use in a copy from sessionInfo()
    QString loginName;
    QString password;
    QString school;
    qint32 userNum = -2;  // -2 until a session has started
    QString sessionId;
    QStringList downloadUrls;
    bool ltiDataPresent = false;
    QString ltiData;
    qint32 mediaItemSizeLimit = 0;
    qint32 mediaItemSizeWarningLimit = 0;
    bool browserEnabled = false;
    bool lmsLaunchChooser = false;
    QVector<TCloudProgramInfo> programs; // the school's program entries, one per edition

    // Forgets the values of a previous session; login name, password and school stay.
    void resetSession()
    {
        userNum = -2;
        sessionId.clear();
        downloadUrls.clear();
        ltiDataPresent = false;
        ltiData.clear();
        mediaItemSizeLimit = 0;
        mediaItemSizeWarningLimit = 0;
        browserEnabled = false;
        lmsLaunchChooser = false;
        programs.clear();
    }
};

Q_DECLARE_METATYPE(TCloudSessionInfo)
