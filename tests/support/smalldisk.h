#pragma once
// A folder that holds only a few bytes, for tests of what a full disk does to a write: a tmpfs of that
// size where this process may mount one (as root), else a limit on the size of every file this process
// writes, which fails a write part-way the same way. Both are undone when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes) : m_folder(folder)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), folder}) == 0;
        getrlimit(RLIMIT_FSIZE, &m_saved);
        if (!m_mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = m_saved;
            limit.rlim_cur = static_cast<rlim_t>(bytes);
            m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
        else if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_saved);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False when neither a mount nor a limit could be set.
    bool ready() const { return m_mounted || m_limited; }
    // True for a real full disk; a limited file fails with "file too large" instead.
    bool mounted() const { return m_mounted; }
    // The system's error for the failed write.
    int writeError() const { return m_mounted ? ENOSPC : EFBIG; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    struct rlimit m_saved = {};
};
