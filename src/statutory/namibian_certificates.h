#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

// "NAM Verwerk": the amounts of the Namibian tax certificate of each selected employee, one
// NamKodes.db row per employee, and the certificate type on the employee record.
namespace statutory {

// Asks "Generate Namibia IRP5s ?" first. The names, registration numbers and EKSTRA of a row
// are the clerk's and stay. The tax period is checked, and checked again inside the transaction
// that writes the rows; `beforeTransaction` runs between the two checks.
void processNamibianCertificates(TFormdata& data, Dialogs& dialogs,
                                 const std::function<void()>& beforeTransaction = {});

} // namespace statutory
