#pragma once
// The extension member of the blacklist family: XProtect's blacklisted Safari extensions beside
// the extensions installed for the user.
#include "models/BlacklistedExtension.h"
#include "models/InstalledExtension.h"
#include "ui/lists/InstalledItemsTableView.h"
#include "ui/lists/ListDetailViewController.h"
#include "ui/lists/ListLeftViewController.h"
#include "ui/lists/ListMember.h"
#include "ui/lists/ListRightView.h"
#include "ui/lists/ListTableView.h"

namespace tarnwick::ui {

using ExtensionsMember = ListMember<BlacklistedExtension, InstalledExtension>;

// The member's description, built on first use from the central model.
const ExtensionsMember& extensionsMember();

class ExtensionsTableView : public ListTableView<BlacklistedExtension, InstalledExtension> {
    Q_OBJECT
public:
    explicit ExtensionsTableView(QWidget* parent = nullptr);
};

class InstalledExtensionsTableView : public InstalledItemsTableView<InstalledExtension> {
    Q_OBJECT
public:
    explicit InstalledExtensionsTableView(QWidget* parent = nullptr);
};

class ExtensionsLeftViewController : public ListLeftViewController<ExtensionsTableView> {
    Q_OBJECT
public:
    explicit ExtensionsLeftViewController(QWidget* parent = nullptr);
};

class ExtensionDetailViewController
    : public ListDetailViewController<BlacklistedExtension, InstalledExtensionsTableView> {
    Q_OBJECT
public:
    explicit ExtensionDetailViewController(QWidget* parent = nullptr);
};

class ExtensionsRightViewController : public ListRightViewController<ExtensionDetailViewController> {
    Q_OBJECT
public:
    explicit ExtensionsRightViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
