/*
 * Assigns the ten deduction lines of a paysheet to card wallets and exports the period's payments
 * as comma-separated text. Both commands walk Table16 from its first row and read Table12 at each
 * step, so the employee table has to be following the paysheet before either is called. A wallet
 * is stored by name in the employee's fields, and only the export turns the name into a number.
 */
#include "smart_card.h"

#include <QStringList>

#include "data/formdata.h"
#include "data/globals.h"
#include "output/bank_fields.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

QString walletField(int line)
{
    return QStringLiteral("Verw%1").arg(10 + line);
}

} // namespace

// The position in this list is the number KryWalletnr writes to the file: Primary Wallet is 0,
// Fuel Wallet 1, Pension Wallet 8. Reordering the names or inserting one would change the numbers
// of the wallets after it.
const QStringList& walletNames()
{
    static const QStringList names = {
        QStringLiteral("Primary Wallet"), QStringLiteral("Fuel Wallet"),        QStringLiteral("Transport Wallet"),
        QStringLiteral("Hotel Wallet"),   QStringLiteral("Canteen Wallet"),     QStringLiteral("Savings Wallet"),
        QStringLiteral("Water Wallet"),   QStringLiteral("Electricity Wallet"), QStringLiteral("Pension Wallet"),
    };
    return names;
}

QString KryWalletnr(const QString& wallet)
{
    // indexOf gives -1 for a name outside the list, and that becomes 0, the same number as Primary
    // Wallet.
    const qsizetype i = walletNames().indexOf(wallet);
    return QString::number(i < 0 ? 0 : i);
}

bool hasWallet(const QString& field)
{
    return field.endsWith(QLatin1String("Wallet"));
}

bool transferWalletSetup(TFormdata& d, Dialogs& dialogs)
{
    if (!dialogs.yesNo(QStringLiteral("Transfer the current wallet setup to all employees?"), Dialogs::Kind::Warning))
        return false;
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    PostPending({&employees, &sheets});
    // The choice is copied out before the walk, because moving the paysheet also moves the
    // employee table away from the row being copied from.
    QStringList choice;
    for (int k = 1; k <= WalletLines; ++k) {
        const QString wallet = employees.IsEmpty() ? QString() : employees.FieldByName(walletField(k)).AsString();
        choice << (hasWallet(wallet) ? wallet : QString());
    }
    RunWholeOrNothing(d.Session1, {&employees, &sheets}, [&] {
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            dialogs.processMessages();
            // A paysheet row without an employee is passed over; the loop still moves on to the
            // next row.
            if (employees.IsEmpty())
                continue;
            employees.Edit();
            for (int k = 1; k <= WalletLines; ++k)
                if (!choice[k - 1].isEmpty())
                    employees.FieldByName(walletField(k)).SetAsString(choice[k - 1]);
            employees.Post();
        }
    });
    sheets.First();
    return true;
}

bool createSmartCardFile(TFormdata& d, const QString& fileName, const QString& payrollFolder, Dialogs& dialogs)
{
    if (!dialogs.yesNo(QStringLiteral("Create Smart Card export file?"), Dialogs::Kind::Information))
        return false;
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    TField& number = sheets.FieldByName(QStringLiteral("Nommer"));
    TField& method = sheets.FieldByName(QStringLiteral("Betaalmetode"));
    TField& paidOut = sheets.FieldByName(QStringLiteral("NKleing"));
    TField& paid = sheets.FieldByName(QStringLiteral("Betaal"));
    QStringList lines;
    {
        // place.written() is reached only once writeBankFile has returned, so a failed write
        // leaves this scope without it.
        PaysheetPlace place(sheets);
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            dialogs.processMessages();
            if (!takenForFile(SmartCard, method.AsString(), paidOut.AsFloat(), paid.AsString()))
                continue;
            QString names, tradeName, card;
            QStringList wallets;
            // Ten empty entries keep the index k - 1 valid when the row has no employee; such a
            // row then yields only its net pay line.
            for (int k = 1; k <= WalletLines; ++k)
                wallets << QString();
            if (!employees.IsEmpty()) {
                names = employees.FieldByName(QStringLiteral("Volle voorname")).AsString();
                tradeName = employees.FieldByName(QStringLiteral("Handelsnaam")).AsString();
                card = employees.FieldByName(QStringLiteral("Bankrekeningnr")).AsString();
                for (int k = 1; k <= WalletLines; ++k)
                    wallets[k - 1] = employees.FieldByName(walletField(k)).AsString();
            }
            const auto line = [&](double amount, const QString& wallet) {
                lines << QStringList{QString::number(number.AsInteger()), commaField(RoundToCents(amount)),
                                     commaField(names), commaField(tradeName), commaField(card), wallet}
                             .join(QLatin1Char(','));
            };
            // Employee 12 with "Fuel Wallet" in Verw13 and 250 in Bedrag3 gets a line for 250.00
            // ending in wallet 1, followed by the net pay line ending in 0. A line with a wallet
            // is written even when its amount is zero.
            for (int k = 1; k <= WalletLines; ++k)
                if (hasWallet(wallets[k - 1]))
                    line(sheets.FieldByName(QStringLiteral("Bedrag%1").arg(k)).AsFloat(), KryWalletnr(wallets[k - 1]));
            line(paidOut.AsFloat(), QStringLiteral("0"));
        }
        writeBankFile(bankFilePath(payrollFolder, fileName + QStringLiteral(".csv")), lines);
        place.written();
    }
    sheets.First();
    dialogs.information(FileCreated);
    return true;
}

} // namespace output
