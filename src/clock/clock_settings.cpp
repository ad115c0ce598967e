/*
 * Moves the clock forms' settings between one structure and three ini files, and keeps the
 * company's period dates and the day calendar in step with the current period. Loading and storing
 * mirror each other key by key, and the form decides which keys take part, so a new setting needs
 * a line in both functions under the same condition. Two files lie in the payroll folder; the one
 * with the backup counter lies in the program folder.
 */
#include "clock_settings.h"

#include <QDir>

#include "hours/day_calendar.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/table/dataset.h"

namespace clocks {

namespace {

const QString Reset = QStringLiteral("RESET");
const QString Klok = QStringLiteral("KLOK");
const QString Mobile = QStringLiteral("MOBILE_CLOCK");
const QString Bioklok = QStringLiteral("BIOKLOK");
const QString Counter = QStringLiteral("COUNTER");

QString resetIni(const ClockFolders& f) { return QDir(f.payrollFolder).filePath(QStringLiteral("RESET.INI")); }
QString verwerkIni(const ClockFolders& f) { return QDir(f.payrollFolder).filePath(QStringLiteral("verwerk.ini")); }

// "klok.ini" is one file whatever its spelling on disk: the one there is used.
QString klokIni(const ClockFolders& f)
{
    // The folder is searched because on a case-sensitive file system "KLOK.INI" and "Klok.ini" are
    // different names. When neither spelling exists, the fixed name below is the one a later store
    // writes to.
    const QDir dir(f.programFolder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(QLatin1String("klok.ini"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(QStringLiteral("Klok.ini"));
}

// Keys count from 1 and arrays from 0: "V_IN" with `i` 0 gives "V_IN1".
QString slot(const char* prefix, int i) { return QLatin1String(prefix) + QString::number(i + 1); }

} // namespace

QString clockTimeText(const QTime& time) { return time.toString(sys::localeSettings().longTimeFormat); }

// The second format reads times stored while another long time format was set, for instance
// "7:00:00" after a change to an AM/PM format. Empty or unreadable text gives `fallback`, so the
// result is invalid only if `fallback` is.
QTime clockTimeFromText(const QString& text, const QTime& fallback)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, sys::localeSettings().longTimeFormat);
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    return time.isValid() ? time : fallback;
}

void loadClockSettings(const ClockFolders& folders, ClockForm form, ClockSettings& s)
{
    // A fresh structure supplies the defaults, so they are stated once, in the header.
    const ClockSettings d;
    const TIniFile reset(resetIni(folders));
    const auto text = [&](const QString& section, const char* key, const QString& def) {
        return reset.ReadString(section, QLatin1String(key), def);
    };
    // The default takes part twice: as text for a missing key, and as the fallback for a key whose
    // text is not a time.
    const auto time = [&](const QString& key, const QTime& def) {
        return clockTimeFromText(reset.ReadString(Klok, key, clockTimeText(def)), def);
    };
    s.DEELTAL = text(Reset, "DEELTAL", d.DEELTAL);
    s.ETETEE = text(Klok, "ETETEE", d.ETETEE);
    s.MINURE = text(Klok, "MINURE", d.MINURE);
    s.VOLURE = text(Klok, "VOLURE", d.VOLURE);
    // For the second form these fields are not touched, so the caller's structure keeps what it
    // held.
    if (form == ClockForm::A) {
        s.FILENAME = text(Mobile, "FILENAME", d.FILENAME);
        s.LATITUDE = text(Mobile, "LATITUDE", d.LATITUDE);
        s.LONGITUDE = text(Mobile, "LONGITUDE", d.LONGITUDE);
        s.DOUBLE = text(Klok, "DOUBLE", d.DOUBLE);
        s.HOLIDAY = reset.ReadBool(Klok, QStringLiteral("HOLIDAY"), d.HOLIDAY);
        // A hand-edited value is brought back into the list: 12 becomes 8 and -2 becomes 0.
        // holidayAccountColumn knows the same positions, 0 to 8.
        s.HOLIDAYACC = qBound(0, reset.ReadInteger(Klok, QStringLiteral("HOLIDAYACC"), d.HOLIDAYACC), 8);
        s.ALLOWINCE = text(Klok, "ALLOWINCE", d.ALLOWINCE);
        s.STARTINGTIME = time(QStringLiteral("STARTINGTIME"), d.STARTINGTIME);
        s.CLOSINGTIME = time(QStringLiteral("CLOSINGTIME"), d.CLOSINGTIME);
        s.CLOCKLUNCH = qBound(0, reset.ReadInteger(Klok, QStringLiteral("CLOCKLUNCH"), d.CLOCKLUNCH), 1);
    }
    // The second form has two pairs; elements 2 and 3 of both arrays then keep their values.
    // storeClockSettings must use the same counts.
    const int pairs = form == ClockForm::A ? 4 : 2;
    for (int i = 0; i < pairs; ++i)
        s.V_IN[i] = time(slot("V_IN", i), d.V_IN[i]);
    for (int i = 0; i < pairs; ++i)
        s.V_UIT[i] = time(slot("V_UIT", i), d.V_UIT[i]);
    const TIniFile verwerk(verwerkIni(folders));
    for (int i = 0; i < 4; ++i)
        s.STUKW[i] = verwerk.ReadBool(Bioklok, slot("STUKW", i), false);
    // The counter is read for both forms and, unlike the list positions above, is not limited to a
    // range here.
    s.TELLER = TIniFile(klokIni(folders)).ReadInteger(Counter, QStringLiteral("TELLER"), 1);
}

// Values are written as they stand; limits are applied only on loading. With the second form, the
// keys that belong to the first alone are not written, so what the file holds for them remains.
void storeClockSettings(const ClockFolders& folders, ClockForm form, const ClockSettings& s)
{
    TIniFile reset(resetIni(folders));
    const auto text = [&](const QString& section, const char* key, const QString& value) {
        reset.WriteString(section, QLatin1String(key), value);
    };
    text(Reset, "DEELTAL", s.DEELTAL);
    text(Klok, "ETETEE", s.ETETEE);
    text(Klok, "MINURE", s.MINURE);
    text(Klok, "VOLURE", s.VOLURE);
    if (form == ClockForm::A) {
        text(Mobile, "FILENAME", s.FILENAME);
        text(Mobile, "LATITUDE", s.LATITUDE);
        text(Mobile, "LONGITUDE", s.LONGITUDE);
        text(Klok, "DOUBLE", s.DOUBLE);
        reset.WriteBool(Klok, QStringLiteral("HOLIDAY"), s.HOLIDAY);
        reset.WriteInteger(Klok, QStringLiteral("HOLIDAYACC"), s.HOLIDAYACC);
        text(Klok, "ALLOWINCE", s.ALLOWINCE);
        // Written with the same long time format that clockTimeFromText tries first, so a time
        // reads back the same as long as that format shows hours, minutes and seconds.
        text(Klok, "STARTINGTIME", clockTimeText(s.STARTINGTIME));
        text(Klok, "CLOSINGTIME", clockTimeText(s.CLOSINGTIME));
        reset.WriteInteger(Klok, QStringLiteral("CLOCKLUNCH"), s.CLOCKLUNCH);
    }
    const int pairs = form == ClockForm::A ? 4 : 2;
    for (int i = 0; i < pairs; ++i)
        reset.WriteString(Klok, slot("V_IN", i), clockTimeText(s.V_IN[i]));
    for (int i = 0; i < pairs; ++i)
        reset.WriteString(Klok, slot("V_UIT", i), clockTimeText(s.V_UIT[i]));
    TIniFile verwerk(verwerkIni(folders));
    for (int i = 0; i < 4; ++i)
        verwerk.WriteBool(Bioklok, slot("STUKW", i), s.STUKW[i]);
    TIniFile(klokIni(folders)).WriteInteger(Counter, QStringLiteral("TELLER"), s.TELLER);
}

bool refreshClockPeriod(TDataSet& company, TDataSet& periods, QDate& start, QDate& end)
{
    company.First();
    // FindKey also places `periods` on the row found, which the reads below rely on. The emptiness
    // test comes first because `Periode` needs a current company record.
    if (company.IsEmpty() || !periods.FindKey({company.FieldByName(QStringLiteral("Periode")).AsInteger()}))
        return false;
    // Copied through their text form, as the period list shows them.
    const QDate begin = sys::strToDate(periods.FieldByName(QStringLiteral("Begindatum")).AsString());
    // Both dates are converted before Edit, so if a conversion throws, the company record has not
    // been opened for editing.
    const QDate last = sys::strToDate(periods.FieldByName(QStringLiteral("Einddatum")).AsString());
    company.Edit();
    company.FieldByName(QStringLiteral("BPerDatum")).SetAsDate(begin);
    company.FieldByName(QStringLiteral("EPerDatum")).SetAsDate(last);
    company.Post();
    // The caller's dates change only after the record is posted, so they never run ahead of the
    // table.
    start = begin;
    end = last;
    return true;
}

void dateClockCalendar(TDataSet& calendar, TDataSet& company)
{
    // The dates must be set first, since the loop below finds the Sundays by them.
    hours::DateCalendar(calendar, company);
    for (calendar.First(); !calendar.Eof(); calendar.Next()) {
        // Rows without a date are passed over, and a Sunday already marked is not edited again.
        // The loop only ever sets the mark; it does not clear one.
        TField& date = calendar.FieldByName(QStringLiteral("Date"));
        if (!date.IsNull() && date.AsDate().dayOfWeek() == Qt::Sunday
            && !calendar.FieldByName(QStringLiteral("Holiday")).AsBoolean()) {
            calendar.Edit();
            calendar.FieldByName(QStringLiteral("Holiday")).SetAsBoolean(true);
            calendar.Post();
        }
    }
    calendar.First();
}

// From position 2 on the account number is the position plus 2: 2 gives "Acc4" and 8 gives
// "Acc10". Position 0 and anything outside the list give an empty name, which the caller must test
// before looking up a field.
QString holidayAccountColumn(int position)
{
    if (position == 1)
        return QStringLiteral("DoubleOT");
    if (position >= 2 && position <= 8)
        return QStringLiteral("Acc%1").arg(position + 2);
    return {};
}

} // namespace clocks
