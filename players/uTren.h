#pragma once

#include "core/LibraryDrag.h"
#include "players/TrenBlock.h"

#include <QWidget>

class TrenListBox;

// The small always-on-top window of one tren block. A channel window makes
// its eight at its first show and owns them; each is hidden until the
// operator double-clicks its button. Its geometry lives in the settings
// (section named after the block), its list in the block's file; both are
// saved when the window is closed and when it goes with its channel.
class TFTren : public QWidget {
    Q_OBJECT
public:
    explicit TFTren(QWidget* owner = nullptr);
    ~TFTren() override;

    // Names the block, shows the name as caption, and loads place and list.
    void OpenBlock(const QString& name);
    TrenBlock& Block() { return block_; }
    const TrenBlock& Block() const { return block_; }
    TrenListBox* List() const { return LB; }

    void LoadPosition();
    void SavePosition();
    // Saves place and list; false when the list could not be written.
    bool SaveBlock();
    // Shows the window when hidden, hides it when shown.
    void ToggleShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LibraryItemsDropped(const LibraryDrag& drag);

    TrenBlock block_;
    TrenListBox* LB = nullptr;
};
