#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "field_data_link.h"

// Data-aware controls: each shows one field of its data source's current record. The first
// change the user makes puts the dataset into edit; the text goes into the field when the user
// leaves the control or presses Enter (choices and ticks at once). Errors of the engine are
// shown through dialogs(); a field, dataset or control that is read-only cannot be changed.
// Escape puts the field's value back while it is not yet written.

// What every data-aware control offers.
class FieldControl
{
public:
    TDataSource* DataSource() const { return link.dataSource(); }
    void SetDataSource(TDataSource* source) { link.setDataSource(source); }
    QString DataField() const { return link.fieldName(); }
    void SetDataField(const QString& name) { link.setFieldName(name); }
    TField* Field() const { return link.field(); }
    bool ReadOnly() const { return link.readOnly(); }
    void SetReadOnly(bool r) { link.setReadOnly(r); }
    // The user changed the control and the change is not yet in the field.
    bool Modified() const { return link.modified(); }
    // Writes the user's change into the field now; false when the field refused it.
    bool UpdateRecord() { return link.updateRecord(); }

protected:
    FieldControl() = default;
    ~FieldControl() = default;
    FieldDataLink link;
};

class TDBEdit : public QLineEdit, public FieldControl
{
public:
    explicit TDBEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void stateChanged();
    void leave();
    bool loading = false;
};

class TDBMemo : public QPlainTextEdit, public FieldControl
{
public:
    explicit TDBMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    bool loading = false;
};

class TDBComboBox : public QComboBox, public FieldControl
{
public:
    enum Style { csDropDown, csDropDownList };
    explicit TDBComboBox(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    Style GetStyle() const { return style_; }
    void SetStyle(Style style);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void stateChanged();
    Style style_ = csDropDown;
    QLineEdit* connectedEdit = nullptr;
    bool loading = false;
};

class TDBCheckBox : public QCheckBox, public FieldControl
{
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);

    // For text fields: the texts that mean ticked and not ticked ("Ja;Yes": any of them reads,
    // the first is written). Logical fields are read and written as true and false.
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");

protected:
    void nextCheckState() override;

private:
    void showField();
    bool loading = false;
};

// A date picker over a date (or date-time) field; an empty date shows blank.
class TDBDateEdit : public QDateEdit, public FieldControl
{
public:
    explicit TDBDateEdit(QWidget* parent = nullptr);

private:
    void showField();
    void stateChanged();
    bool loading = false;
};

// The picture of a graphic field (BMP, PNG or JPEG bytes).
class TDBImage : public QFrame, public FieldControl
{
public:
    explicit TDBImage(QWidget* parent = nullptr);

    bool Stretch = false;      // scale the picture to the control
    bool Proportional = false; // keep its proportions, also shrinking a large one
    bool Center = true;
    // Off: another record's picture is not loaded until it is switched on again, which shows the
    // current record's.
    bool AutoDisplay() const { return autoDisplay; }
    void SetAutoDisplay(bool on);

    const QImage& Picture() const { return image; }
    // Puts a picture file's bytes, or nothing, into the field.
    bool LoadPicture(const QString& path);
    bool ClearPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showField();
    bool store(const QByteArray& bytes);
    QImage image;
    QByteArray pending;
    bool autoDisplay = true;
};

