#pragma once
#include <QStringList>

class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;

// The controls the leave file and its two option dialogs share: the company's dates, its
// employee range chosen from the paysheet rows, and the work groups.
namespace leaveform {

TDBDateEdit* companyDate(const char* field, QWidget* parent);
TDBLookupComboBox* employeeChoice(const char* field, QWidget* parent);
QStringList workGroups();

} // namespace leaveform
