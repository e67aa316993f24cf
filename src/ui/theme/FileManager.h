#pragma once
// Showing a file in the desktop's file manager, the file selected: the freedesktop FileManager1
// "ShowItems" call on the session bus, and where no file manager answers it (no session bus, no
// such service, an error), the file's folder opened in the desktop's handler for folders. The
// call never waits on the bus: its answer arrives later on the event loop.
//
// Paths are the file system's own bytes, which need not be UTF-8 on Linux: a name that is not
// travels percent-encoded in the file URL, byte for byte, so the file manager finds that very file.
#include <QByteArray>
#include <QString>

#include <functional>

namespace tarnwick::ui {

void revealInFileManager(const QByteArray& path);

// The file URL of a path given as bytes, every byte kept ("/tmp/a\xff" gives "file:///tmp/a%FF").
// A relative path is taken from the current folder.
QString fileUrlOfPath(const QByteArray& path);

// Where reveals go instead, for tests; an empty function restores the desktop's file manager.
void setRevealHandler(std::function<void(const QByteArray& path)> handler);

}  // namespace tarnwick::ui
