#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// A captioned group of radio buttons chosen by index, whose item texts a
// language file sets through the "items" property.
class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ Items WRITE SetItems)
public:
    explicit RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    QStringList Items() const;
    // Renames the buttons; new lines add buttons, missing lines remove them.
    void SetItems(const QStringList& items);
    // -1 when no button is chosen.
    int ItemIndex() const;
    // An index outside the items chooses none.
    void SetItemIndex(int index);

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
};
