#pragma once
// Where and how a media file is to be uploaded, as the cloud service answered a "mediaupload" request.
#include <QObject>
#include <QString>
#include <QUuid>

namespace THttpIBase {

class MediaServerUploadParams : public QObject
{
    Q_OBJECT
public:
    explicit MediaServerUploadParams(QObject *parent = nullptr) : QObject(parent) {}

    QString token; // "media_item_token": sent with the upload
    QString url;   // "media_item_url": empty when no media server can take the file
    QUuid uuid;    // "uuid": identity of the stored item
};

} // namespace THttpIBase
