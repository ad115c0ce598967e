#pragma once
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/table/dataset.h"

class Dialogs;
class TFormdata;
class TTable;

// What every bank and payment-card file of the run screen's "Oorplasings" tab shares: the field
// functions its fixed-width records are built from, the selection of paysheets, the details of
// the employees and the company, the refusal of details that do not fit, and where the file goes.
namespace output {

// ---- The field functions. Widths count characters; each returns new text.

// Cut to `width`, then blanks on the right up to `width`.
QString PadText(int width, const QString& text);
// `width` fill characters with the text over them from the left; a longer text keeps its first
// `width` characters.
QString FillLeft(const QString& text, int width, QChar fill);
// The same from the right; a longer text keeps its last `width` characters.
QString FillRight(const QString& text, int width, QChar fill);
// Two decimals with every "." and "," removed: 1234.5 gives "123450", 0.07 gives "007".
QString AmountToCents(double amount);
// Two decimals, "." as the decimal point, no thousands separator: 1234.5 gives "1234.50".
QString AmountToText(double amount);
// Only the digits "0" to "9" of the text, the first `width` of them, "0" on the left up to width.
QString DigitsZeroPadded(int width, const QString& text);
// `fill` `count` times.
QString RepeatFill(int count, const QString& fill);

inline const QString TooManyEntries = QStringLiteral("Te veel inskrywings");
// The decimal text of `value`, "0" on the left up to `width`. A longer text shows
// TooManyEntries and keeps its first `width` characters.
QString IntZeroPadded(int width, qint64 value, Dialogs& dialogs);

// The text as the file's code page can write it: composed characters joined (NFC), and each
// character the code page lacks, and each control character, made one "?", so that every width
// counted here is the width in the file.
QString codePageText(const QString& text);
// The first `n` characters of a box as typed: cut, not padded.
QString leading(int n, const QString& text);

// A field of a comma-separated payment file, which is not quoted: a text with each "," made a
// blank, so that no field moves; an amount as its shortest decimal text with "." whatever the
// user's decimal separator (150 gives "150", 150.5 gives "150.5").
QString commaField(const QString& text);
QString commaField(double amount);

// ---- The selection

inline const QString BankTransfer = QStringLiteral("Bankoorplasing");

// Whether a paysheet row goes into a file of payment method `fileMethod`: its Betaalmetode
// equals it exactly, its NKleing is 0.01 or more and its Betaal is "Betaal".
bool takenForFile(const QString& fileMethod, const QString& method, double paidOut, const QString& paid);

// A paysheet row taken, with its employee's bank details.
struct BankRow
{
    int number = 0;       // Nommer
    QString paysheetName; // the paysheet's Naam, to name the row in messages
    qint64 cents = 0;     // RoundToCents(NKleing), in cents
    QString name;         // Van & voorletters
    QString branch;       // Taknommer
    QString account;      // Bankrekeningnr
    int visited = 0;      // the row's place in the walk of every paysheet row, from 1
    double paidOut = 0;   // NKleing as it stands, for the files that write it unrounded
    QString reference;    // Verw20
    QString accountType;  // Tipe rekening

    double amount() const { return double(cents) / 100; }
};

// Walks the paysheet (Table16) from its first row to its last in its current order and takes
// the rows of `fileMethod`; the employee record (Table12) must follow the paysheet, as on the
// run screen, and is read beside it. Window messages run once a row. Ends on the first row.
QList<BankRow> takeRows(TFormdata& d, const QString& fileMethod, Dialogs& dialogs);

// The sum of the rows' amounts, in cents.
qint64 totalCents(const QList<BankRow>& rows);

// The company's own details, from the first company record.
struct CompanyBank
{
    QString name;    // FirmaNaam
    QString branch;  // Banktak
    QString account; // Bankrek
};
CompanyBank companyBank(TFormdata& d);

// Puts the paysheet back on the row it was on when made, unless the file was written: a command
// that ends without a file leaves the user where he was.
class PaysheetPlace
{
  public:
    explicit PaysheetPlace(TTable& sheets);
    ~PaysheetPlace();
    PaysheetPlace(const PaysheetPlace&) = delete;
    PaysheetPlace& operator=(const PaysheetPlace&) = delete;
    // The file is written: the paysheet stays on its first row.
    void written() { keep = false; }

  private:
    TTable& sheets;
    TBookmark bookmark;
    bool keep = true;
};

// ---- Details that do not fit

// Collects every account number, branch code, amount and total that its field cannot hold: an
// account number or branch code that holds anything but digits once its blanks and hyphens are
// taken away, none at all, only zeros, or more digits than the field; an amount wider than its
// field. The file is then refused whole, as cutting or dropping any of it would pay another
// account.
class FieldCheck
{
  public:
    // The employee's branch code and account number of each row, and its amount in cents.
    void rows(const QList<BankRow>& rows, int branchWidth, int accountWidth, int amountWidth);
    // The company's branch code and account number; a negative width: a field the file has not,
    // which is then not checked.
    void company(const CompanyBank& company, int branchWidth, int accountWidth);
    // A total in cents.
    void total(qint64 cents, int width);
    // Each row's amount alone, for files without the employee's bank numbers.
    void amounts(const QList<BankRow>& rows, int amountWidth);
    // A problem of the file's own, already worded.
    void add(const QString& problem) { problems << problem; }

    bool fits() const { return problems.isEmpty(); }
    // One message naming every problem, in the order found; false when there was none.
    bool refused(Dialogs& dialogs) const;

  private:
    void number(const QString& who, const QString& english, const QString& afrikaans, const QString& text,
                int width);
    QStringList problems;
};

// ---- The file

// The file of a box: a bare name in the payroll folder, a path (with a folder) as typed; a
// relative path from the payroll folder, which is the current directory while it is open.
QString bankFilePath(const QString& payrollFolder, const QString& boxText);

// A value of a comma-separated bank or card file: a comma inside it would move every later
// field to the wrong heading, so it is written as a blank; the rest as codePageText gives it.
QString csvBankValue(const QString& text);

// Every record of a fixed-width file has its layout's length; one that has not is the writer's
// fault, thrown before a byte is written.
void requireRecordLength(const QStringList& lines, int length);

// The lines, whole or not at all, in the code page with CR LF after every line.
void writeBankFile(const QString& path, const QStringList& lines);

// ---- One payroll's transfer file

// The widths of the fields a bank's file refuses to cut, and the length of each of its records.
struct TransferLayout
{
    int branchWidth = 0;
    int accountWidth = 0;
    int amountWidth = 0;
    int recordLength = 0;        // 0: records of more than one length, which `records` answers for
    int totalWidth = 0;          // 0: the amount's width; negative: the file has no total
    int companyBranchWidth = 0;  // 0: branchWidth; negative: the file writes no company branch
    int companyAccountWidth = 0; // 0: accountWidth; negative: the file writes no company account
};

// What a transfer file is made of: the rows taken, the company's details and the rows' total.
struct TransferRows
{
    QList<BankRow> rows;
    CompanyBank company;
    qint64 totalCents = 0;
};

// The middle of every bank file of the open payroll alone: the paysheet's bank transfers
// (takeRows) and the company's details, refused whole when a branch code, account number,
// amount or the total does not fit `layout`; then the records `records` makes of them, each of
// the layout's length, written to `path` (writeBankFile). The paysheet is put back on its row
// unless the file was written. What the file was made of, or nothing when it was refused.
std::optional<TransferRows> writeTransferFile(TFormdata& d, const TransferLayout& layout, const QString& path,
                                              Dialogs& dialogs,
                                              const std::function<QStringList(const TransferRows&)>& records);

// Shows a file's count and total in cents ("Number of transactions", "Amount in cent").
using ShowTotals = std::function<void(int count, const QString& cents)>;

// The "not completed" message of the CATS, master batch, Domestic and Capitec files.
inline const QString DescriptionsNotCompletedEnglish =
    QStringLiteral("Filename and/or bankstatement descriptions is not completed. Please complete");
inline const QString DescriptionsNotCompletedAfrikaans =
    QStringLiteral("Die l\u00eaernaam of bankstaat beskrywings is leeg. Stel eers reg.");
// The same for the Cashfocus and Business Integrator Online files.
inline const QString DescriptionNotCompletedEnglish =
    QStringLiteral("Filename and/or bankstatement description is not completed. Please complete");
inline const QString DescriptionNotCompletedAfrikaans =
    QStringLiteral("Die l\u00eaernaam of bankstaat beskrywing is leeg. Stel eers reg.");
inline const QString FileCreated = QStringLiteral("L\u00eaer suksesvol geskep");
inline const QString InformationExported = QStringLiteral("Inligting suksesvol uitgevoer");

} // namespace output
