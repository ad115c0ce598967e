#include "fingerprints.h"

#include <exception>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/errors.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

const QString Section = QStringLiteral("Fingerprint");
const char* const PrintFiles[] = {"afdruk11.bmp", "afdruk22.bmp", "afdruk33.bmp", "afdruk44.bmp"};

QString numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

bool startProgram(const QString& program, const QString& workingFolder, Dialogs& dialogs)
{
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        dialogs.error(QStringLiteral("The program \"%1\" cannot be found.").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(workingFolder);
    // The programs keep their own logs; their output is no part of ours.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        dialogs.error(QStringLiteral("The program \"%1\" cannot be started.").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    return true;
}

// The fingerprint table open for the work and closed again after it when it was closed before.
class OpenPrints
{
public:
    explicit OpenPrints(TFormdata& d) : prints(d.TableFPrints), wasOpen(prints.Active())
    {
        if (wasOpen)
            return;
        if (prints.DatabaseName().isEmpty())
            prints.SetDatabaseName(d.Table12.DatabaseName());
        prints.Open();
    }
    ~OpenPrints()
    {
        if (!wasOpen)
            prints.Close();
    }
    OpenPrints(const OpenPrints&) = delete;
    OpenPrints& operator=(const OpenPrints&) = delete;

private:
    TTable& prints;
    bool wasOpen;
};

// The current employee, whose fingerprint row the work is on; false without one.
bool hasEmployee(TFormdata& d)
{
    TTable& employees = d.Table12;
    return employees.Active() && !employees.IsEmpty() && !employees.FieldByName(QStringLiteral("Nommer")).IsNull();
}

// The employee's row in edit, or a new one with his number.
void editPrints(TFormdata& d)
{
    TTable& prints = d.TableFPrints;
    if (prints.Editing())
        return;
    if (prints.IsEmpty()) {
        prints.Append();
        prints.FieldByName(QStringLiteral("No")).SetAsInteger(d.Table12.FieldByName(QStringLiteral("Nommer")).AsInteger());
    } else {
        prints.Edit();
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw sys::SysError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw sys::SysError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

QString fingerprintCaptureProgram(const QString& dataFolder)
{
    return CompanionPath(dataFolder, Section, QStringLiteral("Capture"), QStringLiteral("velder-fingercapture"));
}

QString fingerprintFindProgram(const QString& dataFolder)
{
    return CompanionPath(dataFolder, Section, QStringLiteral("Find"), QStringLiteral("velder-fingerfind"));
}

bool assignFingerprints(const QString& dataFolder, const QString& programFolder, Dialogs& dialogs)
{
    if (!dialogs.yesNo(AssignQuestion, Dialogs::Kind::Information) ||
        !dialogs.yesNo(AssignLastWarning, Dialogs::Kind::Information))
        return false;
    return startProgram(fingerprintCaptureProgram(dataFolder), programFolder, dialogs);
}

bool findFingerprints(const QString& dataFolder, const QString& programFolder, Dialogs& dialogs)
{
    return startProgram(fingerprintFindProgram(dataFolder), programFolder, dialogs);
}

bool loadFingerprints(TFormdata& d, const QString& programFolder, Dialogs& dialogs)
{
    if (!hasEmployee(d))
        return false;
    TTable& capture = d.TableFprint;
    TTable& prints = d.TableFPrints;
    try {
        const OpenPrints open(d);
        // The capture lies in the program folder, not in the payroll the module points at.
        const QString previousFolder = capture.DatabaseName();
        capture.Close();
        capture.SetDatabaseName(programFolder);
        const sys::ScopeExit restore([&] {
            capture.Close();
            capture.SetDatabaseName(previousFolder);
        });
        capture.Open();
        capture.First();
        if (capture.IsEmpty())
            throw EDatabaseError(QStringLiteral("The capture table \"%1\" holds no fingerprints.")
                                     .arg(QDir::toNativeSeparators(capture.FilePath())));

        // Every file is written before the row goes into edit, so a failure leaves the row alone.
        const QString payroll = prints.DatabaseName();
        QString files[4];
        for (int i = 0; i < 4; ++i) {
            files[i] = QDir(payroll).filePath(QLatin1String(PrintFiles[i]));
            writeFile(files[i], capture.FieldByName(numbered("Image", i + 1)).AsBlob());
        }
        QByteArray images[4];
        for (int i = 0; i < 4; ++i)
            images[i] = readFile(files[i]);

        editPrints(d);
        try {
            for (int i = 0; i < 4; ++i) {
                const TField& print = capture.FieldByName(numbered("Print", i + 1));
                TField& target = prints.FieldByName(numbered("Print", i + 1));
                print.IsNull() ? target.Clear() : target.SetAsString(print.AsString());
                TField& image = prints.FieldByName(numbered("Image", i + 1));
                images[i].isEmpty() ? image.Clear() : image.SetAsBlob(images[i]);
            }
            prints.Post();
        } catch (...) {
            prints.Cancel();
            throw;
        }
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    return true;
}

bool clearFingerprints(TFormdata& d, Dialogs& dialogs)
{
    if (!hasEmployee(d))
        return false;
    if (!dialogs.yesNo(ClearQuestion, Dialogs::Kind::Information) ||
        !dialogs.yesNo(ClearLastWarning, Dialogs::Kind::Information))
        return false;
    const OpenPrints open(d);
    TTable& prints = d.TableFPrints;
    editPrints(d);
    try {
        for (int i = 1; i <= 4; ++i) {
            prints.FieldByName(numbered("Print", i)).Clear();
            prints.FieldByName(numbered("Image", i)).Clear();
        }
        prints.Post();
    } catch (...) {
        prints.Cancel();
        throw;
    }
    return true;
}

} // namespace employees
