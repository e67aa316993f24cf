#pragma once
// The extension member of the list family: XProtect's blacklisted Safari extensions beside the
// extensions installed for the user.
#include "models/BlacklistedExtension.h"
#include "models/InstalledExtension.h"
#include "ui/lists/ListMember.h"

namespace tarnwick {
class TarnwickModel;
}

namespace tarnwick::ui {

using ExtensionsMember = ListMember<BlacklistedExtension, InstalledExtension>;

// The member, reading its lists from `model`.
ExtensionsMember extensionsList(TarnwickModel& model);

}  // namespace tarnwick::ui
