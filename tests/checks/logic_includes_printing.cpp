// Built only by the checks that a logic or platform library cannot reach printing: this must not
// compile.
#include <QtPrintSupport/QPrinter>
