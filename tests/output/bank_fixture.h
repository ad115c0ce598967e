#pragma once
#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "test_dialogs.h"

// One paysheet row and its employee's bank details.
struct BankSheet
{
    int number = 0;
    double paidOut = 0; // NKleing as the paysheet arithmetic left it
    QString name;       // Van & voorletters; also the paysheet's Naam
    QString branch;
    QString account;
    QString method = QStringLiteral("Bankoorplasing");
    QString paid = QStringLiteral("Betaal");
    bool employee = true; // an employee record beside the paysheet row
    QString reference = QString();   // Verw20
    QString accountType = QString(); // Tipe rekening
    QVariantMap employeeMore = {};   // further fields of the employee record
    QVariantMap sheetMore = {};      // and of the paysheet row
};

// A payroll folder with the company record and the paysheets given, its tables open in a data
// module as the run screen has them: the employee record follows the paysheet row. A row's
// NKleing is the amount given, not worked out from its lines.
class BankPayroll
{
  public:
    BankPayroll(const QString& folder, const QStringList& company, const QList<BankSheet>& sheets)
        : folder(folder)
    {
        QList<PayrollBuilder::Row> employees, paysheets;
        for (const BankSheet& s : sheets) {
            if (s.employee) {
                PayrollBuilder::Row e{{"Nommer", s.number},
                                      {"Van & voorletters", s.name},
                                      {"Taknommer", s.branch},
                                      {"Bankrekeningnr", s.account},
                                      {"Verw20", s.reference},
                                      {"Tipe rekening", s.accountType}};
                e.insert(s.employeeMore);
                employees.append(e);
            }
            PayrollBuilder::Row p{
                {"Nommer", s.number}, {"Naam", s.name}, {"Betaalmetode", s.method}, {"Betaal", s.paid}};
            p.insert(s.sheetMore);
            paysheets.append(p);
            paidOut.insert(s.number, s.paidOut);
        }
        PayrollBuilder(folder)
            .table("FIRMA.DB", {{{"FirmaNaam", company.value(0)},
                                 {"Banktak", company.value(1)},
                                 {"Bankrek", company.value(2)}}})
            .table("AANSTEL.DB", employees)
            .table("BSTAAT.DB", paysheets);
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.Table16.OnCalcFields = [this](TDataSet& ds) {
            ds.FieldByName("NKleing").SetAsFloat(paidOut.value(ds.FieldByName("Nommer").AsInteger()));
        };
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table16})
            t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    }
    ~BankPayroll()
    {
        fd.closeAll();
        SetFormdata(nullptr);
    }
    BankPayroll(const BankPayroll&) = delete;
    BankPayroll& operator=(const BankPayroll&) = delete;

    QString folder;
    QHash<int, double> paidOut;
    TFormdata fd;
};

// Scripted dialogs that also keep, in order, every message shown and the lines a test adds
// (the totals shown in the boxes), as a user would have seen them.
class ShownLog : public TestDialogs
{
  public:
    Answer message(Kind kind, const QString& text, Buttons buttons, const QString& caption) override
    {
        lines << kindName(kind) + QStringLiteral(": ") + text;
        return TestDialogs::message(kind, text, buttons, caption);
    }
    // Every command starts with its question.
    void answerYes() { expect(Kind::Confirmation, QString(), Answer::Yes); }
    QByteArray bytes() const { return (lines.join('\n') + '\n').toUtf8(); }

    QStringList lines;
};

// The inputs of a bank-file case: "case.ini" (sections of key=value lines, values as they
// stand, blanks and all) and "paysheets.csv" (a header and one line per row, ";" between the
// fields Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters;Taknommer;Bankrekeningnr, and where
// a file reads them Verw20;Tipe rekening).
using Sections = QMap<QString, QMap<QString, QString>>;

inline Sections readSections(const QByteArray& bytes)
{
    Sections sections;
    QString section;
    for (QString line : QString::fromUtf8(bytes).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf('='); eq > 0 && !line.startsWith('#'))
            sections[section][line.left(eq)] = line.mid(eq + 1);
    }
    return sections;
}

inline QList<BankSheet> readSheets(const QByteArray& csv)
{
    QList<BankSheet> sheets;
    QStringList lines = QString::fromUtf8(csv).split('\n');
    lines.removeFirst(); // the header
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(';');
        BankSheet s;
        s.number = f.value(0).toInt();
        s.method = f.value(1);
        s.paid = f.value(2);
        s.paidOut = f.value(3).toDouble();
        s.name = f.value(4);
        s.branch = f.value(5);
        s.account = f.value(6);
        s.reference = f.value(7);
        s.accountType = f.value(8);
        sheets << s;
    }
    return sheets;
}

// The company of a case: [Company] FirmaNaam, Banktak, Bankrek.
inline QStringList companyOf(const Sections& s)
{
    const auto& c = s.value(QStringLiteral("Company"));
    return {c.value("FirmaNaam"), c.value("Banktak"), c.value("Bankrek")};
}

// The user interface in one language; at the end of the scope every program-wide value is back.
class ScopedLanguage
{
  public:
    explicit ScopedLanguage(bool english) { MainForm()->Eng = english; }

  private:
    ProgramGlobals saved;
};
