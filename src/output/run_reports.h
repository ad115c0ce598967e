#pragma once
#include <vector>

#include <QString>

#include "platform/report/document.h"

class TFormdata;

// The reports the pay-run wizard prints after the run, laid out for preview. Each reads the
// company record (Tablemagt) as the run and the summary left it.
namespace output {

// "WAGES COIN ANALYSIS": the notes and coins the cashiers draw, from the company record's values
// of the cash breakdown.
rpt::Document coinAnalysisReport(TFormdata& d);

// "PAY PERIOD SUMMARY": the current period's summary (which it runs first over the paysheets as
// filtered), per pay item, the payment totals and the UIF and SDL figures of PeriodTotals.
rpt::Document periodSummaryReport(TFormdata& d);

enum class PaymentList { EWallet, Cheque, Cash };

// "eWALLET PAYMENTS" (Query3), "CHEQUE PAYMENT LIST" (Query1) or "CASH PAYMENT LIST" (Query2): the
// paid paysheets of that method within the company's ranges, with the employee record following
// each line while it is laid out and following the paysheet again afterwards.
rpt::Document paymentListReport(TFormdata& d, PaymentList list);

// "LIST OF BANK TRANSFERS", one per bank of BANK.DB (Table7) in table order, an empty bank
// included: the paid bank transfers within the company's ranges whose employee banks there.
// The paysheet filter is put back as it was afterwards.
std::vector<rpt::Document> transferListReports(TFormdata& d);

// The paysheet filter of the transfer lists, the work-group names quoted with any quote inside
// doubled.
QString transferFilter(int beginEmployee, int endEmployee, const QString& beginGroup, const QString& endGroup);

} // namespace output
