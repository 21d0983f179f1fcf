#pragma once
// The play bar of a lesson page's "play_blob" object: plays a MIDI file stored in a content table (a
// cadence piece, stored as MusicXML, is played as MIDI made from its notation), or a content-library
// extract, named by the page's blob type and name. Nothing is fetched until play is pressed; every
// fetch is one bound statement, and a failure leaves the bar as it was.
#include "uiwidgets/tplaycontrols.h"

#include <QSqlDatabase>

class HtmlPlayBlob : public TPlayControls
{
    Q_OBJECT
    Q_PROPERTY(QString blobname READ blobName WRITE setBlobName)
    Q_PROPERTY(QString blobtype READ blobType WRITE setBlobType)
public:
    explicit HtmlPlayBlob(QWidget *parent = nullptr);

    QString blobName() const { return m_blobName; }
    void setBlobName(const QString &name) { m_blobName = name; }
    QString blobType() const { return m_blobType; }
    void setBlobType(const QString &type) { m_blobType = type; }

    // The stored file of the blob type and name; empty (the reason logged) when there is none.
    QByteArray fetchBlob(QString *error = nullptr) const;
    // "mod1002": modulation 1, file 2; false for a name of another shape.
    static bool parseModulationName(const QString &name, int &modulation, int &file);
    // A Standard MIDI File of a stored cadence piece in its written key, one track per part; empty (the
    // reason in error) when the notation cannot be read.
    static QByteArray cadenceMidi(const QByteArray &xml, QString *error = nullptr);

public slots:
    void playClickedSlot();

private:
    void playLibraryExtract();

    QString m_blobName;
    QString m_blobType;
    QSqlDatabase m_database;
};
