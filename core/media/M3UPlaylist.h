#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Fills list with the existing media files an M3U playlist names, in file order.
// Comment and info lines ("#..."), lines of two characters or fewer and names
// with other extensions are left out; a relative name is taken relative to the
// playlist's folder. A missing or unreadable playlist gives an empty list (or
// the names read up to the error). Always True.
//
// A playlist never lists itself. To read nested playlists once each, pass the
// same alreadyRead set to every ReadM3U of one expansion: a playlist already in
// it reads as empty, and names of playlists in it are left out of the list.
// Lines that name a media file that does not exist are left out; with
// `missing`, their paths are collected there so the caller can say which.
bool ReadM3U(const QString& playlistPath, QStringList& list, QSet<QString>* alreadyRead = nullptr,
             QStringList* missing = nullptr);
