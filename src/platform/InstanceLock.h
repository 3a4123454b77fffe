#pragma once

#include <QLockFile>
#include <QString>

// The program runs once per user. The first instance holds this lock for its whole run; the
// command-line door takes it too before it changes the catalogue, since both write movies.dat.
// A lock left behind by a process that died is taken over.
class InstanceLock {
public:
    // The lock file in $XDG_RUNTIME_DIR (else the temporary folder), named after the user.
    InstanceLock();
    explicit InstanceLock(const QString &lockFile);

    bool tryLock();
    const QString &path() const { return m_file; }
    // The first instance's hand-off socket lies beside the lock, so that every start that finds
    // the lock finds the socket too, whatever else its environment says (TMPDIR, for one).
    QString socketPath() const;

private:
    QString m_file;
    QLockFile m_lock;
};
