#pragma once
// The Gatekeeper member of the list family: the code-signature identifiers XProtect gives
// Gatekeeper to check. It has no installed side.
#include "models/GKCheck.h"
#include "ui/lists/ListMember.h"

namespace tarnwick {
class TarnwickModel;
}

namespace tarnwick::ui {

using GKChecksMember = ListMember<GKCheck>;

// The member, reading its lists from `model`.
GKChecksMember gkChecksList(TarnwickModel& model);

}  // namespace tarnwick::ui
