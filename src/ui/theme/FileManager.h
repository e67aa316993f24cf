#pragma once
// Showing a file in the desktop's file manager, the file selected: the freedesktop FileManager1
// "ShowItems" call on the session bus, and where no file manager answers it (no session bus, no
// such service, an error), the file's folder opened in the desktop's handler for folders. The
// call never waits on the bus: its answer arrives later on the event loop.
#include <QString>

#include <functional>

namespace tarnwick::ui {

void revealInFileManager(const QString& path);

// Where reveals go instead, for tests; an empty function restores the desktop's file manager.
void setRevealHandler(std::function<void(const QString& path)> handler);

}  // namespace tarnwick::ui
