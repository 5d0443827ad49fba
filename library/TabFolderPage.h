#pragma once

#include <QListView>
#include <QPointer>
#include <QWidget>

class TTabFolder;

// The list of a folder tab's page: its entries in columns (filled top to
// bottom, then the next column), several selectable, dragged onto the
// channels, tren blocks and combinations as their full paths.
class FolderFileList : public QListView {
    Q_OBJECT
public:
    explicit FolderFileList(QWidget* parent = nullptr);

    void SetColumns(int count);
    int Columns() const { return columns_; }
    void SetItemHeight(int height);
    int ItemHeight() const { return itemHeight_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutColumns();

    int columns_ = 3;
    int itemHeight_ = 14;
};

// The page of one folder tab in the folders window: it shows the tab's files
// in its list and takes the folders window's menu as its own.
class TabFolderPage : public QWidget {
    Q_OBJECT
public:
    TabFolderPage(TTabFolder& tab, QWidget* parent = nullptr);

    TTabFolder* Tab() const { return tab_; }
    FolderFileList* FileList() const { return fileList_; }

    void SetColumns(int count) { fileList_->SetColumns(count); }
    // The folders style: font, background and entry height.
    void ApplyStyle();

private:
    QPointer<TTabFolder> tab_;
    FolderFileList* fileList_;
};
