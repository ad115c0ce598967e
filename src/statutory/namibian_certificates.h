#pragma once

#include <QString>

class Dialogs;
class TFormdata;

// "NAM Verwerk": the amounts of the Namibian tax certificate of each selected employee, one
// NamKodes.db row per employee, and the certificate type on the employee record.
namespace statutory {

// Asks "Generate Namibia IRP5s ?" first. The names, registration numbers and EKSTRA of a row
// are the clerk's and stay.
void processNamibianCertificates(TFormdata& data, Dialogs& dialogs);

} // namespace statutory
