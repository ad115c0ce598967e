#pragma once

class QDateTimeEdit;

// The one set-up of every date edit: the user's short date format, a calendar to pick from, and
// a date typed digit by digit ("2026/03/01", one key at a time) taken as typed. Qt edits a date
// section by section and fights such typing twice: a separator typed after a section that filled
// itself (and so was already left) skips the next section, and a day typed before its month is
// checked against the month shown (31 is refused while February shows). So typing that starts on
// the whole first section, as after Tab, starts from a date any day and month fit, and a
// separator right after a section filled itself is passed over. A format set later (a field's
// own display format) keeps the typing.
void setUpDateEdit(QDateTimeEdit& edit);

// Only the typing of setUpDateEdit, for an edit that keeps a format of its own.
void installDateTyping(QDateTimeEdit& edit);
