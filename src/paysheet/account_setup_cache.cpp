#include "account_setup_cache.h"

#include <QDir>

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/table/dataset.h"

TAccountSetupCache AccountSetupCache;
unsigned LeaveHoursSources = 0;

namespace {
const TAccountSetup noItem{};
} // namespace

const TAccountSetup& TAccountSetupCache::item(int no) const
{
    return no >= 1 && no <= int(items.size()) ? items[size_t(no - 1)] : noItem;
}

void TAccountSetupCache::Fill(TDataSet& rekening)
{
    rekening.First();
    for (size_t k = 0; k < items.size(); ++k) {
        // A table short of rows stays on its last row, so the remaining items repeat it.
        TAccountSetup& entry = items[k];
        entry.CashFlag = CashFlagOf(rekening.FieldByName("Natura").AsInteger());
        entry.ResetRule = rekening.FieldByName("Vaste").AsInteger();
        entry.Description = rekening.FieldByName("Beskrywing").AsString().left(20);
        entry.Unit = rekening.FieldByName("Eenh").AsString().left(20);
        entry.TaxCode = rekening.FieldByName("Kode").AsString().left(20);
        entry.TaxablePercentage = rekening.FieldByName("Bel").AsFloat();
        entry.UifPercentage = rekening.FieldByName("WVF").AsFloat();
        if (k + 1 < items.size())
            rekening.Next();
    }
}

void TAccountSetupCache::SetCashFlag(int no, int natura)
{
    if (no >= 1 && no <= int(items.size()))
        items[size_t(no - 1)].CashFlag = CashFlagOf(natura);
}

void TAccountSetupCache::SetTaxCode(int no, const QString& code)
{
    if (no >= 1 && no <= int(items.size()))
        items[size_t(no - 1)].TaxCode = code.left(20);
}

void TAccountSetupCache::Clear() { items.fill(TAccountSetup()); }

unsigned LeaveHoursSourcesFromFile(const QString& iniPath)
{
    const TIniFile ini(iniPath);
    const QString section = QStringLiteral("PieceWork");
    unsigned set = 0;
    // Without the master switch the hours-worked column counts, whatever the other keys say.
    if (!ini.ReadBool(section, QStringLiteral("1"), false))
        return set;
    if (ini.ReadBool(section, QStringLiteral("2"), true))
        set |= LeaveFromHoev1;
    if (ini.ReadBool(section, QStringLiteral("3"), false))
        set |= LeaveFromHoev2;
    if (ini.ReadBool(section, QStringLiteral("4"), false))
        set |= LeaveFromHoev3;
    if (ini.ReadBool(section, QStringLiteral("5"), false))
        set |= LeaveFromPieceWork;
    return set;
}

void LoadLeaveHoursSources(const QString& payrollFolder)
{
    QString path = sys::findNoCase(payrollFolder, QStringLiteral("PieceWorkSetup.ini"));
    if (path.isEmpty())
        path = QDir(payrollFolder).filePath(QStringLiteral("PieceWorkSetup.ini"));
    LeaveHoursSources = LeaveHoursSourcesFromFile(path);
}
