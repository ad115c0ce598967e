#include "statutory/certificate_export.h"

#include <optional>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/csv.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace statutory {

namespace {

QString number(const std::optional<double>& value) { return value ? sys::formatFloat(*value) : QString(); }

} // namespace

QStringList certificateTotalsLines(TFormdata& d)
{
    QStringList out{QStringLiteral("IRP5 Certificate Data"), QStringLiteral("Number,Name,PAYE,UIF,SDL")};
    double totalPaye = 0, totalUif = 0, totalSdl = 0;
    TTable& paysheet = d.Table16;
    TTable& lines = d.Table44;
    sys::ScopeExit back([&] { paysheet.First(); });
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        std::optional<double> paye, uif, sdl;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const QString code = lines.FieldByName(QStringLiteral("Kode")).AsString();
            const double amount = lines.FieldByName(QStringLiteral("Bedrag")).AsCurrency();
            // The whole tax: SITE and PAYE of an early year together.
            if (code == QLatin1String("4101") || code == QLatin1String("4102"))
                paye = RoundToCents(paye.value_or(0) + amount);
            else if (code == QLatin1String("4141"))
                uif = amount;
            else if (code == QLatin1String("4142"))
                sdl = amount;
        }
        totalPaye += paye.value_or(0);
        totalUif += uif.value_or(0);
        totalSdl += sdl.value_or(0);
        out << rpt::csvLine({paysheet.FieldByName(QStringLiteral("Nommer")).AsString(),
                             paysheet.FieldByName(QStringLiteral("Naam")).AsString(), number(paye), number(uif),
                             number(sdl)});
    }
    out << QStringLiteral("Totale: R,,") + rpt::csvLine({sys::formatFloat(RoundToCents(totalPaye)),
                                                          sys::formatFloat(RoundToCents(totalUif)),
                                                          sys::formatFloat(RoundToCents(totalSdl))});
    return out;
}

void exportCertificateTotals(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder)
{
    const QString name = QString::fromLatin1(CertificateTotalsFile);
    const QString path = sys::resolveNoCase(payrollFolder, name);
    sys::writeTextFile(path, certificateTotalsLines(d));
    try {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(dataFolder));
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
    dialogs.information(QStringLiteral("Filename: ") + name);
}

} // namespace statutory
