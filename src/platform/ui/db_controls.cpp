#include "db_controls.h"
#include "date_edit.h"

#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "platform/system/date_format.h"
#include "platform/system/locale_settings.h"

namespace {
// Keys that change the text of an edit.
bool changesText(const QKeyEvent* e, bool multiLine)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return multiLine;
    default: break;
    }
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

void refocusLater(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}
} // namespace

// ---- TDBEdit ----

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    link.onDataChange = [this] { showField(); };
    link.onStateChange = [this] { stateChanged(); };
    link.onUpdateData = [this] {
        if (TField* f = link.field())
            f->SetAsString(text());
    };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!loading)
            link.beginChange();
    });
    stateChanged();
}

void TDBEdit::showField()
{
    if (link.modified())
        return;
    loading = true;
    TField* f = link.field();
    // Focused, the box shows the value to edit; otherwise the value as displayed.
    setText(f ? (hasFocus() ? f->AsString() : fieldDisplayText(*f)) : QString());
    setModified(false);
    loading = false;
}

void TDBEdit::stateChanged()
{
    // Only on a change: setting them resets the selection the user is typing over.
    TField* f = link.field();
    const bool ro = !link.canModify();
    if (isReadOnly() != ro)
        QLineEdit::setReadOnly(ro);
    const int length = f && f->DataType() == TFieldType::String ? f->Size() : 32767;
    if (maxLength() != length)
        setMaxLength(length);
}

void TDBEdit::leave()
{
    if (!link.modified())
        return;
    if (!link.updateRecord()) {
        selectAll();
        refocusLater(this);
    }
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link.modified()) {
        link.setModified(false);
        showField();
        selectAll();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        leave(); // and on to the dialog's default button
    if (!isReadOnly() && changesText(event, false) && !link.modified()) {
        const QString before = text();
        if (!link.beginChange()) {
            event->accept();
            return;
        }
        // Edit reads the record afresh: type into what is stored now.
        TField* f = link.field();
        if (f && f->AsString() != before && hasFocus()) {
            loading = true;
            setText(f->AsString());
            loading = false;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!link.modified()) {
        showField();
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A modal message taking the focus is no leaving of the box.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    leave();
    if (!link.modified())
        showField();
}

// ---- TDBMemo ----

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    link.onDataChange = [this] { showField(); };
    link.onStateChange = [this] { QPlainTextEdit::setReadOnly(!link.canModify()); };
    link.onUpdateData = [this] {
        if (TField* f = link.field())
            f->SetAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading)
            link.beginChange();
    });
    QPlainTextEdit::setReadOnly(true);
}

void TDBMemo::showField()
{
    if (link.modified())
        return;
    loading = true;
    TField* f = link.field();
    setPlainText(f ? f->AsString() : QString());
    loading = false;
}

void TDBMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link.modified()) {
        link.setModified(false);
        showField();
        event->accept();
        return;
    }
    if (!isReadOnly() && changesText(event, true) && !link.modified() && !link.beginChange()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (link.modified() && !link.updateRecord())
        refocusLater(this);
}

// ---- TDBComboBox ----

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent)
{
    link.onDataChange = [this] { showField(); };
    link.onStateChange = [this] { stateChanged(); };
    link.onUpdateData = [this] {
        if (TField* f = link.field())
            f->SetAsString(currentText());
    };
    connect(this, &QComboBox::activated, this, [this] {
        if (loading)
            return;
        if (link.beginChange())
            link.updateRecord();
    });
    SetStyle(csDropDown);
}

QStringList TDBComboBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void TDBComboBox::SetItems(const QStringList& items)
{
    loading = true;
    clear();
    addItems(items);
    loading = false;
    showField();
}

void TDBComboBox::SetStyle(Style style)
{
    style_ = style;
    loading = true;
    setEditable(style == csDropDown);
    QLineEdit* e = lineEdit();
    if (e && e != connectedEdit) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!loading)
                link.beginChange();
        });
        connectedEdit = e;
    }
    loading = false;
    stateChanged();
    showField();
}

void TDBComboBox::showField()
{
    if (link.modified())
        return;
    loading = true;
    TField* f = link.field();
    const QString text = f ? f->AsString() : QString();
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable())
        setEditText(text);
    loading = false;
}

void TDBComboBox::stateChanged()
{
    if (QLineEdit* e = lineEdit()) {
        const bool ro = !link.canModify();
        if (e->isReadOnly() != ro)
            e->setReadOnly(ro);
        TField* f = link.field();
        const int length = f && f->DataType() == TFieldType::String ? f->Size() : 32767;
        if (e->maxLength() != length)
            e->setMaxLength(length);
    }
}

void TDBComboBox::showPopup()
{
    if (link.canModify())
        QComboBox::showPopup();
}

void TDBComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link.modified()) {
        link.setModified(false);
        showField();
        event->accept();
        return;
    }
    const bool arrows = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                        event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (!link.canModify() && (arrows || changesText(event, false))) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && link.modified())
        link.updateRecord();
    if (isEditable() && changesText(event, false) && !link.modified() && !link.beginChange()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (link.modified() && !link.updateRecord())
        refocusLater(this);
}

// ---- TDBCheckBox ----

namespace {
bool textMeans(const QString& value, const QString& list)
{
    for (const QString& v : list.split(QLatin1Char(';')))
        if (value.compare(v.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
QString firstOf(const QString& list) { return list.split(QLatin1Char(';')).value(0).trimmed(); }
} // namespace

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    link.onDataChange = [this] { showField(); };
    link.onUpdateData = [this] {
        TField* f = link.field();
        if (!f)
            return;
        if (f->DataType() == TFieldType::Boolean)
            f->SetAsBoolean(isChecked());
        else
            f->SetAsString(firstOf(isChecked() ? ValueChecked : ValueUnchecked));
    };
}

void TDBCheckBox::showField()
{
    if (link.modified())
        return;
    loading = true;
    TField* f = link.field();
    bool on = false;
    // An empty field reads as not ticked, as the program reads it.
    if (f && !f->IsNull())
        on = f->DataType() == TFieldType::Boolean ? f->AsBoolean() : textMeans(f->AsString(), ValueChecked);
    setChecked(on);
    loading = false;
}

void TDBCheckBox::nextCheckState()
{
    if (!link.beginChange())
        return;
    QCheckBox::nextCheckState();
    link.updateRecord();
}

// ---- TDBDateEdit ----

TDBDateEdit::TDBDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setUpDateEdit(*this);
    // Day 0 of the tables stands for an empty date.
    setMinimumDate(QDate(1899, 12, 30));
    setSpecialValueText(QStringLiteral(" "));
    link.onDataChange = [this] { showField(); };
    link.onStateChange = [this] { stateChanged(); };
    link.onUpdateData = [this] {
        TField* f = link.field();
        if (!f)
            return;
        const QDate d = date();
        if (d == minimumDate())
            f->Clear();
        else if (f->DataType() == TFieldType::DateTime)
            f->SetAsDateTime(QDateTime(d, f->IsNull() ? QTime(0, 0) : f->AsDateTime().time()));
        else
            f->SetAsDate(d);
    };
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!loading && link.beginChange())
            link.updateRecord();
    });
    stateChanged();
}

void TDBDateEdit::stateChanged()
{
    QDateEdit::setReadOnly(!link.canModify());
    TField* f = link.field();
    loading = true;
    setDisplayFormat(f && !f->DisplayFormat.isEmpty() ? qtDateTimePattern(f->DisplayFormat) : sys::shortDateFormat());
    loading = false;
}

void TDBDateEdit::showField()
{
    if (link.modified())
        return;
    loading = true;
    TField* f = link.field();
    setDate(f && !f->IsNull() ? f->AsDate() : minimumDate());
    loading = false;
}

// ---- TDBImage ----

TDBImage::TDBImage(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    link.onDataChange = [this] { showField(); };
    link.onUpdateData = [this] {
        if (TField* f = link.field())
            f->SetAsBlob(pending);
    };
}

void TDBImage::SetAutoDisplay(bool on)
{
    if (on == autoDisplay)
        return;
    autoDisplay = on;
    if (on)
        showField();
}

void TDBImage::showField()
{
    if (!autoDisplay)
        return;
    TField* f = link.field();
    image = f && !f->IsNull() ? QImage::fromData(f->AsBlob()) : QImage();
    update();
}

bool TDBImage::store(const QByteArray& bytes)
{
    if (!link.beginChange())
        return false;
    pending = bytes;
    const bool ok = link.updateRecord();
    pending.clear();
    return ok;
}

bool TDBImage::LoadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return store(file.readAll());
}

bool TDBImage::ClearPicture() { return store(QByteArray()); }

void TDBImage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (image.isNull())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    QSize size = image.size();
    const bool tooBig = size.width() > area.width() || size.height() > area.height();
    if (Stretch || (Proportional && tooBig))
        size = Proportional ? size.scaled(area.size(), Qt::KeepAspectRatio) : area.size();
    QRect target(area.topLeft(), size);
    if (Center)
        target.moveCenter(area.center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(area);
    p.drawImage(target, image);
}
