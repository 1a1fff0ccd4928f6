#include "shell/SingleInstance.h"

#include "base/Errors.h"
#include "base/SystemError.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kuvaro {

SingleInstanceGuard::SingleInstanceGuard(const QString& name)
{
    try {
        lock(name);
    } catch (const KuvaroError& e) {
        m_failure = e.message();
    }
}

void SingleInstanceGuard::lock(const QString& name)
{
    // Qt's runtime folder: $XDG_RUNTIME_DIR when it is this user's private
    // folder, else a private folder runtime-<user> in the temporary folder. It
    // is empty (and Qt has said why on the error output) when none can be had.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        throw KuvaroError(QStringLiteral("Kein privater Laufzeitordner verfügbar"));
    m_path = dir + u'/' + name + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw KuvaroError(QStringLiteral("Datei %1 kann nicht geöffnet werden: %2").arg(m_path, germanReason(errno)));
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const int lockError = errno;
    if (rc == 0) {
        m_fd = fd;
        return;
    }
    ::close(fd);
    if (lockError != EWOULDBLOCK)
        throw KuvaroError(QStringLiteral("Datei %1 kann nicht gesperrt werden: %2").arg(m_path, germanReason(lockError)));
    m_anotherRuns = true;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kuvaro
