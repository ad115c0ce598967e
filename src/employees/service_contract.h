#pragma once
#include <QString>

#include "platform/report/document.h"

class TClientDataSet;
class TDataSet;

// The printed service contract of the contract dialog: the employer and the employee, the
// payment, the duty and the paragraphs of one contract type in one language.
namespace employees {

// "Identity Number : " + the identity number when there is one, else "Passport Number : " + the
// passport number, else "No Identity/Passport Number".
QString contractIdentityText(const QString& idNumber, const QString& passport);
// "Commencing on the <day> day of <month> in the year <year>." with the boxes as typed.
QString contractStartText(const QString& day, const QString& month, const QString& year);
// The payment per work period: the employee's Werksure x Uurtarief.
double contractPayment(double hours, double hourlyTariff);

// CDS_DienKontrak: WatInLabelPrint (the start text), IDLabel (the identity text, 40 long), Label11 (the
// payment); made and opened empty.
void createContractValues(TClientDataSet& values);

// FR_DiensKontrak over the company record (FIRMA.DB), the employee record, the values row, the
// duty text and the paragraphs (DKPara.DB of the chosen type and language), which are walked from
// their first row in their order; every dataset is left on its row.
rpt::Document serviceContractReport(TDataSet& company, TDataSet& employee, TDataSet& values, const QString& duty,
                                    TDataSet& paragraphs);

} // namespace employees
