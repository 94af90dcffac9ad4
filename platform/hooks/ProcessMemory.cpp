/*
 * Reads this process's mappings from /proc/self/maps and uses them to place and patch code.
 * memoryRegions parses every line into a MemoryRegion, and regionAt and isExecutable look an
 * address up in a fresh read on each call. mapCodePageNear asks freePagesNear for candidate page
 * starts in the gaps between mappings, sorted by distance. It passes each one to mmap as a hint
 * and keeps the first page that pageWithinReach accepts. writeCode opens the pages it touches for
 * writing, copies, then gives each page its earlier protection back.
 */
#include "platform/hooks/ProcessMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// Below this the kernel refuses mappings; above it lies the end of user space.
const std::uintptr_t lowestMapping = 0x10000;
// Also the start of the sentinel region that closes the last gap, and the cap on the upper end of
// a search range.
const std::uintptr_t highestMapping = 0x7ffffffff000;

std::uintptr_t pageOf(std::uintptr_t address)
{
    // Rounds down by clearing the low bits, which relies on codePageSize being a power of two;
    // 0x12345 becomes 0x12000.
    return address & ~std::uintptr_t(codePageSize - 1);
}

std::uintptr_t distance(std::uintptr_t a, std::uintptr_t b)
{
    // Subtracts the smaller from the larger, so the unsigned result never wraps.
    return a > b ? a - b : b - a;
}

bool parseRegion(const std::string& line, MemoryRegion& region)
{
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    unsigned long long offset = 0;
    int pathAt = 0;
    // %n stores where the path begins, after the skipped device and inode fields and any spaces;
    // it does not count toward the return value. When it is not reached, pathAt stays 0 and the
    // path is left empty.
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %llx %*s %*s %n", &start, &end, permissions, &offset,
                    &pathAt) < 4)
        return false;
    region.start = start;
    region.end = end;
    region.fileOffset = offset;
    // Only the first three permission characters are read; the fourth is dropped.
    region.protection = (permissions[0] == 'r' ? PROT_READ : 0) | (permissions[1] == 'w' ? PROT_WRITE : 0)
        | (permissions[2] == 'x' ? PROT_EXEC : 0);
    region.path = pathAt > 0 ? line.substr(std::size_t(pathAt)) : std::string();
    return true;
}

// Page-aligned starts of free pages, one per gap in [low, high], the closest to near first.
std::vector<std::uintptr_t> freePagesNear(std::uintptr_t near, std::uintptr_t low, std::uintptr_t high)
{
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> candidates; // distance, page
    // The first gap begins at the lowest address the kernel maps.
    std::uintptr_t gapStart = lowestMapping;
    std::vector<MemoryRegion> regions = memoryRegions();
    MemoryRegion top;
    top.start = top.end = highestMapping;
    // The empty sentinel at highestMapping makes the loop also consider the gap above the last
    // real mapping.
    regions.push_back(top);
    for (const MemoryRegion& region : regions) {
        // Rounds up to the first whole page at or after both the gap start and low; a gap start of
        // 0x401234 with low 0 gives 0x402000. The value of to is the page start at or below the
        // next region's start, clamped to high.
        const std::uintptr_t from = pageOf(std::max(gapStart, low) + codePageSize - 1);
        const std::uintptr_t to = pageOf(std::min(region.start, high));
        // gapStart only grows, so the next gap starts after the furthest end seen so far.
        gapStart = std::max(gapStart, region.end);
        // Skips gaps that hold no whole free page inside [low, high].
        if (to < from + codePageSize)
            continue;
        // Takes the gap's page nearest to near. When the gap ends at or below near, that is its
        // top page: for to 0x500000 and near 0x600000 it is 0x4ff000. Otherwise it is the gap's
        // bottom page.
        const std::uintptr_t page = to <= near ? to - codePageSize : from;
        candidates.emplace_back(distance(page, near), page);
    }
    // Pairs sort by distance first, and by address when two are equally far.
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::uintptr_t> pages;
    for (const auto& candidate : candidates)
        pages.push_back(candidate.second);
    return pages;
}

} // namespace

std::vector<MemoryRegion> memoryRegions()
{
    std::vector<MemoryRegion> regions;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        MemoryRegion region;
        if (parseRegion(line, region))
            regions.push_back(std::move(region));
    }
    return regions;
}

MemoryRegion regionAt(std::uintptr_t address)
{
    // Re-reads and parses the whole maps file on every lookup.
    for (const MemoryRegion& region : memoryRegions()) {
        if (region.contains(address))
            return region;
    }
    // The empty region has protection 0, so isExecutable reports false for unmapped addresses.
    return MemoryRegion();
}

bool isExecutable(const void* address)
{
    return (regionAt(reinterpret_cast<std::uintptr_t>(address)).protection & PROT_EXEC) != 0;
}

bool pageWithinReach(std::uintptr_t pageStart, const void* near, std::uintptr_t maxDistance)
{
    const std::uintptr_t target = reinterpret_cast<std::uintptr_t>(near);
    // Checks both the page start and the address just past its end, so the whole page is in reach
    // on either side of near.
    return distance(pageStart, target) <= maxDistance && distance(pageStart + codePageSize, target) <= maxDistance;
}

void* mapCodePageNear(const void* near, std::uintptr_t maxDistance)
{
    const std::uintptr_t target = reinterpret_cast<std::uintptr_t>(near);
    // Clamped at 0 so the lower bound cannot wrap below zero.
    const std::uintptr_t low = target > maxDistance ? target - maxDistance : 0;
    const std::uintptr_t high = std::min(target + maxDistance, highestMapping);
    for (std::uintptr_t hint : freePagesNear(target, low, high)) {
        // Without MAP_FIXED the address is only a hint and the kernel may place the page
        // elsewhere, which is why the result is checked against the distance next.
        void* page = mmap(reinterpret_cast<void*>(hint), codePageSize, PROT_READ | PROT_EXEC,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            continue;
        if (pageWithinReach(reinterpret_cast<std::uintptr_t>(page), near, maxDistance))
            return page;
        // A page that landed out of reach is released before the next candidate is tried.
        munmap(page, codePageSize);
    }
    return nullptr;
}

bool writeCode(void* at, const void* bytes, std::size_t size)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t first = pageOf(address);
    const std::uintptr_t last = pageOf(address + size - 1);
    std::vector<int> earlier;
    for (std::uintptr_t page = first; page <= last; page += codePageSize) {
        const MemoryRegion region = regionAt(page);
        // An unmapped page fails the write before any protection has changed.
        if (region.start == region.end)
            return false;
        earlier.push_back(region.protection);
    }
    void* pages = reinterpret_cast<void*>(first);
    const std::size_t length = last - first + codePageSize;
    // One protection change covers the whole range from the first to the last touched page.
    if (mprotect(pages, length, PROT_READ | PROT_WRITE | PROT_EXEC) != 0)
        return false;
    std::memcpy(at, bytes, size);
    bool restored = true;
    for (std::size_t i = 0; i < earlier.size(); ++i)
        restored &= mprotect(reinterpret_cast<void*>(first + i * codePageSize), codePageSize, earlier[i]) == 0;
    char* code = static_cast<char*>(at);
    // Clears the instruction cache for the written range, so execution sees the new bytes.
    __builtin___clear_cache(code, code + size);
    return restored;
}
