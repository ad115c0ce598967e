#include "envelope_message.h"

#include "data/formdata.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

bool giveMessageToAll(TFormdata& d, Dialogs& dialogs, const MessageProgress& progress)
{
    TTable& messages = d.Table5;
    TTable& sheet = d.Table16;
    const QString message = messages.Active() && !messages.IsEmpty()
                                ? messages.FieldByName(QStringLiteral("Boodskap")).AsString()
                                : QString();
    if (!sheet.Active())
        sheet.Open();
    if (progress.show)
        progress.show(sheet.RecordCount());
    const sys::ScopeExit hide([&] {
        if (progress.hide)
            progress.hide();
    });
    if (!dialogs.yesNo(MessageForAllQuestion, Dialogs::Kind::Warning))
        return false;
    if (sheet.Editing())
        sheet.Post();
    const TBookmark here = sheet.GetBookmark();
    TField& envelope = sheet.FieldByName(QStringLiteral("Koevert_boodskap"));
    sheet.DisableControls();
    const sys::ScopeExit enable([&] { sheet.EnableControls(); });
    try {
        SessionTransaction tx(TSession::ByName(sheet.SessionName()));
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            if (progress.step)
                progress.step();
            sheet.Edit();
            envelope.SetAsString(message);
            sheet.Post();
        }
        tx.Commit();
    } catch (...) {
        try {
            sheet.Cancel();
            sheet.Refresh();
        } catch (...) {
        }
        throw;
    }
    if (here != 0 && sheet.BookmarkValid(here))
        sheet.GotoBookmark(here);
    return true;
}

} // namespace paysheet
