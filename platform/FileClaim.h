#pragma once

#include <QString>

// A claim on one mark file, held for as long as the claiming process lives: a lock, which the
// system drops however the process ends (kill -9 included), so a mark nobody claims belongs
// to a run that is gone. Where the file system has no locks (NFS without its lock service),
// the mark's text names the process instead (RunMark). Only the mark is ever locked, so a
// file system whose locks are mandatory (SMB) lets the run write the files it claims.
class FileClaim
{
public:
    enum class State { Missing, Free, Held };

    FileClaim() = default;
    // Gives the claim up; the mark itself stays.
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    // Claims the mark, creating it when missing; false, errno telling why, when it cannot be
    // opened or written, or another claim holds it.
    bool claim(const QString& path);
    // Creates the mark, which must not exist yet, and claims it; false, errno telling why, when
    // that fails or the mark went (taken for one whose run is gone) before the claim held. A
    // mark it made and could not claim is removed.
    bool claimNew(const QString& path);
    void release();

    // Whether a living process claims the mark: by its lock, or by the run its text names,
    // which counts also where the lock is free, as that run's own lock may have failed. One
    // that cannot be opened counts as held: it is left alone. Links are never followed.
    static State stateOf(const QString& path);
    // Removes the mark when no living process claims it, and first the file it claims when
    // one is given; true when both are gone.
    static bool removeUnclaimed(const QString& path, const QString& claimed = QString());
    // Removes a file that an older run claimed by a lock on the file itself, without a mark,
    // when no lock holds it; true when it is gone.
    static bool removeUnlocked(const QString& path);

private:
    // Takes the open mark as this claim's; closes it and returns false when another claim
    // holds it or it cannot be written.
    bool hold(int fd);

    int m_fd = -1;
};
