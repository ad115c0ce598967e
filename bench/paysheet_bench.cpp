// Paysheet walk: 10,000 rows read the way a grid or report fetches them, once through the data
// module's paysheet with its calculated fields and once through a plain table on the same file
// reading the same stored fields. Reports rows per second and the ratio of the two times; the
// calculated walk must stay within 3 times the plain one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kRows = bench::size(10'000, 200);
constexpr double kAllowedRatio = 3.0;

double walk(TDataSet& t, bool calculated, double& checksum)
{
    const auto t0 = Clock::now();
    t.First();
    while (!t.Eof()) {
        checksum += t.FieldByName("Nommer").AsInteger() + t.FieldByName("Hoev1").AsFloat() +
                    t.FieldByName("Tarief1").AsFloat() + t.FieldByName("Bedrag1").AsFloat();
        checksum += t.FieldByName("Naam").AsString().size();
        if (calculated)
            checksum += t.FieldByName("TotVerd").AsFloat() + t.FieldByName("Netto").AsFloat() +
                        t.FieldByName("NKleing").AsFloat() + t.FieldByName("LeaveHrs").AsFloat();
        t.Next();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int kRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5; // more rounds for profiling
    QTemporaryDir dir;
    {
        using bench::Rows;
        Rows items, sheets;
        for (int no = 1; no <= 20; ++no)
            items.append({{"No", no}, {"Natura", 1}});
        for (int n = 1; n <= kRows; ++n) {
            PayrollBuilder::Row sheet{{"Nommer", n},
                                      {"Naam", QStringLiteral("Werker %1").arg(n)},
                                      {"UreGewerk", 45.0},
                                      {"TotHoev1", 52.0}};
            for (int k = 1; k <= 4; ++k) {
                sheet[QStringLiteral("Hoev%1").arg(k)] = 40.0 / k + n % 7;
                sheet[QStringLiteral("Tarief%1").arg(k)] = 25.5 * k;
                sheet[QStringLiteral("Bedrag%1").arg(k)] = double(n % 13 + k);
            }
            sheets.append(sheet);
        }
        bench::buildPayroll(dir.path(), {{"BSTAAT.DB", sheets},
                                         {"REKENING.DB", items},
                                         {"FIRMA.DB", {{{"Afronding", "R1"}, {"Afronding1", "Na Bo"}}}},
                                         {"AANSTEL.DB", {{{"Nommer", 1}, {"Werksure", 45.0}}}}});
    }
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    for (TTable* t : {&fd.Table1, &fd.Tablemagt, &fd.Table12, &fd.Table16})
        t->Open();
    AccountSetupCache.Fill(fd.Table1);

    TTable plain;
    plain.SetDatabaseName(dir.path());
    plain.SetTableName("BSTAAT.DB");
    plain.SetIndexName("Numeries");
    plain.Open();

    double checksum = 0, withCalc = 1e9, without = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        fd.Table16.Close();
        fd.Table16.Open();
        withCalc = std::min(withCalc, walk(fd.Table16, true, checksum));
        plain.Close();
        plain.Open();
        without = std::min(without, walk(plain, false, checksum));
    }
    const double ratio = withCalc / without;
    std::printf("paysheet walk of %d rows (best of %d, checksum %.0f)\n", kRows, kRounds, checksum);
    std::printf("  with calculated fields:    %10.0f rows/s\n", kRows / withCalc);
    std::printf("  without calculated fields: %10.0f rows/s\n", kRows / without);
    std::printf("  ratio %.2f (allowed %.1f): %s\n", ratio, kAllowedRatio, ratio <= kAllowedRatio ? "ok" : "TOO SLOW");
    return bench::inTime(ratio <= kAllowedRatio) ? 0 : 1;
}
