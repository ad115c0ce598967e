/*
 * Wires up one shared object with the program's tables and queries, so that forms and rules work
 * on the same cursors. A static list states, for each table, its file, its order and the data
 * source it follows; the constructor turns each row into settings and adds the queries, calculated
 * fields and row rules. Nothing is opened there: FormCreate opens the session and setDatabaseName
 * points the tables and queries at a folder. The row rules then run on their own whenever a table
 * calculates, filters, starts or posts a row. closeAll undoes the opening, and the destructor
 * calls it too.
 */
#include "formdata.h"

#include <QFileInfo>

#include "data/globals.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/table/errors.h"

namespace {
// Null until SetFormdata is called; constructing a TFormdata does not fill it.
TFormdata* instance = nullptr;

// The payment lists: paid paysheets of one payment method inside the company's ranges. Blank
// bounds and blank values compare as the empty text, as the original's tables did.
QString paymentList(const QString& columns)
{
    // Only %1 is filled in here; :betaal and :metode are bound in the constructor. B and F have no
    // field in common to join on, so a paysheet row comes once for each FIRMA row whose ranges
    // hold it. COALESCE is needed because a comparison with NULL is never true: a blank Werkspan
    // passes the range '' to 'Z' but not 'A' to 'Z'. The Nommer bounds have no such cover, so an
    // empty BKlok or EKlok selects nothing.
    return QStringLiteral(
               "SELECT %1 FROM {BSTAAT.DB} B, {FIRMA.DB} F "
               "WHERE B.Betaal = :betaal AND B.Betaalmetode = :metode "
               "AND B.Nommer BETWEEN F.BKlok AND F.EKlok "
               "AND COALESCE(B.Werkspan, '') BETWEEN COALESCE(F.BWspan, '') AND COALESCE(F.EWspan, '') "
               "ORDER BY B.Nommer")
        .arg(columns);
}

// How a component is ordered: by a named index of its file, or by an index made of the fields
// named; with neither, by the key of the file.
struct Order
{
    // Null means that no order is set at all. Several field names are parted by semicolons, as in
    // "Rekening;Klok".
    const char* names = nullptr;
    // Decides which setter receives `names`: true for a list of fields, false for the name of an
    // index.
    bool fields = false;
};
constexpr Order named(const char* name) { return {name, false}; }
constexpr Order fields(const char* names) { return {names, true}; }

// One table of the data module: the member and its name, the file it opens, its order, and the
// data source whose current row it follows on the master fields.
struct Component
{
    // A pointer to member, since the list is static and exists before any TFormdata does; the
    // constructor binds it to its own object.
    TTable TFormdata::*table;
    const char* name;
    const char* file;
    Order order = {};
    // Goes together with masterFields, which is read only when this is set. Null leaves the table
    // free to move on its own.
    TDataSource TFormdata::*master = nullptr;
    const char* masterFields = nullptr;
};

// Yields the first two initialisers of a Component from one word, so a table's Name cannot drift
// from its member. The first two fields of Component must therefore stay in this order.
#define COMPONENT(member) &TFormdata::member, #member
// In the order of the members.
const Component components[] = {
    {COMPONENT(Tablemagt), "FIRMA.DB"},
    {COMPONENT(Tabletoegangd), "TOEGANG.DB"},
    {COMPONENT(Tablewagwd), "WAGWOORD.DB"},
    {COMPONENT(Table1), "REKENING.DB", named("numeries")},
    {COMPONENT(Table2), "KLEING.DB"},
    {COMPONENT(Table4), "WSPAN.DB", named("alfabeties")},
    {COMPONENT(Table5), "BOODSK.DB"},
    {COMPONENT(Table6), "PERIODES.DB"},
    {COMPONENT(Table7), "BANK.DB"},
    {COMPONENT(Table8), "GRAD.DB"},
    {COMPONENT(Table9), "DEPT.DB"},
    {COMPONENT(Table10), "POSNAAM.DB"},
    {COMPONENT(Table11), "AKTIWIT.DB"},
    {COMPONENT(Table12), "AANSTEL.DB", named("Numeries")},
    {COMPONENT(Table13), "WAARSKU.DB", fields("KlokNr"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table14), "AANPRYS.DB", fields("KlokNr"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table15), "PERSOPM.DB", fields("KlokNr"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table16), "BSTAAT.DB", named("Numeries")},
    {COMPONENT(Table17), "AANSTEL1.DB", fields("Kloknr"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table18), "SKULD1.DB", fields("Rekening"), &TFormdata::DataSource2, "No"},
    {COMPONENT(Table19), "SKULD2.DB", fields("Rekening;Klok"), &TFormdata::DataSource18, "Rekening;Klok"},
    {COMPONENT(Table20), "JOERNAAL.DB"},
    {COMPONENT(Table21), "Trsaksie.DB", named("klokrekper")},
    {COMPONENT(Table22), "Repdet1.db", named("numeries")},
    {COMPONENT(Table23), "Repdet2.db", fields("Nommer"), &TFormdata::DataSource22, "Nommer"},
    {COMPONENT(Table30), "DKTipes.db", named("alfabeties")},
    {COMPONENT(Table31), "Dkontr.db", named("alfabeties"), &TFormdata::DataSource30, "SoortDK"},
    {COMPONENT(Table32), "VORDER.DB", named("Kloksorteer"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table33), "KURSUSSE.DB", named("Kloksorteer"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table34), "LEAVE.DB", named("Numeries"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table35), "PLIGTE.DB", named("Kloknrsorteer"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table37), "Posbesk.db"},
    {COMPONENT(Table36), "Aanstel.DB", named("Snumeries")},
    {COMPONENT(Table38), "Koevert.db"},
    {COMPONENT(KlokDataTable), "Klokdata.db"},
    {COMPONENT(Table40), "Klokstel.db"},
    {COMPONENT(KlokOpsTable), "Klokops.db", named("Numeries"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(KlokDopsTable), "Klokdops.db", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table24), "Trsaksie.db", fields("Klok;Rekening"), &TFormdata::DataSource23, "Nommer;Rekening"},
    {COMPONENT(Trek), "Aanstel.DB", named("Snumeries"), &TFormdata::DataSource18, "Klok"},
    {COMPONENT(Table29), "Bstaat.DB", named("Numeries")},
    {COMPONENT(Table43), "Kodes.db", named("Numeries")},
    {COMPONENT(Table44), "Tax.db", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table45), "Skepper.db"},
    {COMPONENT(Table46), "Tax1.DB", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table47), "Tax2.DB", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table48), "Tax3.DB", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table49), "Tax4.DB", fields("Nommer"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table50), "ATProjek.DB"},
    {COMPONENT(Table51), "ATAktiw.DB"},
    {COMPONENT(Table52), "MToedeel.DB"},
    {COMPONENT(Table53), "ToeDet.DB", named("Numeries"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Table54), "DKTAAL.DB", named("perTipe"), &TFormdata::DataSource30, "SoortDK"},
    {COMPONENT(Table55), "DKPara.DB", fields("DKTipe;Taal"), &TFormdata::DataSource54, "DKTipe;Taal"},
    {COMPONENT(Table56), "PligVer.DB", named("Numeries"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table57), "Briewe.DB", named("perNo"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table58), "PosDet.DB", named("perPosnaam"), &TFormdata::DataSource10, "Posbenaming"},
    {COMPONENT(VakansieTable), "Vakansie.DB"},
    {COMPONENT(SkofUreTable), "SkofUre.DB"},
    {COMPONENT(BydraeTable), "bydraes.db"},
    {COMPONENT(Table3), "Bstaat1.DB", named("PerNumeries"), &TFormdata::DataSource6, "Periodenr"},
    {COMPONENT(Table25), "Bstaat1.DB"},
    {COMPONENT(Table26), "Wspan.DB"},
    {COMPONENT(TableOntslag), "Ontslag.db", fields("Nommer"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(TableBSUre), "BSure.db"},
    {COMPONENT(TableFprint), "fingerprint.DB"},
    {COMPONENT(TableFPrints), "fingerprints.db", named("numeries"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table27), "Name.DB", named("numeries")},
    {COMPONENT(Table28), "Name1.DB", named("numeries")},
    {COMPONENT(Table39), "Name2.DB", named("numeries")},
    {COMPONENT(Table41), "Name3.DB", named("numeries")},
    {COMPONENT(Table42), "Name4.DB", named("numeries")},
    {COMPONENT(TableRegister), "register.db", named("datumorde"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(Tableklokdetail), "Klokdetail.db", named("tydorde"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(TableData1), "Data1.db", named("Tydorder")},
    {COMPONENT(TableRegister1), "register1.DB", named("datumorde")},
    {COMPONENT(TableKlokdetail1), "Klokdetail1.db", named("tydorde")},
    {COMPONENT(Table_oud), "Aanstel.DB", named("Numeries")},
    {COMPONENT(Table_nuut), "Aanstel.DB", named("Numeries")},
    {COMPONENT(table_firma_oud), "Firma.DB"},
    {COMPONENT(table_firma_nuut), "Firma2.DB"},
    {COMPONENT(Table_bstaat_oud), "Bstaat.DB", named("Numeries")},
    {COMPONENT(table_bstaat_nuut), "Bstaat.DB", named("Numeries")},
    {COMPONENT(table_bstaat1_oud), "Bstaat1.DB", named("PerNumeries")},
    {COMPONENT(table_bstaat1_nuut), "Bstaat1.DB", named("PerNumeries")},
    {COMPONENT(table_period_oud), "Periodes.DB"},
    {COMPONENT(table_period_nuut), "Periodes.DB"},
    {COMPONENT(Table_rekening_oud), "Rekening.DB", named("numeries")},
    {COMPONENT(Table_rekening_nuut), "Rekening.DB", named("numeries")},
    {COMPONENT(Table_ETI), "ETIReport.db", named("num"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(TableR_oud), "Rekon.DB"},
    {COMPONENT(TableR_nuut), "Rekon.DB"},
    {COMPONENT(TableEti), "ETI_split.db", named("numeries"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table_ETIsummary), "ETIMaand.db", named("numeries")},
    {COMPONENT(TableETI_pers), "ETIReport.DB", named("num"), &TFormdata::DataSource12, "Nommer"},
    {COMPONENT(Table_etirep1), "ETIReport1.db", named("numeries")},
    {COMPONENT(Table_bstaat_nuwer), "Bstaat.DB"},
    {COMPONENT(Table_Aanstel3), "Aanstel.DB", named("Numeries")},
    {COMPONENT(TableFirma3), "Firma3.DB"},
    {COMPONENT(TableNam), "NamKodes.db", named("namorder"), &TFormdata::DataSource16, "Nommer"},
    {COMPONENT(TableExportBS1), "Bstaat1.DB", named("PerNumeries")},
    {COMPONENT(TableExport2), "Bstaat.DB", named("Numeries")},
    {COMPONENT(TableExport3), "Aanstel.DB", named("Snumeries"), &TFormdata::DS_TableExport2, "Nommer"},
};
#undef COMPONENT
} // namespace

TFormdata* Formdata() { return instance; }
// Takes no ownership and does not delete the object set before; passing null clears the pointer.
void SetFormdata(TFormdata* d) { instance = d; }

TFormdata::TFormdata()
{
    // The order of this loop becomes the order of tableList, which closeAll walks backwards.
    for (const Component& c : components) {
        TTable& t = this->*c.table;
        t.Name = QString::fromLatin1(c.name);
        t.SetTableName(QString::fromLatin1(c.file));
        t.SetSessionName(Session1.SessionName());
        // Three cases: Table19 gets the field list "Rekening;Klok", Table1 the index "numeries",
        // and Tablemagt neither, so it keeps the key order of its file.
        if (c.order.fields)
            t.SetIndexFieldNames(QString::fromLatin1(c.order.names));
        else if (c.order.names)
            t.SetIndexName(QString::fromLatin1(c.order.names));
        // The master fields belong to the followed row and pair by position with the fields of
        // this table's order. Table24 is ordered by "Klok;Rekening" and follows "Nommer;Rekening",
        // so its Klok is matched with the master's Nommer. Changing the order of one list without
        // the other would link the wrong fields.
        if (c.master) {
            t.SetMasterSource(&(this->*c.master));
            t.SetMasterFields(QString::fromLatin1(c.masterFields));
        }
        // Holds addresses of members, so the list is good only for this object at its present
        // place in memory.
        tableList.push_back(&t);
    }

    // Row order of the queries is by employee number.
    const QString cols1 = QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Betaalmetode, B.Bedrag");
    Query1.SQL = {paymentList(cols1)};
    // Compared for equality with the stored Betaalmetode, so the text must match what the paysheet
    // rows hold, letter for letter.
    Query1.SetParam("metode", QStringLiteral("Tjekbetaling"));
    Query2.SQL = {paymentList(QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Hoev1, B.Tarief1, B.Betaalmetode, B.Bedrag"))};
    Query2.SetParam("metode", QStringLiteral("Kontantuitbetaling"));
    Query3.SQL = {paymentList(cols1)};
    Query3.SetParam("metode", QStringLiteral("eWallet"));
    Query4.SQL = {paymentList(QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Betaalmetode, B.Betaal, B.Bedrag"))};
    Query4.SetParam("metode", QStringLiteral("Bankoorplasing"));
    // Not a payment list: it reads AANSTEL.DB without the company's ranges and has a parameter of
    // its own, which is why the next loop leaves it out.
    Query5.SQL = {QStringLiteral("SELECT * FROM {AANSTEL.DB} WHERE Aktief = :aktief ORDER BY Nommer")};
    Query5.SetParam("aktief", QStringLiteral("Aktief"));
    int q = 1;
    // The names are counted off in list order, so the queries must stay in sequence for Query3 to
    // be called "Query3".
    for (TQuery* query : {&Query1, &Query2, &Query3, &Query4}) {
        query->SetParam("betaal", QStringLiteral("Betaal"));
        query->Name = QStringLiteral("Query%1").arg(q++);
    }
    Query5.Name = QStringLiteral("Query5");
    for (TQuery* query : {&Query1, &Query2, &Query3, &Query4, &Query5}) {
        query->SetSessionName(Session1.SessionName());
        queryList.push_back(query);
    }
    // Stands in neither tableList nor queryList: it gets no folder from setDatabaseName, and
    // closeAll has to close it separately.
    CDS_StelselNaam.Name = QStringLiteral("CDS_StelselNaam");
    TFieldDef stelsel;
    stelsel.Name = QStringLiteral("StelselNaam");
    stelsel.DataType = TFieldType::String;
    stelsel.Size = 50;
    CDS_StelselNaam.FieldDefs = {stelsel};

    // Calculated fields and rules of the data module's own tables; the subsystems install theirs.
    Table3.AddCalculatedField(QStringLiteral("FinalTariff"), TFieldType::Float);
    // The handler captures this object, and it looks its result up by name, so the calculated
    // field has to be added under exactly that name.
    Table3.OnCalcFields = [this](TDataSet& ds) { Table3CalcFields(ds); };
    Table43.AddCalculatedField(QStringLiteral("BuiteKode"), TFieldType::String, 4);
    Table43.OnCalcFields = [this](TDataSet& ds) { Table43CalcFields(ds); };
    Table6.AddCalculatedField(QStringLiteral("Total"), TFieldType::Currency);
    Table6.OnCalcFields = [this](TDataSet& ds) { Table6CalcFields(ds); };
    Table6.OnNewRecord = [this](TDataSet& ds) { Table6NewRecord(ds); };
    Table6.BeforePost = [this](TDataSet& ds) { Table6BeforePost(ds); };
    // Narrows further what the master link already leaves: the rows of one Nommer and Rekening,
    // then only those in the period range.
    Table24.OnFilterRecord = [this](TDataSet& ds, bool& accept) { Table24FilterRecord(ds, accept); };
    Table24.SetFiltered(true);
    TableBSUre.OnNewRecord = [this](TDataSet& ds) { TableBSUreNewRecord(ds); };
    Tablemagt.BeforePost = [this](TDataSet& ds) { TablemagtBeforePost(ds); };
}

// Closes while the members still exist. The shared pointer is cleared only if it points here, so
// destroying a second TFormdata leaves the current one in place.
TFormdata::~TFormdata()
{
    closeAll();
    if (instance == this)
        instance = nullptr;
}

void TFormdata::FormCreate()
{
    // A missing file keeps the design default; an empty first line is handed on as it is.
    const QString path = sys::findNoCase(ProgramFolder, QStringLiteral("BDESession.txt"));
    // Only the first line of the file counts. A file without lines gives an empty directory, not
    // the default.
    if (!path.isEmpty()) {
        const QStringList lines = sys::readTextLines(path);
        Session1.SetNetFileDir(lines.isEmpty() ? QString() : lines.first());
    } else {
        Session1.SetNetFileDir(QStringLiteral("C:\\BDESHARE"));
    }
    // Comes last, so the session opens with the directory already set.
    Session1.Open();
}

// Neither closes nor opens anything. Every table gets the same folder, so pairs such as Table_oud
// and Table_nuut then name the same file; a table meant for another folder must be set after this
// call, and a later call overwrites it.
void TFormdata::setDatabaseName(const QString& folder)
{
    for (TTable* t : tableList)
        t->SetDatabaseName(folder);
    for (TQuery* q : queryList)
        q->SetDatabaseName(folder);
}

void TFormdata::closeAll()
{
    for (TQuery* q : queryList)
        q->Close();
    // Backwards, so that Table19, for example, closes before Table18, which stands ahead of it in
    // the list.
    for (auto it = tableList.rbegin(); it != tableList.rend(); ++it)
        (*it)->Close();
    CDS_StelselNaam.Close();
}

void TFormdata::Table3CalcFields(TDataSet& ds)
{
    // Earnings per hour worked: 4000 over 160 hours gives 25. With zero hours the field is left
    // unset, which avoids the division.
    const double ure = ds.FieldByName("UreGewerk").AsFloat();
    if (ure != 0)
        ds.FieldByName("FinalTariff").SetAsFloat(ds.FieldByName("Totverd").AsFloat() / ure);
}

void TFormdata::Table43CalcFields(TDataSet& ds)
{
    // Stays false for blank text or text that is not a whole number, and BuiteKode is then left
    // unset. " 3601 " is trimmed and gives "3651".
    bool whole = false;
    const int code = ds.FieldByName("Kode").AsString().trimmed().toInt(&whole);
    if (whole)
        ds.FieldByName("BuiteKode").SetAsString(QString::number(code + 50));
}

void TFormdata::Table24FilterRecord(TDataSet& ds, bool& accept)
{
    const int periode = ds.FieldByName("Periode").AsInteger();
    // Both ends count: with bounds 3 and 5, periods 3, 4 and 5 pass. A first period above the last
    // lets no row through. The bounds are read afresh for each row tested.
    accept = periode >= Table24FirstPeriod && periode <= Table24LastPeriod;
}

void TFormdata::TableBSUreNewRecord(TDataSet& ds) { ds.FieldByName("Holiday").SetAsBoolean(false); }

void TFormdata::Table6NewRecord(TDataSet& ds) { ds.FieldByName("Opdateer").SetAsString(QStringLiteral("NEE")); }

void TFormdata::Table6BeforePost(TDataSet& ds)
{
    // The grid's empty line is dropped rather than stored as a period without a number.
    if (ds.FieldByName("Periodenr").IsNull()) {
        // Cancel discards the pending row, and the exception then stops the post that called this
        // handler. Only a null number is dropped; a period numbered 0 is stored.
        ds.Cancel();
        throw EAbort();
    }
}

void TFormdata::Table6CalcFields(TDataSet& ds)
{
    // The sum of the three amounts: 200, 100 and 1500 give 1800. It is calculated and not stored,
    // so it follows changes in them.
    ds.FieldByName("Total").SetAsCurrency(ds.FieldByName("PayableUIF").AsCurrency() +
                                          ds.FieldByName("PayableSDL").AsCurrency() +
                                          ds.FieldByName("PAYE").AsCurrency());
}

void TFormdata::TablemagtBeforePost(TDataSet& ds)
{
    // Runs at each post, for new and edited rows alike, so a cleared value returns to the default,
    // while other text, even a single space, is kept.
    TField& tabelle = ds.FieldByName("BelastingTabelle");
    if (tabelle.AsString().isEmpty())
        tabelle.SetAsString(QStringLiteral("R.S.A."));
}
