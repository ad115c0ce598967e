#pragma once
#include "dataset.h"

// A table file in a folder: the folder is the database, the file name is found without regard
// to case (".DB" is added when the name has no extension).
class TTable : public TDataSet
{
public:
    TTable() = default;
    ~TTable() override;

    QString DatabaseName() const { return databaseName; }
    void SetDatabaseName(const QString& folder);
    QString TableName() const { return tableName; }
    void SetTableName(const QString& name);
    QString SessionName() const { return sessionName; }
    void SetSessionName(const QString& name);
    void SetReadOnly(bool r);

    // The file the table opens: the existing spelling when there is one.
    QString FilePath() const;
    bool Exists() const;

    // Deletes every row, open or closed; the auto-increment counter starts again.
    void EmptyTable();

    // Creates the file from these definitions, replacing an existing table of that name whole.
    QList<TFieldDef> FieldDefs;
    QList<TIndexDef> IndexDefinitions;
    void CreateTable();
    // Changes the closed table's structure in place (tablestorage::restructure), joining the
    // session's transaction when there is one.
    void Restructure(const TTableStructure& to);
    // Reads the file's structure without opening the table.
    TTableStructure ReadStructure() const;

protected:
    void openStore() override;
    TSession* session() const override;
    QString lockKey() const override;
    QString displayName() const override;

private:
    QString databaseName;
    QString tableName;
    QString sessionName;
    bool wantReadOnly = false;
    QString openPath;
};
