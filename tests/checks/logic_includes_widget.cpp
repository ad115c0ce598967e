// Built only by the checks that a logic library has no widget include path: this must not compile.
#include <QWidget>
