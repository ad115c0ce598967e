#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

// Copies of a payroll folder as a whole: the duplicate of the open payroll that a certificate
// submission is prepared in, and the file and folder copies that making a payroll uses.
namespace payroll_copy {

// Copies one file, failing (std::runtime_error naming the path) when it cannot be read or written.
void copyFile(const QString& source, const QString& target);
// A file, or a folder with everything below it; `target` must not exist yet.
void copyEntry(const QString& source, const QString& target);

// Removes the folder with all it holds at the end of the scope, unless released.
class FolderGuard
{
  public:
    explicit FolderGuard(const QString& path) : path(path) {}
    ~FolderGuard();
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    void release() { path.clear(); }

  private:
    QString path;
};

// The duplicate of the open payroll `payroll` beside it, as programFolder/payroll + `suffix`
// ("_IRP5FEB", "_IRP5AUG"). An existing entry of that name (in any spelling) or a folder that
// cannot be made: "The name of the new payroll already exists", nothing closed or copied.
// Otherwise every table and query of the data module is closed, every entry of the payroll
// folder but those beginning with "." is copied (subfolders too; `copied` gets each name), and
// "Close this payroll and open <new folder> just created to run the IRP5 reconciliation!" is
// shown; a copy that fails shows "Incorrect source path or destination path" and removes what it
// had copied. Either way the company table is opened on the payroll again. Returns the new
// folder, or an empty one when none was made, and how it ended.
struct Duplicate
{
    enum Outcome { Refused, Copied, Failed } outcome;
    QString folder;
};
Duplicate duplicatePayroll(TFormdata& data, const QString& programFolder, const QString& payroll,
                         const QString& suffix, Dialogs& dialogs,
                         const std::function<void(const QString& entry)>& copied = {});

} // namespace payroll_copy
