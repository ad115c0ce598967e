#pragma once
// The controls and the first step the run screen's bank pages share.
#include <QLineEdit>
#include <QPushButton>

#include "data/formdata.h"
#include "platform/ui/field_data_link.h"

namespace bank_pages {

inline TFormdata& module()
{
    return *Formdata();
}

inline QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width = 240)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The writers walk the paysheet: a typed but unsaved change goes in first.
inline bool paysheetSaved()
{
    TTable& sheets = module().Table16;
    return !sheets.Active() || PendingEdit::writeAll(&sheets);
}

} // namespace bank_pages
