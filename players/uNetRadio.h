#pragma once

#include "players/StreamStatus.h"

#include <QWidget>

class QGroupBox;
class QLabel;

// The stream status window: what a starting or playing internet stream reports (buffering, the station's name,
// its bit rate, the song title). Fixed texts. It receives WM_STREAMSTATUS events from the stream start and from the
// stream callbacks, and keeps its last texts between streams.
class TFNetRadio : public QWidget {
    Q_OBJECT
public:
    explicit TFNetRadio(QWidget* parent = nullptr);
    ~TFNetRadio() override;

    const StreamStatusTexts& Texts() const { return texts_; }

protected:
    bool event(QEvent* event) override;

private:
    void ShowTexts();

    StreamStatusTexts texts_;
    QGroupBox* GB = nullptr;
    QLabel* L1 = nullptr;
    QLabel* L2 = nullptr;
    QLabel* L3 = nullptr;
};
