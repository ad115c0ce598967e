// The text pay statements for dot-matrix printers on the run screen: the print command behind two
// hidden menu items and the reprint of stored pay sheets.
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "output/forms/TBSOpsies.h"
#include "output/forms/THerdrukForm.h"
#include "output/text_print.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

namespace {

QMenu* submenu(QMenu* parent, const QString& name, const QString& title)
{
    for (QMenu* m : parent->findChildren<QMenu*>(name, Qt::FindDirectChildrenOnly))
        return m;
    QMenu* m = parent->addMenu(title);
    m->setObjectName(name);
    return m;
}

} // namespace

void TFormbstaat::buildTextPrintCommands()
{
    const struct
    {
        const char* menu;
        const char* title;
        const char* caption;
    } hidden[] = {{"Basieseloonprosedures1", "Basiese loon prosedures", "Druk loonkoeverte / betaalstate"},
                  {"Basicwageprocedures1", "Basic wage procedures", "Print pay envelopes"}};
    for (const auto& h : hidden) {
        QAction* a = submenu(MenuMenu, QLatin1String(h.menu), QLatin1String(h.title))->addAction(QLatin1String(h.caption));
        a->setObjectName(QStringLiteral("Drukloonkoevertebetaalstate1"));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this] { guarded([this] { Drukloonkoevertebetaalstate1Click(); }); });
    }
    QAction* reprint = submenu(MenuMenu, QStringLiteral("Spesialeformulesenfunksies1"), QStringLiteral("Spesiale formules en funksies"))
                           ->addAction(QStringLiteral("Herdruk van A5 Teksstate"));
    reprint->setObjectName(QStringLiteral("HerdrukvanA5Teksstate1"));
    connect(reprint, &QAction::triggered, this, [this] { guarded([this] { HerdrukvanA5Teksstate1Click(); }); });
}

void TFormbstaat::Drukloonkoevertebetaalstate1Click()
{
    PendingEdit::writeAll(&Formdata()->Table16);
    const output::TextPrintContext context{ProgramFolder, MainForm()->Eng, CDS_BSOpsies, [this] {
                                               TBSOpsies options(CDS_BSOpsies, this);
                                               options.PaySheetTypeGroup->hide();
                                               return options.exec() == QDialog::Accepted;
                                           }};
    output::printTextStatements(*Formdata(), dialogs(), context);
}

void TFormbstaat::HerdrukvanA5Teksstate1Click()
{
    THerdrukForm form(Formdata()->Table16.DatabaseName(), ProgramFolder, MainForm()->Eng, this);
    form.exec();
}
