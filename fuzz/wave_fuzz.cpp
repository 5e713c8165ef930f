// Calls the wave library's exports with arbitrary positions, counts, totals
// and parameters on small blocks: nothing may be read or written outside
// them, and no double may reach an integer unchecked.
#include <cstdint>

#include "brontal.h"
#include "wave_fuzz_input.h"

namespace {

// The callbacks that create, select and delete return fixed nonzero values, as successful calls
// would. The empty braces zero whatever member is not assigned below.
DrawCtx nullContext() {
    DrawCtx dc{};
    dc.CreatePen = [](void*, int32_t, int32_t, uint32_t) -> intptr_t { return 7; };
    dc.SelectObject = [](void*, intptr_t) -> intptr_t { return 7; };
    dc.DeleteObject = [](void*, intptr_t) -> int32_t { return 1; };
    dc.MoveToEx = [](void*, int32_t, int32_t) {};
    dc.LineTo = [](void*, int32_t, int32_t) {};
    dc.Polyline = [](void*, const DrawPoint* p, int32_t n) {
        // Volatile keeps the compiler from dropping the loop, since the sum itself is never used.
        volatile int64_t sum = 0;
        for (int32_t i = 0; i < n; ++i) sum = sum + p[i].x + p[i].y;  // every point must be readable
    };
    return dc;
}

}  // namespace

// Both wave blocks live through the whole run, so an operation works on what earlier ones left in
// them. Return values are ignored: a run fails only by crashing or by a sanitizer report. Where
// several arguments of one call read the stream, the compiler picks their order, so which byte
// feeds which parameter can differ between compilers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // Sizes run from 1 to 200, never 0: byte 199 gives 200, byte 200 wraps to 1.
    const int32_t na = 1 + in.byte() % 200, nb = 1 + in.byte() % 200;
    const intptr_t a = W_AllocMemory(na), b = W_AllocMemory(nb);
    // idx and val are sized separately, 1 to 50 each, so either can be the shorter one.
    const intptr_t idx = W_AllocMemory32(1 + in.byte() % 50), val = W_AllocMemory(1 + in.byte() % 50);
    const DrawCtx dc = nullContext();
    // The cap of 64 bounds the time of a long input. Input that runs out inside an operation does
    // not cut it short: the reader then yields zeros, so the remaining numbers become 0.
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) {
        const intptr_t h = in.byte() & 1 ? a : b;
        // Drawn independently of h, so source and target can be the same block.
        const intptr_t other = in.byte() & 1 ? a : b;
        // Values 0 to 24 have a case and 25 falls to the default. Changing the modulus or
        // renumbering the cases gives saved inputs another meaning.
        switch (in.byte() % 26) {
            case 0:
                // Bytes 10, 5 read as 5.0 and bytes 100, 5 as 21.25; a first byte of 200 or more
                // takes the next eight as a raw double. Negative, fractional and far too large
                // positions therefore all occur.
                W_ClearMemory(h, in.number(), in.number());
                break;
            case 1:
                W_CopyMemory(h, other, in.number(), in.number(), in.number());
                break;
            case 2:
                // One block is both source and target at independent positions, so the ranges can
                // overlap.
                W_CopyMemory32(idx, idx, in.number(), in.number(), in.number());
                break;
            case 3:
                W_DeleteWave(h, in.number(), in.number(), in.int32());
                break;
            case 4:
                W_GetWaveData(h, in.number(), in.number());
                break;
            case 5:
                W_GetWaveData32(idx, in.number(), in.number());
                break;
            case 6:
                W_GetMaxMin(h, in.number(), in.number(), in.byte());
                break;
            case 7:
                W_CopyBitDigital(h, in.number(), in.number(), in.int32(), in.int32());
                break;
            case 8:
                reverse_bit(in.int32());
                break;
            case 9:
                W_MakeSin(h, in.number(), in.number(), in.number(), in.number(), in.number(), in.number());
                break;
            case 10:
                W_MakeSquare(h, in.number(), in.number(), in.number(), in.number(), in.number(), in.number(),
                             in.number(), in.number());
                break;
            case 11:
                W_MakeTriangle(h, in.number(), in.number(), in.number(), in.number(), in.number(),
                               in.number(), in.number());
                break;
            case 12:
                W_MakeNoise(h, in.number(), in.number(), in.number(), in.number());
                break;
            case 13:
                W_MakeDC(h, in.number(), in.number(), in.number());
                break;
            case 14:
                // Three operands share two blocks, so at least two of them are the same one.
                W_CalcWave(h, other, in.byte() & 1 ? a : b, in.number(), in.number(), in.number(),
                           in.number(), in.byte() % 5);
                break;
            case 15:
                W_CompWaveX(h, in.number(), in.number(), in.int32(), in.number(), in.number());
                break;
            case 16:
                W_CompYMaxMin(h, in.number(), in.number(), in.number(), in.number());
                break;
            case 17:
                W_CompYAmpOff(h, in.number(), in.number(), in.number(), in.number());
                break;
            case 18: {
                // A named variable because the call takes its address; it starts as any 32-bit
                // value, negative ones included, whatever idx and val can hold.
                int32_t count = in.int32();
                ConvCPdata(h, idx, val, &count);
                break;
            }
            case 19:
                W_DrawWave2(&dc, h, in.number(), in.number(), in.number(), in.number(), in.byte(), in.byte());
                break;
            case 20:
                W_DrawWave3(&dc, h, in.number(), in.number(), in.number(), in.number(), in.byte(), in.byte(),
                            in.byte() % 7);
                break;
            case 21:
                W_DrawWave(&dc, h, in.number(), in.number(), in.byte(), in.byte());
                break;
            case 22:
                W_DrawWaveForPrint(&dc, h, in.number(), in.byte(), in.byte(), in.int32(), in.int32());
                break;
            case 23:
                W_DrawGrid(&dc, in.int32(), in.int32());
                W_DrawGrid2(&dc, in.number(), in.number(), in.int32(), in.int32());
                break;
            case 24:
                W_DrawDigital(&dc, h, in.number(), in.number(), in.int32(), in.byte(), in.byte());
                break;
            default:
                W_DrawDigitalPattern(&dc, h, in.number(), in.number(), in.int32(), in.int32(), in.number(),
                                     in.number(), in.byte(), in.byte(), 1, 2, 3, 4);
                break;
        }
    }
    // idx came from the 32-bit allocator and goes back through its matching free.
    W_FreeMemory(a);
    W_FreeMemory(b);
    W_FreeMemory32(idx);
    W_FreeMemory(val);
    return 0;
}
