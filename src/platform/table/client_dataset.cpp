#include "client_dataset.h"

#include "errors.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

TClientDataSet::~TClientDataSet() { Close(); }

void TClientDataSet::CreateDataSet()
{
    checkInactive("create the dataset");
    auto c = SqliteConnection::openMemory();
    tablestorage::create(*c, TTableStructure{FieldDefs, IndexDefinitions});
    created = c;
    Open();
}

void TClientDataSet::openStore()
{
    if (!created)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(displayName()));
    conn = created;
    structure = tablestorage::read(*conn);
}

TSession* TClientDataSet::session() const { return &TSession::Default(); }

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    checkBrowseMode();
    tablestorage::empty(*conn);
    invalidate();
    resetCursorToFirst();
    notify(TDataEvent::DataSetChanged);
}
