#pragma once

#include <QString>

// The program's skin: a Qt style sheet kept in a ".skn" file of the skins
// folder, applied to every window of the program at once.
class SkinStyle {
public:
    const QString& FileName() const { return fileName_; }
    // A new file takes effect at once while the skin is active.
    void SetFileName(const QString& fileName);
    bool Active() const { return active_; }
    // Applies the file's style sheet. False when the file cannot be read, and
    // the windows keep the program's own look then.
    bool Activate();

private:
    bool Apply();

    QString fileName_;
    bool active_ = false;
};
