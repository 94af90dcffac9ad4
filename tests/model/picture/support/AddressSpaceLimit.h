#pragma once

#include <QtGlobal>

#include <sys/resource.h>

// While it lives, the process may map only `room` bytes more than it has mapped. The global
// thread pool's threads are started before, and kept, and a memory reserve is set aside.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 room);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_before {};
};
