// The digital bit-pattern language: a pattern text is compiled into 32-bit
// code words (operation in bits 0..3, argument in 4..15, value in 16..31)
// and run over a range of 16-bit words.
#include <algorithm>
#include <cstring>

#include "globalmem.h"
#include "interpreter.h"
#include "tables.h"
#include "text.h"
#include "vellix.h"

namespace vellix {

namespace {

// Translates the pattern in one pass into g_code, then steps through those words to edit a range
// of 16-bit words in place. DigitalPattern drives both stages: PatternCompiler fills g_code and
// g_size, and runPattern reads them only after compile returned 0, so a text error leaves the wave
// untouched. A count is emitted before the statement it belongs to is known, so the compiler
// rewrites that word later or leaves runPattern to pair it. The code area and the loop tables are
// static, so calls must not overlap.
enum PatOp : uint32_t {
    kPatStart = 0,
    kPatAnd = 1,
    kPatOr = 2,
    kPatXor = 3,
    kPatAction = 4,   // one action on n words (0: all left)
    kPatActions = 5,  // up to 8 actions, one per word, 2 bits each
    kPatAssign = 6,
    kPatMask = 7,
    kPatCount = 8,
    kPatLoop = 9,      // repeats (0: until the words run out)
    kPatLoopEnd = 10,  // argument: distance back to the loop start
    kPatLayer = 11,
    kPatEnd = 12,
};

// The values must stay within 0..3, since kPatActions packs each into two bits of its 16-bit value
// field.
enum Action : uint32_t { kActSet = 0, kActClear = 1, kActInvert = 2, kActSkip = 3 };

constexpr int kPatWords = 1024;
// Each open bracket is one more recursive call of sequence, so this bounds the call stack: 200
// levels pass and the next one is refused as a full pattern.
constexpr int kMaxBracketNesting = 200;

uint32_t g_code[kPatWords];
// Words in use. Code beyond it may be left over from an earlier pattern, so loops over g_code must
// stop here.
int g_size = 0;

// Fields are cut to their width, so -1 passed as a value is stored as 0xFFFF. "HL" gives
// makeWord(5, 2, 4) = 0x00040025: operation 5, two actions, and L (1) shifted left by 2.
constexpr uint32_t makeWord(uint32_t op, uint32_t arg, uint32_t value) {
    return (op & 0xFu) | ((arg & 0xFFFu) << 4) | ((value & 0xFFFFu) << 16);
}
constexpr uint32_t opOf(uint32_t w) { return w & 0xFu; }
constexpr uint32_t argOf(uint32_t w) { return (w >> 4) & 0xFFFu; }
constexpr uint32_t valueOf(uint32_t w) { return w >> 16; }

class PatternCompiler {
public:
    PatternCompiler(const char* text, size_t pos) : text_(text), pos_(pos) {}

    int compile() {
        g_size = 0;
        // The start word takes index 0 and the end word closes the code. The end word is what
        // stops both normal running and the skip at the range's end.
        if (!emit(makeWord(kPatStart, 0, 0)) || !sequence(false) || !emit(makeWord(kPatEnd, 0, 0)))
            return error_;
        return 0;
    }
    size_t position() const { return pos_; }

private:
    // What the statement just before left behind, for the one after it.
    enum class Prev { None, Count, Actions };

    // Returns false so that a caller can record the error and leave in one statement. The position
    // becomes the one DigitalPattern reports.
    bool fail(int code, size_t at) {
        error_ = code;
        pos_ = at;
        return false;
    }
    bool emit(uint32_t w) {
        if (g_size >= kPatWords) return fail(VELLIX_ERR_PAT_FULL, pos_);
        g_code[g_size++] = w;
        return true;
    }

    // An expression inside a pattern; any error in it is 118.
    bool expression(double& value) {
        size_t end;
        if (interpret(text_, pos_, value, end) != 0) return fail(VELLIX_ERR_PAT_FAILED, end);
        pos_ = end;
        return true;
    }

    // Letters match in either case. The scan stops at the first mismatch, so a text that ends
    // early is not read past its terminating zero. No word boundary is required after the four
    // letters.
    bool isMaskWord() const {
        static const char kRest[] = "ask";
        if (text_[pos_] != 'M' && text_[pos_] != 'm') return false;
        for (int i = 0; i < 3; ++i) {
            const char c = text_[pos_ + 1 + size_t(i)];
            if (c != kRest[i] && c != kRest[i] - 'a' + 'A') return false;
        }
        return true;
    }

    // Reads statements until the text ends (outer call) or the matching "]" is consumed (inner
    // call). H, L, N, Z and Mask are tested before the count branch, so an expression in statement
    // position cannot start with one of those capitals.
    bool sequence(bool inner) {
        if (inner && ++nesting_ > kMaxBracketNesting) return fail(VELLIX_ERR_PAT_FULL, pos_);
        Prev prev = Prev::None;
        int prevAt = 0;
        for (;;) {
            pos_ = skipBlanks(text_, pos_);
            const char c = text_[pos_];
            if (c == '\0') {
                if (inner) return fail(VELLIX_ERR_PAT_FAILED, pos_);
                return true;
            }
            if (c == ']') {
                if (!inner) return fail(VELLIX_ERR_PAT_STATEMENT, pos_);
                ++pos_;
                --nesting_;
                return true;
            }
            // A count reaches only the very next statement, because next falls back to None unless
            // a branch sets it. In "3 Mask 1 H" the H is uncounted and the 3 has no effect.
            const bool counted = prev == Prev::Count;
            const int countAt = prevAt;
            Prev next = Prev::None;
            if (c == 'H' || c == 'L' || c == 'N' || c == 'Z') {
                const uint32_t act = c == 'H'   ? kActSet
                                     : c == 'L' ? kActClear
                                     : c == 'N' ? kActInvert
                                                : kActSkip;
                ++pos_;
                if (counted) {
                    // The count word itself turns into the action, keeping its value: "5H" is one
                    // word that sets 5 words, and "0H" sets all that are left.
                    g_code[countAt] = makeWord(kPatAction, act, valueOf(g_code[countAt]));
                } else if (prev == Prev::Actions && argOf(g_code[prevAt]) < 8) {
                    // Plain letters in a row share one word. For "HLN" the value grows 0, 4, 36 (2
                    // << 4 added) and the argument counts 1, 2, 3. A ninth letter opens a new
                    // word, as 16 bits hold eight actions.
                    const uint32_t w = g_code[prevAt];
                    const uint32_t k = argOf(w);
                    g_code[prevAt] = makeWord(kPatActions, k + 1, valueOf(w) | (act << (2 * k)));
                    next = Prev::Actions;
                } else {
                    if (!emit(makeWord(kPatActions, 1, act))) return false;
                    prevAt = g_size - 1;
                    next = Prev::Actions;
                }
            } else if (c == '#') {
                ++pos_;
                double v;
                // A count before "#" is left as it stands; runPattern pairs it with the
                // assignment. The value keeps its low 16 bits, so 65537 assigns 1.
                if (!expression(v) || !emit(makeWord(kPatAssign, 0, uint32_t(toInt64(v))))) return false;
            } else if (isMaskWord()) {
                pos_ += 4;
                double v;
                if (!expression(v) || !emit(makeWord(kPatMask, 0, uint32_t(toInt64(v))))) return false;
            } else if (c == '[') {
                ++pos_;
                // With a count the brackets become a loop whose head is the former count word.
                // Without one they only group, and no loop words are emitted.
                if (counted) g_code[countAt] = makeWord(kPatLoop, 0, valueOf(g_code[countAt]));
                if (!sequence(true)) {
                    // A statement that cannot be read inside brackets is a bracket error.
                    if (error_ == VELLIX_ERR_PAT_STATEMENT) error_ = VELLIX_ERR_PAT_FAILED;
                    return false;
                }
                // The distance is taken before the word is added, so it equals the end word's
                // index minus the head's. "2[HL]" puts the head at 1, the actions at 2 and the end
                // at 3 with distance 2.
                if (counted && !emit(makeWord(kPatLoopEnd, uint32_t(g_size - countAt), 0))) return false;
            } else if (c == '{') {
                ++pos_;
                uint32_t set = 0, flip = 0;
                if (!bits(set, flip)) return false;
                if (counted) g_code[countAt] = makeWord(kPatLoop, 0, valueOf(g_code[countAt]));
                // The Or stays on its word (argument 0) and the Xor then moves on (argument 1), so
                // both edit the same word. Their order matters: a low bit is set first and then
                // flipped to 0.
                if (!emit(makeWord(kPatOr, 0, set)) || !emit(makeWord(kPatXor, 1, flip))) return false;
                if (counted && !emit(makeWord(kPatLoopEnd, uint32_t(g_size - countAt), 0))) return false;
            } else if (c == ':') {
                ++pos_;
                if (!emit(makeWord(kPatLayer, 0, 0))) return false;
            } else {
                if (!count()) return false;
                prevAt = g_size - 1;
                next = Prev::Count;
            }
            prev = next;
        }
    }

    // A count statement: an expression, truncated; negative counts are 0.
    bool count() {
        const size_t start = pos_;
        double v;
        size_t end;
        if (interpret(text_, pos_, v, end) != 0)
            return fail(end == start ? VELLIX_ERR_PAT_STATEMENT : VELLIX_ERR_PAT_FAILED, end);
        pos_ = end;
        int64_t n = toInt64(v);
        if (n > 32767) return fail(VELLIX_ERR_PAT_COUNT, pos_);
        // Zero later means "all words left" or "until the words run out", so -5 and 0.9 both give
        // that meaning rather than no repeats.
        if (n < 0) n = 0;
        return emit(makeWord(kPatCount, 0, uint32_t(n)));
    }

    // Bit letters up to "}"; the last letter is bit 0.
    bool bits(uint32_t& set, uint32_t& flip) {
        for (;;) {
            pos_ = skipBlanks(text_, pos_);
            const char c = text_[pos_];
            uint32_t s, f;
            switch (c) {
                case '\0':
                    return fail(VELLIX_ERR_PAT_BRACE, pos_);
                case '}':
                    ++pos_;
                    return true;
                case 'h':
                    s = 1, f = 0;
                    ++pos_;
                    break;
                case 'l':
                    s = 1, f = 1;
                    ++pos_;
                    break;
                case 'n':
                    s = 0, f = 1;
                    ++pos_;
                    break;
                case 'z':
                    s = 0, f = 0;
                    ++pos_;
                    break;
                case '#': {
                    ++pos_;
                    double v;
                    if (!expression(v)) return false;
                    s = 1;
                    // Only the lowest bit of the truncated value counts: odd acts as h, even as l.
                    f = (toInt64(v) & 1) ? 0 : 1;
                    break;
                }
                default:
                    return fail(VELLIX_ERR_PAT_BIT, pos_);
            }
            set = ((set << 1) | s) & 0xFFFFu;
            flip = ((flip << 1) | f) & 0xFFFFu;
        }
    }

    const char* text_;
    size_t pos_;
    int error_ = 0;
    int nesting_ = 0;
};

// Bits outside the mask keep their value in every action. Skip falls to the default and returns
// the word unchanged.
uint16_t applyAction(uint16_t w, uint32_t act, uint16_t mask) {
    switch (act) {
        case kActSet:
            return uint16_t(w | mask);
        case kActClear:
            return uint16_t(w & ~mask);
        case kActInvert:
            return uint16_t(w ^ mask);
        default:
            return w;
    }
}

// Runs the compiled pattern over words[0..n). Loops without progress end with
// 118; so does a run whose work outgrows any sensible pattern over the range
// (nested counted loops around a layer could otherwise run for days).
int runPattern(uint16_t* words, int64_t n) {
    // Both tables are indexed by the position of a loop's end word, so nested loops keep separate
    // state. They must be cleared on each run because they are static.
    static int64_t lastPos[kPatWords];
    static uint32_t counter[kPatWords];
    std::fill(lastPos, lastPos + g_size, 0);
    std::fill(counter, counter + g_size, 0u);
    // Every instruction costs 1, and a counted action or assignment also costs the words it
    // covers.
    int64_t budget = (int64_t(1) << 26) + 256 * n;
    uint16_t mask = 0xFFFF;
    int64_t w = 0;
    int pc = 0;
    for (;;) {
        if (--budget < 0) return VELLIX_ERR_PAT_FAILED;
        // Past this block w < n holds for every instruction that touches words; only a layer or
        // the end word can run with w at n. That is why an empty range may pass a null pointer. A
        // Mask skipped here does not take effect.
        if (w >= n) {
            // The loop ends skipped here count as passed at the range's end:
            // a counted loop starts its count afresh, and a loop until the
            // words run out, reached again after a layer, is seen to move.
            while (pc < g_size && opOf(g_code[pc]) != kPatLayer && opOf(g_code[pc]) != kPatEnd) {
                if (opOf(g_code[pc]) == kPatLoopEnd) {
                    counter[pc] = 0;
                    lastPos[pc] = w;
                }
                ++pc;
            }
            if (pc >= g_size) return 0;
        }
        const uint32_t word = g_code[pc];
        const uint16_t value = uint16_t(valueOf(word));
        const int64_t left = n - w;
        switch (opOf(word)) {
            case kPatStart:
            case kPatLoop:
                ++pc;
                break;
            case kPatMask:
                mask = value;
                ++pc;
                break;
            case kPatLayer:
                w = 0;
                ++pc;
                break;
            case kPatEnd:
                return 0;
            case kPatAnd:
            case kPatOr:
            case kPatXor: {
                uint16_t& x = words[w];
                const uint16_t v = uint16_t(value & mask);
                if (opOf(word) == kPatAnd)
                    x = uint16_t(x & (v | ~mask));
                else if (opOf(word) == kPatOr)
                    x = uint16_t(x | v);
                else
                    x = uint16_t(x ^ v);
                if (argOf(word) != 0) ++w;
                ++pc;
                break;
            }
            case kPatAction: {
                // A count is clipped to the range: with 3 words left, both "5H" and "0H" edit 3.
                const int64_t k = (value == 0 || value >= left) ? left : value;
                const uint32_t act = argOf(word);
                // A skip spares the loop but still moves w, leaving those words as they were.
                if (act != kActSkip)
                    for (int64_t i = 0; i < k; ++i) words[w + i] = applyAction(words[w + i], act, mask);
                w += k;
                budget -= k;
                ++pc;
                break;
            }
            case kPatActions: {
                // Packed actions beyond the range's end are dropped.
                const int64_t k = std::min<int64_t>(argOf(word), left);
                for (int64_t i = 0; i < k; ++i)
                    words[w + i] = applyAction(words[w + i], (value >> (2 * i)) & 3u, mask);
                w += k;
                ++pc;
                break;
            }
            case kPatAssign:
                words[w] = uint16_t((words[w] & ~mask) | (value & mask));
                ++w;
                ++pc;
                break;
            case kPatCount:
                // The pair is handled in one step, and pc moves by 2 so the assignment is not run
                // again for one more word. A count without an assignment behind it does nothing.
                if (pc + 1 < g_size && opOf(g_code[pc + 1]) == kPatAssign) {
                    const int64_t k = (value == 0 || value >= left) ? left : value;
                    const uint16_t v = uint16_t(valueOf(g_code[pc + 1]));
                    for (int64_t i = 0; i < k; ++i)
                        words[w + i] = uint16_t((words[w + i] & ~mask) | (v & mask));
                    w += k;
                    budget -= k;
                    pc += 2;
                } else {
                    ++pc;
                }
                break;
            case kPatLoopEnd: {
                const int start = pc - int(argOf(word));
                if (start < 0 || opOf(g_code[start]) != kPatLoop) return VELLIX_ERR_PAT_OP;
                const uint32_t repeats = valueOf(g_code[start]);
                if (repeats == 0) {
                    // lastPos starts at 0, so a first pass that ends at word 0 already counts as
                    // no progress. Such a loop has no exit here; it is left only by the skip at
                    // the range's end.
                    if (w == lastPos[pc]) return VELLIX_ERR_PAT_FAILED;
                    lastPos[pc] = w;
                    pc = start + 1;
                } else if (++counter[pc] < repeats) {
                    pc = start + 1;
                } else {
                    counter[pc] = 0;
                    ++pc;
                }
                break;
            }
            default:
                return VELLIX_ERR_PAT_OP;
        }
    }
}

}  // namespace

}  // namespace vellix

using namespace vellix;

// Returns 0 or an error code. After a text error endPos is where it was raised; a prefix error
// returns before endPos is written. An error while running leaves the edits made so far in the
// wave.
extern "C" int16_t DigitalPattern(const char* pattern, int32_t start, intptr_t wave, int32_t count,
                                  int16_t* endPos) {
    if (!pattern) pattern = "";
    GMemLock<uint16_t> mem(wave);
    clearVariables();
    size_t pos = 0;
    if (!parseConstantPrefix(pattern, pos)) return VELLIX_ERR_PREFIX;
    PatternCompiler compiler(pattern, pos);
    const int err = compiler.compile();
    if (endPos) *endPos = toPosition(compiler.position());
    if (err) return int16_t(err);
    // Only the words of the range that lie in the block are edited.
    const int64_t lo = std::max<int64_t>(start, 0);
    // The sum is taken in 64 bits so that start + count cannot overflow. A negative start shortens
    // the range: start -2 with count 5 edits words 0..2, and the pattern begins at word 0.
    const int64_t hi = std::min<int64_t>(int64_t(start) + count, int64_t(mem.count()));
    if (hi <= lo) return int16_t(runPattern(nullptr, 0));
    return int16_t(runPattern(mem.data() + lo, hi - lo));
}
