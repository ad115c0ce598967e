// Built only by the checks that a logic or platform library cannot reach a widget: this must not
// compile.
#include <QtWidgets/QMessageBox>
