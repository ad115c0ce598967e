#include "cashfocus_file.h"

#include <functional>

#include "data/formdata.h"
#include "data/language.h"
#include "platform/system/clock.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

constexpr int BranchWidth = 6;
constexpr int AccountWidth = 16;
constexpr int AmountWidth = 11;

QString yymmdd(const QDate& day)
{
    return QString::asprintf("%02d%02d%02d", day.year() % 100, day.month(), day.day());
}

// Cut to 19, so that its field of 20 always ends in a blank.
QString descriptionField(const QString& description)
{
    return FillLeft(leading(19, description), 20, u' ');
}

QString amountField(double paidOut)
{
    return FillRight(AmountToCents(paidOut), AmountWidth, u' ');
}

QString bioLine(const BankRow& r, const QString& description, const QDate& today)
{
    return FillLeft(r.reference, 13, u' ') + FillLeft(r.name, 30, u' ') + amountField(r.paidOut) +
           DigitsZeroPadded(AccountWidth, r.account) + DigitsZeroPadded(BranchWidth, r.branch) +
           descriptionField(description) + yymmdd(today);
}

const QString Included =
    QStringLiteral(" Only bank transfer employees marked \"paid\" (Betaal) will be included.");
const QString Ingesluit = QStringLiteral(
    " Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal ingesluit word.");

// The current paysheet row with its employee's details.
BankRow currentRow(TFormdata& d)
{
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    BankRow row;
    row.number = sheets.FieldByName(QStringLiteral("Nommer")).AsInteger();
    row.paysheetName = sheets.FieldByName(QStringLiteral("Naam")).AsString();
    row.paidOut = sheets.FieldByName(QStringLiteral("NKleing")).AsFloat();
    if (employees.Active() && !employees.IsEmpty()) {
        row.name = employees.FieldByName(QStringLiteral("Van & voorletters")).AsString();
        row.branch = employees.FieldByName(QStringLiteral("Taknommer")).AsString();
        row.account = employees.FieldByName(QStringLiteral("Bankrekeningnr")).AsString();
    }
    return row;
}

} // namespace

QString cashfocusLine(const BankRow& r, const QString& description, const QDate& today)
{
    return DigitsZeroPadded(AccountWidth, r.account) + PadText(30, r.name) + DigitsZeroPadded(BranchWidth, r.branch) +
           descriptionField(description) + yymmdd(today) + amountField(r.paidOut);
}

bool createAbsaFile(TFormdata& d, AbsaFormat format, const CashfocusBoxes& boxes, const QString& payrollFolder,
                    Dialogs& dialogs)
{
    const bool cashfocus = format == AbsaFormat::Cashfocus;
    const QString english = cashfocus ? QStringLiteral("Create a pay file that can be imported by CASHFOCUS?.")
                                      : QStringLiteral("Create a pay file that can be imported by the Business "
                                                       "Online Integrator?.");
    const QString afrikaans =
        cashfocus ? QStringLiteral("Skep 'n teks betaall\u00eaer wat deur CASHFOCUS gebruik kan word?.")
                  : QStringLiteral("Skep 'n teks betaall\u00eaer wat deur Business Online Integrator gebruik kan word?.");
    if (!dialogs.yesNo(byLanguage(english + Included, afrikaans + Ingesluit)))
        return false;
    if (boxes.description.isEmpty() || boxes.fileName.isEmpty()) {
        dialogs.information(byLanguage(DescriptionNotCompletedEnglish, DescriptionNotCompletedAfrikaans));
        return false;
    }

    TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, cashfocus ? 89 : 102};
    layout.companyBranchWidth = -1;
    layout.companyAccountWidth = -1;
    layout.totalWidth = -1;
    const auto records = [&](const TransferRows& taken) {
        const QDate today = sys::Clock::today();
        QStringList lines;
        for (const BankRow& r : taken.rows)
            lines << (cashfocus ? cashfocusLine(r, boxes.description, today) : bioLine(r, boxes.description, today));
        return lines;
    };
    if (!writeTransferFile(d, layout, bankFilePath(payrollFolder, boxes.fileName), dialogs, records))
        return false;
    dialogs.information(InformationExported);
    return true;
}

QStringList cashfocusCheckLines(TFormdata& d, const QString& description, Dialogs& dialogs,
                                const std::function<void()>& step)
{
    TTable& sheets = d.Table16;
    QStringList lines;
    const QDate today = sys::Clock::today();
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        dialogs.processMessages();
        if (step)
            step();
        const BankRow r = currentRow(d);
        if (takenForFile(BankTransfer, sheets.FieldByName(QStringLiteral("Betaalmetode")).AsString(), r.paidOut,
                         sheets.FieldByName(QStringLiteral("Betaal")).AsString()))
            lines << cashfocusLine(r, description, today);
    }
    sheets.First();
    return lines;
}

QStringList cashfocusRowLines(TFormdata& d, const QString& description)
{
    const BankRow r = currentRow(d);
    const QDate today = sys::Clock::today();
    return {QStringLiteral("BankRekeningNr : ") + DigitsZeroPadded(AccountWidth, r.account),
            QStringLiteral("Van en voorletters : ") + PadText(30, r.name),
            QStringLiteral("Taknommer : ") + DigitsZeroPadded(BranchWidth, r.branch),
            QStringLiteral("Datum : ") + yymmdd(today),
            QStringLiteral("Bedrag : ") + amountField(r.paidOut),
            cashfocusLine(r, description, today)};
}

} // namespace output
