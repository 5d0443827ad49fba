#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;

// The text with every word wider than the width cut to it, ending in an
// ellipsis; words are what the blanks and line breaks separate, and these
// stay as they are.
QString FitWordsToWidth(const QString& text, const QFontMetrics& metrics, int width);

// A word-wrapping label for texts from outside (the weather source's
// values): it wraps at blanks, and a word longer than a line, which it
// cannot wrap, ends in an ellipsis at its right edge instead of running out
// of sight. It keeps the whole text and fits it again whenever its width or
// font changes. Shows its text as plain text.
class WordFitLabel : public QLabel {
    Q_OBJECT
public:
    explicit WordFitLabel(QWidget* parent = nullptr);

    void SetWholeText(const QString& text);
    const QString& WholeText() const { return whole_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QString whole_;
};
