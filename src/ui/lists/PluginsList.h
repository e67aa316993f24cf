#pragma once
// The plug-in member of the list family: XProtect's blacklisted Internet plug-ins beside the
// plug-ins installed in the machine's and the user's plug-in folders.
#include "models/BlacklistedPlugin.h"
#include "models/InstalledPlugin.h"
#include "ui/lists/ListMember.h"

namespace tarnwick {
class TarnwickModel;
}

namespace tarnwick::ui {

using PluginsMember = ListMember<BlacklistedPlugin, InstalledPlugin>;

// The member, reading its lists from `model`.
PluginsMember pluginsList(TarnwickModel& model);

}  // namespace tarnwick::ui
