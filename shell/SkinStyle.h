#pragma once

#include <QString>
#include <QStringList>

// The program's skin: a Qt style sheet kept in a ".skn" file of the skins
// folder, applied to every window of the program at once.
class SkinStyle {
public:
    const QString& FileName() const { return fileName_; }
    // A new file takes effect at once while the skin is active.
    void SetFileName(const QString& fileName);
    bool Active() const { return active_; }
    // Applies the file's style sheet. False when the file cannot be read or
    // holds no style sheet, and the windows keep the program's own look then.
    bool Activate();
    // Takes another skin file and applies it. When the file cannot be read or
    // holds no style sheet, the skin in use stays as it is and error says why.
    bool Load(const QString& fileName, QString* error = nullptr);
    // No skin: the windows go back to the program's own look.
    void Remove();

    // The palette of the program's own look: Qt's, with a selection that the
    // white text on it reads on. Set before the windows are made, as a
    // control with a sheet of its own keeps the palette it was made with.
    static void UseOwnPalette();

    // Reads a skin file's style sheet: false (with the reason) when it is
    // missing, is no regular file, cannot be read, holds no style sheet, or
    // names a picture that is there but no regular file.
    static bool ReadStyleSheet(const QString& fileName, QString& sheet, QString* error = nullptr);
    // True when the text parses as a Qt style sheet.
    static bool IsStyleSheet(const QString& text);
    // The pictures a style sheet names (its url(...) values), as written.
    static QStringList Pictures(const QString& text);

private:
    bool Apply();
    static void SetApplicationStyleSheet(const QString& sheet);

    QString fileName_;
    bool active_ = false;
};
