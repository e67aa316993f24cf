/*
 * Turns a byte path into a file URL and asks the desktop to show that file. `revealInFileManager`
 * first uses a handler stored in a function-local static, if one is set. Otherwise it makes an
 * asynchronous ShowItems call on the session bus. It falls back to `openContainingFolder` when
 * there is no bus or when the reply carries an error. Both the URL and the folder fallback go
 * through `absolutePath`, so relative paths are taken from the current folder.
 */
#include "ui/theme/FileManager.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

namespace tarnwick::ui {
namespace {

// The handler is a function-local static, so it exists on first use; an empty function tests false
// and sends reveals to the desktop again.
std::function<void(const QByteArray&)>& revealHandler() {
    static std::function<void(const QByteArray&)> handler;
    return handler;
}

QByteArray absolutePath(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    // encodeName gives the current folder in the file system's bytes, so the joined path stays
    // bytes and is never turned into text.
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

void openContainingFolder(const QByteArray& path) {
    QByteArray folder = absolutePath(path);
    struct stat status {};
    const bool isFolder = ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    // A path that is not a directory, or that stat cannot read, is cut at its last slash:
    // "/home/u/a.txt" gives "/home/u", and "/a.txt" gives "/" because the cut is kept at one byte
    // or more.
    if (!isFolder) folder.truncate(std::max<qsizetype>(1, folder.lastIndexOf('/')));
    QDesktopServices::openUrl(QUrl(fileUrlOfPath(folder)));
}

}  // namespace

QString fileUrlOfPath(const QByteArray& path) {
    // Percent-encoding every byte except '/' leaves only ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("file://") + QString::fromLatin1(absolutePath(path).toPercentEncoding("/"));
}

void setRevealHandler(std::function<void(const QByteArray& path)> handler) { revealHandler() = std::move(handler); }

void revealInFileManager(const QByteArray& path) {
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
    // ShowItems takes a list of URIs and a startup id, here empty.
    call << QStringList{fileUrlOfPath(path)} << QString();
    // The watcher has no parent; it is freed by the deleteLater in its own handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The path is captured by value because the caller's reference may be gone when the reply
    // arrives; using the watcher as context ends the connection along with it.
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
