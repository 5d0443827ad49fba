#include "plugins/dsp_sc/StreamWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

StreamWindow::StreamWindow(const QString& title, std::function<QString()> status, std::function<void()> configure,
                           QWidget* parent)
    : QWidget(parent, Qt::Tool), status_(std::move(status))
{
    setObjectName(QStringLiteral("StreamWindow"));
    setWindowTitle(title);
    line_ = new QLabel;
    line_->setObjectName(QStringLiteral("Status"));
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    auto* settings = new QPushButton(QStringLiteral("Settings..."));
    settings->setObjectName(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    layout->addWidget(settings);
    connect(settings, &QPushButton::clicked, this, std::move(configure));
    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, [this] { line_->setText(status_()); });
    refresh_->start(500);
    line_->setText(status_());
    setGeometry(5, 5, 260, 100);
}
