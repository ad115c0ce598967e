#pragma once
#include <QMap>

#include "dataset.h"

// A read-only query over table files. The SQL names its tables in braces, "{BSTAAT.DB}", each
// found in DatabaseName without regard to case and attached read-only for the query; values come
// in as parameters (":name"), never pasted into the text.
class TQuery : public TDataSet
{
public:
    TQuery() = default;
    ~TQuery() override;

    QStringList SQL;
    QString DatabaseName() const { return databaseName; }
    void SetDatabaseName(const QString& folder);
    QString SessionName() const { return sessionName; }
    void SetSessionName(const QString& name);

    void SetParam(const QString& name, const QVariant& value);
    void ClearParams() { params.clear(); }

protected:
    void openStore() override;
    TSession* session() const override;

private:
    QString databaseName;
    QString sessionName;
    QMap<QString, QVariant> params;
};
