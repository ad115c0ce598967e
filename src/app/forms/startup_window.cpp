#include "startup_window.h"

#include <memory>

#include <QApplication>

#include "platform/ui/form_kit.h"

#include "app/forms/TFormUpgradeStatus.h"
#include "app/forms/TLaai.h"
#include "app/forms/TMainForm.h"
#include "app/startup.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/qt_dialogs.h"

namespace {
// An error no handler caught is shown and the program goes on, rather than ending mid-work.
class ProgramApplication : public QApplication
{
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override { return notifyShowingErrors(receiver, event); }
};
} // namespace

int runProgram(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    installScreenFit();
    QtDialogs qtDialogs;
    ScopedDialogs installed(qtDialogs);
    try {
        startup::initProgramValues();
        const QStringList parameters = QCoreApplication::arguments().mid(1);

        auto splash = std::make_unique<TLaai>(parameters);
        splash->show();
        splash->Progress->SetMin(0);
        splash->Progress->SetMax(100);
        splash->Progress->SetPosition(0);
        splash->repaint();

        QCoreApplication::setApplicationName(startup::Title);
        startup::writeTemplates(ProgramFolder, dialogs());

        TMainForm mainForm(parameters);
        TFormdata formdata;
        startup::installRules(formdata);
        SetFormdata(&formdata);
        formdata.FormCreate();
        splash->advance(20);

        // The upgrade status window; the monthly ETI form is created here once it exists.
        TFormUpgradeStatus upgradeStatus(&mainForm);
        FormUpgradeStatus = &upgradeStatus;
        const sys::ScopeExit noUpgradeStatus([] { FormUpgradeStatus = nullptr; });
        splash->advance(20);
        splash->advance(20);

        // The debt-ledger dialog lives until the end; every use shows it again.
        TTabbedSkuldDlg ledger(&mainForm);
        TabbedSkuldDlg = &ledger;
        const sys::ScopeExit noLedger([] { TabbedSkuldDlg = nullptr; });
        splash->advance(20);
        splash->hide();
        splash.reset();

        mainForm.show();
        const int result = app.exec();
        SetFormdata(nullptr);
        return result;
    } catch (const std::exception& e) {
        showError(dialogs(), e);
        return 1;
    }
}
