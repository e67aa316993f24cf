#pragma once
// The plug-in member of the blacklist family: XProtect's blacklisted Internet plug-ins beside the
// plug-ins installed in the machine's and the user's plug-in folders.
#include "models/BlacklistedPlugin.h"
#include "models/InstalledPlugin.h"
#include "ui/lists/InstalledItemsTableView.h"
#include "ui/lists/ListDetailViewController.h"
#include "ui/lists/ListLeftViewController.h"
#include "ui/lists/ListMember.h"
#include "ui/lists/ListRightView.h"
#include "ui/lists/ListTableView.h"

namespace tarnwick::ui {

using PluginsMember = ListMember<BlacklistedPlugin, InstalledPlugin>;

// The member's description, built on first use from the central model.
const PluginsMember& pluginsMember();

class PluginsTableView : public ListTableView<BlacklistedPlugin, InstalledPlugin> {
    Q_OBJECT
public:
    explicit PluginsTableView(QWidget* parent = nullptr);
};

class InstalledPluginsTableView : public InstalledItemsTableView<InstalledPlugin> {
    Q_OBJECT
public:
    explicit InstalledPluginsTableView(QWidget* parent = nullptr);
};

class PluginsLeftViewController : public ListLeftViewController<PluginsTableView> {
    Q_OBJECT
public:
    explicit PluginsLeftViewController(QWidget* parent = nullptr);
};

class PluginDetailViewController : public ListDetailViewController<BlacklistedPlugin, InstalledPluginsTableView> {
    Q_OBJECT
public:
    explicit PluginDetailViewController(QWidget* parent = nullptr);
};

class PluginsRightViewController : public ListRightViewController<PluginDetailViewController> {
    Q_OBJECT
public:
    explicit PluginsRightViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
