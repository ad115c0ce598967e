#include "BiometricPage.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "employees/fingerprints.h"
#include "employees/photos.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

BiometricPage::BiometricPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BiometricPage"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* const captions[4] = {"Left index", "Left middel", "Right index", "Right middel"};
    for (int i = 0; i < 4; ++i) {
        auto* image = new TDBImage(this);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->SetDataSource(&Formdata()->SFprints);
        image->SetDataField(QStringLiteral("Image%1").arg(i + 1));
        image->SetReadOnly(true);
        image->Stretch = true;
        image->Proportional = true;
        image->setFixedSize(160, 200);
        image->setFrameShape(QFrame::Box);
        Images[i] = image;
        grid->addWidget(new QLabel(QLatin1String(captions[i]), this), 0, i);
        grid->addWidget(image, 1, i);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, void (BiometricPage::*click)()) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { runShowingErrors([this, click] { (this->*click)(); }); });
    };
    button(SpeedButton17, "SpeedButton17", "Assign", &BiometricPage::SpeedButton17Click);
    button(SpeedButton18, "SpeedButton18", "Find", &BiometricPage::SpeedButton18Click);
    button(SpeedButton20, "SpeedButton20", "Load", &BiometricPage::SpeedButton20Click);
    button(SpeedButton19, "SpeedButton19", "Clear", &BiometricPage::SpeedButton19Click);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void BiometricPage::SpeedButton17Click() { employees::assignFingerprints(ProgramFolder, ProgramFolder, dialogs()); }

void BiometricPage::SpeedButton18Click() { employees::findFingerprints(ProgramFolder, ProgramFolder, dialogs()); }

void BiometricPage::SpeedButton20Click() { employees::loadFingerprints(*Formdata(), ProgramFolder, dialogs()); }

void BiometricPage::SpeedButton19Click() { employees::clearFingerprints(*Formdata(), dialogs()); }

QMenu* installPhotoMenu(TDBImage& photo, QWidget& owner)
{
    auto* menu = new QMenu(&owner);
    menu->setObjectName(QStringLiteral("PhotoMenu"));
    QAction* importItem = menu->addAction(QString());
    importItem->setObjectName(QStringLiteral("Voernuwebeeldin1"));
    QAction* removeItem = menu->addAction(QString());
    removeItem->setObjectName(QStringLiteral("Verwyderhuidigebeeld1"));
    // The language may change while the form is open.
    const auto label = [importItem, removeItem] {
        importItem->setText(byLanguage(QStringLiteral("Import photo"), QStringLiteral("Voer nuwe beeld in...")));
        removeItem->setText(byLanguage(QStringLiteral("Remove photo"), QStringLiteral("Verwyder huidige beeld")));
    };
    label();
    QObject::connect(menu, &QMenu::aboutToShow, menu, label);
    TDBImage* image = &photo;
    QObject::connect(importItem, &QAction::triggered, menu, [image] {
        runShowingErrors([image] {
            if (TField* field = image->Field())
                employees::importPhoto(*field, ProgramFolder, dialogs());
        });
    });
    QObject::connect(removeItem, &QAction::triggered, menu, [image] {
        runShowingErrors([image] {
            if (TField* field = image->Field())
                employees::removePhoto(*field, dialogs());
        });
    });
    photo.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&photo, &QWidget::customContextMenuRequested, menu,
                     [menu, image](const QPoint& at) { menu->popup(image->mapToGlobal(at)); });
    return menu;
}
