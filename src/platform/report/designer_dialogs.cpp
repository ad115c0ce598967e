#include "designer_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rpt {

namespace {

// A dialog with OK and Cancel under `body`.
class OkDialog : public QDialog
{
  public:
    OkDialog(const QString& title, const QString& name, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(title);
        setObjectName(name);
        column = new QVBoxLayout(this);
    }
    bool run()
    {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        column->addWidget(buttons);
        return exec() == QDialog::Accepted;
    }
    QVBoxLayout* column;
};

QDoubleSpinBox* millimetres(double value, double max, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// A table of rows of text with "Add" and "Remove".
QTableWidget* rowsTable(OkDialog& d, const QStringList& headers)
{
    d.resize(int(headers.size()) * 110 + 40, 320);
    auto* table = new QTableWidget(0, int(headers.size()), &d);
    table->setObjectName(QStringLiteral("Rows"));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    d.column->addWidget(table);
    auto* add = new QPushButton(QStringLiteral("Add"), &d);
    add->setObjectName(QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), &d);
    remove->setObjectName(QStringLiteral("Remove"));
    QObject::connect(add, &QPushButton::clicked, table, [table] {
        table->insertRow(table->rowCount());
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(table->rowCount() - 1, c, new QTableWidgetItem);
    });
    QObject::connect(remove, &QPushButton::clicked, table, [table] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    d.column->addLayout(row);
    return table;
}

void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QString cell(QTableWidget* t, int row, int column)
{
    return t->item(row, column) ? t->item(row, column)->text().trimmed() : QString();
}

} // namespace

bool editPageSetup(PageSetup& setup, QWidget* parent)
{
    OkDialog d(QStringLiteral("Page settings"), QStringLiteral("PageSettings"), parent);
    auto* form = new QFormLayout;
    auto* paper = new QComboBox(&d);
    paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Custom")});
    paper->setCurrentIndex(setup.width == 210 || setup.height == 210 ? (setup.width == 148 || setup.height == 148 ? 1 : 0) : 2);
    auto* orientation = new QComboBox(&d);
    orientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    orientation->setCurrentIndex(setup.landscape() ? 1 : 0);
    auto* width = millimetres(setup.width, 2000, &d);
    auto* height = millimetres(setup.height, 2000, &d);
    auto* left = millimetres(setup.margins.left, 200, &d);
    auto* top = millimetres(setup.margins.top, 200, &d);
    auto* right = millimetres(setup.margins.right, 200, &d);
    auto* bottom = millimetres(setup.margins.bottom, 200, &d);
    auto sized = [=] {
        if (paper->currentIndex() == 2)
            return;
        PageSetup p = paper->currentIndex() == 0 ? PageSetup::a4() : PageSetup::a5();
        if (orientation->currentIndex() == 1)
            std::swap(p.width, p.height);
        width->setValue(p.width);
        height->setValue(p.height);
    };
    QObject::connect(paper, &QComboBox::currentIndexChanged, &d, sized);
    QObject::connect(orientation, &QComboBox::currentIndexChanged, &d, sized);
    form->addRow(QStringLiteral("Paper"), paper);
    form->addRow(QStringLiteral("Orientation"), orientation);
    form->addRow(QStringLiteral("Width"), width);
    form->addRow(QStringLiteral("Height"), height);
    form->addRow(QStringLiteral("Left margin"), left);
    form->addRow(QStringLiteral("Top margin"), top);
    form->addRow(QStringLiteral("Right margin"), right);
    form->addRow(QStringLiteral("Bottom margin"), bottom);
    d.column->addLayout(form);
    if (!d.run())
        return false;
    if (width->value() <= left->value() + right->value() || height->value() <= top->value() + bottom->value())
        return false; // no room left to print on
    setup.width = width->value();
    setup.height = height->value();
    setup.margins = Margins{left->value(), top->value(), right->value(), bottom->value()};
    return true;
}

bool chooseDataSets(QStringList& used, QWidget* parent)
{
    OkDialog d(QStringLiteral("Data"), QStringLiteral("ReportData"), parent);
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("DataSets"));
    for (ReportDataSource* s : ReportDataSource::offered()) {
        auto* item = new QListWidgetItem(s->name(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(used.contains(s->name()) ? Qt::Checked : Qt::Unchecked);
    }
    d.column->addWidget(list);
    if (!d.run())
        return false;
    used.clear();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            used << list->item(i)->text();
    return true;
}

bool editVariables(std::vector<design::Variable>& variables, QWidget* parent)
{
    OkDialog d(QStringLiteral("Variables"), QStringLiteral("Variables"), parent);
    QTableWidget* t = rowsTable(d, {QStringLiteral("Name"), QStringLiteral("Value")});
    t->setRowCount(int(variables.size()));
    for (int r = 0; r < int(variables.size()); ++r)
        setRow(t, r, {variables[size_t(r)].name, variables[size_t(r)].value});
    if (!d.run())
        return false;
    variables.clear();
    for (int r = 0; r < t->rowCount(); ++r)
        if (!cell(t, r, 0).isEmpty())
            variables.push_back({cell(t, r, 0), t->item(r, 1) ? t->item(r, 1)->text() : QString()});
    return true;
}

bool editStyles(std::vector<design::Style>& styles, QWidget* parent)
{
    OkDialog d(QStringLiteral("Styles"), QStringLiteral("Styles"), parent);
    QTableWidget* t = rowsTable(d, {QStringLiteral("Name"), QStringLiteral("Font"), QStringLiteral("Size"),
                                    QStringLiteral("Bold"), QStringLiteral("Frame (LTRB)"), QStringLiteral("Fill")});
    t->setRowCount(int(styles.size()));
    for (int r = 0; r < int(styles.size()); ++r) {
        const design::Style& s = styles[size_t(r)];
        QString frame;
        for (auto [bit, letter] : {std::pair{LeftSide, 'L'}, {TopSide, 'T'}, {RightSide, 'R'}, {BottomSide, 'B'}})
            if (s.frame & bit)
                frame += QLatin1Char(letter);
        setRow(t, r, {s.name, s.font.family, QString::number(s.font.size), s.font.bold ? QStringLiteral("Yes") : QStringLiteral("No"),
                      frame, s.fill.isValid() ? s.fill.name() : QString()});
    }
    if (!d.run())
        return false;
    styles.clear();
    for (int r = 0; r < t->rowCount(); ++r) {
        if (cell(t, r, 0).isEmpty())
            continue;
        design::Style s;
        s.name = cell(t, r, 0);
        if (!cell(t, r, 1).isEmpty())
            s.font.family = cell(t, r, 1);
        bool ok = false;
        const double size = cell(t, r, 2).toDouble(&ok);
        if (ok && size > 0)
            s.font.size = size;
        s.font.bold = cell(t, r, 3).toLower().startsWith(QLatin1Char('y'));
        const QString frame = cell(t, r, 4).toUpper();
        s.frame = (frame.contains('L') ? LeftSide : 0) | (frame.contains('T') ? TopSide : 0) |
                  (frame.contains('R') ? RightSide : 0) | (frame.contains('B') ? BottomSide : 0);
        s.fill = cell(t, r, 5).isEmpty() ? QColor() : QColor::fromString(cell(t, r, 5));
        styles.push_back(s);
    }
    return true;
}

bool editViewOptions(double& zoom, double& step, bool& grid, QWidget* parent)
{
    OkDialog d(QStringLiteral("Options"), QStringLiteral("ViewOptions"), parent);
    auto* form = new QFormLayout;
    auto* zoomBox = new QDoubleSpinBox(&d);
    zoomBox->setRange(25, 400);
    zoomBox->setSuffix(QStringLiteral(" %"));
    zoomBox->setValue(zoom * 100);
    auto* stepBox = millimetres(step, 20, &d);
    stepBox->setMinimum(0.1);
    auto* gridBox = new QCheckBox(QStringLiteral("Show the grid"), &d);
    gridBox->setChecked(grid);
    form->addRow(QStringLiteral("Zoom"), zoomBox);
    form->addRow(QStringLiteral("Arrow keys move by"), stepBox);
    form->addRow(QString(), gridBox);
    d.column->addLayout(form);
    if (!d.run())
        return false;
    zoom = zoomBox->value() / 100;
    step = stepBox->value();
    grid = gridBox->isChecked();
    return true;
}

std::optional<int> chooseNewItem(QWidget* parent)
{
    OkDialog d(QStringLiteral("New"), QStringLiteral("NewItem"), parent);
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("Items"));
    list->addItems({QStringLiteral("Report"), QStringLiteral("Page"), QStringLiteral("Dialog")});
    list->setCurrentRow(0);
    d.column->addWidget(list);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    if (!d.run() || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

QString designerHelpText()
{
    return QStringLiteral(
        "Report Designer\n\n"
        "Add bands with the Band button of the Standard toolbar; drag a band's bottom edge to change its height.\n"
        "Choose an object on the Standard toolbar and click on a band to place it; drag fields from the Data Tree "
        "onto a band.\n"
        "Drag objects to move them and their bottom right corner to size them; the arrow keys move the selection "
        "and, with Shift, size it. Shift-click adds to the selection.\n"
        "Texts show [Date], [Time], [Page#], [field] and [variable] filled in.\n"
        "A dialog page is asked before the report is prepared; its edit boxes fill variables.\n"
        "Click on the top ruler to put a guide.");
}

} // namespace rpt
