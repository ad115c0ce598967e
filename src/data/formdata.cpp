#include "formdata.h"

#include <QFileInfo>

#include "data/globals.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"

namespace {
TFormdata* instance = nullptr;

// The payment lists: paid paysheets of one payment method inside the company's ranges. Blank
// bounds and blank values compare as the empty text, as the original's tables did.
QString paymentList(const QString& columns)
{
    return QStringLiteral(
               "SELECT %1 FROM {BSTAAT.DB} B, {FIRMA.DB} F "
               "WHERE B.Betaal = :betaal AND B.Betaalmetode = :metode "
               "AND B.Nommer BETWEEN F.BKlok AND F.EKlok "
               "AND COALESCE(B.Werkspan, '') BETWEEN COALESCE(F.BWspan, '') AND COALESCE(F.EWspan, '') "
               "ORDER BY B.Nommer")
        .arg(columns);
}
} // namespace

TFormdata* Formdata() { return instance; }
void SetFormdata(TFormdata* d) { instance = d; }

void TFormdata::table(TTable& t, const char* name, const char* file)
{
    t.Name = QString::fromLatin1(name);
    t.SetTableName(QString::fromLatin1(file));
    t.SetSessionName(Session1.SessionName());
    tableList.push_back(&t);
}

TFormdata::TFormdata()
{
    table(Tablemagt, "Tablemagt", "FIRMA.DB");
    table(Tabletoegangd, "Tabletoegangd", "TOEGANG.DB");
    table(Tablewagwd, "Tablewagwd", "WAGWOORD.DB");
    table(Table1, "Table1", "REKENING.DB");
    Table1.SetIndexName("numeries");
    table(Table2, "Table2", "KLEING.DB");
    table(Table4, "Table4", "WSPAN.DB");
    Table4.SetIndexName("alfabeties");
    table(Table5, "Table5", "BOODSK.DB");
    table(Table6, "Table6", "PERIODES.DB");
    table(Table7, "Table7", "BANK.DB");
    table(Table8, "Table8", "GRAD.DB");
    table(Table9, "Table9", "DEPT.DB");
    table(Table10, "Table10", "POSNAAM.DB");
    table(Table11, "Table11", "AKTIWIT.DB");
    table(Table12, "Table12", "AANSTEL.DB");
    Table12.SetIndexName("Numeries");
    table(Table13, "Table13", "WAARSKU.DB");
    Table13.SetIndexFieldNames("KlokNr");
    Table13.SetMasterSource(&DataSource12);
    Table13.SetMasterFields("Nommer");
    table(Table14, "Table14", "AANPRYS.DB");
    Table14.SetIndexFieldNames("KlokNr");
    Table14.SetMasterSource(&DataSource12);
    Table14.SetMasterFields("Nommer");
    table(Table15, "Table15", "PERSOPM.DB");
    Table15.SetIndexFieldNames("KlokNr");
    Table15.SetMasterSource(&DataSource12);
    Table15.SetMasterFields("Nommer");
    table(Table16, "Table16", "BSTAAT.DB");
    Table16.SetIndexName("Numeries");
    table(Table17, "Table17", "AANSTEL1.DB");
    Table17.SetIndexFieldNames("Kloknr");
    Table17.SetMasterSource(&DataSource12);
    Table17.SetMasterFields("Nommer");
    table(Table18, "Table18", "SKULD1.DB");
    Table18.SetIndexFieldNames("Rekening");
    Table18.SetMasterSource(&DataSource2);
    Table18.SetMasterFields("No");
    table(Table19, "Table19", "SKULD2.DB");
    Table19.SetIndexFieldNames("Rekening;Klok");
    Table19.SetMasterSource(&DataSource18);
    Table19.SetMasterFields("Rekening;Klok");
    table(Table20, "Table20", "JOERNAAL.DB");
    table(Table21, "Table21", "Trsaksie.DB");
    Table21.SetIndexName("klokrekper");
    table(Table22, "Table22", "Repdet1.db");
    Table22.SetIndexName("numeries");
    table(Table23, "Table23", "Repdet2.db");
    Table23.SetIndexFieldNames("Nommer");
    Table23.SetMasterSource(&DataSource22);
    Table23.SetMasterFields("Nommer");
    table(Table30, "Table30", "DKTipes.db");
    Table30.SetIndexName("alfabeties");
    table(Table31, "Table31", "Dkontr.db");
    Table31.SetIndexName("alfabeties");
    Table31.SetMasterSource(&DataSource30);
    Table31.SetMasterFields("SoortDK");
    table(Table32, "Table32", "VORDER.DB");
    Table32.SetIndexName("Kloksorteer");
    Table32.SetMasterSource(&DataSource12);
    Table32.SetMasterFields("Nommer");
    table(Table33, "Table33", "KURSUSSE.DB");
    Table33.SetIndexName("Kloksorteer");
    Table33.SetMasterSource(&DataSource12);
    Table33.SetMasterFields("Nommer");
    table(Table34, "Table34", "LEAVE.DB");
    Table34.SetIndexName("Numeries");
    Table34.SetMasterSource(&DataSource12);
    Table34.SetMasterFields("Nommer");
    table(Table35, "Table35", "PLIGTE.DB");
    Table35.SetIndexName("Kloknrsorteer");
    Table35.SetMasterSource(&DataSource12);
    Table35.SetMasterFields("Nommer");
    table(Table37, "Table37", "Posbesk.db");
    table(Table36, "Table36", "Aanstel.DB");
    Table36.SetIndexName("Snumeries");
    table(Table38, "Table38", "Koevert.db");
    table(KlokDataTable, "KlokDataTable", "Klokdata.db");
    table(Table40, "Table40", "Klokstel.db");
    table(KlokOpsTable, "KlokOpsTable", "Klokops.db");
    KlokOpsTable.SetIndexName("Numeries");
    KlokOpsTable.SetMasterSource(&DataSource16);
    KlokOpsTable.SetMasterFields("Nommer");
    table(KlokDopsTable, "KlokDopsTable", "Klokdops.db");
    KlokDopsTable.SetIndexFieldNames("Nommer");
    KlokDopsTable.SetMasterSource(&DataSource16);
    KlokDopsTable.SetMasterFields("Nommer");
    table(Table24, "Table24", "Trsaksie.db");
    Table24.SetIndexFieldNames("Klok;Rekening");
    Table24.SetMasterSource(&DataSource23);
    Table24.SetMasterFields("Nommer;Rekening");
    table(Trek, "Trek", "Aanstel.DB");
    Trek.SetIndexName("Snumeries");
    Trek.SetMasterSource(&DataSource18);
    Trek.SetMasterFields("Klok");
    table(Table29, "Table29", "Bstaat.DB");
    Table29.SetIndexName("Numeries");
    table(Table43, "Table43", "Kodes.db");
    Table43.SetIndexName("Numeries");
    table(Table44, "Table44", "Tax.db");
    Table44.SetIndexFieldNames("Nommer");
    Table44.SetMasterSource(&DataSource16);
    Table44.SetMasterFields("Nommer");
    table(Table45, "Table45", "Skepper.db");
    table(Table46, "Table46", "Tax1.DB");
    Table46.SetIndexFieldNames("Nommer");
    Table46.SetMasterSource(&DataSource16);
    Table46.SetMasterFields("Nommer");
    table(Table47, "Table47", "Tax2.DB");
    Table47.SetIndexFieldNames("Nommer");
    Table47.SetMasterSource(&DataSource16);
    Table47.SetMasterFields("Nommer");
    table(Table48, "Table48", "Tax3.DB");
    Table48.SetIndexFieldNames("Nommer");
    Table48.SetMasterSource(&DataSource16);
    Table48.SetMasterFields("Nommer");
    table(Table49, "Table49", "Tax4.DB");
    Table49.SetIndexFieldNames("Nommer");
    Table49.SetMasterSource(&DataSource16);
    Table49.SetMasterFields("Nommer");
    table(Table50, "Table50", "ATProjek.DB");
    table(Table51, "Table51", "ATAktiw.DB");
    table(Table52, "Table52", "MToedeel.DB");
    table(Table53, "Table53", "ToeDet.DB");
    Table53.SetIndexName("Numeries");
    Table53.SetMasterSource(&DataSource16);
    Table53.SetMasterFields("Nommer");
    table(Table54, "Table54", "DKTAAL.DB");
    Table54.SetIndexName("perTipe");
    Table54.SetMasterSource(&DataSource30);
    Table54.SetMasterFields("SoortDK");
    table(Table55, "Table55", "DKPara.DB");
    Table55.SetIndexFieldNames("DKTipe;Taal");
    Table55.SetMasterSource(&DataSource54);
    Table55.SetMasterFields("DKTipe;Taal");
    table(Table56, "Table56", "PligVer.DB");
    Table56.SetIndexName("Numeries");
    Table56.SetMasterSource(&DataSource12);
    Table56.SetMasterFields("Nommer");
    table(Table57, "Table57", "Briewe.DB");
    Table57.SetIndexName("perNo");
    Table57.SetMasterSource(&DataSource12);
    Table57.SetMasterFields("Nommer");
    table(Table58, "Table58", "PosDet.DB");
    Table58.SetIndexName("perPosnaam");
    Table58.SetMasterSource(&DataSource10);
    Table58.SetMasterFields("Posbenaming");
    table(VakansieTable, "VakansieTable", "Vakansie.DB");
    table(SkofUreTable, "SkofUreTable", "SkofUre.DB");
    table(BydraeTable, "BydraeTable", "bydraes.db");
    table(Table3, "Table3", "Bstaat1.DB");
    Table3.SetIndexName("PerNumeries");
    Table3.SetMasterSource(&DataSource6);
    Table3.SetMasterFields("Periodenr");
    table(Table25, "Table25", "Bstaat1.DB");
    table(Table26, "Table26", "Wspan.DB");
    table(TableOntslag, "TableOntslag", "Ontslag.db");
    TableOntslag.SetIndexFieldNames("Nommer");
    TableOntslag.SetMasterSource(&DataSource12);
    TableOntslag.SetMasterFields("Nommer");
    table(TableBSUre, "TableBSUre", "BSure.db");
    table(TableFprint, "TableFprint", "fingerprint.DB");
    table(TableFPrints, "TableFPrints", "fingerprints.db");
    TableFPrints.SetIndexName("numeries");
    TableFPrints.SetMasterSource(&DataSource12);
    TableFPrints.SetMasterFields("Nommer");
    table(Table27, "Table27", "Name.DB");
    Table27.SetIndexName("numeries");
    table(Table28, "Table28", "Name1.DB");
    Table28.SetIndexName("numeries");
    table(Table39, "Table39", "Name2.DB");
    Table39.SetIndexName("numeries");
    table(Table41, "Table41", "Name3.DB");
    Table41.SetIndexName("numeries");
    table(Table42, "Table42", "Name4.DB");
    Table42.SetIndexName("numeries");
    table(TableRegister, "TableRegister", "register.db");
    TableRegister.SetIndexName("datumorde");
    TableRegister.SetMasterSource(&DataSource16);
    TableRegister.SetMasterFields("Nommer");
    table(Tableklokdetail, "Tableklokdetail", "Klokdetail.db");
    Tableklokdetail.SetIndexName("tydorde");
    Tableklokdetail.SetMasterSource(&DataSource16);
    Tableklokdetail.SetMasterFields("Nommer");
    table(TableData1, "TableData1", "Data1.db");
    TableData1.SetIndexName("Tydorder");
    table(TableRegister1, "TableRegister1", "register1.DB");
    TableRegister1.SetIndexName("datumorde");
    table(TableKlokdetail1, "TableKlokdetail1", "Klokdetail1.db");
    TableKlokdetail1.SetIndexName("tydorde");
    table(Table_oud, "Table_oud", "Aanstel.DB");
    Table_oud.SetIndexName("Numeries");
    table(Table_nuut, "Table_nuut", "Aanstel.DB");
    Table_nuut.SetIndexName("Numeries");
    table(table_firma_oud, "table_firma_oud", "Firma.DB");
    table(table_firma_nuut, "table_firma_nuut", "Firma2.DB");
    table(Table_bstaat_oud, "Table_bstaat_oud", "Bstaat.DB");
    Table_bstaat_oud.SetIndexName("Numeries");
    table(table_bstaat_nuut, "table_bstaat_nuut", "Bstaat.DB");
    table_bstaat_nuut.SetIndexName("Numeries");
    table(table_bstaat1_oud, "table_bstaat1_oud", "Bstaat1.DB");
    table_bstaat1_oud.SetIndexName("PerNumeries");
    table(table_bstaat1_nuut, "table_bstaat1_nuut", "Bstaat1.DB");
    table_bstaat1_nuut.SetIndexName("PerNumeries");
    table(table_period_oud, "table_period_oud", "Periodes.DB");
    table(table_period_nuut, "table_period_nuut", "Periodes.DB");
    table(Table_rekening_oud, "Table_rekening_oud", "Rekening.DB");
    Table_rekening_oud.SetIndexName("numeries");
    table(Table_rekening_nuut, "Table_rekening_nuut", "Rekening.DB");
    Table_rekening_nuut.SetIndexName("numeries");
    table(Table_ETI, "Table_ETI", "ETIReport.db");
    Table_ETI.SetIndexName("num");
    Table_ETI.SetMasterSource(&DataSource16);
    Table_ETI.SetMasterFields("Nommer");
    table(TableR_oud, "TableR_oud", "Rekon.DB");
    table(TableR_nuut, "TableR_nuut", "Rekon.DB");
    table(TableEti, "TableEti", "ETI_split.db");
    TableEti.SetIndexName("numeries");
    TableEti.SetMasterSource(&DataSource12);
    TableEti.SetMasterFields("Nommer");
    table(Table_ETIsummary, "Table_ETIsummary", "ETIMaand.db");
    Table_ETIsummary.SetIndexName("numeries");
    table(TableETI_pers, "TableETI_pers", "ETIReport.DB");
    TableETI_pers.SetIndexName("num");
    TableETI_pers.SetMasterSource(&DataSource12);
    TableETI_pers.SetMasterFields("Nommer");
    table(Table_etirep1, "Table_etirep1", "ETIReport1.db");
    Table_etirep1.SetIndexName("numeries");
    table(Table_bstaat_nuwer, "Table_bstaat_nuwer", "Bstaat.DB");
    table(Table_Aanstel3, "Table_Aanstel3", "Aanstel.DB");
    Table_Aanstel3.SetIndexName("Numeries");
    table(TableFirma3, "TableFirma3", "Firma3.DB");
    table(TableNam, "TableNam", "NamKodes.db");
    TableNam.SetIndexName("namorder");
    TableNam.SetMasterSource(&DataSource16);
    TableNam.SetMasterFields("Nommer");
    table(TableExportBS1, "TableExportBS1", "Bstaat1.DB");
    TableExportBS1.SetIndexName("PerNumeries");
    table(TableExport2, "TableExport2", "Bstaat.DB");
    TableExport2.SetIndexName("Numeries");
    table(TableExport3, "TableExport3", "Aanstel.DB");
    TableExport3.SetIndexName("Snumeries");
    TableExport3.SetMasterSource(&DS_TableExport2);
    TableExport3.SetMasterFields("Nommer");

    // Row order of the queries is by employee number.
    const QString cols1 = QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Betaalmetode, B.Bedrag");
    Query1.SQL = {paymentList(cols1)};
    Query1.SetParam("metode", QStringLiteral("Tjekbetaling"));
    Query2.SQL = {paymentList(QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Hoev1, B.Tarief1, B.Betaalmetode, B.Bedrag"))};
    Query2.SetParam("metode", QStringLiteral("Kontantuitbetaling"));
    Query3.SQL = {paymentList(cols1)};
    Query3.SetParam("metode", QStringLiteral("eWallet"));
    Query4.SQL = {paymentList(QStringLiteral("B.Nommer, B.Naam, B.Werkspan, B.Betaalmetode, B.Betaal, B.Bedrag"))};
    Query4.SetParam("metode", QStringLiteral("Bankoorplasing"));
    Query5.SQL = {QStringLiteral("SELECT * FROM {AANSTEL.DB} WHERE Aktief = :aktief ORDER BY Nommer")};
    Query5.SetParam("aktief", QStringLiteral("Aktief"));
    int q = 1;
    for (TQuery* query : {&Query1, &Query2, &Query3, &Query4}) {
        query->SetParam("betaal", QStringLiteral("Betaal"));
        query->Name = QStringLiteral("Query%1").arg(q++);
    }
    Query5.Name = QStringLiteral("Query5");
    for (TQuery* query : {&Query1, &Query2, &Query3, &Query4, &Query5}) {
        query->SetSessionName(Session1.SessionName());
        queryList.push_back(query);
    }
    CDS_StelselNaam.Name = QStringLiteral("CDS_StelselNaam");
    TFieldDef stelsel;
    stelsel.Name = QStringLiteral("StelselNaam");
    stelsel.DataType = TFieldType::String;
    stelsel.Size = 50;
    CDS_StelselNaam.FieldDefs = {stelsel};

    // Calculated fields and rules of the data module's own tables.
    Table10.AddCalculatedField(QStringLiteral("BLede"), TFieldType::Integer);
    Table10.AddCalculatedField(QStringLiteral("BKoste"), TFieldType::Currency);
    Table10.OnCalcFields = [this](TDataSet& ds) { Table10CalcFields(ds); };
    Table11.AddCalculatedField(QStringLiteral("Manuur"), TFieldType::Float);
    Table11.OnCalcFields = [this](TDataSet& ds) { Table11CalcFields(ds); };
    Table35.AddCalculatedField(QStringLiteral("Subtot"), TFieldType::Float);
    Table35.OnCalcFields = [this](TDataSet& ds) { Table35CalcFields(ds); };
    Table3.AddCalculatedField(QStringLiteral("FinalTariff"), TFieldType::Float);
    Table3.OnCalcFields = [this](TDataSet& ds) { Table3CalcFields(ds); };
    Table43.AddCalculatedField(QStringLiteral("BuiteKode"), TFieldType::String, 4);
    Table43.OnCalcFields = [this](TDataSet& ds) { Table43CalcFields(ds); };
    Table24.OnFilterRecord = [this](TDataSet& ds, bool& accept) { Table24FilterRecord(ds, accept); };
    Table24.SetFiltered(true);
    Table30.AfterPost = [this](TDataSet& ds) { Table30AfterPost(ds); };
    Table54.BeforeEdit = [this](TDataSet& ds) { Table54BeforeEdit(ds); };
    TableBSUre.OnNewRecord = [this](TDataSet& ds) { TableBSUreNewRecord(ds); };
    Table44.BeforePost = [this](TDataSet& ds) { Table44BeforePost(ds); };
    Tablemagt.BeforePost = [this](TDataSet& ds) { TablemagtBeforePost(ds); };
}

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
    if (!path.isEmpty()) {
        const QStringList lines = sys::readTextLines(path);
        Session1.SetNetFileDir(lines.isEmpty() ? QString() : lines.first());
    } else {
        Session1.SetNetFileDir(QStringLiteral("C:\\BDESHARE"));
    }
    Session1.Open();
}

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
    for (auto it = tableList.rbegin(); it != tableList.rend(); ++it)
        (*it)->Close();
    CDS_StelselNaam.Close();
}

void TFormdata::Table10CalcFields(TDataSet& ds)
{
    double ure = ds.FieldByName("Ure").AsFloat();
    if (ure == 0)
        ure = 0.0000001;
    TField& lede = ds.FieldByName("BLede");
    lede.SetAsFloat(ds.FieldByName("BManure").AsFloat() / ure); // a whole number, half to even
    ds.FieldByName("BKoste").SetAsFloat(ds.FieldByName("Ure").AsFloat() * ds.FieldByName("Uurtarief").AsFloat() *
                                        lede.AsInteger());
}

void TFormdata::Table11CalcFields(TDataSet& ds)
{
    ds.FieldByName("Manuur").SetAsFloat(ds.FieldByName("Hoev").AsFloat() * ds.FieldByName("Tydsduur").AsFloat());
}

void TFormdata::Table35CalcFields(TDataSet& ds)
{
    ds.FieldByName("Subtot").SetAsFloat(ds.FieldByName("Freq").AsFloat() * ds.FieldByName("Minute").AsFloat());
}

void TFormdata::Table3CalcFields(TDataSet& ds)
{
    const double ure = ds.FieldByName("UreGewerk").AsFloat();
    if (ure != 0)
        ds.FieldByName("FinalTariff").SetAsFloat(ds.FieldByName("Totverd").AsFloat() / ure);
}

void TFormdata::Table43CalcFields(TDataSet& ds)
{
    bool whole = false;
    const int code = ds.FieldByName("Kode").AsString().trimmed().toInt(&whole);
    if (whole)
        ds.FieldByName("BuiteKode").SetAsString(QString::number(code + 50));
}

void TFormdata::Table24FilterRecord(TDataSet& ds, bool& accept)
{
    const int periode = ds.FieldByName("Periode").AsInteger();
    accept = periode >= Table24FirstPeriod && periode <= Table24LastPeriod;
}

void TFormdata::Table30AfterPost(TDataSet& ds)
{
    // Every contract type gets its three languages once.
    ds.First();
    while (!ds.Eof()) {
        if (Table54.Active() && Table54.IsEmpty()) {
            for (const char* taal : {"Afrikaans", "Engels", "Tswana"}) {
                Table54.Append();
                Table54.FieldByName("Taal").SetAsString(QString::fromLatin1(taal));
                Table54.Post();
            }
        }
        ds.Next();
    }
}

void TFormdata::Table54BeforeEdit(TDataSet& ds)
{
    const QString taal = ds.FieldByName("Taal").AsString();
    if (taal == QLatin1String("Afrikaans")) {
        dialogs().error(QStringLiteral("Die Afrikaanse dienskontrak se taal kan nie verander word nie"));
        throw EAbort();
    }
    if (taal == QLatin1String("Engels")) {
        dialogs().error(QStringLiteral("Die Engelse dienskontrak se taal kan nie verander word nie"));
        throw EAbort();
    }
}

void TFormdata::TableBSUreNewRecord(TDataSet& ds) { ds.FieldByName("Holiday").SetAsBoolean(false); }

void TFormdata::Table44BeforePost(TDataSet&) {}

void TFormdata::TablemagtBeforePost(TDataSet& ds)
{
    TField& tabelle = ds.FieldByName("BelastingTabelle");
    if (tabelle.AsString().isEmpty())
        tabelle.SetAsString(QStringLiteral("R.S.A."));
}
