#pragma once
#include <QString>

// Where the arrow keys, Enter and Page Up / Page Down take the user from an edit of the
// employee form. The form's key handlers ask here and act on the answer.
namespace employees {

enum class FormKey { Left, Up, Right, Down, Enter, PageUp, PageDown };

struct KeyMove
{
    enum Kind { None, Focus, PreviousEmployee, NextEmployee };
    Kind kind = None;
    QString field; // the field whose edit gets the focus (Focus)
};

// What a key does in the edit of `field` (an employee field name as in AANSTEL.DB, e.g.
// "Van & voorletters"); an edit without a row of its own behaves as the field of keyRowOf.
KeyMove employeeKeyMove(const QString& field, FormKey key);

// The field whose keys an edit uses: the field itself when it has a row of its own, the field it
// shares a row with otherwise, "" for an edit the keys do not move from.
QString keyRowOf(const QString& field);

} // namespace employees
