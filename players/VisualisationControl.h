#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

// What the visualisation window does: the plug-ins found, the channel shown, the visualisation made for that
// channel's slot, and one information text per channel. The window shows it and forwards the operator's commands.
// Thread: main thread.
class VisualisationControl : public QObject {
    Q_OBJECT
public:
    int CurrentChannel() const { return channel_; }
    // Remembers the text for the current channel and shows it.
    void SetInfoText(const QString& text);
    QString GetInfoText() const { return texts_[static_cast<std::size_t>(channel_)]; }
    const QString& CurrentText() const { return currentText_; }

    // The first show: the remembered texts cleared, the plug-ins listed (once a run).
    void FirstShow();
    const QStringList& PluginNames() const { return names_; }
    const QStringList& PluginFiles() const { return files_; }

    // Makes the selected plug-in's visualisation (the first one when none is selected) for the channel's slot at
    // the given size, in place of the one it had. Returns the plug-in's index, -1 when there are none.
    int StartVis(int selected, int width, int height);
    void StopVis();
    // Another channel is shown: the visualisation starts there (the previous channel's stays in its slot).
    int ChooseChannel(int channel, int selected, int width, int height);

    // The settings file every visualisation shares.
    static QString ConfigFile();

signals:
    void InfoTextChanged(const QString& text);

private:
    int channel_ = 1;
    QStringList names_;
    QStringList files_;
    QString currentText_;
    std::array<QString, 4> texts_;
};
