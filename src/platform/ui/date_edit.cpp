#include "date_edit.h"

#include <algorithm>

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"

namespace {

// Any day fits January, and the 29th fits February of a leap year.
const QDate FreshStart(2000, 1, 1);

// A date typed afresh from the first section is typed onto FreshStart; when the typing ends the
// parts not typed come back from the date shown before (today's for an empty one), so typing
// only the day changes only the day.
class DateTyping : public QObject
{
  public:
    explicit DateTyping(QDateTimeEdit& edit) : QObject(&edit), edit(edit)
    {
        setObjectName(Name);
        edit.installEventFilter(this);
        if (QLineEdit* line = edit.findChild<QLineEdit*>())
            line->installEventFilter(this);
        connect(&edit, &QDateTimeEdit::editingFinished, this, [this] { finishFresh(); });
    }

    static inline const QString Name = QStringLiteral("DateTyping");

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            typed = false;
            afterDigit = false;
            break;
        case QEvent::MouseButtonPress: // the calendar or a click into a section takes over
            finishFresh();
            afterDigit = false;
            break;
        case QEvent::KeyPress:
            return keyPress(*static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

  private:
    // True when the key is passed over.
    bool keyPress(const QKeyEvent& key)
    {
        const QString text = key.text();
        const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QChar c = text.size() == 1 && plain ? text.at(0) : QChar();
        if (c.isDigit()) {
            // A whole date typed over the whole date selected replaces all of it, however it
            // was selected and wherever the cursor stood.
            if (!edit.isReadOnly() && wholeTextSelected()) {
                finishFresh();
                startFresh();
            } else if (!typed && !edit.isReadOnly() && wholeFirstSectionSelected()) {
                startFresh();
            }
            typed = true;
            afterDigit = true;
            sectionOfDigit = edit.currentSectionIndex();
            typedSections |= edit.sectionAt(sectionOfDigit);
            return false;
        }
        const bool separator = c.isPrint() && !c.isLetterOrNumber() && !c.isSpace();
        const bool leftByItself = afterDigit && edit.currentSectionIndex() != sectionOfDigit;
        afterDigit = false;
        if (separator)
            return leftByItself;
        // Arrows, Backspace and the like work on the date as it stands.
        finishFresh();
        return false;
    }

    bool wholeFirstSectionSelected() const
    {
        if (edit.currentSectionIndex() != 0)
            return false;
        if (showsEmpty())
            return true;
        const QLineEdit* line = edit.findChild<QLineEdit*>();
        return line && line->selectionStart() == 0 &&
               line->selectedText() == edit.sectionText(edit.sectionAt(0));
    }

    bool wholeTextSelected() const
    {
        const QLineEdit* line = edit.findChild<QLineEdit*>();
        return line && line->hasSelectedText() && line->selectedText() == line->text();
    }

    bool showsEmpty() const
    {
        return !edit.specialValueText().isEmpty() && edit.dateTime() == edit.minimumDateTime();
    }

    void startFresh()
    {
        before = showsEmpty() ? sys::Clock::today() : edit.date();
        fresh = true;
        typedSections = {};
        edit.setDate(std::clamp(FreshStart, edit.minimumDate(), edit.maximumDate()));
        edit.setSelectedSection(edit.sectionAt(0));
    }

    void finishFresh()
    {
        if (!fresh)
            return;
        fresh = false;
        const QDate now = edit.date();
        const int year = (typedSections & QDateTimeEdit::YearSection) ? now.year() : before.year();
        const int month = (typedSections & QDateTimeEdit::MonthSection) ? now.month() : before.month();
        int day = (typedSections & QDateTimeEdit::DaySection) ? now.day() : before.day();
        if (!(typedSections & QDateTimeEdit::DaySection))
            day = std::min(day, QDate(year, month, 1).daysInMonth());
        const QDate date(year, month, day);
        if (date.isValid() && date != now)
            edit.setDate(date);
    }

    QDateTimeEdit& edit;
    bool typed = false;      // a digit since the focus came
    bool afterDigit = false; // the last key was a digit
    int sectionOfDigit = -1; // the section that digit went into
    bool fresh = false;      // typing onto FreshStart
    QDate before;
    QDateTimeEdit::Sections typedSections;
};

} // namespace

void setUpDateEdit(QDateTimeEdit& edit)
{
    edit.setCalendarPopup(true);
    edit.setDisplayFormat(sys::shortDateFormat());
    installDateTyping(edit);
}

void installDateTyping(QDateTimeEdit& edit)
{
    if (!edit.findChild<QObject*>(DateTyping::Name, Qt::FindDirectChildrenOnly))
        new DateTyping(edit);
}
