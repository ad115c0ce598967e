#include "account_statement.h"

#include <QDir>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "output/bank_fields.h"
#include "output/text_print.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

const QString Dot = QStringLiteral(".");

QString cut(const QString& s, int n) { return s.left(n); }
// Blanks up to n characters, one at least.
QString padded(const QString& s, int n)
{
    return s.size() >= n ? s + QLatin1Char(' ') : s.leftJustified(n, QLatin1Char(' '));
}
// n.2: two decimals and a full stop, right-aligned in n.
QString fixed(double v, int n) { return QString::number(v, 'f', 2).rightJustified(n, QLatin1Char(' ')); }

QString text(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
double amount(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsFloat(); }
QString shortDate(TDataSet& ds, const char* field)
{
    TField& f = ds.FieldByName(QLatin1String(field));
    return f.IsNull() ? QString() : sys::formatDate(f.AsDate());
}

void openLedger(TFormdata& d)
{
    for (TTable* t : {&d.Tablemagt, &d.Table1, &d.Table18, &d.Table19})
        if (!t->Active())
            t->Open();
    d.Tablemagt.First();
}

// Table18 on the balance row of employee `klok`, walking from its first row; false when the
// item has none for him.
bool onBalanceRow(TTable& balances, int klok)
{
    for (balances.First(); !balances.Eof(); balances.Next())
        if (balances.FieldByName(QStringLiteral("Klok")).AsInteger() == klok)
            return true;
    return false;
}

void employeeBlock(TFormdata& d, QStringList& lines, bool all, bool english)
{
    TTable& sheet = d.Table16;
    const int nommer = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    const bool found = onBalanceRow(d.Table18, nommer);
    const QString number = cut(QString::number(nommer), 5);
    const QString name = cut(text(sheet, "Naam"), 40);
    const QString balance = byLanguage(english, "Balance : ", "Balans : ") + fixed(found ? amount(d.Table18, "Balans") : 0, 12);
    lines << (all ? padded(number, 5) + QLatin1Char(' ') + padded(name, 40) + balance
                  : number + QLatin1Char(' ') + name + balance);
    lines << byLanguage(english, "Date      Reference      Description                  Debit    Credit ",
                        "Datum     Verwysing      Besonderhede                 Debiet   Krediet");
    if (found) {
        TTable& entries = d.Table19;
        for (entries.First(); !entries.Eof(); entries.Next())
            lines << padded(cut(shortDate(entries, "Datum"), 10), 10) + padded(cut(text(entries, "Verw"), 15), 15) +
                         padded(cut(text(entries, "Besonderhede"), 25), 25) + fixed(amount(entries, "Debiet"), 10) +
                         fixed(amount(entries, "Krediet"), 10);
    }
    lines << Dot << Dot;
}

rpt::Font arial(double size, bool bold = false)
{
    rpt::Font f;
    f.family = QStringLiteral("Arial");
    f.size = size;
    f.bold = bold;
    return f;
}

const QString Money = QStringLiteral("0.00");
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

// The entry columns: Date, Reference, Detail, Debit, Credit.
const double EntryX[] = {0, 24, 50, 128, 154};
const double EntryW[] = {22, 24, 76, 24, 24};

// Title, page header's company, page and date, and the page footer of both layouts.
rpt::Band& frame(rpt::Report& report, TFormdata& d, double headerHeight)
{
    report.page.margins = {15, 10, 15, 10};
    report.font = arial(10);
    report.title = QStringLiteral("Report");
    const double width = report.page.printableWidth();
    rpt::Band& title = report.addReportTitle(16);
    title.addText(QRectF(0, 0, width, 8), QStringLiteral("Report")).setFont(arial(16, true));
    title.addText(QRectF(0, 9, width, 6),
                  QStringLiteral("Period : ") + shortDate(d.Tablemagt, "BPerDatum") + QStringLiteral(" -- ") +
                      shortDate(d.Tablemagt, "EPerDatum"));
    rpt::Band& header = report.addPageHeader(headerHeight);
    header.addText(QRectF(0, 0, 120, 6), text(d.Tablemagt, "FirmaNaam")).setBold();
    header.addText(QRectF(width - 60, 0, 30, 6), QStringLiteral("Page: [Page#]")).setAlignment(Right);
    header.addText(QRectF(width - 28, 0, 28, 6), QStringLiteral("[Date]")).setAlignment(Right);
    rpt::Band& foot = report.addPageFooter(8);
    foot.addText(QRectF(0, 2, 80, 5), QStringLiteral("Printed : [Date] [Time]"));
    return header;
}

void captions(rpt::Band& band, double y)
{
    const char* heads[] = {"Date", "Reference", "Detail", "Debit", "Credit"};
    for (int i = 0; i < 5; ++i)
        band.addText(QRectF(EntryX[i], y, EntryW[i], 5), QLatin1String(heads[i]))
            .setBold()
            .setAlignment(i >= 3 ? Right : Qt::AlignLeft | Qt::AlignTop);
}

void entryLine(rpt::Band& band, TDataSet& entries)
{
    const char* fields[] = {"Datum", "Verw", "Besonderhede", "Debiet", "Krediet"};
    for (int i = 0; i < 5; ++i) {
        rpt::TextObject& t = band.addField(QRectF(EntryX[i], 0, EntryW[i], 5), entries, QLatin1String(fields[i]));
        if (i >= 3)
            t.setDisplayFormat(Money).setAlignment(Right);
    }
}

} // namespace

void selectPayItem(TFormdata& d, const QString& description)
{
    TTable& items = d.Table1;
    if (!items.Active())
        items.Open();
    for (items.First(); !items.Eof(); items.Next())
        if (items.FieldByName(QStringLiteral("Beskrywing")).AsString() == description)
            return;
    items.Last();
}

QByteArray accountStatementText(TFormdata& d, bool all, bool english)
{
    openLedger(d);
    QStringList lines{cut(text(d.Tablemagt, "FirmaNaam"), 100), Dot, cut(text(d.Table1, "Beskrywing"), 100), Dot, Dot};
    TTable& sheet = d.Table16;
    if (all) {
        const TBookmark at = sheet.GetBookmark();
        for (sheet.First(); !sheet.Eof(); sheet.Next())
            employeeBlock(d, lines, true, english);
        if (at && sheet.BookmarkValid(at))
            sheet.GotoBookmark(at);
    } else if (!sheet.IsEmpty()) {
        employeeBlock(d, lines, false, english);
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += sys::toCp1252(line) + "\r\n";
    return bytes;
}

rpt::Document accountDetailReport(TFormdata& d)
{
    openLedger(d);
    if (!d.Trek.Active())
        d.Trek.Open();
    rpt::Report report(rpt::PageSetup::a4());
    frame(report, d, 8);
    rpt::Band& row = report.addMasterData(&d.Table18, 13);
    row.addField(QRectF(0, 1, 14, 5), QStringLiteral("Klok")).setBold();
    row.addField(QRectF(16, 1, 62, 5), d.Trek, QStringLiteral("Van & voorletters")).setBold();
    row.addText(QRectF(80, 1, 20, 5), QStringLiteral("Balans :")).setBold();
    row.addField(QRectF(100, 1, 26, 5), QStringLiteral("Balans"), Money).setBold().setAlignment(Right);
    captions(row, 7);
    rpt::Band& entries = report.addDetailData(row, d.Table19, 5);
    entryLine(entries, d.Table19);
    rpt::Band& sums = report.addFooter(entries, 8);
    sums.addLine(QPointF(EntryX[3], 0.5), QPointF(EntryX[4] + EntryW[4], 0.5));
    sums.addText(QRectF(EntryX[3], 1.5, EntryW[3], 5), QStringLiteral("[SUM(Debiet)]"))
        .setDisplayFormat(Money)
        .setAlignment(Right);
    sums.addText(QRectF(EntryX[4], 1.5, EntryW[4], 5), QStringLiteral("[SUM(Krediet)]"))
        .setDisplayFormat(Money)
        .setAlignment(Right);
    return report.layout();
}

rpt::Document employeeAccountReport(TFormdata& d)
{
    openLedger(d);
    TTable& sheet = d.Table16;
    const int nommer = sheet.IsEmpty() ? 0 : sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    const bool found = !sheet.IsEmpty() && onBalanceRow(d.Table18, nommer);
    // The employee's name as his record gives it; the record follows the paysheet row.
    const QString name = d.Table12.Active() && !d.Table12.IsEmpty() ? text(d.Table12, "Van & voorletters") : QString();
    double debit = 0;
    double credit = 0;
    if (found)
        for (d.Table19.First(); !d.Table19.Eof(); d.Table19.Next()) {
            debit += amount(d.Table19, "Debiet");
            credit += amount(d.Table19, "Krediet");
        }

    rpt::Report report(rpt::PageSetup::a4());
    rpt::Band& header = frame(report, d, 21);
    header.addText(QRectF(0, 8, 14, 5), QString::number(nommer)).setBold();
    header.addText(QRectF(16, 8, 62, 5), name).setBold();
    header.addText(QRectF(80, 8, 20, 5), QStringLiteral("Balans :")).setBold();
    header.addText(QRectF(100, 8, 26, 5), AmountToText(found ? amount(d.Table18, "Balans") : 0))
        .setBold()
        .setAlignment(Right);
    captions(header, 15);
    if (found) {
        rpt::Band& entries = report.addMasterData(&d.Table19, 5);
        entryLine(entries, d.Table19);
    }
    rpt::Band& sums = report.addSummary(8);
    sums.addLine(QPointF(EntryX[3], 0.5), QPointF(EntryX[4] + EntryW[4], 0.5));
    sums.addText(QRectF(EntryX[3], 1.5, EntryW[3], 5), AmountToText(debit)).setAlignment(Right);
    sums.addText(QRectF(EntryX[4], 1.5, EntryW[4], 5), AmountToText(credit)).setAlignment(Right);
    return report.layout();
}

void printAccountStatement(TFormdata& d, Dialogs& dialogs, const QString& chosen,
                           const AccountStatementContext& c)
{
    using K = Dialogs::Kind;
    using B = Dialogs::Buttons;
    if (chosen.isEmpty()) {
        dialogs.message(K::Information, NoAccountChosen);
        return;
    }
    selectPayItem(d, chosen);
    openLedger(d);
    // The ledger's showing lets them update the screen again.
    for (TTable* t : {&d.Table1, &d.Table18, &d.Table19})
        t->DisableControls();
    LedgerAccountType = 12;
    if (c.showLedger)
        c.showLedger();
    const auto hide = [&c] {
        if (c.hideLedger)
            c.hideLedger();
    };
    const auto close = [&c] {
        if (c.closeLedger)
            c.closeLedger();
    };

    d.Tablemagt.First();
    const QString envelope = text(d.Tablemagt, "Koevert");
    const EnvelopeKind kind = envelopeKind(envelope);
    if (kind != EnvelopeKind::A5 && kind != EnvelopeKind::Urb) {
        if (!dialogs.printSetup(QString())) {
            hide();
            return;
        }
        const bool all = dialogs.message(K::Information, QStringLiteral("Druk vir almal"), B::YesNo) ==
                         Dialogs::Answer::Yes;
        const rpt::Document doc = all ? accountDetailReport(d) : employeeAccountReport(d);
        if (c.preview)
            c.preview(doc);
        close();
        return;
    }

    PrinterPort = askPrinterPort(dialogs, c.english, K::Error,
                                 byLanguage(c.english, "Only LPT1 and LPT2 can be used for printing",
                                            "Daar word slegs voorsiening gemaak vir LPT1 en LPT2"));
    if (PrinterPort.isEmpty()) {
        hide();
        return;
    }
    const bool all = dialogs.message(K::Information, byLanguage(c.english, "Print all ?", "Druk almal ?"),
                                     B::YesNo) == Dialogs::Answer::Yes;
    const QString path = QDir(c.payrollFolder).filePath(AccountStatementFile);
    try {
        sys::writeFileAtomically(path, accountStatementText(d, all, c.english));
    } catch (const std::exception& e) {
        // The ledger stays shown.
        showError(dialogs, e);
        return;
    }
    const QString error = c.print ? c.print(path, PrinterPort) : QString();
    close();
    if (!error.isEmpty())
        dialogs.message(K::Error, error);
}

} // namespace output
