/*
 * Builds the trampoline that runs a function's first instructions somewhere else. Builder decodes
 * one instruction at a time until at least nearJumpSize bytes are covered or the code ends. It
 * copies each instruction into the trampoline, rewriting relative branches and RIP-relative
 * operands for the new address. Jumps that land inside the moved bytes are recorded and pointed at
 * their moved copies by fixInternalJumps once every instruction is in. buildTrampoline then adds
 * the jump back unless the code ended, and placeJump checks that the target has room for the
 * five-byte jump.
 */
#include "platform/hooks/Trampoline.h"

#include "platform/hooks/InstructionLength.h"
#include "platform/hooks/ProcessMemory.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

const std::size_t maxInstructions = 8;

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

bool isPadding(std::uint8_t byte)
{
    return byte == 0x00 || byte == 0x90 || byte == 0xcc;
}

bool allPadding(const std::uint8_t* from, const std::uint8_t* to)
{
    return std::all_of(from, to, isPadding);
}

// A one-byte displacement is sign-extended. Otherwise four bytes are read through memcpy, so the
// operand can sit at any alignment.
std::int64_t readDisplacement(const std::uint8_t* at, int size)
{
    if (size == 1)
        return std::int8_t(at[0]);
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void writeInt32(std::uint8_t* at, std::int64_t value)
{
    // Truncates to 32 bits; callers check the range with fitsInt32 or by the jump's size before
    // writing.
    const std::int32_t narrow = std::int32_t(value);
    std::memcpy(at, &narrow, sizeof narrow);
}

class Builder
{
public:
    // target is where the instructions are read, at is the address the trampoline will run from,
    // and code is the caller's buffer, filled in place.
    Builder(const std::uint8_t* target, std::uintptr_t at, std::vector<std::uint8_t>& code)
        : m_target(target), m_at(at), m_code(code)
    {
    }

    // Moves the instructions; false for code it cannot move.
    bool moveInstructions();
    bool fixInternalJumps();
    // Jumps back to the first byte that was not moved.
    bool appendJumpBack() { return appendBranch({0xe9}, address(m_target + m_moved)); }
    bool ended() const { return m_ended; }
    int moved() const { return m_moved; }

private:
    struct InternalJump
    {
        std::size_t displacementAt; // in the trampoline
        int displacementSize;
        int destination; // offset in the target
    };

    static std::uintptr_t address(const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); }
    // The run-time address of the next byte to be appended, which relative displacements are
    // measured from.
    std::uintptr_t here() const { return m_at + m_code.size(); }
    bool moveInstruction(const std::uint8_t* instruction, const InstructionInfo& info);
    bool moveBranch(const std::uint8_t* instruction, const InstructionInfo& info);
    bool copyWithRipDisplacement(const std::uint8_t* instruction, const InstructionInfo& info);
    bool appendBranch(std::initializer_list<std::uint8_t> opcode, std::uintptr_t destination);
    // The code counts as ended only when no recorded internal jump lands beyond the moved bytes. A
    // jump to offset 4 with 3 bytes moved keeps the function going.
    void endUnlessJumpedPast() { m_ended = m_moved >= m_furthestInternal; }

    const std::uint8_t* m_target;
    std::uintptr_t m_at;
    std::vector<std::uint8_t>& m_code;
    // Each instruction's start in the target paired with its start in the trampoline, for matching
    // internal jump destinations.
    std::vector<std::pair<int, std::size_t>> m_starts; // offsets in the target and the trampoline
    std::vector<InternalJump> m_internalJumps;
    int m_moved = 0;
    int m_furthestInternal = 0;
    bool m_ended = false;
};

bool Builder::moveInstructions()
{
    while (m_moved < nearJumpSize && !m_ended) {
        // Refuses when eight instructions have been moved and five bytes are still not covered.
        if (m_starts.size() == maxInstructions)
            return false;
        const std::uint8_t* instruction = m_target + m_moved;
        InstructionInfo info;
        if (!decodeInstruction(instruction, info))
            return false;
        // Recorded before moving, so a jump to this instruction can be matched later by its target
        // offset.
        m_starts.emplace_back(m_moved, m_code.size());
        if (!moveInstruction(instruction, info))
            return false;
        m_moved += info.length;
    }
    return true;
}

bool Builder::moveInstruction(const std::uint8_t* instruction, const InstructionInfo& info)
{
    if (info.relSize)
        return moveBranch(instruction, info);
    if (!copyWithRipDisplacement(instruction, info))
        return false;
    const bool ret = !info.twoByte && (info.opcode == 0xc3 || info.opcode == 0xc2);
    const bool indirectJump = !info.twoByte && info.opcode == 0xff && (info.modRMReg == 4 || info.modRMReg == 5);
    if (ret || indirectJump)
        endUnlessJumpedPast();
    return true;
}

bool Builder::moveBranch(const std::uint8_t* instruction, const InstructionInfo& info)
{
    const std::uintptr_t next = address(instruction) + info.length;
    // The destination is counted from the end of the instruction, plus the signed displacement.
    const std::uintptr_t destination = next + readDisplacement(instruction + info.relOffset, info.relSize);
    const std::uint8_t opcode = info.opcode;
    const bool call = !info.twoByte && opcode == 0xe8;
    // Calls are never treated as internal; they are always re-emitted to reach the original
    // destination.
    const bool internal = !call && destination >= address(m_target)
        && destination < address(m_target) + nearJumpSize;
    if (internal) {
        const int offset = int(destination - address(m_target));
        // Remembers where this copy's displacement sits in the trampoline. The bytes are copied
        // unchanged until fixInternalJumps rewrites them.
        m_internalJumps.push_back({m_code.size() + info.relOffset, info.relSize, offset});
        m_furthestInternal = std::max(m_furthestInternal, offset);
        m_code.insert(m_code.end(), instruction, instruction + info.length);
        return true;
    }
    if (call)
        return appendBranch({0xe8}, destination);
    if (!info.twoByte && (opcode == 0xe9 || opcode == 0xeb)) {
        endUnlessJumpedPast();
        return appendBranch({0xe9}, destination);
    }
    if (!info.twoByte && opcode >= 0x70 && opcode <= 0x7f)
        return appendBranch({0x0f, std::uint8_t(0x80 | (opcode & 0x0f))}, destination);
    // Two-byte branches already have the near form and only need a new displacement.
    if (info.twoByte)
        return appendBranch({0x0f, opcode}, destination);
    return false; // loop, loope, loopne, jrcxz leaving the moved bytes
}

bool Builder::copyWithRipDisplacement(const std::uint8_t* instruction, const InstructionInfo& info)
{
    const std::size_t start = m_code.size();
    m_code.insert(m_code.end(), instruction, instruction + info.length);
    if (!info.ripDisplacementOffset)
        return true;
    // The shift from the old address to the new one. Adding it keeps the same absolute operand,
    // because both displacements are measured from the end of an instruction of the same length.
    // Copied from 0x1000 to 0x2000, a displacement of 0x10 becomes -0xff0.
    const std::int64_t moved = std::int64_t(address(instruction)) - std::int64_t(m_at + start);
    const std::int64_t displacement = readDisplacement(instruction + info.ripDisplacementOffset, 4) + moved;
    if (!fitsInt32(displacement))
        return false;
    writeInt32(m_code.data() + start + info.ripDisplacementOffset, displacement);
    return true;
}

bool Builder::appendBranch(std::initializer_list<std::uint8_t> opcode, std::uintptr_t destination)
{
    m_code.insert(m_code.end(), opcode);
    // here() is read after the opcode bytes are in, so here() + 4 is the end of the new
    // instruction.
    const std::int64_t displacement = std::int64_t(destination) - std::int64_t(here() + 4);
    if (!fitsInt32(displacement))
        return false;
    m_code.resize(m_code.size() + 4);
    writeInt32(m_code.data() + m_code.size() - 4, displacement);
    return true;
}

bool Builder::fixInternalJumps()
{
    for (const InternalJump& jump : m_internalJumps) {
        const auto start = std::find_if(m_starts.begin(), m_starts.end(),
                                        [&jump](const auto& s) { return s.first == jump.destination; });
        if (start == m_starts.end())
            return false; // into the middle of an instruction
        // Both ends lie inside the trampoline, so the displacement is taken between trampoline
        // offsets.
        const std::int64_t displacement =
            std::int64_t(start->second) - std::int64_t(jump.displacementAt + jump.displacementSize);
        if (jump.displacementSize == 1) {
            // A short jump stays short, so its moved distance must fit a signed byte.
            if (displacement < -128 || displacement > 127)
                return false;
            m_code[jump.displacementAt] = std::uint8_t(std::int8_t(displacement));
        } else {
            writeInt32(m_code.data() + jump.displacementAt, displacement);
        }
    }
    return true;
}

// Whether a function of `moved` bytes can take the jump: padding after it, or above it.
bool placeJump(const std::uint8_t* target, int moved, Trampoline& trampoline)
{
    // There is room when the moved instructions already cover five bytes, or when the bytes after
    // them are padding.
    if (moved >= nearJumpSize || allPadding(target + moved, target + nearJumpSize))
        return true;
    const std::uint8_t* above = target - nearJumpSize;
    // The short jump to the padding above needs two bytes of the function itself, and the five
    // bytes above must be executable padding.
    if (moved < 2 || !isExecutable(above) || !allPadding(above, target))
        return false;
    trampoline.patchAbove = true;
    return true;
}

} // namespace

void writeNearJump(std::uint8_t* bytes, std::uintptr_t from, std::uintptr_t to)
{
    bytes[0] = 0xe9;
    // Measured from the end of the five-byte jump.
    writeInt32(bytes + 1, std::int64_t(to) - std::int64_t(from + nearJumpSize));
}

bool buildTrampoline(const std::uint8_t* target, std::uintptr_t at, std::size_t capacity, Trampoline& trampoline)
{
    // Starts from an empty trampoline, clearing earlier code and patchAbove.
    trampoline = Trampoline();
    Builder builder(target, at, trampoline.code);
    if (!builder.moveInstructions())
        return false;
    // A trampoline whose moved code ended needs no jump back.
    if (!builder.ended() && !builder.appendJumpBack())
        return false;
    if (!builder.fixInternalJumps() || !placeJump(target, builder.moved(), trampoline))
        return false;
    // The size is checked only after the whole trampoline is built.
    return trampoline.code.size() <= capacity;
}
