#include "ui/theme/FileManager.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tarnwick::ui {
namespace {

std::function<void(const QString&)>& revealHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

void openContainingFolder(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

void setRevealHandler(std::function<void(const QString& path)> handler) { revealHandler() = std::move(handler); }

void revealInFileManager(const QString& path) {
    if (path.isEmpty()) return;
    if (revealHandler()) {
        revealHandler()(path);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("/org/freedesktop/FileManager1"),
                                                      QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<> reply = *done;
        if (reply.isError()) {
            TW_LOG_INFO("No file manager showed " + path.toStdString() + ": " + reply.error().message().toStdString());
            openContainingFolder(path);
        }
        done->deleteLater();
    });
}

}  // namespace tarnwick::ui
