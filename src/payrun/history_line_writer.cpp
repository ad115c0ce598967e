/*
 * Turns one paysheet row into payment-history rows and debt entries. SheetFields finds the fields
 * of the row, writeLines decides which lines are kept and with what amounts, and LineWriter stamps
 * each one with the run's period, date, reference and user and posts it. Earnings come first, then
 * deductions, then the employer's lines and medical credits, which use an amount picked up among
 * the earnings. The tables must outlive both helper objects, which hold references and pointers
 * into them.
 */
#include "history_line_writer.h"

#include <optional>

#include "data/history_lines.h"
#include "payrun/posting.h"
#include "platform/table/table.h"

namespace payrun {

namespace {

// An earning line with this code supplies the amount of the medical contribution line that
// writeLines adds near its end.
const QString MedicalContributionCode = QStringLiteral("3810");

QString numbered(const char* prefix, int k)
{
    return QLatin1String(prefix) + QString::number(k);
}

// The balance of deduction line j: Bal9 for line 1, Bal10 for line 2, Bal1..Bal8 for 3 to 10.
QString balanceField(int j)
{
    return numbered("Bal", j <= 2 ? 8 + j : j - 2);
}

} // namespace

// The fields follow the dataset's current row, so one object can serve a whole walk over it.
SheetFields::SheetFields(TDataSet& s)
    : row(s), nommer(s.FieldByName(QStringLiteral("Nommer"))), betaal(s.FieldByName(QStringLiteral("Betaal"))),
      netto(s.FieldByName(QStringLiteral("Netto"))), verlofink(s.FieldByName(QStringLiteral("Verlofink"))),
      sdl(s.FieldByName(QStringLiteral("SDLAmount"))), medcapped(s.FieldByName(QStringLiteral("Medcapped"))),
      eti(s.FieldByName(QStringLiteral("ETI")))
{
    for (int k = 1; k <= LineCount; ++k) {
        const size_t i = size_t(k - 1);
        bedr[i] = &s.FieldByName(numbered("Bedr", k));
        hoev[i] = &s.FieldByName(numbered("Hoev", k));
        tarief[i] = &s.FieldByName(numbered("Tarief", k));
        beskr[i] = &s.FieldByName(numbered("Beskr", k));
        ind[i] = &s.FieldByName(numbered("Ind", k));
        // Earning codes are padded to two digits and deduction codes run on from them: for k = 3
        // they are Kode03 and Kode13.
        earningCode[i] = &s.FieldByName(QStringLiteral("Kode%1").arg(k, 2, 10, QLatin1Char('0')));
        bedrag[i] = &s.FieldByName(numbered("Bedrag", k));
        abeskr[i] = &s.FieldByName(k == 8 ? QStringLiteral("Abeskr8") : numbered("ABeskr", k));
        klaring[i] = &s.FieldByName(numbered("Klaring", k));
        deductionCode[i] = &s.FieldByName(QStringLiteral("Kode%1").arg(10 + k));
        balance[i] = &s.FieldByName(balanceField(k));
    }
}

LineWriter::LineWriter(TTable& history, TTable* ledger, const LineStamp& stamp)
    : history(history), ledger(ledger), stamp(stamp), reference(history::storedReference(stamp.reference)),
      klok(history.FieldByName(QStringLiteral("Klok"))), rekening(history.FieldByName(QStringLiteral("Rekening"))),
      periode(history.FieldByName(QStringLiteral("Periode"))), datum(history.FieldByName(QStringLiteral("Datum"))),
      verwysing(history.FieldByName(QStringLiteral("Verwysing"))),
      beskrywing(history.FieldByName(QStringLiteral("Beskrywing"))),
      hoev(history.FieldByName(QStringLiteral("Hoev"))), tarief(history.FieldByName(QStringLiteral("Tarief"))),
      debiet(history.FieldByName(QStringLiteral("Debiet"))),
      krediet(history.FieldByName(QStringLiteral("Krediet"))),
      bygewerk(history.FieldByName(QStringLiteral("Bygewerk"))), kode(history.FieldByName(QStringLiteral("Kode"))),
      ind(history.FieldByName(QStringLiteral("Ind"))), klaringno(history.FieldByName(QStringLiteral("Klaringno")))
{
    // Without a ledger the l-pointers stay null, and writeEntry tests the ledger before it touches
    // them.
    if (!ledger)
        return;
    lKlok = &ledger->FieldByName(QStringLiteral("Klok"));
    lRekening = &ledger->FieldByName(QStringLiteral("Rekening"));
    lVerw = &ledger->FieldByName(QStringLiteral("Verw"));
    lDatum = &ledger->FieldByName(QStringLiteral("Datum"));
    lBesonderhede = &ledger->FieldByName(QStringLiteral("Besonderhede"));
    lDebiet = &ledger->FieldByName(QStringLiteral("Debiet"));
    lKrediet = &ledger->FieldByName(QStringLiteral("Krediet"));
    lBygewerk = &ledger->FieldByName(QStringLiteral("Bygewerk"));
}

// Amounts are not tested here; leaving out zero lines is the caller's task.
void LineWriter::write(int employee, const HistoryRow& r)
{
    history.Append();
    klok.SetAsInteger(employee);
    rekening.SetAsInteger(r.line);
    periode.SetAsInteger(stamp.period);
    datum.setValue(stamp.date);
    verwysing.SetAsString(reference);
    beskrywing.SetAsString(r.description);
    kode.SetAsString(r.code);
    hoev.SetAsFloat(r.quantity);
    tarief.SetAsFloat(r.tariff);
    debiet.SetAsFloat(r.debit);
    krediet.SetAsFloat(r.credit);
    bygewerk.SetAsString(stamp.user);
    // The indicator and the clearance number are set just for the line kinds that own them; on
    // other lines the field is left unset.
    if (history::isEarningLine(r.line))
        ind.SetAsString(r.indicator);
    if (history::isDeductionLine(r.line))
        klaringno.SetAsString(r.clearance);
    history.Post();
}

void LineWriter::writeEntry(int employee, int line, double amount)
{
    if (!ledger)
        return;
    ledger->Append();
    lKlok->SetAsInteger(employee);
    lRekening->SetAsInteger(line);
    lVerw->SetAsString(reference);
    lDatum->setValue(stamp.date);
    lBesonderhede->SetAsString(PostingLedgerParticulars);
    lBygewerk->SetAsString(stamp.user);
    // The sides are the reverse of the history row's. A deduction of 250 is a debit in the history
    // and a Krediet of 250 here, while -40 becomes a Debiet of 40. The unused side gets an
    // explicit 0.
    if (amount >= 0) {
        lKrediet->SetAsFloat(amount);
        lDebiet->SetAsFloat(0);
    } else {
        lDebiet->SetAsFloat(-amount);
        lKrediet->SetAsFloat(0);
    }
    ledger->Post();
}

HistoryRow deductionLine(const SheetFields& s, int j)
{
    const size_t i = size_t(j - 1);
    const double amount = s.bedrag[i]->AsFloat();
    HistoryRow r;
    r.line = 10 + j;
    r.description = s.abeskr[i]->AsString();
    r.code = s.deductionCode[i]->AsString();
    r.quantity = 1;
    // The tariff keeps its sign although the amount columns do not: -40 gives tariff -40, debit 0
    // and credit 40.
    r.tariff = amount;
    // A negative deduction stands as its size on the other side.
    if (amount >= 0)
        r.debit = amount;
    else
        r.credit = -amount;
    r.clearance = s.klaring[i]->AsString();
    return r;
}

void writeLines(const SheetFields& s, LineWriter& out, const LineFacts& facts)
{
    const int employee = s.nommer.AsInteger();
    double medical = 0; // M: the amount of the last line coded "3810"
    for (int k = 1; k <= SheetFields::LineCount; ++k) {
        const size_t i = size_t(k - 1);
        const double amount = s.bedr[i]->AsFloat();
        const QString code = s.earningCode[i]->AsString();
        // Tested before the zero check, so a later line with this code and amount 0 sets the
        // contribution back to 0.
        if (code == MedicalContributionCode)
            medical = amount;
        if (amount == 0)
            continue;
        HistoryRow r;
        r.line = k;
        r.description = s.beskr[i]->AsString();
        r.code = code;
        r.quantity = s.hoev[i]->AsFloat();
        r.tariff = s.tarief[i]->AsFloat();
        // A negative earning stays a negative credit; unlike a deduction, it does not move to the
        // debit side.
        r.credit = amount;
        r.indicator = s.ind[i]->AsString();
        out.write(employee, r);
    }
    for (int j = 1; j <= SheetFields::LineCount; ++j) {
        const double amount = s.bedrag[size_t(j - 1)]->AsFloat();
        if (amount == 0)
            continue;
        const HistoryRow r = deductionLine(s, j);
        out.write(employee, r);
        // Receives the signed amount, because writeEntry chooses the side itself.
        out.writeEntry(employee, r.line, amount);
    }
    // Builds a line that has no description or code of its own on the paysheet; both are derived
    // from the line number, and the code also from the age.
    auto employerLine = [&](int line, double tariff, double debit, double age) {
        HistoryRow r;
        r.line = line;
        r.description = history::lineDescription(line);
        r.code = history::lineCode(line, age);
        r.quantity = 1;
        r.tariff = tariff;
        r.debit = debit;
        out.write(employee, r);
    };
    const double sdl = s.sdl.AsFloat();
    if (sdl > 0)
        employerLine(history::SdlLine, sdl, sdl, 0);
    std::optional<double> age;
    // Asks for the age at most once per row, and only when a line needs it. Without an age
    // function it counts as 0, which also rules out the additional credit below.
    auto employeeAge = [&] {
        if (!age)
            age = facts.age ? facts.age() : 0.0;
        return *age;
    };
    if (medical > 0)
        employerLine(history::MedicalContributionLine, medical, medical, employeeAge());
    // The credit the tax took, not the one entered: with less tax than credit only the tax.
    if (s.medcapped.AsFloat() > 0 && facts.medicalCreditGiven) {
        const double given = facts.medicalCreditGiven(employeeAge());
        // Nothing is written when the function reports that no credit was given, even if Medcapped
        // is positive.
        if (given > 0)
            employerLine(history::MedicalTaxCreditLine, 0, given, 0);
    }
    const double additional = s.eti.AsFloat();
    // The amount is tested first, so the age is not looked up for rows without one. Exactly 65
    // qualifies.
    if (additional > 0 && employeeAge() >= 65)
        employerLine(history::AdditionalMedicalCreditLine, 0, additional, employeeAge());
}

} // namespace payrun
