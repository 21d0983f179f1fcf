#pragma once
// The one interface through which the report engine reads rows. A source is created for a
// "datasource" element of a definition (by type, or through the application's provider or factory),
// registered in the definition under its id, opened, walked and closed by the director, and read cell
// by cell by the evaluator, which addresses a column as "source.column".
//
// Value roles: -1 plain value, 0 display, 1 decoration, 2 edit, 256 user, any number n; below -1 the
// header variants -2 (":h"), -3 (":hc"), -4 (":hu"), -5 (":hd", the column name), -6 (":ht").
// A source reports failures into its error handler (the run's RKReportError) and returns false; it
// must have a handler before it is opened.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class RKReportError;
class RKReportEvaluator;
class RKReportXMLReader;
class RKReportXMLWriter;

class RKReportDataSource : public QObject
{
    Q_OBJECT
public:
    // Names in definitions: "sql", "txt", "xml", "list", "model", "custom".
    enum DataSourceType {
        SqlSource = 0,
        TxtSource = 1,
        XmlSource = 2,
        ListSource = 3,
        ModelSource = 4,
        CustomSource = 5
    };
    // "static" (data in the definition), "file", "http", "ftp", "parameter".
    enum LocationType {
        StaticLocation = 0,
        FileLocation = 1,
        HttpLocation = 2,
        FtpLocation = 3,
        ParameterLocation = 4
    };
    // "begin" (with the report), "child" (per row of its parent), "group" (per group), "sub" (repeats the body).
    enum OpenRole { OpenAtBegin = 0, OpenAsChild = 1, OpenPerGroup = 2, OpenAsSub = 3 };
    // SQL sources: 0 an application connection, 1 a connection of their own.
    enum ConnectionMode { InternalConnection = 0, ExternalConnection = 1 };

    explicit RKReportDataSource(QObject *parent = nullptr);
    ~RKReportDataSource() override;

    // -1: the source cannot tell.
    virtual int rowCount() const;
    virtual int columnCount() const;
    // The type-specific attributes of the "datasource" element; the base reads and writes none.
    virtual bool read(RKReportXMLReader *reader);
    virtual bool write(RKReportXMLWriter *writer) const;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool first() = 0;
    virtual bool last() = 0;
    // False at the end.
    virtual bool next() = 0;
    virtual bool previous() = 0;
    virtual bool hasNext() = 0;
    virtual bool seek(int row) = 0;
    // The row count reported to the host once the source is open.
    virtual int size() const = 0;
    // Base: asks the host to refill the source (updateRequestFKey) and succeeds.
    virtual bool update();
    virtual QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const = 0;
    virtual QVariant value(int column, bool *ok = nullptr, int role = -1) const = 0;
    virtual bool isValid() const = 0;
    // Substitutes references in the source's own settings before it is (re)opened.
    virtual void evaluate(RKReportEvaluator *evaluator);
    // "id.column" for each column name.
    virtual QStringList keywordList() const;
    // The non-empty column names in index order.
    virtual QStringList columnNames() const;
    virtual QString infoText() const;
    // Base: "col%1" with the index.
    virtual QString columnName(int column) const;
    virtual QString columnTitle(int column) const;
    virtual QString rowTitle(int row) const;
    virtual bool columnIndexInRange(int column) const;
    virtual bool hasColumn(const QString &name) const;
    // The first index with that name (case-sensitive), else -1. A source that resolves names itself
    // answers -2, and is then read by name.
    virtual int columnIndexByName(const QString &name) const;
    virtual bool hasParameters() const;
    // Report parameters the source supplies itself.
    virtual QHash<QString, QVariant> &parameters();
    // Result of the "USERFUNC" column function; invalid in the base.
    virtual QVariant userFunctionValue(const QVariant &value, const QString &arguments) const;
    virtual QString columnToolTip(int column) const;
    // The value of the primary key column as text.
    virtual QString primaryKeyValue() const;

    int dataSourceType() const { return m_dataSourceType; }
    void setDataSourceType(int type) { m_dataSourceType = type; }
    int connectionMode() const { return m_connectionMode; }
    void setConnectionMode(int mode) { m_connectionMode = mode; }
    int locationType() const { return m_locationType; }
    void setLocationType(int type) { m_locationType = type; }
    RKReportError *errorHandler() const { return m_errorHandler; }
    void setErrorHandler(RKReportError *error) { m_errorHandler = error; }
    // Row position and before-first / after-last flags of the sources that count rows themselves.
    int currentRow() const { return m_currentRow; }
    int &currentRowRef() { return m_currentRow; }
    bool &bofFlag() { return m_bof; }
    bool &eofFlag() { return m_eof; }
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    // The SQL statement, the static data text, or the value of the parameter named by the location.
    QString specText() const { return m_specText; }
    QString &specTextRef() { return m_specText; }
    void setSpecText(const QString &text) { m_specText = text; }
    QString recordFilter() const { return m_recordFilter; }
    void setRecordFilter(const QString &filter) { m_recordFilter = filter; }
    // File name, URL or parameter name.
    QString location() const { return m_location; }
    void setLocation(const QString &location) { m_location = location; }
    // The location with the kit's path macros expanded.
    QString locationExpanded() const;
    int openRole() const { return m_openRole; }
    void setOpenRole(int role) { m_openRole = role; }
    QString parentID() const { return m_parentID; }
    void setParentID(const QString &id) { m_parentID = id; }
    bool isOpened() const { return m_opened; }
    void setOpened(bool opened) { m_opened = opened; }
    bool isAvailable() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }
    RKReportDataSource *parentDataSource() const { return m_parentDataSource; }
    void setParentDataSource(RKReportDataSource *parent) { m_parentDataSource = parent; }
    QString encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }
    int primaryKeyColumn() const { return m_primaryKeyColumn; }
    void setPrimaryKeyColumn(int column) { m_primaryKeyColumn = column; }
    // Set by the director before a child source is refreshed.
    QString foreignKeyValue() const { return m_foreignKeyValue; }
    void setForeignKeyValue(const QString &value) { m_foreignKeyValue = value; }
    bool useModelRoles() const { return m_useModelRoles; }
    void setUseModelRoles(bool on) { m_useModelRoles = on; }
    QList<int> &modelRoles() { return m_modelRoles; }
    void addModelRole(int role) { m_modelRoles.append(role); }
    bool forceUpdate() const { return m_forceUpdate; }
    void setForceUpdate(bool on) { m_forceUpdate = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // An application-supplied source takes its enabled flag from the definition only when this is set.
    bool enabledFromDefinition() const { return m_enabledFromDefinition; }
    void setEnabledFromDefinition(bool on) { m_enabledFromDefinition = on; }
    QString description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    // The database connection an SQL source uses.
    QString connectionID() const { return m_connectionID; }
    void setConnectionID(const QString &id) { m_connectionID = id; }

signals:
    void updateRequestFKey(QString dsID, QString foreignKeyValue);
    void updateRequest(QString dsID, QString data);

protected:
    // Sets the error on the handler when there is one.
    void reportError(const QString &message, int code) const;

private:
    int m_dataSourceType = CustomSource;
    int m_connectionMode = InternalConnection;
    int m_locationType = StaticLocation;
    RKReportError *m_errorHandler = nullptr;
    int m_currentRow = 0;
    bool m_bof = false;
    bool m_eof = false;
    bool m_allowEmpty = true;
    QString m_specText;
    QString m_recordFilter;
    QString m_location;
    int m_openRole = OpenAtBegin;
    QString m_parentID;
    bool m_opened = false;
    bool m_available = true;
    RKReportDataSource *m_parentDataSource = nullptr;
    QString m_encoding = QStringLiteral("UTF-8");
    int m_primaryKeyColumn = 0;
    QString m_foreignKeyValue;
    bool m_useModelRoles = false;
    bool m_forceUpdate = false;
    bool m_enabled = true;
    bool m_enabledFromDefinition = false;
    QString m_description;
    QString m_id;
    QString m_connectionID;
    QHash<QString, QVariant> m_parameters;
    QList<int> m_modelRoles;
};
