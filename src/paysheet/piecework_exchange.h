#pragma once
#include <QString>
#include <QStringList>

#include "paysheet/paysheet_imports.h"

class Dialogs;
class TFormdata;
struct UploadServerSettings;

// The exchange with the farm product VelderBoer: the export of the periods, the workers and the
// work groups as three comma-separated files, and the import of its piece-work lines into the
// paysheet, from a chosen file or from the client's folder on the upload server.
namespace paysheet {

inline const QString VelderBoerQuestion = QStringLiteral("Are you sure you want to export files for Velder Boer?");
inline const QString ServerProblem = QStringLiteral("Problem connecting with server. Please check internet connection.");
inline const QString DownloadServerProblem = QStringLiteral("Problem connecting with server.");
inline const QString DownloadProblem = QStringLiteral("Problem Downloading File. Please Try Again.");
inline const QString ListProblem = QStringLiteral("Something went wrong, please try again.");
inline const QString SelectAFile = QStringLiteral("Pleas select a file.");
inline const QString PieceWorkDone = QStringLiteral("Done");

// The export's three files, each line of it; CR LF and Windows-1252 on the disk.
QStringList periodsLines(TFormdata& d);    // "Periods.vb2": every PERIODES.DB row in table order
QStringList workersLines(TFormdata& d);    // "Workers.vb2": every paysheet row in its current order
QStringList workgroupsLines(TFormdata& d); // "Workgroups.vb2": WSPAN.DB alphabetically
// "Velder Boer": asks VelderBoerQuestion (OK/Cancel); then writes the three files into `folder`,
// each whole, with "Exported <file>" or "Error while exporting <file>" after each, and "Done".
bool exportForVelderBoer(TFormdata& d, Dialogs& dialogs, const QString& folder);

// The piece-work lines (employee, slot 1 to 10, description, quantity, rate) onto the paysheet:
// a line with an empty field and a number without a paysheet row are added to `skipped`; a value
// that does not convert throws at its line, the lines before it stored.
void applyPieceWork(TFormdata& d, const QStringList& lines, SkippedLines& skipped);
// "Import From File": the chosen file's lines, then the skipped ones listed. False when cancelled.
bool importPieceWorkFile(TFormdata& d, Dialogs& dialogs);
// The piece-work file at `path` imported, then the skipped lines listed.
void importPieceWorkFrom(TFormdata& d, Dialogs& dialogs, const QString& path);

// "UploadFolder.txt" in `folder`: its path, and its first line, the client's folder on the server.
QString uploadFolderFile(const QString& folder);
QString clientFolderName(const QString& folder);
// "<payroll>_<period>_BoerLogFile.txt".
QString pieceWorkLogName(const QString& payroll, int period);
// A file name from the server's log that may be written into the payroll folder: not empty, no
// folder separator of either kind, no "..", no drive, not absolute.
bool isPlainFileName(const QString& name);
// The name of the file a log line gives: its text before the first ",".
QString logLineFileName(const QString& line);

// What the cloud import works on: the data folder (settings and "UploadFolder.txt"), the payroll
// folder (the log and the downloads), the payroll's name and its current period.
struct PieceWorkPlace
{
    QString dataFolder;
    QString payrollFolder;
    QString payroll;
    int period = 0;
};

// The period log fetched into the payroll folder (an old copy removed first) and its lines; on
// a failure the message is shown and the list is empty.
QStringList loadPieceWorkList(const UploadServerSettings& server, const PieceWorkPlace& place, Dialogs& dialogs);
// The file of the selected log line downloaded into the payroll folder; its path, or empty when
// nothing was selected, the name is refused or the download failed (each with its message).
QString downloadSelectedPieceWork(const UploadServerSettings& server, const PieceWorkPlace& place,
                                  const QString& selectedLine, Dialogs& dialogs);

} // namespace paysheet
