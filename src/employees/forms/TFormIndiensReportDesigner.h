#pragma once
#include <memory>

#include <QDialog>

#include "platform/report/design.h"
#include "platform/table/client_dataset.h"

class QMenuBar;
class QTabWidget;
class QWidget;

namespace rpt {
class PreviewWindow;
class ReportDesigner;
} // namespace rpt

// "Report Designer": the report designer over a copy of the employee file, offered to it as
// "Employee Info", with a page "Preview" that prepares the report anew each time it is chosen.
class TFormIndiensReportDesigner : public QDialog
{
  public:
    explicit TFormIndiensReportDesigner(QWidget* parent = nullptr);
    ~TFormIndiensReportDesigner() override;

    QMenuBar* MainMenu;
    QTabWidget* PageControl1;
    QWidget* DesignerPage; // "Designer"
    QWidget* PreviewPage;  // "Preview"
    rpt::ReportDesigner* Designer;
    rpt::PreviewWindow* Preview = nullptr; // the last report prepared

    TClientDataSet CDS_EmployeeInfo;
    rpt::ReportDataSource FRDS_EmployeeInfo{QStringLiteral("Employee Info"), CDS_EmployeeInfo};

    void FormCreate();
    void PageControl1Change();

  protected:
    void done(int result) override;

  private:
    void buildMenu();
};
