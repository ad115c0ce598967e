#include "payslip_reports.h"

#include "data/formdata.h"
#include "platform/report/report.h"
#include "platform/report/value_format.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/filter.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

const QString CurrencyFormat = QStringLiteral("%2.2m");
const Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
const QColor Grey(216, 216, 216);

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }
QString balanceName(int line) { return numbered("Balance", line); }
const QString BalanceHeading = QStringLiteral("BalanceHeading");

// Objects of one band bound to the datasets of a payslip.
class Slip
{
  public:
    Slip(rpt::Band& band, const PayslipSources& s) : band(band), s(s) {}

    rpt::TextObject& text(double x, double y, double w, const QString& t, Qt::Alignment a = Left, double h = 5)
    {
        return band.addText(QRectF(x, y, w, h), t).setAlignment(a);
    }
    rpt::TextObject& row(double x, double y, double w, const QString& field, Qt::Alignment a = Left,
                         const QString& format = QString(), double h = 5)
    {
        return bound(*s.paysheets, x, y, w, field, a, format, h);
    }
    rpt::TextObject& company(double x, double y, double w, const QString& field, Qt::Alignment a = Left)
    {
        return bound(*s.company, x, y, w, field, a, QString(), 5);
    }
    // An employee field; without the employee record a blank.
    rpt::TextObject& employee(double x, double y, double w, const QString& field, Qt::Alignment a = Left)
    {
        if (!s.employee)
            return text(x, y, w, QString(), a);
        return bound(*s.employee, x, y, w, field, a, QString(), 5);
    }
    rpt::TextObject& marker(double x, double y, double w, int line, double h = 5)
    {
        if (!s.markers.record || s.markers.fields.size() < line)
            return text(x, y, w, QString(), Centre, h);
        return bound(*s.markers.record, x, y, w, s.markers.fields[line - 1], Centre, QString(), h);
    }
    rpt::TextObject& balance(double x, double y, double w, int line, double h = 5)
    {
        return row(x, y, w, balanceField(line), Right, QString(), h).setName(balanceName(line));
    }
    // The period's dates, the identity number and the tax number at `y`.
    void periodLine(double y)
    {
        text(0, y, 22, QStringLiteral("Period: From"));
        company(22, y, 22, QStringLiteral("BPerDatum"));
        text(45, y, 6, QStringLiteral("To"));
        company(51, y, 22, QStringLiteral("EPerDatum"));
        text(76, y, 13, QStringLiteral("ID No:"));
        employee(89, y, 32, QStringLiteral("ID nommer"));
        text(123, y, 15, QStringLiteral("Tax No:"));
        employee(138, y, 52, QStringLiteral("Belasting nr"));
    }
    // The headings at `y` and the ten earning and deduction lines below them; with
    // `amountOverQuantity` the tariff stands under "RATE" after the quantity under "AMOUNT".
    void lineTable(double y, bool amountOverQuantity, const QString& markerHeading, bool balances)
    {
        // "QUANTITY" fills its column; the one before it ends short of it to leave a blank between.
        text(0, y, 38, QStringLiteral("EARNINGS")).setBold();
        text(38, y, 14, QStringLiteral("AMOUNT"), Right).setBold();
        text(54, y, 18, amountOverQuantity ? QStringLiteral("RATE") : QStringLiteral("QUANTITY"), Right).setBold();
        text(72, y, 18, QStringLiteral("SUB-TOT"), Right).setBold();
        text(91, y, 5, markerHeading, Centre).setBold();
        text(97, y, 45, QStringLiteral("DEDUCTIONS")).setBold();
        text(142, y, 22, QStringLiteral("AMOUNT"), Right).setBold();
        if (balances)
            text(166, y, 24, QStringLiteral("BALANCE"), Right).setBold().setName(BalanceHeading);
        for (int k = 1; k <= 10; ++k) {
            const double ry = y + 6.5 + (k - 1) * 4.6;
            row(0, ry, 38, numbered("Beskr", k), Left, QString(), 4.5);
            row(38, ry, 14, numbered(amountOverQuantity ? "Hoev" : "Tarief", k), Right, QString(), 4.5);
            row(54, ry, 18, numbered(amountOverQuantity ? "Tarief" : "Hoev", k), Right, QString(), 4.5);
            row(72, ry, 18, numbered("Bedr", k), Right, QString(), 4.5);
            marker(91, ry, 5, k, 4.5);
            row(97, ry, 45, deductionField(k), Left, QString(), 4.5);
            row(142, ry, 22, numbered("Bedrag", k), Right, QString(), 4.5);
            if (balances)
                balance(166, ry, 24, k, 4.5);
        }
    }
    // The company's UIF number, contact, telephone and address on two lines from `y`.
    void companyLines(double y)
    {
        text(0, y, 22, QStringLiteral("UIF Number:"));
        company(22, y, 40, QStringLiteral("WVFNommer"));
        text(65, y, 16, QStringLiteral("Contact:"));
        company(81, y, 50, QStringLiteral("Vraesteller"));
        text(135, y, 10, QStringLiteral("Tel:"));
        company(145, y, 45, QStringLiteral("Telefoon"));
        text(0, y + 5, 18, QStringLiteral("Address:"));
        company(18, y + 5, 55, QStringLiteral("Adreslyn1"));
        company(75, y + 5, 55, QStringLiteral("Adreslyn2"));
        text(135, y + 5, 20, QStringLiteral("Postcode:"));
        company(155, y + 5, 35, QStringLiteral("Poskode"));
    }

    rpt::Band& band;

  private:
    rpt::TextObject& bound(TDataSet& ds, double x, double y, double w, const QString& field, Qt::Alignment a,
                            const QString& format, double h)
    {
        return band.addField(QRectF(x, y, w, h), ds, field, format).setAlignment(a);
    }
    const PayslipSources& s;
};

void requireSources(const PayslipSources& s)
{
    if (!s.paysheets || !s.company)
        throw rpt::ReportError(QStringLiteral("A payslip needs its paysheet rows and the company record"));
}

rpt::Band& payslipBand(rpt::Report& report, const PayslipSources& s, double height)
{
    return report.addMasterData(s.currentRowOnly ? nullptr : s.paysheets, height);
}

// Each balance by its setting, the heading while any shows.
void applyBalanceRule(rpt::Band& band, const BalanceSettings& settings)
{
    bool any = false;
    for (int k = 1; k <= 10; ++k) {
        band.text(balanceName(k)).visible = settings[size_t(k - 1)];
        any = any || settings[size_t(k - 1)];
    }
    band.text(BalanceHeading).visible = any;
}

bool option(const PayslipSources& s, const char* field)
{
    if (!s.options || !s.options->Active() || s.options->IsEmpty())
        return false;
    return s.options->FieldByName(QLatin1String(field)).AsBoolean();
}

// The wording that sets the one-per-page current and previous-period payslips apart.
struct SingleWording
{
    bool previous = false;
    QString box, job, tax, id, leave, hours, enrolment, periodFrom, periodTo, payMethod;
    QString taxable, totalPackage, payable, totalDeductions, net, netPayable, receipt, date, approval;
    QString markerHeading;
};

SingleWording currentSingle()
{
    SingleWording w;
    w.box = QStringLiteral("AFFIX HERE");
    w.job = QStringLiteral("Job description :");
    w.periodFrom = QStringLiteral("Pay period from :");
    w.periodTo = QStringLiteral("to :");
    w.hours = QStringLiteral("Hours worked :");
    w.tax = QStringLiteral("Tax no :");
    w.id = QStringLiteral("ID Number :");
    w.leave = QStringLiteral("Available leave :");
    w.enrolment = QStringLiteral("Enrolment date :");
    w.payMethod = QStringLiteral("PAY METHOD");
    w.markerHeading = QStringLiteral("N");
    w.taxable = QStringLiteral("TAXABLE AMOUNT");
    w.totalPackage = QStringLiteral("TOTAL PACKAGE");
    w.payable = QStringLiteral("AMOUNT PAYABLE BEFORE DEDUCTIONS");
    w.totalDeductions = QStringLiteral("TOTAL DEDUCTIONS");
    w.net = QStringLiteral("NET CALCULATED");
    w.netPayable = QStringLiteral("NET PAYABLE");
    w.receipt = QStringLiteral("PROOF OF ACCEPTANCE");
    w.date = QStringLiteral("DATE : ");
    w.approval = QStringLiteral("CLEARED : IMMEDIATE HEAD");
    return w;
}

SingleWording previousSingle()
{
    SingleWording w;
    w.previous = true;
    w.box = QStringLiteral("Attach Here");
    w.job = QStringLiteral("Job title:");
    w.tax = QStringLiteral("Tax no:");
    w.payMethod = QStringLiteral("PAYMENT METHOD");
    w.periodFrom = QStringLiteral("Period from:");
    w.id = QStringLiteral("ID no :");
    w.periodTo = QStringLiteral("to:");
    w.leave = QStringLiteral("Available leave:");
    w.hours = QStringLiteral("Hours Worked:");
    w.enrolment = QStringLiteral("Date of submission:");
    w.markerHeading = QStringLiteral("C");
    w.taxable = QStringLiteral("TAXABLE AMOUNTS");
    w.totalPackage = QStringLiteral("TOTAL PACKAGE");
    w.payable = QStringLiteral("AMOUNT PAYABLE FOR DEDUCTIONS");
    w.totalDeductions = QStringLiteral("TOTAL DEDUCTIONS");
    w.net = QStringLiteral("CALCULATE NET");
    w.netPayable = QStringLiteral("NET PAYABLE");
    w.receipt = QStringLiteral("ACKNOWLEDGEMENT OF RECEIPT");
    w.date = QStringLiteral("Date:");
    w.approval = QStringLiteral("APPROVAL: IMMEDIATE HEAD");
    return w;
}

// The one-per-page payslip, 190 mm wide: its nine sections from the top.
rpt::Document singlePayslips(const PayslipSources& s, const SingleWording& w, double bandHeight)
{
    requireSources(s);
    rpt::Report report(rpt::PageSetup::a4());
    report.title = QStringLiteral("Payslips");
    report.font.size = 9;
    rpt::Band& band = payslipBand(report, s, bandHeight);
    Slip p(band, s);
    const double W = 190;

    // 1. The title row.
    band.addRect(QRectF(0, 0, W, 9), 0.4);
    p.text(2, 1, 40, QStringLiteral("PAYSHEET"), Left, 7).setBold().setFontSize(14);
    if (w.previous) {
        p.row(45, 1, 95, QStringLiteral("Naam"), Left, QString(), 7).setBold().setFontSize(12);
        p.row(140, 1, 15, QStringLiteral("Nommer"), Right, QString(), 7).setBold().setFontSize(12);
        p.row(157, 1, 31, QStringLiteral("Alfanommer"), Right, QString(), 7);
    } else {
        p.row(45, 1, 95, QStringLiteral("Naam"), Left, QString(), 7).setBold().setFontSize(12);
        p.row(140, 1, 31, QStringLiteral("Alfanommer"), Left, QString(), 7);
        p.row(172, 1, 16, QStringLiteral("Nommer"), Right, QString(), 7).setBold().setFontSize(12);
    }

    // 2. The company.
    double y = 12;
    p.company(0, y, 120, QStringLiteral("FirmaNaam")).setBold();
    p.company(0, y + 5, 120, QStringLiteral("Adreslyn2"));
    p.company(0, y + 10, 120, QStringLiteral("Adreslyn1"));
    p.company(0, y + 15, 120, QStringLiteral("Adreslyn3"));
    if (w.previous) {
        p.row(125, y, 65, QStringLiteral("Werkspan")).setBold();
        p.text(125, y + 5, 25, QStringLiteral("Postcode :"));
        p.company(150, y + 5, 40, QStringLiteral("Poskode"));
        p.text(0, y + 20, 40, QStringLiteral("Personnel Manager:"));
        p.company(40, y + 20, 80, QStringLiteral("Vraesteller"));
        p.text(125, y + 10, 25, QStringLiteral("Tel:"));
        p.company(150, y + 10, 40, QStringLiteral("Telefoon"));
        p.text(0, y + 25, 40, QStringLiteral("UIF Number:"));
        p.company(40, y + 25, 80, QStringLiteral("WVFNommer"));
    } else {
        p.text(0, y + 20, 40, QStringLiteral("Personnel Manager :"));
        p.company(40, y + 20, 80, QStringLiteral("Vraesteller"));
        p.text(0, y + 25, 40, QStringLiteral("UIF Number"));
        p.company(40, y + 25, 80, QStringLiteral("WVFNommer"));
        p.row(125, y, 65, QStringLiteral("Werkspan")).setBold();
        p.text(125, y + 5, 25, QStringLiteral("Postal code :"));
        p.company(150, y + 5, 40, QStringLiteral("Poskode"));
        p.text(125, y + 10, 25, QStringLiteral("Tel :"));
        p.company(150, y + 10, 40, QStringLiteral("Telefoon"));
    }

    // 3. The box for the proof of payment.
    y = 43;
    band.addRect(QRectF(0, y, W, 16));
    p.text(0, y, W, w.box, Centre, 16).setBold();

    // 4. The employee.
    y = 62;
    const double L = 36, R = 100, RL = 132;
    p.text(0, y, L, w.job);
    p.employee(L, y, 62, QStringLiteral("Posbenaming"));
    p.text(0, y + 5, L, w.periodFrom);
    p.company(L, y + 5, 24, QStringLiteral("BPerDatum"));
    p.text(L + 25, y + 5, 10, w.periodTo);
    p.company(L + 35, y + 5, 24, QStringLiteral("EPerDatum"));
    p.text(0, y + 10, L, w.hours);
    p.row(L, y + 10, 30, QStringLiteral("UreGewerk"));
    p.text(R, y, 32, w.tax);
    p.employee(RL, y, 58, QStringLiteral("Belasting nr"));
    p.text(R, y + 5, 32, w.id);
    p.employee(RL, y + 5, 58, QStringLiteral("ID nommer"));
    p.text(R, y + 10, 32, w.leave).setName(QStringLiteral("LeaveLabel"));
    p.row(RL, y + 10, 30, QStringLiteral("Verlofbal")).setName(QStringLiteral("Leave"));
    p.text(R, y + 15, 32, w.enrolment);
    p.employee(RL, y + 15, 30, QStringLiteral("Datum indiens"));
    band.addRect(QRectF(0, y + 21, W, 6));
    p.text(1, y + 21.5, 34, w.payMethod).setBold();
    p.row(L, y + 21.5, 50, QStringLiteral("Betaalmetode"));
    p.employee(90, y + 21.5, 35, QStringLiteral("Taknommer"));
    p.employee(130, y + 21.5, 60, QStringLiteral("Bankrekeningnr"));

    // 5. The earnings.
    y = 92;
    band.addShade(QRectF(0, y, W, 6), Grey);
    p.text(1, y + 0.5, 79, QStringLiteral("EARNINGS")).setBold();
    p.text(80, y + 0.5, 25, QStringLiteral("AMOUNT"), Right).setBold();
    p.text(107, y + 0.5, 25, QStringLiteral("TARIFF"), Right).setBold();
    p.text(134, y + 0.5, 30, w.previous ? QStringLiteral("SUB-TOT") : QStringLiteral("TOT-SUB"), Right).setBold();
    p.text(170, y + 0.5, 12, w.markerHeading, Centre).setBold();
    for (int k = 1; k <= 10; ++k) {
        const double ry = y + 7 + (k - 1) * 5;
        p.row(1, ry, 79, numbered("Beskr", k));
        p.row(80, ry, 25, numbered("Hoev", k), Right, w.previous ? CurrencyFormat : QString());
        p.row(107, ry, 25, numbered("Tarief", k), Right);
        p.row(134, ry, 30, numbered("Bedr", k), Right);
        p.marker(170, ry, 12, k);
    }

    // 6. The earnings' totals.
    y = 151;
    p.text(1, y, 45, w.taxable).setBold();
    p.row(46, y, 34, QStringLiteral("BelasbareBedr"), Right, CurrencyFormat);
    p.text(95, y, 39, w.totalPackage).setBold();
    p.row(134, y, 30, QStringLiteral("TotVerd"), Right);
    p.text(1, y + 6, 120, w.payable).setBold();
    p.row(134, y + 6, 30, QStringLiteral("Kontver"), Right).setBold();

    // 7. The deductions.
    y = 164;
    band.addShade(QRectF(0, y, W, 6), Grey);
    p.text(1, y + 0.5, 100, QStringLiteral("DEDUCTIONS")).setBold();
    p.text(107, y + 0.5, 30, QStringLiteral("AMOUNT"), Right).setBold();
    p.text(145, y + 0.5, 30, QStringLiteral("BALANCE"), Right).setBold().setName(BalanceHeading);
    for (int k = 1; k <= 10; ++k) {
        const double ry = y + 7 + (k - 1) * 5;
        p.row(1, ry, 100, deductionField(k));
        p.row(107, ry, 30, numbered("Bedrag", k), Right);
        p.balance(145, ry, 30, k);
    }

    // 8. The net.
    y = 224;
    p.text(1, y, 100, w.totalDeductions).setBold();
    p.row(107, y, 30, QStringLiteral("TotAft"), Right).setBold();
    p.text(1, y + 6, 100, w.net).setBold();
    p.row(107, y + 6, 30, QStringLiteral("Netto"), Right);
    p.text(1, y + 12, 100, w.netPayable).setBold();
    p.row(107, y + 12, 30, QStringLiteral("NKleing"), Right).setBold().setFontSize(11);
    p.row(1, y + 18, W - 2, QStringLiteral("Koevert_boodskap")).setFont(rpt::Font{QStringLiteral("DejaVu Sans"), 9, false, true});

    // 9. The receipt.
    y = 250;
    band.addRect(QRectF(0, y, W, 20));
    p.text(1, y + 1, 60, w.receipt).setBold();
    p.row(65, y + 1, 15, QStringLiteral("Nommer"), Right);
    p.row(83, y + 1, 70, QStringLiteral("Naam"));
    p.row(155, y + 1, 33, QStringLiteral("NKleing"), Right).setBold();
    if (w.previous) {
        p.text(1, y + 9, 50, QStringLiteral("Date: [Date]"));
    } else {
        p.text(1, y + 9, 15, w.date);
        p.text(16, y + 9, 30, QStringLiteral("[Date]"));
    }
    p.text(60, y + 10, 55, QStringLiteral("SIGNATURE"), Centre);
    band.addLine(QPointF(60, y + 17), QPointF(115, y + 17));
    p.text(125, y + 10, 63, w.approval, Centre);
    band.addLine(QPointF(125, y + 17), QPointF(188, y + 17));

    if (!w.previous) {
        const BalanceSettings balances = s.balances;
        band.beforePrint = [balances](rpt::Band& b) { applyBalanceRule(b, balances); };
    }
    return report.layout();
}

// The earlier-period statements (Loonstaat, Loonkoevert, two on A4, A5).
struct StatementStyle
{
    rpt::PageSetup page;
    double bandHeight = 0;
    bool grey = false;
    bool amountOverQuantity = false; // "AMOUNT" over Hoev k and "RATE" over Tarief k
    QString markerHeading = QStringLiteral("C");
    bool balances = true;
    bool averageTariff = false;
    bool message = true;
};

rpt::Document statementPayslips(const PayslipSources& s, const StatementStyle& st)
{
    requireSources(s);
    rpt::Report report(st.page);
    report.title = QStringLiteral("Payslips");
    report.font.size = 8;
    rpt::Band& band = payslipBand(report, s, st.bandHeight);
    Slip p(band, s);
    const double W = 190;

    p.text(0, 0, 35, QStringLiteral("PAYSHEET"), Left, 6).setBold().setFontSize(12);
    p.company(35, 0, 155, QStringLiteral("FirmaNaam")).setBold();
    p.row(0, 7, 15, QStringLiteral("Nommer"));
    p.row(16, 7, 90, QStringLiteral("Naam")).setBold();
    p.employee(110, 7, 80, QStringLiteral("Posbenaming"));
    p.periodLine(13);

    double y = 20;
    if (st.grey)
        band.addShade(QRectF(0, y, W, 5.5), Grey);
    p.lineTable(y, st.amountOverQuantity, st.markerHeading, st.balances);

    y = 74;
    if (st.grey)
        band.addShade(QRectF(0, y, W, 5.5), Grey);
    p.text(0, y, 28, QStringLiteral("Hours Worked:")).setBold();
    p.row(28, y, 20, QStringLiteral("UreGewerk"));
    p.text(60, y, 40, QStringLiteral("GROSS INCOME")).setBold();
    p.row(100, y, 25, QStringLiteral("TotVerd"), Right);
    p.text(130, y, 40, QStringLiteral("TOTAL DEDUCTIONS")).setBold();
    p.row(170, y, 20, QStringLiteral("TotAft"), Right);
    p.text(0, y + 6, 28, QStringLiteral("Available leave:"));
    p.row(28, y + 6, 20, QStringLiteral("Verlofbal"));
    p.text(60, y + 6, 40, QStringLiteral("CASH EARNINGS")).setBold();
    p.row(100, y + 6, 25, QStringLiteral("Kontver"), Right);
    p.text(130, y + 6, 40, QStringLiteral("CALCULATE NET")).setBold();
    p.row(170, y + 6, 20, QStringLiteral("Netto"), Right);
    if (st.averageTariff) {
        p.text(0, y + 12, 28, QStringLiteral("Avg Total"));
        p.row(28, y + 12, 25, QStringLiteral("FinalTariff"), Left, CurrencyFormat);
    }
    p.text(130, y + 12, 40, QStringLiteral("NET ROUNDED")).setBold();
    p.row(170, y + 12, 20, QStringLiteral("NKleing"), Right).setBold();
    if (st.message)
        p.row(0, y + 18, 125, QStringLiteral("Koevert_boodskap"));
    p.text(130, y + 18, 60, QStringLiteral("[Date], [Time]"), Right);

    y = 99;
    p.companyLines(y);
    return report.layout();
}

} // namespace

BalanceSettings balanceSettings(TDataSet& payslipBalance)
{
    BalanceSettings b{};
    if (!payslipBalance.Active() || payslipBalance.IsEmpty())
        return b;
    for (int k = 1; k <= 10; ++k)
        b[size_t(k - 1)] = payslipBalance.FieldByName(numbered("CDS_PayslipBalanceField", k)).AsBoolean();
    return b;
}

QString balanceField(int line) { return numbered("Bal", line <= 2 ? line + 8 : line - 2); }

QString deductionField(int line) { return line == 8 ? QStringLiteral("Abeskr8") : numbered("ABeskr", line); }

QString earningMarker(int natura, MarkerRule rule)
{
    const bool money = natura == 1;
    if (rule == MarkerRule::N)
        return money ? QStringLiteral(" ") : QStringLiteral("#");
    return money ? QStringLiteral("#") : QStringLiteral(" ");
}

std::array<QString, 10> earningMarkers(const QString& folder, MarkerRule rule)
{
    std::array<QString, 10> markers;
    TTable items;
    items.SetDatabaseName(folder);
    items.SetTableName(QStringLiteral("REKENING.DB"));
    items.Open();
    TField& natura = items.FieldByName(QStringLiteral("Natura"));
    size_t k = 0;
    for (items.First(); !items.Eof() && k < markers.size(); items.Next())
        markers[k++] = earningMarker(natura.IsNull() ? 0 : natura.AsInteger(), rule);
    return markers;
}

namespace {

// The employee table opened to follow the rows the screen shows, as it does the paysheet.
void followShownRows(TTable& employees, TDataSource& shownRows)
{
    employees.SetIndexName(QStringLiteral("SNumeries"));
    employees.SetMasterSource(&shownRows);
    employees.SetMasterFields(QStringLiteral("Nommer"));
    employees.Open();
}

MarkerRecord fillMarkers(TClientDataSet& record, const char* prefix, int first, int size,
                         const std::array<QString, 10>& markers)
{
    QStringList fields;
    for (int k = 0; k < 10; ++k)
        fields << numbered(prefix, first + k);
    if (!record.Active()) {
        record.FieldDefs.clear();
        for (const QString& f : fields)
            record.FieldDefs << TFieldDef{f, TFieldType::String, size};
        record.CreateDataSet();
    }
    record.Append();
    for (int k = 0; k < 10; ++k)
        record.FieldByName(fields[k]).SetAsString(markers[size_t(k)]);
    record.Post();
    return {&record, fields};
}

} // namespace

MarkerRecord fillNatureRecord(TClientDataSet& nature, const std::array<QString, 10>& markers)
{
    return fillMarkers(nature, "N", 1, 2, markers);
}

MarkerRecord fillPrevPayslipRecord(TClientDataSet& prevPayslip, const std::array<QString, 10>& markers)
{
    return fillMarkers(prevPayslip, "Label", 18, 20, markers);
}

void clearMarkerRecord(TClientDataSet& record)
{
    if (!record.Active())
        return;
    if (record.Editing())
        record.Cancel();
    if (!record.IsEmpty())
        record.Delete();
}

QString paysheetSelection(TDataSet& company, TDataSet& options, bool withPayGroups)
{
    auto c = [&](const char* field) { return filterLiteral(company.FieldByName(QLatin1String(field)).AsString()); };
    QString f = QStringLiteral("( Werkspan >= ") + c("BWspan") + QStringLiteral(" ) and ") +
                QStringLiteral("( Werkspan <= ") + c("EWspan") + QStringLiteral(" ) and ") +
                QStringLiteral("( Nommer >= ") + c("BKlok") + QStringLiteral(" ) and ") +
                QStringLiteral("( Nommer <= ") + c("EKlok") + QStringLiteral(" ) and ");
    if (withPayGroups && options.Active() && !options.IsEmpty()) {
        const int begin = options.FieldByName(QStringLiteral("BeginBetaalGroep")).AsInteger();
        if (begin != -9999) {
            const int end = options.FieldByName(QStringLiteral("EindBetaalGroep")).AsInteger();
            f += QStringLiteral("( BetaalGrp >= %1 ) and ( BetaalGrp <= %2 ) and ").arg(begin).arg(end);
        }
    }
    return f + QStringLiteral("( Betaal = 'Betaal' )");
}

QString historySelection(TDataSet& company)
{
    return QStringLiteral("(Nommer >= ") + filterLiteral(company.FieldByName(QStringLiteral("BKlok")).AsString()) +
           QStringLiteral(") and (") + QStringLiteral("Nommer <= ") +
           filterLiteral(company.FieldByName(QStringLiteral("EKlok")).AsString()) + QStringLiteral(")");
}

rpt::Document onePerPagePayslips(const PayslipSources& sources)
{
    return singlePayslips(sources, currentSingle(), 277);
}

rpt::Document twoPerPagePayslips(const PayslipSources& s)
{
    requireSources(s);
    rpt::Report report(rpt::PageSetup::a4());
    report.title = QStringLiteral("Payslips");
    report.font.size = 8;
    rpt::Band& band = payslipBand(report, s, 134);
    Slip p(band, s);
    const double W = 190;

    // 1. and 2. Who and when.
    p.text(0, 0, 35, QStringLiteral("PAYSHEET"), Left, 6).setBold().setFontSize(12);
    p.company(35, 0, 155, QStringLiteral("FirmaNaam")).setBold();
    p.row(0, 7, 15, QStringLiteral("Nommer"));
    p.row(16, 7, 72, QStringLiteral("Naam")).setBold();
    p.row(90, 7, 30, QStringLiteral("NKleing"), Right).setBold().setName(QStringLiteral("NetOnTop"));
    p.employee(125, 7, 65, QStringLiteral("Posbenaming"));
    p.periodLine(13);

    // 3. The lines.
    double y = 20;
    band.addShade(QRectF(0, y, W, 5.5), Grey);
    p.lineTable(y, false, QStringLiteral("N"), true);

    // 4. The totals.
    y = 74;
    p.text(0, y, 28, QStringLiteral("Available leave:")).setName(QStringLiteral("LeaveLabel"));
    p.row(28, y, 20, QStringLiteral("Verlofbal")).setName(QStringLiteral("Leave"));
    p.text(60, y, 40, QStringLiteral("GROSS INCOME :")).setBold();
    p.row(100, y, 25, QStringLiteral("TotVerd"), Right);
    p.text(130, y, 40, QStringLiteral("TOTAL DEDUCTIONS :")).setBold();
    p.row(170, y, 20, QStringLiteral("TotAft"), Right);
    p.text(0, y + 6, 28, QStringLiteral("Hours Worked :"));
    p.row(28, y + 6, 20, QStringLiteral("UreGewerk"));
    p.text(130, y + 6, 40, QStringLiteral("NET :")).setBold();
    p.row(170, y + 6, 20, QStringLiteral("Netto"), Right);
    p.text(0, y + 12, 28, QStringLiteral("Avg Tariff :"));
    p.row(28, y + 12, 25, QStringLiteral("FinalTariff"), Left, CurrencyFormat);
    p.text(130, y + 12, 40, QStringLiteral("NET ROUNDED :")).setBold();
    p.row(170, y + 12, 20, QStringLiteral("NKleing"), Right).setBold();
    p.row(0, y + 18, 125, QStringLiteral("Koevert_boodskap"));
    p.text(60, y + 24, 40, QStringLiteral("CASH EARNINGS :")).setBold();
    p.row(100, y + 24, 25, QStringLiteral("Kontver"), Right);
    p.row(0, y + 24, 58, QStringLiteral("Werkspan"));
    p.text(150, y + 24, 40, QStringLiteral("[Date]"), Right);

    // 5. The company.
    y = 106;
    band.addLine(QPointF(0, y - 1), QPointF(W, y - 1));
    p.companyLines(y);
    // Where the page is cut in two.
    band.addLine(QPointF(0, 130), QPointF(W, 130), 0.1);

    const BalanceSettings balances = s.balances;
    const PayslipSources* sources = &s;
    band.beforePrint = [balances, sources](rpt::Band& b) {
        applyBalanceRule(b, balances);
        b.text(QStringLiteral("NetOnTop")).visible = !option(*sources, "Twee");
        const bool leave = !option(*sources, "Fier");
        b.text(QStringLiteral("LeaveLabel")).visible = leave;
        b.text(QStringLiteral("Leave")).visible = leave;
    };
    return report.layout();
}

namespace {

// A figure of a dot-matrix line: its text object and the box it was laid out in.
struct MatrixFigure
{
    QString object;
    int column = 0;
    int width = 0;
};

// The figures of one line, from left to right, between the text before them and the last column
// they may use.
struct MatrixLine
{
    int line = 0;
    QString lead;        // a left-aligned field before the figures; its unused columns are free
    int leadColumn = 0;
    int leadWidth = 0;
    int last = 0;        // the last column the figures may use
    std::vector<MatrixFigure> figures;
    int first = -1;      // without a lead, the first column they may use (else their first box's)
};

// Where each figure of a line goes, as its first column and its text. A figure wider than its box
// loses its thousands separators; one still wider runs into the free columns to its right, and
// its neighbours move aside within theirs, always a blank between two figures. A figure that
// does not find room prints as stars over its box, so that no figure is ever read for another.
std::vector<std::pair<int, QString>> packFigures(const std::vector<MatrixFigure>& boxes, QStringList texts,
                                                 int first, int last)
{
    const size_t n = boxes.size();
    for (size_t i = 0; i < n; ++i)
        if (texts[qsizetype(i)].size() > boxes[i].width)
            texts[qsizetype(i)].remove(sys::thousandSeparator());
    for (;;) {
        std::vector<int> ends(n);
        int previousEnd = first - 2;
        for (size_t i = 0; i < n; ++i) {
            const int length = int(texts[qsizetype(i)].size());
            const int boxEnd = boxes[i].column + boxes[i].width - 1;
            if (length == 0) {
                ends[i] = boxEnd;
                continue;
            }
            const int wanted = length > boxes[i].width ? boxes[i].column + length - 1 : boxEnd;
            ends[i] = std::max(wanted, previousEnd + 1 + length);
            previousEnd = ends[i];
        }
        int nextStart = last + 2;
        for (size_t i = n; i-- > 0;) {
            const int length = int(texts[qsizetype(i)].size());
            if (length == 0)
                continue;
            ends[i] = std::min(ends[i], nextStart - 2);
            nextStart = ends[i] - length + 1;
        }
        if (nextStart >= first) {
            std::vector<std::pair<int, QString>> placed;
            for (size_t i = 0; i < n; ++i)
                placed.emplace_back(ends[i] - int(texts[qsizetype(i)].size()) + 1, texts[qsizetype(i)]);
            return placed;
        }
        // No room for all: the figure furthest beyond its box is marked.
        size_t widest = n;
        for (size_t i = 0; i < n; ++i) {
            const qsizetype over = texts[qsizetype(i)].size() - boxes[i].width;
            if (over > 0 && (widest == n || over > texts[qsizetype(widest)].size() - boxes[widest].width))
                widest = i;
        }
        if (widest == n)
            throw rpt::ReportError(QStringLiteral("The dot-matrix figures overlap as laid out"));
        texts[qsizetype(widest)] = QString(boxes[widest].width, QLatin1Char('*'));
    }
}

// Lays out the figures of each line anew for the row being printed.
void placeFigures(rpt::Band& band, const std::vector<MatrixLine>& lines, TDataSet& row)
{
    const rpt::Report& report = band.report();
    for (const MatrixLine& l : lines) {
        int first = l.first >= 0 ? l.first : l.figures.front().column;
        if (!l.lead.isEmpty()) {
            const QString lead = rpt::formatField(row.FieldByName(l.lead), QString()).left(l.leadWidth);
            int end = int(lead.size());
            while (end > 0 && lead.at(end - 1).isSpace())
                --end;
            first = std::min(first, end == 0 ? l.leadColumn : l.leadColumn + end + 1);
        }
        QStringList texts;
        for (const MatrixFigure& f : l.figures) {
            rpt::TextObject& t = band.text(f.object);
            texts << (t.visible ? rpt::formatField(row.FieldByName(t.fieldName), t.displayFormat) : QString());
        }
        const auto placed = packFigures(l.figures, texts, first, l.last);
        for (size_t i = 0; i < l.figures.size(); ++i) {
            rpt::TextObject& t = band.text(l.figures[i].object);
            const auto& [column, text] = placed[i];
            if (text.isEmpty()) {
                t.rect = report.cells(l.figures[i].column, l.line, l.figures[i].width);
                continue;
            }
            t.setText(text);
            t.rect = report.cells(column, l.line, int(text.size()));
        }
    }
}

} // namespace

rpt::Document dotMatrixPayslips(const PayslipSources& s)
{
    requireSources(s);
    rpt::Report report(rpt::PageSetup::characterGrid(210.8, 148.4, rpt::Margins{15.24, 13.49, 15.24, 4.50}));
    report.title = QStringLiteral("Payslips");
    report.font = rpt::Font{QStringLiteral("DejaVu Sans Mono"), 9};
    rpt::Band& band = payslipBand(report, s, report.linesHeight(28));
    auto text = [&](int col, int line, const QString& t, int width = -1, Qt::Alignment a = Left) -> rpt::TextObject& {
        return band.addText(report.cells(col, line, width < 0 ? int(t.size()) : width), t).setAlignment(a);
    };
    auto field = [&](TDataSet* ds, int col, int line, int width, const QString& f, Qt::Alignment a = Left) -> rpt::TextObject& {
        if (!ds)
            return text(col, line, QString(), width, a);
        return band.addField(report.cells(col, line, width), *ds, f).setAlignment(a);
    };
    TDataSet* row = s.paysheets;
    TDataSet* firm = s.company;
    TDataSet* emp = s.employee;
    const double cw = report.page.cellWidth, ch = report.page.cellHeight;

    text(0, 0, QStringLiteral("PAYSHEET"));
    field(firm, 9, 0, 47, QStringLiteral("FirmaNaam"));
    field(row, 0, 1, 6, QStringLiteral("Nommer"));
    field(row, 6, 1, 29, QStringLiteral("Naam"));
    field(row, 35, 1, 21, QStringLiteral("Posnaam"));
    text(0, 2, QStringLiteral("Period: From:"));
    field(firm, 13, 2, 10, QStringLiteral("BPerDatum"));
    text(23, 2, QStringLiteral("To:"));
    field(firm, 26, 2, 10, QStringLiteral("EPerDatum"));
    text(36, 2, QStringLiteral("ID:"));
    field(emp, 39, 2, 13, QStringLiteral("ID nommer"));
    text(0, 3, QStringLiteral("Tax no:"));
    field(emp, 7, 3, 19, QStringLiteral("Belasting nr"));
    text(26, 3, QStringLiteral("Werkspan :"));
    field(row, 36, 3, 20, QStringLiteral("Werkspan"));

    band.addLine(QPointF(0, 5 * ch), QPointF(70 * cw, 5 * ch));
    band.addLine(QPointF(41 * cw, 5 * ch), QPointF(41 * cw, 22 * ch));
    text(0, 5, QStringLiteral("EARNINGS"));
    text(18, 5, QStringLiteral("AMOUNT"));
    text(25, 5, QStringLiteral("TARIFF"));
    text(32, 5, QStringLiteral("SUBTOTAL"));
    text(41, 5, QStringLiteral("DEDUCTIONS"));
    text(54, 5, QStringLiteral("AMOUNT"));
    text(61, 5, QStringLiteral("Balance")).setName(BalanceHeading);
    // The figures of each line, laid out again for each payslip so that none runs into another.
    std::vector<MatrixLine> lines;
    const auto figure = [&](MatrixLine& l, int col, int width, const QString& f, const QString& name = QString()) {
        field(row, col, l.line, width, f, Right).setName(name.isEmpty() ? f : name);
        l.figures.push_back({name.isEmpty() ? f : name, col, width});
    };
    for (int k = 1; k <= 10; ++k) {
        const int line = 5 + k;
        MatrixLine earning{line, numbered("Beskr", k), 0, 17, 39, {}};
        field(row, 0, line, 17, numbered("Beskr", k));
        figure(earning, 18, 6, numbered("Hoev", k));
        figure(earning, 25, 6, numbered("Tarief", k));
        figure(earning, 32, 8, numbered("Bedr", k));
        MatrixLine deduction{line, deductionField(k), 41, 12, 69, {}};
        field(row, 41, line, 12, deductionField(k));
        figure(deduction, 54, 6, numbered("Bedrag", k));
        figure(deduction, 61, 7, balanceField(k), balanceName(k));
        lines.push_back(std::move(earning));
        lines.push_back(std::move(deduction));
    }
    // A total keeps a blank after its caption, which ends where its box begins.
    const auto total = [&](int line, int col, int width, const QString& f, int last) {
        MatrixLine l{line, QString(), 0, 0, last, {}, col + 1};
        figure(l, col, width, f);
        lines.push_back(std::move(l));
    };
    text(13, 17, QStringLiteral("GROSS EARNINGS :"), 16, Right);
    total(17, 29, 11, QStringLiteral("TotVerd"), 39);
    text(41, 17, QStringLiteral("TOTAL DEDUCTIONS :"), 18, Right);
    total(17, 59, 9, QStringLiteral("TotAft"), 69);
    text(14, 18, QStringLiteral("CASH EARNINGS :"), 15, Right);
    total(18, 29, 11, QStringLiteral("Kontver"), 39);
    text(47, 18, QStringLiteral("NET INCOME :"), 12, Right);
    total(18, 59, 9, QStringLiteral("Netto"), 69);
    text(0, 19, QStringLiteral("Hours worked :"));
    field(row, 14, 19, 26, QStringLiteral("UreGewerk"));
    text(45, 19, QStringLiteral("NET PAID OUT :"), 14, Right);
    total(19, 59, 9, QStringLiteral("NKleing"), 69);
    text(0, 20, QStringLiteral("AVAILABLE LEAVE :"));
    field(row, 17, 20, 7, QStringLiteral("Verlofbal"));
    text(24, 20, QStringLiteral("DAYS"));
    text(41, 20, QStringLiteral("[Date]"), 10);
    band.addLine(QPointF(0, 22 * ch), QPointF(70 * cw, 22 * ch));
    text(0, 22, QStringLiteral("UIF NO :"));
    field(firm, 8, 22, 15, QStringLiteral("WVFNommer"));
    text(23, 22, QStringLiteral("CONTACT :"));
    field(firm, 32, 22, 25, QStringLiteral("Vraesteller"));
    text(0, 23, QStringLiteral("TELEPHONE :"));
    field(firm, 11, 23, 13, QStringLiteral("Telefoon"));
    text(30, 23, QStringLiteral("POSTAL CODE :"));
    field(firm, 43, 23, 18, QStringLiteral("Poskode"));
    text(0, 24, QStringLiteral("ADDRESS :"));
    field(firm, 9, 24, 26, QStringLiteral("Adreslyn1"));
    field(firm, 9, 25, 26, QStringLiteral("Adreslyn2"));
    field(firm, 9, 26, 26, QStringLiteral("Adreslyn4"));

    const BalanceSettings balances = s.balances;
    band.beforePrint = [balances, lines = std::move(lines), row](rpt::Band& b) {
        applyBalanceRule(b, balances);
        placeFigures(b, lines, *row);
    };
    return report.layout();
}

void printCurrentPayslips(TFormdata& d, CurrentLayout layout, const PayslipRecords& records, const Preview& preview)
{
    TDataSet* shown = d.DataSource16.DataSet();
    if (!shown)
        throw rpt::ReportError(QStringLiteral("No paysheets to print"));
    if (shown->Editing())
        shown->Post();
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    d.Tablemagt.First();
    // The posted rows are shown with the employee table closed; it follows them for the print.
    const bool openEmployees = !d.Table12.Active();
    const sys::ScopeExit cleanUp([&] {
        shown->SetFiltered(false);
        shown->SetFilter(QString());
        clearMarkerRecord(records.nature);
        clearMarkerRecord(records.prevPayslip);
        records.options.Close();
        if (openEmployees)
            d.Table12.Close();
    });
    if (openEmployees)
        followShownRows(d.Table12, d.DataSource16);

    PayslipSources s;
    s.paysheets = shown;
    s.company = &d.Tablemagt;
    s.employee = &d.Table12;
    s.options = &records.options;
    s.balances = balanceSettings(records.balances);
    const QString folder = d.Tablemagt.DatabaseName();
    if (layout == CurrentLayout::OnePerPage)
        s.markers = fillNatureRecord(records.nature, earningMarkers(folder, MarkerRule::N));
    else if (layout == CurrentLayout::TwoPerPage)
        s.markers = fillPrevPayslipRecord(records.prevPayslip, earningMarkers(folder, MarkerRule::N));

    shown->SetFilter(paysheetSelection(d.Tablemagt, records.options, shown->FindField(QStringLiteral("BetaalGrp"))));
    shown->SetFiltered(true);
    shown->First();
    const rpt::Document doc = layout == CurrentLayout::OnePerPage   ? onePerPagePayslips(s)
                              : layout == CurrentLayout::TwoPerPage ? twoPerPagePayslips(s)
                                                                    : dotMatrixPayslips(s);
    preview(doc);
}

PreviousLayout previousLayoutFor(const QString& envelopeType)
{
    if (envelopeType == QLatin1String("A4 Betaalstaat"))
        return PreviousLayout::Betaalstaat;
    if (envelopeType == QLatin1String("A4 Loonstaat"))
        return PreviousLayout::Loonstaat;
    if (envelopeType == QLatin1String("A4 Loonkoevert"))
        return PreviousLayout::Loonkoevert;
    if (envelopeType == QLatin1String("2Koeverte op A4"))
        return PreviousLayout::TwoOnA4;
    return PreviousLayout::A5;
}

MarkerRule markerRuleOf(PreviousLayout layout)
{
    return layout == PreviousLayout::TwoOnA4 ? MarkerRule::N : MarkerRule::C;
}

rpt::Document previousPayslips(PreviousLayout layout, const PayslipSources& sources)
{
    StatementStyle st;
    switch (layout) {
    case PreviousLayout::Betaalstaat:
        return singlePayslips(sources, previousSingle(), 272);
    case PreviousLayout::Loonstaat:
        st.page = rpt::PageSetup::a4();
        st.bandHeight = 277;
        st.grey = true;
        break;
    case PreviousLayout::Loonkoevert:
        st.page = rpt::PageSetup::a4();
        st.bandHeight = 277;
        break;
    case PreviousLayout::TwoOnA4:
        st.page = rpt::PageSetup::a4();
        st.bandHeight = 135;
        st.grey = true;
        st.amountOverQuantity = true;
        st.markerHeading = QStringLiteral("N");
        st.balances = false;
        st.averageTariff = true;
        st.message = false;
        break;
    case PreviousLayout::A5:
        st.page = rpt::PageSetup::a5(rpt::PageSetup::Orientation::Landscape);
        st.bandHeight = st.page.printableHeight();
        st.grey = true;
        break;
    }
    return statementPayslips(sources, st);
}

bool printPreviousPayslips(TFormdata& d, Dialogs& dialogs, TClientDataSet& prevPayslip,
                           const std::function<void()>& envelopeDialog, const Preview& preview)
{
    if (dialogs.message(Dialogs::Kind::Confirmation, PrintPaysheetQuestion, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return false;
    envelopeDialog();

    TTable& company = d.Tablemagt;
    TTable& history = d.Table3;
    TTable& periods = d.Table6;
    if (!company.Active())
        company.Open();
    company.First();
    TField& begin = company.FieldByName(QStringLiteral("BPerDatum"));
    TField& end = company.FieldByName(QStringLiteral("EPerDatum"));
    const QVariant keptBegin = begin.IsNull() ? QVariant() : QVariant(begin.AsDateTime());
    const QVariant keptEnd = end.IsNull() ? QVariant() : QVariant(end.AsDateTime());

    if (!history.Active() || history.IsEmpty() || history.FieldByName(QStringLiteral("Periode")).IsNull()) {
        dialogs.message(Dialogs::Kind::Information, InvalidPeriodMessage);
        return false;
    }
    const int period = history.FieldByName(QStringLiteral("Periode")).AsInteger();
    if (!periods.Locate(QStringLiteral("Periodenr"), {period}) ||
        periods.FieldByName(QStringLiteral("Begindatum")).IsNull() ||
        periods.FieldByName(QStringLiteral("Einddatum")).IsNull()) {
        dialogs.message(Dialogs::Kind::Information, InvalidPeriodMessage);
        return false;
    }
    const QDateTime periodBegin = periods.FieldByName(QStringLiteral("Begindatum")).AsDateTime();
    const QDateTime periodEnd = periods.FieldByName(QStringLiteral("Einddatum")).AsDateTime();
    auto setDates = [&](const QVariant& b, const QVariant& e) {
        company.First();
        company.Edit();
        company.FieldByName(QStringLiteral("BPerDatum")).SetAsVariant(b);
        company.FieldByName(QStringLiteral("EPerDatum")).SetAsVariant(e);
        company.Post();
    };

    // The company's own dates come back however the print ends.
    const bool employeesOpen = d.Table12.Active();
    const sys::ScopeExit restore([&] {
        if (company.Editing())
            company.Cancel();
        if (!employeesOpen)
            d.Table12.Close();
        periods.Locate(QStringLiteral("Periodenr"), {period});
        setDates(keptBegin, keptEnd);
    });
    setDates(periodBegin, periodEnd);

    if (!employeesOpen)
        followShownRows(d.Table12, d.DataSource16);

    const PreviousLayout layout = previousLayoutFor(company.FieldByName(QStringLiteral("Koevert")).AsString());
    PayslipSources s;
    s.paysheets = &history;
    s.company = &company;
    s.employee = &d.Table12;
    s.markers = fillPrevPayslipRecord(prevPayslip, earningMarkers(company.DatabaseName(), markerRuleOf(layout)));
    const sys::ScopeExit unfilter([&] {
        history.SetFiltered(false);
        history.SetFilter(QString());
        clearMarkerRecord(prevPayslip);
    });
    history.SetFilter(historySelection(company));
    history.SetFiltered(true);
    history.First();
    company.First();
    preview(previousPayslips(layout, s));
    return true;
}

} // namespace output
