#pragma once
// What the window says about a forced update and a version check, in a user's words: the result
// of an update (installed, kept, or why nothing was installed), and the sizes of a download.
#include "update/ForcedUpdate.h"

#include <QString>

namespace tarnwick::ui {

// One or two sentences about the update's result.
QString updateResultText(const UpdateResult& result);
// The program's own account of what went wrong, one error a line; empty when nothing did.
QString updateResultDetails(const UpdateResult& result);
// Whether the update ended because the user cancelled it.
bool updateWasCancelled(const UpdateResult& result);

// "3.2 / 10.5 MB"; "3.2 MB" when the total is not known.
QString downloadedText(qint64 bytes, qint64 total);

}  // namespace tarnwick::ui
