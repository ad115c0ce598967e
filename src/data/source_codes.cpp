// The source codes of the revenue service's employees' tax certificates and reconciliation file,
// as its guide for codes applicable to employees' tax certificates describes them.

#include "source_codes.h"

#include <QFileInfo>

#include "platform/system/file_lookup.h"
#include "platform/table/table.h"

namespace {

// Groups 1 to 4 are the income sections, 5 the gross totals, 6 the deductions, 7 the tax, UIF and
// SDL, 8 the incentive and the credits; the reconciliation file splits the lines by them.
const std::pair<int, const char*> groups[] = {
    {1, "Normal Income"},      {2, "Allowances"}, {3, "Fringe Benefits"},       {4, "Lump Sum Benefits"},
    {5, "Gross Remuneration"}, {6, "Deductions"}, {7, "Employees Tax, UIF, SDL"}, {8, "Tax Credits and ETI"},
};

} // namespace

const QList<SourceCode>& sourceCodes()
{
    static const QList<SourceCode> codes = {
        {1, "3601", "Income (PAYE)"},
        {1, "3602", "Income (non-taxable)"},
        {1, "3603", "Pension (PAYE)"},
        {1, "3604", "Pension (non-taxable)"},
        {1, "3605", "Annual payment (PAYE)"},
        {1, "3606", "Commission (PAYE)"},
        {1, "3607", "Overtime (PAYE)"},
        {2, "3701", "Travel allowance (PAYE)"},
        {2, "3702", "Reimbursive travel allowance (PAYE)"},
        {2, "3703", "Reimbursive travel allowance (non-taxable)"},
        {2, "3713", "Other allowances (PAYE)"},
        {2, "3714", "Other allowances (non-taxable)"},
        {3, "3802", "Use of motor vehicle (PAYE)"},
        {3, "3805", "Accommodation (PAYE)"},
        {3, "3810", "Medical scheme fees paid by the employer (PAYE)"},
        {3, "3815", "Non-taxable fringe benefits"},
        {3, "3816", "Use of motor vehicle acquired under an operating lease (PAYE)"},
        {3, "3821", "Bursaries and scholarships, basic education (non-taxable)"},
        {3, "3822", "Bursaries and scholarships, further education (non-taxable)"},
        {4, "3908", "Surplus apportionments and exempt policy proceeds (non-taxable)"},
        {4, "3922", "Compensation for death during employment (non-taxable)"},
        {5, "3696", "Non-taxable income"},
        {5, "3697", "Gross retirement funding income"},
        {5, "3698", "Gross non-retirement funding income"},
        {5, "3699", "Gross employment income (taxable)"},
        {6, "4001", "Deductions / Contributions: current pension fund"},
        {6, "4005", "Medical scheme contributions"},
        {6, "4030", "Donations deducted from remuneration"},
        {6, "4472", "Employer's pension fund contributions"},
        {6, "4473", "Employer's provident fund contributions"},
        {6, "4474", "Employer's medical scheme contributions"},
        {6, "4493", "Employer's medical scheme contributions (65 and older)"},
        {6, "4497", "Total Deductions / Contributions"},
        {6, "4582", "Remuneration portion of travel allowances and vehicle benefits"},
        {7, "4101", "SITE"},
        {7, "4102", "PAYE"},
        {7, "4115", "PAYE on retirement lump sum benefits"},
        {7, "4141", "Employee & Employer UIF Contribution"},
        {7, "4142", "Employer SDL Contribution"},
        {7, "4149", "Total Tax, SDL & UIF (employer and employee contribution)"},
        {7, "4150", "Reason code for IT3(a)"},
        {8, "4116", "Medical scheme fees tax credit"},
        {8, "4118", "Employment Tax Incentive (ETI)"},
        {8, "4120", "Additional medical expenses tax credit"},
    };
    return codes;
}

QString sourceCodeGroupName(int group)
{
    for (const auto& [no, name] : groups)
        if (no == group)
            return QString::fromUtf8(name);
    return {};
}

QString sourceCodeDescription(const QString& code)
{
    for (const SourceCode& c : sourceCodes())
        if (code == QLatin1String(c.code))
            return QString::fromUtf8(c.description);
    return {};
}

namespace catalogue {

void writeSourceCodes(TTable& kodes)
{
    for (const SourceCode& c : sourceCodes()) {
        kodes.Append();
        kodes.FieldByName(QStringLiteral("Grp")).SetAsInteger(c.group);
        kodes.FieldByName(QStringLiteral("Kode")).SetAsString(QLatin1String(c.code));
        kodes.FieldByName(QStringLiteral("Beskrywing")).SetAsString(QString::fromUtf8(c.description));
        kodes.FieldByName(QStringLiteral("GrpBeskrywing")).SetAsString(sourceCodeGroupName(c.group));
        kodes.Post();
    }
}

bool fillEmptySourceCodes(const QString& folder)
{
    const QString path = sys::findNoCase(folder, QStringLiteral("Kodes.db"));
    if (path.isEmpty())
        return false;
    TTable kodes;
    kodes.SetDatabaseName(folder);
    kodes.SetTableName(QFileInfo(path).fileName());
    kodes.Open();
    if (!kodes.IsEmpty())
        return false;
    writeSourceCodes(kodes);
    return true;
}

} // namespace catalogue
