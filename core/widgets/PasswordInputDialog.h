#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// A modal input box for a password: a prompt, a one-line edit that shows "*"
// for every character (at most 255), and OK (default) and Cancel.
class TPasswordInputDialog : public QDialog {
    Q_OBJECT
public:
    TPasswordInputDialog(const QString& caption, const QString& prompt, const QString& value,
                         QWidget* parent = nullptr);

    QString Value() const;
    QLineEdit* Edit() const { return edit_; }

private:
    QLabel* prompt_ = nullptr;
    QLineEdit* edit_ = nullptr;
};

// Shows the box with value as the starting text, fully selected. OK stores the
// edit's text in value and returns true; Cancel or closing returns false and
// leaves value as it was.
bool PasswordInputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);

// PasswordInputQuery starting from defaultValue; defaultValue when cancelled.
QString PasswordInputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
