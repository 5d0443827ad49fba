#pragma once

#include <QWidgetAction>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;

// An edit item of a popup menu: the item's caption, an optional edit caption
// and a line of text, inside the menu. Enter offers the text to the accept
// handler: an accepted text closes the menu, a refused one stays in the open
// menu for the operator to mend. The caption is the action's text, so a
// language file translates it like any menu item; the edit caption is a
// property of its own. A hidden item is not drawn.
class MenuEditItem : public QWidgetAction {
    Q_OBJECT
    Q_PROPERTY(QString EditCaption READ EditCaption WRITE SetEditCaption)
public:
    MenuEditItem(const QString& name, const QString& caption, QObject* parent);

    QString EditCaption() const { return editCaption_; }
    void SetEditCaption(const QString& caption);
    QString Text() const { return text_; }
    void SetText(const QString& text);

    // Decides on a text offered by Enter; true accepts it.
    std::function<bool(const QString& text)> OnAcceptText;

    // Offers the text as Enter does, with what the operator typed in the menu
    // when the menu shows the item. True when it was accepted.
    bool AcceptText();

    // The line of text in the menu that shows the item, if one does.
    QLineEdit* ShownEdit() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void ShowState();
    QMenu* ShownMenu() const;

    QString editCaption_;
    QString text_;
};
