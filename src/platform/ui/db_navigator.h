#pragma once
#include <functional>
#include <memory>

#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;
class TDataSource;
class TDataSet;

// A row of buttons that move and edit a data source's dataset; each is enabled only when its
// action makes sense (First and Prior not at the start, Post and Cancel only while editing...).
// Engine errors are shown through dialogs(); Delete asks "Delete record?" first.
class TDBNavigator : public QWidget
{
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int ButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);

    QList<Button> VisibleButtons() const { return visible; }
    void SetVisibleButtons(const QList<Button>& buttons);
    // The hints of all ten buttons in their order; an empty or missing entry keeps the default.
    void SetHints(const QStringList& hints);
    void SetHint(Button button, const QString& hint);
    QString Hint(Button button) const;

    bool ConfirmDelete = true;
    // After a button's action, as the original's OnClick.
    std::function<void(TDBNavigator&, Button)> OnClick;

    QToolButton* button(Button b) const { return buttons[b]; }
    // Does what pressing the button does.
    void BtnClick(Button b);

private:
    class Link;
    void updateButtons();
    void act(Button b);

    std::unique_ptr<Link> link;
    QToolButton* buttons[ButtonCount];
    QList<Button> visible;
    QStringList hints;
};
