#pragma once
#include <QString>
#include <QStringList>

// FOUTE.TXT, the fault list of one statutory run: one line per fault, each a whole message in the
// language of the user interface. The run makes one FaultList; when the run ends, early or not,
// the file in the payroll folder is replaced whole by this run's lines, so it holds only the
// faults of the last run. The file keeps whatever spelling it has on disk ("FOUTE.TXT" when new).
namespace statutory {

// Cleared at the start of each certificate processing run, set when that run writes a fault.
extern bool FaultsFound;

class FaultList
{
  public:
    // `eng`: the language of the lines added with both texts.
    FaultList(const QString& payrollFolder, bool eng);
    // Writes the file when finish() did not (a run ended by an exception); a failure then is lost.
    ~FaultList();
    FaultList(const FaultList&) = delete;
    FaultList& operator=(const FaultList&) = delete;

    void add(const QString& line);
    void add(const QString& english, const QString& afrikaans);
    const QStringList& lines() const { return faults; }
    bool isEmpty() const { return faults.isEmpty(); }

    // Writes the file now; throws sys::SysError naming it when it cannot be written.
    void finish();

  private:
    QString folder;
    bool eng;
    QStringList faults;
    bool written = false;
};

// The path of the fault list in `payrollFolder`, as it is spelt there.
QString faultListPath(const QString& payrollFolder);
// The lines of the fault list, read as "foute.txt"; none when there is no file.
QStringList readFaultList(const QString& payrollFolder);

// When the "Warnings" page shows the file after a run: the certificate processing only when it
// found a fault, the reconciliation file, the registration bundles and the declaration files
// always.
enum class FaultListShown { WhenFaultsFound, Always };
bool showsFaultList(FaultListShown rule, bool faultsFound);

} // namespace statutory
