#pragma once
#include <array>
#include <functional>

#include <QString>

#include "platform/table/field_types.h"

class TDataSet;
class TField;
class TTable;

// The one writer of a paysheet's lines into the payment history (Trsaksie.DB) and of its
// deductions into the debt ledger (SKULD2.DB): the period posting, the rebuild from the paysheet
// history and the posting of tax differences all write through it.
namespace payrun {

// The fields of a paysheet-shaped row that the line rules read, found once: the paysheet
// (BSTAAT.DB) or a row of the paysheet history (Bstaat1.DB), which keeps the same names.
struct SheetFields
{
    static constexpr int LineCount = 10;
    explicit SheetFields(TDataSet& s);
    TDataSet& row;
    TField &nommer, &betaal, &netto, &verlofink, &sdl, &medcapped, &eti;
    std::array<TField*, LineCount> bedr{}, hoev{}, tarief{}, beskr{}, ind{}, earningCode{};
    std::array<TField*, LineCount> bedrag{}, abeskr{}, klaring{}, deductionCode{}, balance{};
};

// One payment-history row as a line rule fills it.
struct HistoryRow
{
    int line = 0;
    QString description;
    QString code;
    double quantity = 0;
    double tariff = 0;
    double debit = 0;
    double credit = 0;
    QString indicator; // earning lines only
    QString clearance; // deduction lines only
};

// What every row of one run carries besides its line.
struct LineStamp
{
    int period = 0;
    Value date;
    QString reference; // the writer's mark; the field keeps its first ten characters
    QString user;      // Bygewerk
};

// Appends payment-history rows and, when given a ledger, the debt entries of deduction lines.
class LineWriter
{
  public:
    LineWriter(TTable& history, TTable* ledger, const LineStamp& stamp);
    void write(int employee, const HistoryRow& r);
    // The debt entry of a deduction line: the deduction is paid off the debt, a negative one
    // stands on the other side. Nothing without a ledger.
    void writeEntry(int employee, int line, double amount);

  private:
    TTable& history;
    TTable* ledger;
    LineStamp stamp;
    QString reference;
    TField &klok, &rekening, &periode, &datum, &verwysing, &beskrywing, &hoev, &tarief, &debiet, &krediet,
        &bygewerk, &kode, &ind, &klaringno;
    TField *lKlok = nullptr, *lRekening = nullptr, *lVerw = nullptr, *lDatum = nullptr,
           *lBesonderhede = nullptr, *lDebiet = nullptr, *lKrediet = nullptr, *lBygewerk = nullptr;
};

// Deduction line j (1 to 10) of the row, as history line 10 + j.
HistoryRow deductionLine(const SheetFields& s, int j);

// What lines 22, 23 and 25 need beyond the row, asked only when a line needs it.
struct LineFacts
{
    std::function<double()> age;                                 // Ouderdom1 of the employee
    std::function<double(double age)> medicalCreditGiven;        // line 23
};

// Lines 1 to 25 of one paid row by the line rules (line 24 is the monthly ETI posting's): each
// kept line a history row, each deduction row with its debt entry when the writer has a ledger.
void writeLines(const SheetFields& s, LineWriter& out, const LineFacts& facts);

} // namespace payrun
