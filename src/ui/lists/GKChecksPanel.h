#pragma once
// The Gatekeeper member of the blacklist family: the code-signature identifiers XProtect gives
// Gatekeeper to check. It has no installed side.
#include "models/GKCheck.h"
#include "ui/lists/InstalledItemsTableView.h"
#include "ui/lists/ListDetailViewController.h"
#include "ui/lists/ListLeftViewController.h"
#include "ui/lists/ListMember.h"
#include "ui/lists/ListRightView.h"
#include "ui/lists/ListTableView.h"

namespace tarnwick::ui {

using GKChecksMember = ListMember<GKCheck>;

// The member's description, built on first use from the central model.
const GKChecksMember& gkChecksMember();

class GKChecksTableView : public ListTableView<GKCheck, NoInstalled> {
    Q_OBJECT
public:
    explicit GKChecksTableView(QWidget* parent = nullptr);
};

class GKChecksLeftViewController : public ListLeftViewController<GKChecksTableView> {
    Q_OBJECT
public:
    explicit GKChecksLeftViewController(QWidget* parent = nullptr);
};

class GKChecksDetailViewController : public ListDetailViewController<GKCheck, NoInstalledTable> {
    Q_OBJECT
public:
    explicit GKChecksDetailViewController(QWidget* parent = nullptr);
};

class GKChecksRightViewController : public ListRightViewController<GKChecksDetailViewController> {
    Q_OBJECT
public:
    explicit GKChecksRightViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
