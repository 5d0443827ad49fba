#include "shell/WordFitLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>

QString FitWordsToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width <= 0)
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > width)
                word = metrics.elidedText(word, Qt::ElideRight, width);
        line = words.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

WordFitLabel::WordFitLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void WordFitLabel::SetWholeText(const QString& text)
{
    whole_ = text;
    Fit();
}

void WordFitLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A skin may give the label another font, or room round its text.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Fit();
}

void WordFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void WordFitLabel::Fit()
{
    // Fitted to the width it has now; the layout's width comes as a resize.
    const QString fitted = FitWordsToWidth(whole_, fontMetrics(), contentsRect().width() - 2 * margin());
    if (fitted != text())
        setText(fitted);
}
