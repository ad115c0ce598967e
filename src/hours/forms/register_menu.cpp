// The register grids' right-click menu and its commands.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

#include "TSpoedForm.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "hours/day_register.h"
#include "hours/register_posting.h"
#include "hours/register_totals.h"
#include "platform/ui/dialogs.h"

namespace {

// Indexed by weekday, 0 for Monday to 6 for Sunday. The week number and "Click" are added when the
// menu is built, as in "Wednesday3Click".
const char* const fillHandlers[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// Indexed by the week number passed to ResetClick, where 0 means all weeks. The order and the nine
// entries must stay in step with the loop in buildRegisterMenu.
const char* const resetHandlers[] = {"Alleweke1Click", "Week11Click",      "Week21Click",      "Week31Click",
                                     "Week41Click",    "Week51Click",      "Re1Click",         "Resetweek71Click",
                                     "Resetweek72Click"};

// Closing the question in any way that does not return Yes counts as a refusal.
bool ask(const QString& question)
{
    return dialogs().message(Dialogs::Kind::Information, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

} // namespace

// Unlike the bulk commands' bar, this one processes messages on each step, so the window keeps
// repainting and can also take input during a run. The callbacks capture the form, which must
// outlive the loop using them.
hours::RowLoopBar TSpoedForm::registerBar()
{
    return {[this](int max) {
                ProgressBar2->setRange(0, max);
                ProgressBar2->setValue(0);
                ProgressBar2->show();
            },
            [this] {
                ProgressBar2->setValue(ProgressBar2->value() + 1);
                dialogs().processMessages();
            },
            [this] { ProgressBar2->hide(); }};
}

void TSpoedForm::buildRegisterMenu()
{
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    // The handler text serves only as the object name; what runs is work. An empty work leaves the
    // action unconnected, so choosing it does nothing.
    const auto item = [this](QMenu* menu, const QString& caption, const QString& handler,
                             const std::function<void()>& work) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(handler);
        if (work)
            connect(a, &QAction::triggered, this, [this, work] { guarded(work); });
        return a;
    };

    QMenu* reset = PopupMenu4->addMenu(QStringLiteral("Reset register"));
    // The week is captured by value because the lambda runs long after the loop has ended; a
    // reference would dangle.
    for (int week = 0; week <= 8; ++week)
        item(reset, week == 0 ? QStringLiteral("Reset all") : QStringLiteral("Reset week %1").arg(week),
             QLatin1String(resetHandlers[week]), [this, week] { ResetClick(week); });

    QMenu* speed = PopupMenu4->addMenu(QStringLiteral("Speed entries"));
    for (int week = 1; week <= 5; ++week) {
        QMenu* days = speed->addMenu(week == 5 ? QStringLiteral("Week5") : QStringLiteral("Week %1").arg(week));
        // Week 3 with day 2 gives the object name "Wednesday3Click" and calls FillClick(3, 2). The
        // weekday names and fillHandlers must therefore use the same day order.
        for (int day = 0; day < 7; ++day)
            item(days, hours::weekdayName(day), QLatin1String(fillHandlers[day]) + QString::number(week) + "Click",
                 [this, week, day] { FillClick(week, day); });
    }
    item(speed, QStringLiteral("As per setup"), QStringLiteral("Aspersetup1"), {})->setEnabled(false);

    QMenu* totals = PopupMenu4->addMenu(QStringLiteral("Calc totals"));
    item(totals, QStringLiteral("Overtime daily basis"), QStringLiteral("Overtimedaytotday1Click"),
         [this] { Overtimedaytotday1Click(); });
    item(totals, QStringLiteral("Overtime after full hours"), QStringLiteral("Overtimeafterfullhours1Click"),
         [this] { Overtimeafterfullhours1Click(); });
    item(totals, QStringLiteral("Deduct lunch hours"), QStringLiteral("Deductlunchhours1Click"),
         [this] { Deductlunchhours1Click(); });
    item(totals, QStringLiteral("Add week6 Special Calc"), QStringLiteral("Addweek61Click"),
         [this] { Addweek61Click(); });
    item(totals, QStringLiteral("Special calculation"), QStringLiteral("Specialcalculation1Click"), {});

    QMenu* post = PopupMenu4->addMenu(QStringLiteral("Post to paysheet"));
    item(post, QStringLiteral("Post and convert hrs to days"), QStringLiteral("Converthrstodays1Click"),
         [this] { Converthrstodays1Click(); });
    item(post, QStringLiteral("Post and do not convert hrs"), QStringLiteral("Donotconverthrs1Click"),
         [this] { Donotconverthrs1Click(); });
    item(post, QStringLiteral("Special Post"), QStringLiteral("SpecialPost1Click"), {});

    QMenu* excel = PopupMenu4->addMenu(QStringLiteral("Export to Excel"));
    item(excel, QStringLiteral("Numbers and Names"), QStringLiteral("Employeenamesandno1Click"), {});
    for (int week = 1; week <= 5; ++week)
        item(excel, QStringLiteral("Week %1").arg(week), QStringLiteral("Week") + QString::number(week) + QStringLiteral("3Click"), {});

    // The five grids share one menu, and the handlers are not told which grid was clicked. The
    // week to fill or reset comes from the chosen item, not from the grid under the mouse.
    for (TDBGrid* g : {TGrid2, DBGrid3, DBGrid4, DBGrid6, DBGrid7}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& at) { PopupMenu4->popup(g->mapToGlobal(at)); });
    }
}

// Asks for confirmation first, then for the hours, and only then starts the run.
void TSpoedForm::FillClick(int week, int weekday)
{
    if (!ask(hours::fillQuestion(week, weekday)))
        return;
    QString answer = hours::HoursPreset;
    // Stays without a value when the input box is cancelled, which keeps a cancel distinct from an
    // accepted empty text. fillDay is called in both cases, so it has to tell the two apart.
    std::optional<QString> typed;
    if (dialogs().inputQuery(hours::HoursCaption, hours::HoursPrompt, answer))
        typed = answer;
    const auto out = hours::fillDay(d, period, MainForm()->Eng, week, weekday, typed, registerBar());
    // The error comes back as text and not as an exception; an empty text means there is nothing
    // to report.
    if (!out.error.isEmpty())
        dialogs().error(out.error);
}

// Week 0 stands for the whole register, as in the menu's "Reset all"; 1 to 8 name a single week.
void TSpoedForm::ResetClick(int week)
{
    if (ask(hours::resetQuestion(week)))
        hours::resetWeeks(d, period, MainForm()->Eng, week, registerBar());
}

// Starts at once, without a question, as do the full-hours and week-six commands below.
void TSpoedForm::Overtimedaytotday1Click() { hours::overtimeDailyBasis(d, period, MainForm()->Eng, registerBar()); }

void TSpoedForm::Overtimeafterfullhours1Click()
{
    hours::overtimeAfterFullHours(d, period, MainForm()->Eng, registerBar());
}

void TSpoedForm::Deductlunchhours1Click()
{
    if (dialogs().message(Dialogs::Kind::Warning, hours::LunchQuestion, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return;
    // The box opens empty, whereas the fill command offers a preset. A cancel again leaves typed
    // without a value, and deductLunch is still called.
    QString answer;
    std::optional<QString> typed;
    if (dialogs().inputQuery(hours::LunchCaption, hours::LunchPrompt, answer))
        typed = answer;
    const auto out = hours::deductLunch(d, period, MainForm()->Eng, typed, registerBar());
    if (!out.error.isEmpty())
        dialogs().error(out.error);
}

void TSpoedForm::Addweek61Click() { hours::addWeekSixSpecial(d, period, MainForm()->Eng, registerBar()); }

// Shared by both posting commands. The same flag picks the question and the calculation, so what
// the user confirms matches what is run.
void TSpoedForm::postRegister(bool convert)
{
    if (!ask(hours::postQuestion(convert)))
        return;
    // The callback lets postTotals show messages while it is still working; an error is shown only
    // after it returns.
    const auto out = hours::postTotals(d, period, MainForm()->Eng, convert, Edit2->text(), registerBar(),
                                       [](const QString& info) { dialogs().information(info); });
    if (!out.error.isEmpty())
        dialogs().error(out.error);
}

void TSpoedForm::Converthrstodays1Click() { postRegister(true); }
void TSpoedForm::Donotconverthrs1Click() { postRegister(false); }
