#include "core/widgets/MenuEditItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int EditWidth = 70;
const char* const CaptionLabelName = "Caption";
const char* const EditCaptionLabelName = "EditCaption";

} // namespace

MenuEditItem::MenuEditItem(const QString& name, const QString& caption, QObject* parent) : QWidgetAction(parent)
{
    setObjectName(name);
    setText(caption);
    connect(this, &QAction::changed, this, &MenuEditItem::ShowState);
}

void MenuEditItem::SetEditCaption(const QString& caption)
{
    editCaption_ = caption;
    ShowState();
}

void MenuEditItem::SetText(const QString& text)
{
    text_ = text;
    for (QWidget* w : createdWidgets()) {
        if (auto* edit = w->findChild<QLineEdit*>())
            edit->setText(text);
    }
}

bool MenuEditItem::AcceptText()
{
    const QString offered = text_;
    QMenu* menu = ShownMenu();
    const QPoint place = menu ? menu->pos() : QPoint();
    if (!OnAcceptText || !OnAcceptText(offered)) {
        // The box that tells why closed the menu on its way (a modal window
        // ends every open popup): it opens again where it stood, with the
        // refused text ready to mend.
        if (menu && !menu->isVisible()) {
            menu->popup(place);
            SetText(offered);
            if (QLineEdit* edit = ShownEdit()) {
                edit->setFocus();
                edit->selectAll();
            }
        }
        return false;
    }
    // The menu closes, as it does when an ordinary item is chosen.
    for (QWidget* w : createdWidgets()) {
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
            if (auto* menu = qobject_cast<QMenu*>(up))
                menu->close();
        }
    }
    return true;
}

QMenu* MenuEditItem::ShownMenu() const
{
    for (QWidget* w : createdWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w->parentWidget()); menu && menu->isVisible())
            return menu;
    return nullptr;
}

QLineEdit* MenuEditItem::ShownEdit() const
{
    QMenu* menu = ShownMenu();
    for (QWidget* w : createdWidgets())
        if (w->parentWidget() == menu)
            return w->findChild<QLineEdit*>();
    return nullptr;
}

QWidget* MenuEditItem::createWidget(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* caption = new QLabel(text(), row);
    caption->setObjectName(QLatin1String(CaptionLabelName));
    auto* editCaption = new QLabel(editCaption_, row);
    editCaption->setObjectName(QLatin1String(EditCaptionLabelName));
    editCaption->setVisible(!editCaption_.isEmpty());
    auto* edit = new QLineEdit(text_, row);
    edit->setFixedWidth(EditWidth);
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(editCaption);
    layout->addWidget(edit);
    row->setVisible(isVisible());
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { text_ = text; });
    connect(edit, &QLineEdit::returnPressed, this, &MenuEditItem::AcceptText);
    return row;
}

// A menu lays out only its visible items and leaves the widget of a hidden
// one as it was, drawn over its neighbours: the item hides it itself.
void MenuEditItem::ShowState()
{
    for (QWidget* w : createdWidgets()) {
        w->setVisible(isVisible());
        if (auto* caption = w->findChild<QLabel*>(QLatin1String(CaptionLabelName)))
            caption->setText(text());
        if (auto* editCaption = w->findChild<QLabel*>(QLatin1String(EditCaptionLabelName))) {
            editCaption->setText(editCaption_);
            editCaption->setVisible(!editCaption_.isEmpty());
        }
    }
}
