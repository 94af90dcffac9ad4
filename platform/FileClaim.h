#pragma once

#include <QString>

// A lock on one file, held for as long as the claiming process lives: the system drops it
// however the process ends (kill -9 included), so a file nobody claims belongs to a run
// that is gone.
class FileClaim
{
public:
    enum class State { Missing, Free, Held };

    FileClaim() = default;
    // Gives the claim up; the file itself stays.
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    // Claims the file, creating it when missing; false when it cannot be opened or another
    // claim holds it.
    bool claim(const QString& path);
    // Creates the file, which must not exist yet, with the permissions any new file of the
    // user gets (the umask applied), and claims it; false when that fails or the file went
    // (taken for one whose run is gone) before the claim held.
    bool claimNew(const QString& path);
    void release();

    // Whether a living process claims the file. One that cannot be opened counts as held:
    // it is left alone. Links are never followed.
    static State stateOf(const QString& path);
    // Removes the file when no living process claims it; true when it is gone.
    static bool removeUnclaimed(const QString& path);

private:
    bool lock(int fd);

    int m_fd = -1;
};
