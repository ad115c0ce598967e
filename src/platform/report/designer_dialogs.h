#pragma once
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "design.h"

class QWidget;

// The designer's own dialogs; each changes its argument only when the user presses OK.
namespace rpt {

// "Page settings...": paper width and height, orientation, margins.
bool editPageSetup(PageSetup& setup, QWidget* parent);
// "Data...": which of the sources offered the report uses.
bool chooseDataSets(QStringList& used, QWidget* parent);
// "Variables...": names and values; a text shows a value as [name], an edit box of a dialog page
// fills it.
bool editVariables(std::vector<design::Variable>& variables, QWidget* parent);
// "Styles...": named sets of font, frame and fill.
bool editStyles(std::vector<design::Style>& styles, QWidget* parent);
// "Options..." of the view: zoom, the arrow keys' step, the grid.
bool editViewOptions(double& zoom, double& step, bool& grid, QWidget* parent);
// "New...": 0 a report, 1 a page, 2 a dialog page; none when cancelled.
std::optional<int> chooseNewItem(QWidget* parent);
QString designerHelpText();

} // namespace rpt
