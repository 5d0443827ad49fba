/*
 * Keeps a vertical column of radio buttons whose button-group ids are their item indexes, so
 * SetItems, ItemIndex and SetItemIndex all address buttons by position, and the exclusive group
 * reports each new choice as that index.
 */
#include "shell/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    buttons_->setExclusive(true);
    // idToggled fires for the button losing its check as well as the one gaining it; only the
    // gaining id is emitted, so one choice gives one signal.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemIndexChanged(id);
    });
    SetItems(items);
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (QAbstractButton* b : buttons_->buttons())
        items << b->text();
    return items;
}

void RadioGroup::SetItems(const QStringList& items)
{
    for (int i = 0; i < items.size(); ++i) {
        // Reusing the button with this id keeps the current choice when a language file only
        // renames the items.
        if (QAbstractButton* b = buttons_->button(i)) {
            b->setText(items[i]);
            continue;
        }
        auto* b = new QRadioButton(items[i], this);
        buttons_->addButton(b, i);
        layout_->addWidget(b);
    }
    // Removes surplus ids from the top down; ids stay contiguous from 0, e.g. five buttons and
    // three items delete ids 4 and 3.
    for (int i = int(buttons_->buttons().size()) - 1; i >= int(items.size()); --i) {
        QAbstractButton* b = buttons_->button(i);
        buttons_->removeButton(b);
        delete b;
    }
}

int RadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index)
{
    // An index naming no button (-1, or past the end) falls through to clearing every check.
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied by unchecking: lift the rule for a moment.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons())
        b->setChecked(false);
    buttons_->setExclusive(true);
}
