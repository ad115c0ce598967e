/*
 * Builds the employee printouts, from picking the rows to handing a finished layout to the
 * preview. The tariff list and the start and dismissal summary first copy employees into in-memory
 * lists, while the profile, notes and warnings read the data module's tables directly. Every print
 * function describes its bands first and then passes the layout to show while its scope guards are
 * still alive, because those guards undo the filter, the link or the filled list on return.
 * Lookups that would move the form's employee cursor run on private cursors set up by point.
 */
#include "employee_reports.h"

#include <QHash>
#include <QSet>

#include "data/formdata.h"
#include "data/language.h"
#include "platform/report/report.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// Groups thousands and keeps two decimals, so 1234.5 prints as 1,234.50.
const QString Money = QStringLiteral("#,##0.00");
// The bracketed words are left for the report engine to fill in, as is the page number in the
// footer.
const QString Printed = QStringLiteral("Printed: [Date], [Time]");
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

QString payrollName(TFormdata& d)
{
    // The list is not opened here. When it is closed or empty the name is an empty text, and the
    // title keeps a blank line in its place.
    TClientDataSet& names = d.CDS_StelselNaam;
    if (!names.Active() || names.IsEmpty())
        return QString();
    names.First();
    return names.FieldByName(QStringLiteral("StelselNaam")).AsString();
}

QString companyName(TFormdata& d)
{
    TTable& company = d.Tablemagt;
    // The state is remembered so that a company table already in use elsewhere is not closed under
    // its user.
    const bool wasOpen = company.Active();
    if (!wasOpen)
        company.Open();
    const sys::ScopeExit close([&] {
        if (!wasOpen)
            company.Close();
    });
    if (company.IsEmpty())
        return QString();
    // When both end marks are set although there are rows, the cursor is put on the first row.
    // Otherwise the row it already stands on is the one read.
    if (company.Eof() && company.Bof())
        company.First();
    return company.FieldByName(QStringLiteral("FirmaNaam")).AsString();
}

// A cursor of its own on a table of the payroll, so the form's cursors stay where they are.
void point(TTable& t, TFormdata& d, const QString& file)
{
    // Database and session come from the data module, so the cursor reads the payroll that is open
    // now. The table is left closed, because callers choose their index before they open it.
    t.SetDatabaseName(d.Table12.DatabaseName());
    t.SetSessionName(d.Session1.SessionName());
    t.SetTableName(file);
}

// The employee table restricted to a range of numbers while it lives; its own filter (the
// active-only one) and its current employee come back afterwards.
class NumberRange
{
  public:
    // The old filter, its on or off state and the current row are saved in the initialisers,
    // before the body changes any of them. A bookmark of 0 stands for an empty table, which has no
    // row to return to.
    NumberRange(TDataSet& employees, int from, int to)
        : employees(employees), filter(employees.Filter()), filtered(employees.Filtered()),
          current(employees.IsEmpty() ? 0 : employees.GetBookmark())
    {
        // This replaces the old filter and does not add to it, so employees it was hiding are
        // printed when their number is in the range. Both ends count: 10 to 20 includes 10 and 20,
        // while 20 to 10 matches nobody.
        employees.SetFilter(QStringLiteral("( Nommer >= %1 ) and ( Nommer <= %2 )").arg(from).arg(to));
        employees.SetFiltered(true);
    }
    ~NumberRange()
    {
        // Filtering is off while the text is swapped, so the old text is not applied before its
        // own state is back. The bookmark comes last, because the saved row may lie outside the
        // range and can be reached only after the range is gone.
        employees.SetFiltered(false);
        employees.SetFilter(filter);
        employees.SetFiltered(filtered);
        if (current && employees.BookmarkValid(current))
            employees.GotoBookmark(current);
    }
    // A copy would restore the filter and the position a second time, so copying is ruled out.
    NumberRange(const NumberRange&) = delete;
    NumberRange& operator=(const NumberRange&) = delete;

  private:
    TDataSet& employees;
    QString filter;
    bool filtered;
    TBookmark current;
};

void addPageFooter(rpt::Report& report, bool withPage)
{
    // The page number is placed from the right edge: with a printable width of 190 its box runs
    // from 150 to 190.
    const double width = report.page.printableWidth();
    rpt::Band& footer = report.addPageFooter(8);
    footer.addText(QRectF(0, 2, 100, 5), Printed).setFontSize(8);
    if (withPage)
        footer.addText(QRectF(width - 40, 2, 40, 5), QStringLiteral("Page: [Page#]"))
            .setFontSize(8)
            .setAlignment(Right);
}

// The report's title band: each line under the other, the first bold and large.
rpt::Band& addTitle(rpt::Report& report, const QStringList& lines)
{
    const double width = report.page.printableWidth();
    // The height follows from the lines: three lines start at 0, 9 and 15, the last ends at 20,
    // and the band of 24 leaves 4 free below. A single line gives 12.
    rpt::Band& title = report.addReportTitle(4 + 8 + 6 * (lines.size() - 1));
    double y = 0;
    for (int i = 0; i < lines.size(); ++i) {
        rpt::TextObject& t = title.addText(QRectF(0, y, width, i == 0 ? 8 : 5), lines[i]);
        t.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (i == 0)
            t.setBold().setFontSize(14);
        y += i == 0 ? 9 : 6;
    }
    return title;
}

// The Indiensdatum of each employee's last employment period, as printed.
QHash<int, QString> currentStartDates(TFormdata& d)
{
    QHash<int, QString> dates;
    TTable periods;
    point(periods, d, QStringLiteral("Ontslag.db"));
    periods.SetIndexFieldNames(QStringLiteral("Nommer"));
    periods.Open();
    // Inserting again under the same number replaces the earlier date, so the last row read for an
    // employee wins. This relies on the index on Nommer keeping one employee's periods in the
    // order they were added.
    for (periods.First(); !periods.Eof(); periods.Next())
        dates.insert(periods.FieldByName(QStringLiteral("Nommer")).AsInteger(),
                     periods.FieldByName(QStringLiteral("Indiensdatum")).DisplayText());
    return dates;
}

// The employee numbers that have a row in a side table.
QSet<int> numbersIn(TFormdata& d, const QString& file, const QString& field)
{
    QSet<int> numbers;
    TTable rows;
    point(rows, d, file);
    rows.Open();
    // A number with several rows is kept once, which is enough for onlyWith to decide whether the
    // employee prints.
    for (rows.First(); !rows.Eof(); rows.Next())
        numbers.insert(rows.FieldByName(field).AsInteger());
    return numbers;
}

// The employee's band prints only for those with rows of their own.
void onlyWith(rpt::Band& person, TDataSet& employees, QSet<int> numbers)
{
    // Visibility is set both ways for each employee, since a band hidden for one would otherwise
    // stay hidden for the next. The set moves into the callback and lives with it, but the dataset
    // is held by reference and must outlive the layout.
    person.beforePrint = [&employees, numbers = std::move(numbers)](rpt::Band& band) {
        band.visible = numbers.contains(employees.FieldByName(QStringLiteral("Nommer")).AsInteger());
    };
}

// The lowest and the highest employee number; empty texts when there is nobody.
std::pair<QString, QString> numberSpan(TFormdata& d)
{
    // Relies on SNumeries ordering the rows by number, so that the first and last rows hold the
    // two ends. The private cursor does not carry Table12's filter, so inactive employees count as
    // well.
    TTable all;
    point(all, d, QStringLiteral("AANSTEL.DB"));
    all.SetIndexName(QStringLiteral("SNumeries"));
    all.Open();
    if (all.IsEmpty())
        return {};
    all.First();
    const QString first = all.FieldByName(QStringLiteral("Nommer")).AsString();
    all.Last();
    return {first, all.FieldByName(QStringLiteral("Nommer")).AsString()};
}

void fillFrom(TClientDataSet& list, TDataSet& employees, const std::function<void(TDataSet&)>& row)
{
    // Rows are added to whatever the list already holds, which is why the print functions empty
    // their lists afterwards. The source is left at its end, so callers pass a cursor whose
    // position matters to nobody. The guard switches the controls on again even when a row fails.
    list.DisableControls();
    const sys::ScopeExit enable([&] { list.EnableControls(); });
    for (employees.First(); !employees.Eof(); employees.Next()) {
        list.Append();
        row(list);
        list.Post();
    }
}

} // namespace

void createTariffList(TClientDataSet& list)
{
    // The field names are used again as targets in fillTariffList and as columns in printTariffs,
    // so a rename must be made in all three places.
    list.Name = QStringLiteral("CDS_Tarrif1");
    list.FieldDefs = {{QStringLiteral("Nommer"), TFieldType::Integer},
                      {QStringLiteral("Naam"), TFieldType::String, 120},
                      {QStringLiteral("Posnaam"), TFieldType::String, 20},
                      {QStringLiteral("Gradering"), TFieldType::String, 20},
                      {QStringLiteral("Uurtarief"), TFieldType::Float},
                      {QStringLiteral("IDNommer"), TFieldType::String, 20},
                      {QStringLiteral("IndiensDatum"), TFieldType::Date},
                      {QStringLiteral("OntslagDatum"), TFieldType::Date}};
    list.CreateDataSet();
}

void createStartDismissal(TClientDataSet& list)
{
    list.Name = QStringLiteral("CDS_StartDis");
    list.FieldDefs = {{QStringLiteral("Nommer"), TFieldType::Integer},
                      {QStringLiteral("ID"), TFieldType::String, 20},
                      {QStringLiteral("Beskrywing"), TFieldType::String, 20}};
    // The master link made in printStartDismissal matches on this index, so it has to stay on
    // Nommer.
    list.SetIndexFieldNames(QStringLiteral("Nommer"));
    list.CreateDataSet();
}

void fillTariffList(TClientDataSet& list, TDataSet& employees)
{
    // Each pair names the list field first and the employee field it is copied from second. Both
    // employee sources, the active query and the whole table, must supply every name on the right.
    const std::pair<const char*, const char*> copied[] = {
        {"Nommer", "Nommer"},       {"Naam", "Van & voorletters"},    {"Posnaam", "Posbenaming"},
        {"Gradering", "Gradering"}, {"Uurtarief", "Uurtarief"},       {"IDNommer", "ID nommer"},
        {"IndiensDatum", "Datum indiens"}, {"OntslagDatum", "Datum ontslag"}};
    fillFrom(list, employees, [&](TDataSet& row) {
        for (const auto& [to, from] : copied)
            row.FieldByName(QLatin1String(to)).setValue(employees.FieldByName(QString::fromUtf8(from)).value());
    });
    // A dismissal date before the start date is not printed; without a start date it stays.
    list.DisableControls();
    const sys::ScopeExit enable([&] { list.EnableControls(); });
    for (list.First(); !list.Eof(); list.Next()) {
        TField& start = list.FieldByName(QStringLiteral("IndiensDatum"));
        TField& end = list.FieldByName(QStringLiteral("OntslagDatum"));
        // Only a later start clears the end: a start of 1 March with an end of 28 February loses
        // the end date, while equal dates are both kept.
        if (!start.IsNull() && !end.IsNull() && start.AsFloat() > end.AsFloat()) {
            list.Edit();
            end.Clear();
            list.Post();
        }
    }
}

void fillStartDismissal(TClientDataSet& list, TDataSet& employees)
{
    fillFrom(list, employees, [&](TDataSet& row) {
        const int number = employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
        row.FieldByName(QStringLiteral("Nommer")).SetAsInteger(number);
        const QString id = employees.FieldByName(QStringLiteral("ID nommer")).AsString();
        const QString passport = employees.FieldByName(QStringLiteral("Paspoortno")).AsString();
        // The identity number wins when both are filled in. With neither, the row is still added
        // with its number alone, so the report prints blanks for that employee.
        if (!id.isEmpty()) {
            row.FieldByName(QStringLiteral("ID")).SetAsString(id);
            row.FieldByName(QStringLiteral("Beskrywing")).SetAsString(QStringLiteral("ID:"));
        } else if (!passport.isEmpty()) {
            row.FieldByName(QStringLiteral("ID")).SetAsString(passport);
            row.FieldByName(QStringLiteral("Beskrywing")).SetAsString(QStringLiteral("Passport NR:"));
        }
    });
}

std::optional<std::pair<int, int>> askNumberRange(Dialogs& dialogs, const QString& caption, const QString& fromPrompt,
                                                  const QString& toPrompt, const QString& fromProposal,
                                                  const QString& toProposal, bool cancelStops)
{
    QString answers[2] = {fromProposal, toProposal};
    const QString prompts[2] = {fromPrompt, toPrompt};
    int numbers[2] = {};
    // The second question is asked only after the first answer is accepted. The two numbers are
    // not compared, so a range that runs backwards is returned as typed.
    for (int i = 0; i < 2; ++i) {
        QString typed = answers[i];
        if (!dialogs.inputQuery(caption, prompts[i], typed)) {
            if (cancelStops)
                return std::nullopt;
            // The proposal is taken again, so text typed before the cancel does not count.
            typed = answers[i];
        }
        bool ok = false;
        // Spaces around the number are allowed, so " 12 " gives 12. Empty text, "12a" or a number
        // too large for an int is refused.
        numbers[i] = typed.trimmed().toInt(&ok);
        if (!ok) {
            dialogs.message(Dialogs::Kind::Error, byLanguage(QStringLiteral("Invalid number!"),
                                                             QStringLiteral("Ongeldige nommer!")));
            return std::nullopt;
        }
    }
    return std::pair{numbers[0], numbers[1]};
}

void printTariffs(TFormdata& d, TClientDataSet& list, bool activeOnly, const ShowReport& show)
{
    // Declared first and therefore run last, after the preview has returned, and also when filling
    // the list fails halfway.
    const sys::ScopeExit empty([&] {
        if (list.Active())
            list.EmptyDataSet();
    });
    if (activeOnly) {
        // Read afresh, so employees saved since the form opened are in it.
        TQuery& active = d.Query5;
        const bool wasOpen = active.Active();
        active.Close();
        active.Open();
        const sys::ScopeExit close([&] {
            if (!wasOpen)
                active.Close();
        });
        fillTariffList(list, active);
    } else {
        // A private cursor is free of the form's filter, so the inactive employees come along.
        TTable all;
        point(all, d, QStringLiteral("AANSTEL.DB"));
        all.SetIndexName(QStringLiteral("SNumeries"));
        all.Open();
        fillTariffList(list, all);
    }

    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = TariffsTitle;
    const double width = report.page.printableWidth();
    addTitle(report, {TariffsTitle, payrollName(d), companyName(d)});
    struct Column
    {
        const char* heading;
        const char* field;
        double x, width;
        bool right;
        const char* format;
    };
    // Heading and value share one x and width, so they stay in line when a column is moved. Each
    // column starts past the end of the one before: No ends at 14 and Name begins at 16. The last
    // one ends at 277, which the landscape page has to hold.
    const Column columns[] = {{"No", "Nommer", 0, 14, false, ""},
                              {"Name", "Naam", 16, 72, false, ""},
                              {"JobName", "Posnaam", 90, 40, false, ""},
                              {"Grading", "Gradering", 132, 32, false, ""},
                              {"Tariff", "Uurtarief", 166, 22, true, "#,##0.00"},
                              {"ID Number", "IDNommer", 192, 36, false, ""},
                              {"Start Date", "IndiensDatum", 230, 23, false, ""},
                              {"Dismissal Date", "OntslagDatum", 254, 23, false, ""}};
    rpt::Band& header = report.addPageHeader(8);
    rpt::Band& row = report.addMasterData(&list, 5);
    for (const Column& c : columns) {
        rpt::TextObject& h = header.addText(QRectF(c.x, 1, c.width, 5), QLatin1String(c.heading)).setBold();
        rpt::TextObject& f = row.addField(QRectF(c.x, 0, c.width, 5), QLatin1String(c.field), QLatin1String(c.format));
        if (c.right) {
            h.setAlignment(Right);
            f.setAlignment(Right);
        }
    }
    header.addLine(QPointF(0, 7), QPointF(width, 7));
    rpt::Band& footer = report.addPageFooter(8);
    footer.addText(QRectF(0, 2, 100, 5), QStringLiteral("[Date] [Time]")).setFontSize(8);
    footer.addText(QRectF(width - 40, 2, 40, 5), QStringLiteral("Page [Page#]")).setFontSize(8).setAlignment(Right);
    show(report.layout());
}

void printProfile(TFormdata& d, Dialogs& dialogs, const ShowReport& show)
{
    const QString caption = QStringLiteral("Profile report");
    // No numbers are proposed here, so confirming an empty box is refused as an invalid number.
    const auto range = askNumberRange(dialogs, caption, QStringLiteral("Start with employee number"),
                                      QStringLiteral("End with employee number"), QString(), QString(), true);
    if (!range)
        return;
    TTable& employees = d.Table12;
    // Lives until the function returns, so the range still holds during the layout and the
    // preview.
    const NumberRange only(employees, range->first, range->second);
    const QHash<int, QString> started = currentStartDates(d);

    rpt::Report report(rpt::PageSetup::a4());
    report.title = ProfileTitle;
    addTitle(report, {ProfileTitle});
    // The rows print in this order. A null field marks the start date, which comes from the
    // employment periods and not from the employee record.
    const std::pair<const char*, const char*> fields[] = {
        {"Number:", "Nommer"},
        {"ID Number:", "ID nommer"},
        {"Age:", "Ouderdom1"},
        {"Sex:", "Geslag"},
        {"Marriage status:", "Huwelikstatus"},
        {"Language preference:", "Taalvoorkeur"},
        {"Date started:", nullptr},
        {"Job title:", "Posbenaming"},
        {"Department:", "Departement"},
        {"Rating:", "Gradering"},
        {"Working hours:", "Werksure"},
        {"Hourly rate:", "Uurtarief"},
        {"Leave increment:", "Verlofinkrement"},
        {"Payment method:", "Betaalmetode"},
        {"Employee tax:", "LBS"},
        {"Unemployment insurance:", "WVF"},
        {"Tax number:", "Belasting nr"},
        {"Surname:", "Van & voorletters"},
        {"Full name:", "Volle voorname"},
        {"Bank:", "Bank"},
        {"Branch:", "Taknommer"},
        {"Acc type:", "Tipe rekening"},
        {"Acc number:", "Bankrekeningnr"},
        {"Acc holder:", "AccountHolder"},
        {"Address line 1:", "Posadreslyn1"},
        {"Address line 2:", "Posadreslyn2"},
        {"Postcode:", "Poskode"},
        {"Telephone:", "Huistelefoon"}};
    const double line = 4.8;
    const int count = int(std::size(fields));
    // The height is taken from the list, so adding a row needs no other change: 28 rows of 4.8
    // make 134.4, and the extra 6 leaves room for the closing line at 136.4.
    rpt::Band& block = report.addMasterData(&employees, count * line + 6);
    double y = 0;
    for (const auto& [label, field] : fields) {
        block.addText(QRectF(0, y, 50, line), QLatin1String(label)).setBold();
        const QRectF value(52, y, 138, line);
        // The start date gets an empty text under a name, which the callback below looks up and
        // fills for each employee. The hourly rate and the tax number get their own number
        // formats, and the other fields print as their field shows them.
        if (!field)
            block.addText(value, QString()).setName(QStringLiteral("Started"));
        else if (QLatin1String(field) == QLatin1String("Uurtarief"))
            block.addField(value, QLatin1String(field), Money);
        else if (QLatin1String(field) == QLatin1String("Belasting nr"))
            block.addField(value, QLatin1String(field), QStringLiteral("0"));
        else
            block.addField(value, QString::fromUtf8(field));
        y += line;
    }
    block.addLine(QPointF(0, y + 2), QPointF(report.page.printableWidth(), y + 2));
    // Both captures are references to things that live in or beyond this function, so the layout
    // must be made before it returns.
    block.beforePrint = [&employees, &started](rpt::Band& band) {
        band.text(QStringLiteral("Started"))
            .setText(started.value(employees.FieldByName(QStringLiteral("Nommer")).AsInteger()));
    };
    addPageFooter(report, true);
    show(report.layout());
}

void printStartDismissal(TFormdata& d, TClientDataSet& list, Dialogs& dialogs, const ShowReport& show)
{
    TTable& employees = d.Table12;
    {
        // The list is filled while it is still unlinked and through a private cursor, which closes
        // at the end of this block and leaves the form's employee where it was.
        TTable all;
        point(all, d, QStringLiteral("AANSTEL.DB"));
        all.SetIndexName(QStringLiteral("SNumeries"));
        all.Open();
        fillStartDismissal(list, all);
    }
    // Also runs when the range is refused below. The link is taken off before the list is emptied,
    // so the list is whole again at that moment.
    const sys::ScopeExit unlink([&] {
        list.SetMasterSource(nullptr);
        list.SetMasterFields(QString());
        list.EmptyDataSet();
    });
    // From here the list shows just the row of the current employee, which lets the employee's
    // band print fields from it as if they were its own.
    list.SetMasterFields(QStringLiteral("Nommer"));
    list.SetMasterSource(&d.DataSource12);

    const auto [lowest, highest] = numberSpan(d);
    const auto range = askNumberRange(dialogs, QStringLiteral("Employees"), QStringLiteral("From Employee Number?"),
                                      QStringLiteral("To Employee Number?"), lowest, highest, false);
    // A cancelled question keeps its proposal, so nothing comes back only for text that is no
    // whole number. The empty proposals of a payroll without employees end here too.
    if (!range)
        return;
    // Destroyed before the unlink guard, so the old filter and position return while the list is
    // still linked.
    const NumberRange only(employees, range->first, range->second);

    rpt::Report report(rpt::PageSetup::a4());
    report.title = StartDismissalTitle;
    const double width = report.page.printableWidth();
    addTitle(report, {StartDismissalTitle, payrollName(d), companyName(d)});
    rpt::Band& person = report.addMasterData(&employees, 15);
    person.addField(QRectF(0, 2, 16, 5), QStringLiteral("Nommer")).setBold();
    person.addField(QRectF(18, 2, 90, 5), QStringLiteral("Van & voorletters")).setBold();
    person.addField(QRectF(110, 2, 26, 5), list, QStringLiteral("Beskrywing"));
    person.addField(QRectF(138, 2, 52, 5), list, QStringLiteral("ID"));
    person.addText(QRectF(18, 9, 30, 5), QStringLiteral("Start Date")).setBold();
    person.addText(QRectF(50, 9, 30, 5), QStringLiteral("Dismissal Date")).setBold();
    person.addText(QRectF(82, 9, 108, 5), QStringLiteral("Equity Reason")).setBold();
    rpt::Band& period = report.addDetailData(person, d.TableOntslag, 5);
    period.addField(QRectF(18, 0, 30, 5), QStringLiteral("Indiensdatum"));
    period.addField(QRectF(50, 0, 30, 5), QStringLiteral("Ontslagdatum"));
    period.addField(QRectF(82, 0, 108, 5), QStringLiteral("EquityReason"));
    // The footer hangs on the period band, so the line is drawn after an employee's last period
    // and not after each one.
    rpt::Band& end = report.addFooter(period, 3);
    end.addLine(QPointF(0, 1.5), QPointF(width, 1.5), 0.1);
    addPageFooter(report, true);
    show(report.layout());
}

void printNotes(TFormdata& d, bool everyone, const ShowReport& show)
{
    TTable& employees = d.Table12;
    rpt::Report report(rpt::PageSetup::a4());
    const double width = report.page.printableWidth();
    // One layout serves both forms of the report: indented by 6 under an employee's name, or from
    // the left edge when the notes stand alone.
    const auto note = [&](rpt::Band& band, double x) {
        band.addField(QRectF(x, 0, width - x, 5), QStringLiteral("Onderwerp")).setBold();
        band.addMemo(QRectF(x, 5, width - x, 5), d.Table17, QStringLiteral("Besonderhede"));
    };
    if (everyone) {
        report.title = companyName(d);
        addTitle(report, {companyName(d), payrollName(d)});
        rpt::Band& person = report.addMasterData(&employees, 8);
        person.addField(QRectF(0, 2, width, 5), QStringLiteral("Van & voorletters")).setBold().setFontSize(11);
        // Kloknr is matched against Nommer, so employees without notes do not leave a bare name on
        // the page.
        onlyWith(person, employees, numbersIn(d, QStringLiteral("AANSTEL1.DB"), QStringLiteral("Kloknr")));
        note(report.addDetailData(person, d.Table17, 12), 6);
        addPageFooter(report, true);
    } else {
        report.title = employees.FieldByName(QStringLiteral("Van & voorletters")).AsString();
        addTitle(report, {companyName(d), report.title});
        // There is no employee band in this case. The notes table drives the report itself and
        // prints the rows it shows for the current employee.
        note(report.addMasterData(&d.Table17, 12), 0);
        addPageFooter(report, false);
    }
    show(report.layout());
}

void printWarnings(TFormdata& d, bool everyone, const ShowReport& show)
{
    TTable& employees = d.Table12;
    TTable& warnings = d.Table13;
    rpt::Report report(rpt::PageSetup::a4());
    const double width = report.page.printableWidth();
    const QString warning = QStringLiteral("Warning");
    // The indent x shifts the whole entry and the widths shrink with it: at 6 the date takes 6 to
    // 30 and the remark starts at 32. The last memo ends at 27, inside the band height of 29 used
    // below.
    const auto entry = [&](rpt::Band& band, double x) {
        band.addField(QRectF(x, 0, 24, 5), QStringLiteral("Datum")).setBold();
        band.addField(QRectF(x + 26, 0, width - x - 26, 5), QStringLiteral("Opmerking"));
        band.addText(QRectF(x, 6, width - x, 5), QStringLiteral("INFRINGEMENT")).setBold();
        band.addMemo(QRectF(x, 11, width - x, 5), warnings, QStringLiteral("Oortreding"));
        band.addText(QRectF(x, 17, width - x, 5), QStringLiteral("DISCIPLINARY STEPS")).setBold();
        band.addMemo(QRectF(x, 22, width - x, 5), warnings, QStringLiteral("Dissiplinere stappe"));
    };
    if (everyone) {
        {
            employees.DisableControls();
            const sys::ScopeExit enable([&] { employees.EnableControls(); });
            for (employees.Last(); !employees.Bof(); employees.Prior()) {
            }
            employees.First();
        }
        report.title = warning;
        addTitle(report, {companyName(d), warning, payrollName(d)});
        rpt::Band& person = report.addMasterData(&employees, 8);
        person.addField(QRectF(0, 2, width, 5), QStringLiteral("Van & voorletters")).setBold().setFontSize(11);
        // The numbers are read from the whole warnings file in advance, so deciding on a name does
        // not depend on where the warnings table stands.
        onlyWith(person, employees, numbersIn(d, QStringLiteral("WAARSKU.DB"), QStringLiteral("KlokNr")));
        entry(report.addDetailData(person, warnings, 29), 6);
        addPageFooter(report, true);
    } else {
        report.title = warning;
        addTitle(report, {companyName(d), warning, payrollName(d),
                          employees.FieldByName(QStringLiteral("Van & voorletters")).AsString()});
        entry(report.addMasterData(&warnings, 29), 0);
        addPageFooter(report, true);
    }
    show(report.layout());
}

} // namespace employees
