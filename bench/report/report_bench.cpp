// Payslips two to an A4 page: lays out and writes the PDF of 1,000 rows (500 pages) and of
// 2,000 rows (1,000 pages), and prints times, pages a second and the memory held.
#include <chrono>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "../bench_check.h"
#include "platform/report/pdf_export.h"
#include "platform/report/report.h"
#include "platform/table/client_dataset.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Kilobytes of VmRSS or VmHWM from /proc/self/status.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

TFieldDef def(const QString& name, TFieldType type, int size = 0)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

std::unique_ptr<TClientDataSet> paysheets(int rows)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->Name = "Bstaat";
    ds->FieldDefs = {def("Nommer", TFieldType::SmallInt),    def("Naam", TFieldType::String, 30),
                     def("Posnaam", TFieldType::String, 20), def("TotVerd", TFieldType::Currency),
                     def("TotAft", TFieldType::Currency),    def("Netto", TFieldType::Currency)};
    for (int k = 1; k <= 8; ++k)
        ds->FieldDefs << def(QStringLiteral("Beskr%1").arg(k), TFieldType::String, 17)
                      << def(QStringLiteral("Bedr%1").arg(k), TFieldType::Currency)
                      << def(QStringLiteral("ABeskr%1").arg(k), TFieldType::String, 12)
                      << def(QStringLiteral("Bedrag%1").arg(k), TFieldType::Currency);
    ds->CreateDataSet();
    for (int r = 1; r <= rows; ++r) {
        ds->Append();
        ds->FieldByName("Nommer").SetAsInteger(r % 30000);
        ds->FieldByName("Naam").SetAsString(QStringLiteral("Employee number %1").arg(r));
        ds->FieldByName("Posnaam").SetAsString(QStringLiteral("Baker"));
        for (int k = 1; k <= 8; ++k) {
            ds->FieldByName(QStringLiteral("Beskr%1").arg(k))
                .SetAsString(QStringLiteral("Earning %1").arg(k));
            ds->FieldByName(QStringLiteral("Bedr%1").arg(k)).SetAsCurrency(r * 1.25 + k);
            ds->FieldByName(QStringLiteral("ABeskr%1").arg(k))
                .SetAsString(QStringLiteral("Deduction %1").arg(k));
            ds->FieldByName(QStringLiteral("Bedrag%1").arg(k)).SetAsCurrency(r * 0.1 + k);
        }
        ds->FieldByName("TotVerd").SetAsCurrency(r * 10.0);
        ds->FieldByName("TotAft").SetAsCurrency(r * 1.0);
        ds->FieldByName("Netto").SetAsCurrency(r * 9.0);
        ds->Post();
    }
    return ds;
}

// An A5-sized payslip band of 134 mm: about 40 objects, two a page.
void buildPayslip(rpt::Report& report, TDataSet& ds)
{
    report.page = rpt::PageSetup::a4();
    report.title = "Payslips";
    rpt::Band& b = report.addMasterData(&ds, 134);
    b.addText({0, 0, 40, 8}, "PAYSHEET").setBold().setFontSize(14).setFrame();
    b.addField({45, 0, 80, 8}, "Naam").setBold().setFontSize(12);
    b.addField({130, 0, 20, 8}, "Nommer").setAlignment(Qt::AlignRight);
    b.addField({155, 0, 35, 8}, "Posnaam");
    b.addShade({0, 12, 190, 6});
    b.addText({0, 12, 50, 6}, "EARNINGS").setBold();
    b.addText({55, 12, 35, 6}, "AMOUNT").setBold().setAlignment(Qt::AlignRight);
    b.addText({100, 12, 50, 6}, "DEDUCTIONS").setBold();
    b.addText({155, 12, 35, 6}, "AMOUNT").setBold().setAlignment(Qt::AlignRight);
    for (int k = 1; k <= 8; ++k) {
        const double y = 14 + k * 6;
        b.addField({0, y, 50, 5}, QStringLiteral("Beskr%1").arg(k));
        b.addField({55, y, 35, 5}, QStringLiteral("Bedr%1").arg(k)).setAlignment(Qt::AlignRight);
        b.addField({100, y, 50, 5}, QStringLiteral("ABeskr%1").arg(k));
        b.addField({155, y, 35, 5}, QStringLiteral("Bedrag%1").arg(k)).setAlignment(Qt::AlignRight);
    }
    b.addLine({0, 70}, {190, 70});
    b.addText({0, 74, 50, 6}, "GROSS INCOME :");
    b.addField({55, 74, 35, 6}, "TotVerd").setAlignment(Qt::AlignRight);
    b.addText({100, 74, 50, 6}, "TOTAL DEDUCTIONS :");
    b.addField({155, 74, 35, 6}, "TotAft").setAlignment(Qt::AlignRight);
    b.addText({100, 82, 50, 6}, "NET :").setBold();
    b.addField({155, 82, 35, 6}, "Netto", "#,##0.00").setAlignment(Qt::AlignRight).setBold().setFrame();
    b.addText({0, 120, 80, 5}, "Printed [Date] [Time]");
    b.addRect({0, 0, 190, 130});
}

struct Run
{
    int pages;
    double layoutSeconds;
    double pdfSeconds;
    long rssBeforeKb;
    long rssAfterLayoutKb;
    qint64 pdfBytes;
};

Run run(int rows, const QString& path)
{
    auto ds = paysheets(rows);
    rpt::Report report;
    buildPayslip(report, *ds);
    Run r{};
    r.rssBeforeKb = statusKb("VmRSS:");
    const auto t0 = Clock::now();
    const rpt::Document doc = report.layout();
    r.layoutSeconds = secondsSince(t0);
    r.rssAfterLayoutKb = statusKb("VmRSS:");
    r.pages = doc.pageCount();
    const auto t1 = Clock::now();
    rpt::writePdf(doc, path);
    r.pdfSeconds = secondsSince(t1);
    r.pdfBytes = QFileInfo(path).size();
    return r;
}

void print(const char* what, const Run& r)
{
    const double total = r.layoutSeconds + r.pdfSeconds;
    std::printf("%s: %d pages, layout %.3f s, PDF %.3f s, total %.3f s, %.0f pages/s, document %.1f MB, PDF "
                "%.1f MB\n",
                what, r.pages, r.layoutSeconds, r.pdfSeconds, total, r.pages / total,
                (r.rssAfterLayoutKb - r.rssBeforeKb) / 1024.0, r.pdfBytes / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString path = QDir::temp().filePath(QStringLiteral("report_bench.pdf"));

    // The 1,000 pages first, so that their memory is measured on a fresh heap.
    const Run thousandPages = run(bench::size(2000, 100), path);
    const Run thousandRows = run(bench::size(1000, 50), path);
    print("1,000 rows", thousandRows);
    print("2,000 rows", thousandPages);
    std::printf("VmHWM %.1f MB, VmRSS %.1f MB\n", statusKb("VmHWM:") / 1024.0, statusKb("VmRSS:") / 1024.0);
    QFile::remove(path);

    const bool fastEnough = thousandRows.layoutSeconds + thousandRows.pdfSeconds < 5;
    const bool smallEnough = statusKb("VmHWM:") < 200 * 1024;
    std::printf("%s\n", fastEnough && smallEnough ? "OK" : "TOO SLOW OR TOO BIG");
    return bench::inTime(fastEnough && smallEnough) ? 0 : 1;
}
