#pragma once
#include <vector>

#include "platform/table/client_dataset.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

// The data module: every shared table and query of a payroll, one data source each, named as the
// screens know them. One instance lives for the whole run (Formdata()). Tables are closed while no
// payroll is open; opening a payroll points them all at its folder. The rules attached to the
// datasets run whichever screen edits a record; subsystems install their own rules at start-up.
class TFormdata
{
public:
    TFormdata();
    ~TFormdata();
    TFormdata(const TFormdata&) = delete;
    TFormdata& operator=(const TFormdata&) = delete;

    // The session of the payroll data.
    TSession Session1{QStringLiteral("Session1_2")};

    TTable Tablemagt;
    TDataSource DataSource1{&Tablemagt};
    TTable Tabletoegangd;
    TDataSource DataSourceToegangd{&Tabletoegangd};
    TTable Tablewagwd;
    TDataSource DataSourceWagwd{&Tablewagwd};
    TTable Table1;
    TDataSource DataSource2{&Table1};
    TTable Table2;
    TDataSource DataSource3{&Table2};
    TTable Table4;
    TDataSource DataSource4{&Table4};
    TTable Table5;
    TDataSource DataSource5{&Table5};
    TTable Table6;
    TDataSource DataSource6{&Table6};
    TTable Table7;
    TDataSource DataSource7{&Table7};
    TTable Table8;
    TDataSource DataSource8{&Table8};
    TTable Table9;
    TDataSource DataSource9{&Table9};
    TTable Table10;
    TDataSource DataSource10{&Table10};
    TTable Table11;
    TDataSource DataSource11{&Table11};
    TTable Table12;
    TDataSource DataSource12{&Table12};
    TTable Table13;
    TDataSource DataSource13{&Table13};
    TTable Table14;
    TDataSource DataSource14{&Table14};
    TTable Table15;
    TDataSource DataSource15{&Table15};
    TTable Table16;
    TDataSource DataSource16{&Table16};
    TTable Table17;
    TDataSource DataSource17{&Table17};
    TTable Table18;
    TDataSource DataSource18{&Table18};
    TTable Table19;
    TDataSource DataSource19{&Table19};
    TTable Table20;
    TDataSource DataSource20{&Table20};
    TTable Table21;
    TDataSource DataSource21{&Table21};
    TTable Table22;
    TDataSource DataSource22{&Table22};
    TTable Table23;
    TDataSource DataSource23{&Table23};
    TTable Table30;
    TDataSource DataSource30{&Table30};
    TTable Table31;
    TDataSource DataSource31{&Table31};
    TTable Table32;
    TDataSource DataSource32{&Table32};
    TTable Table33;
    TDataSource DataSource33{&Table33};
    TTable Table34;
    TDataSource DataSource34{&Table34};
    TTable Table35;
    TDataSource DataSource35{&Table35};
    TTable Table37;
    TDataSource DataSource37{&Table37};
    TTable Table36;
    TDataSource DataSource36{&Table36};
    TTable Table38;
    TDataSource DataSource38{&Table38};
    TTable KlokDataTable;
    TDataSource DataSource39{&KlokDataTable};
    TTable Table40;
    TDataSource DataSource40{&Table40};
    TTable KlokOpsTable;
    TDataSource DataSource41{&KlokOpsTable};
    TTable KlokDopsTable;
    TDataSource KlokDopsSource{&KlokDopsTable};
    TTable Table24;
    TDataSource DataSource24{&Table24};
    TTable Trek;
    TDataSource dsrek{&Trek};
    TTable Table29;
    TDataSource DataSource29{&Table29};
    TTable Table43;
    TDataSource DataSource43{&Table43};
    TTable Table44;
    TDataSource DataSource44{&Table44};
    TTable Table45;
    TDataSource DataSource45{&Table45};
    TTable Table46;
    TDataSource DataSource46{&Table46};
    TTable Table47;
    TDataSource DataSource47{&Table47};
    TTable Table48;
    TDataSource DataSource48{&Table48};
    TTable Table49;
    TDataSource DataSource49{&Table49};
    TTable Table50;
    TDataSource DataSource50{&Table50};
    TTable Table51;
    TDataSource DataSource51{&Table51};
    TTable Table52;
    TDataSource DataSource52{&Table52};
    TTable Table53;
    TDataSource DataSource53{&Table53};
    TTable Table54;
    TDataSource DataSource54{&Table54};
    TTable Table55;
    TDataSource DataSource55{&Table55};
    TTable Table56;
    TDataSource DataSource56{&Table56};
    TTable Table57;
    TDataSource DataSource57{&Table57};
    TTable Table58;
    TDataSource DataSource58{&Table58};
    TTable VakansieTable;
    TDataSource VakansieSource{&VakansieTable};
    TTable SkofUreTable;
    TDataSource SkofUreSource{&SkofUreTable};
    TTable BydraeTable;
    TDataSource BydraeSource{&BydraeTable};
    TTable Table3;
    TDataSource DataSource65{&Table3};
    TTable Table25;
    TDataSource DataSource42{&Table25};
    TTable Table26;
    TDataSource DSWerkspan{&Table26};
    TTable TableOntslag;
    TDataSource Ontslagsource{&TableOntslag};
    TTable TableBSUre;
    TDataSource DSUre{&TableBSUre};
    TTable TableFprint;
    TDataSource SFprint{&TableFprint};
    TTable TableFPrints;
    TDataSource SFprints{&TableFPrints};
    TTable Table27;
    TDataSource DataSource59{&Table27};
    TTable Table28;
    TDataSource DataSource60{&Table28};
    TTable Table39;
    TDataSource DataSource61{&Table39};
    TTable Table41;
    TDataSource DataSource62{&Table41};
    TTable Table42;
    TDataSource DataSource63{&Table42};
    TTable TableRegister;
    TDataSource DSRegister{&TableRegister};
    TTable Tableklokdetail;
    TDataSource SKlokdetail{&Tableklokdetail};
    TTable TableData1;
    TTable TableRegister1;
    TTable TableKlokdetail1;
    TTable Table_oud;
    TDataSource DS_oud{&Table_oud};
    TTable Table_nuut;
    TDataSource DS_nuut{&Table_nuut};
    TTable table_firma_oud;
    TDataSource DS_firma_oud{&table_firma_oud};
    TTable table_firma_nuut;
    TDataSource DS_firma_nuut{&table_firma_nuut};
    TTable Table_bstaat_oud;
    TDataSource DS_Bstaat_oud{&Table_bstaat_oud};
    TTable table_bstaat_nuut;
    TDataSource DS_bstaat_nuut{&table_bstaat_nuut};
    TTable table_bstaat1_oud;
    TDataSource DS_bstaat1_oud{&table_bstaat1_oud};
    TTable table_bstaat1_nuut;
    TDataSource ds_bstaat1_nuut{&table_bstaat1_nuut};
    TTable table_period_oud;
    TDataSource DS_period_oud{&table_period_oud};
    TTable table_period_nuut;
    TDataSource DS_period_nuut{&table_period_nuut};
    TTable Table_rekening_oud;
    TDataSource DS_rekening_oud{&Table_rekening_oud};
    TTable Table_rekening_nuut;
    TDataSource DS_rekening_nuut{&Table_rekening_nuut};
    TTable Table_ETI;
    TDataSource DS_ETI{&Table_ETI};
    TTable TableR_oud;
    TDataSource DS_Roud{&TableR_oud};
    TTable TableR_nuut;
    TDataSource DSR_nuut{&TableR_nuut};
    TTable TableEti;
    TDataSource DSEti{&TableEti};
    TTable Table_ETIsummary;
    TDataSource DS_ETIsummary{&Table_ETIsummary};
    TTable TableETI_pers;
    TDataSource DS_ETI_pers{&TableETI_pers};
    TTable Table_etirep1;
    TDataSource DS_EtiRep1{&Table_etirep1};
    TTable Table_bstaat_nuwer;
    TDataSource DS_bstaat_nuwer{&Table_bstaat_nuwer};
    TTable Table_Aanstel3;
    TDataSource DS_Aanstel3{&Table_Aanstel3};
    TTable TableFirma3;
    TDataSource DSTableFirma3{&TableFirma3};
    TTable TableNam;
    TDataSource DSNam{&TableNam};
    TTable TableExportBS1;
    TTable TableExport2;
    TDataSource DS_TableExport2{&TableExport2};
    TTable TableExport3;

    TQuery Query1;
    TDataSource DataSource64{&Query1};
    TQuery Query2;
    TDataSource DataSource25{&Query2};
    TQuery Query3;
    TDataSource DataSource26{&Query3};
    TQuery Query4;
    TDataSource DataSource27{&Query4};
    TQuery Query5;
    TDataSource DataSource28{&Query5};

    // One string field StelselNaam: the open payroll's name for the reports.
    TClientDataSet CDS_StelselNaam;

    // Reads "BDESession.txt" of the program folder and activates the session; opens no table.
    void FormCreate();

    // Every table and query, in the order above.
    const std::vector<TTable*>& tables() const { return tableList; }
    const std::vector<TQuery*>& queries() const { return queryList; }
    // Points every table and query at `folder` (they must be closed).
    void setDatabaseName(const QString& folder);
    void closeAll();

    // The period range of the detailed employee report, for Table24's record filter.
    int Table24FirstPeriod = 0;
    int Table24LastPeriod = 0;

    // Dataset rules of the data module itself.
    void Table3CalcFields(TDataSet& ds);
    void Table43CalcFields(TDataSet& ds);
    void Table24FilterRecord(TDataSet& ds, bool& accept);
    void TableBSUreNewRecord(TDataSet& ds);
    void Table6NewRecord(TDataSet& ds);
    void Table6BeforePost(TDataSet& ds);
    void Table6CalcFields(TDataSet& ds);
    void TablemagtBeforePost(TDataSet& ds);

    // Set by the employee form while it is open (its BitBtn5Click): the employee record's rules
    // call it after every save of an employee row to refresh the paysheet row.
    std::function<void()> EmployeeFormRefresh;

private:
    std::vector<TTable*> tableList;
    std::vector<TQuery*> queryList;
};

// The program's one data module.
TFormdata* Formdata();
void SetFormdata(TFormdata* instance);
