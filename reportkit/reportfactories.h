#pragma once
// Extension points through which an application puts its own classes into the kit without deriving
// from the facade. The kit never deletes a factory or provider handed to it.
#include <QObject>
#include <QString>

class RKReport;
class RKReportDataSource;
class RKReportDef;
class RKReportSource;

// Makes the facades the kit hands out.
class RKReportFactory
{
public:
    virtual ~RKReportFactory() = default;
    virtual RKReport *createReport(QObject *parent) = 0;
};

// Makes the definition source a facade uses when it holds none; the facade owns the product. The
// kit's own makes a plain RKReportSource with its defaults.
class RKReportSourceFactory
{
public:
    virtual ~RKReportSourceFactory() = default;
    virtual RKReportSource *createReportSource();
};

// Asked by id for the source of a "datasource" element of type "custom" when the definition has no
// custom data source provider.
class RKReportDataSourceFactory
{
public:
    virtual ~RKReportDataSourceFactory() = default;
    virtual RKReportDataSource *createCustomDataSource(const QString &id) = 0;
};

// Every definition starts with this one: it makes nothing, so a "custom" element without an
// application factory is skipped.
class RKReportDummyDataSourceFactory : public RKReportDataSourceFactory
{
public:
    RKReportDataSource *createCustomDataSource(const QString &id) override;
    // The process-wide instance.
    static RKReportDummyDataSourceFactory *instance();
};

// Takes over the creation of every data source of a definition while it is read: called with the
// element's id, its type code (0 sql, 1 txt, 2 xml, 3 list, 4 model, 5 custom) and the definition. A
// null product makes the reader skip the element; a product is registered like any other source.
class RKReportCustomDSProvider : public QObject
{
    Q_OBJECT
public:
    explicit RKReportCustomDSProvider(QObject *parent = nullptr) : QObject(parent) {}
    virtual RKReportDataSource *createCustomDataSource(const QString &id, int type, RKReportDef *def) = 0;
};

// A description of one data field (its name, title and a description), offered to applications; the
// kit itself neither makes nor reads it.
class RKReportDataFieldInfo
{
public:
    RKReportDataFieldInfo() = default;
    RKReportDataFieldInfo(const QString &name, const QString &title, const QString &description)
        : m_name(name), m_title(title), m_description(description)
    {
    }
    QString name() const { return m_name; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }

private:
    QString m_name;
    QString m_title;
    QString m_description;
};
