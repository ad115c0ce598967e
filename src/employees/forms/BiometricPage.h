#pragma once
#include <QWidget>

class QMenu;
class QPushButton;
class TDBImage;

// The "Biometric" page of the employee form: the four fingerprint images of the current
// employee's row of "fingerprints.db" (the data module's SFprints) and the buttons that capture,
// find, load and clear them. The data folder and the programs' working folder is ProgramFolder.
class BiometricPage : public QWidget
{
  public:
    explicit BiometricPage(QWidget* parent = nullptr);

    // Image1 .. Image4: left index, left middle, right index, right middle finger.
    TDBImage* Images[4];
    QPushButton* SpeedButton17; // "Assign"
    QPushButton* SpeedButton18; // "Find"
    QPushButton* SpeedButton20; // "Load"
    QPushButton* SpeedButton19; // "Clear"

    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton20Click();
    void SpeedButton19Click();
};

// The photo's popup: "Voer nuwe beeld in..." and "Verwyder huidige beeld" (English "Import
// photo" and "Remove photo"), on the field the photo shows. The menu belongs to `owner`.
QMenu* installPhotoMenu(TDBImage& photo, QWidget& owner);
