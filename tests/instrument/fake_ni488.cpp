// An NI-488.2 library over the generator model: one board ("gpib0".."gpib3"),
// the instrument at the model's primary address. Bus command bytes are decoded
// to find out whether the instrument is addressed to listen or to talk; data
// reach the model only then. Every call is recorded as "name(arguments)".
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "generator_model.h"
#include "ni488_api.h"

namespace {

// Settings and addressing of the one board; ibfind starts them afresh. The ud of -1 means that no
// board has been found yet.
struct BoardState {
    int ud = -1;
    int pad = 0;
    bool eot = true;
    int eos = 0;
    int tmo = 13;
    bool instrumentListens = false;
    bool instrumentTalks = false;
};

BoardState board;
int lastSta = 0;
int lastErr = 0;
long lastCnt = 0;

GeneratorModel& model() { return GeneratorModel::instance(); }

// Ends a call by storing what the ThreadIb functions answer later. The error code changes only
// when the error bit is set, so after a success lastErr still holds an older failure and means
// nothing without that bit. The count goes back to 0 unless one is given.
int done(int sta, int err = 0, long cnt = 0) {
    lastSta = sta;
    if (sta & kIbstaErr) lastErr = err;
    lastCnt = cnt;
    return sta;
}

std::string hex(const void* data, long count) {
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (long i = 0; i < count; ++i) {
        // Room for a space, two hex digits and the null character. The first byte has no space
        // before it, so 0x3F and 0x25 give "3F 25".
        char b[4];
        std::snprintf(b, sizeof b, "%s%02X", i ? " " : "", bytes[i]);
        text += b;
    }
    return text;
}

// A linux-gpib board is also reached by its index, with or without ibfind.
bool validBoard(int ud) {
    if (!model().boardPresent) return false;
    if (!model().gpibBoardName.empty() && ud == model().gpibBoardIndex) return true;
    // board.ud is -1 before ibfind, so without the test for ud >= 0 a failed handle of -1 would
    // pass as a valid board.
    return ud == board.ud && ud >= 0;
}

// The driver's answer to ibfind: the Windows driver takes "gpib0".."gpib3" in
// any case, linux-gpib only the name gpib.conf gives, letter for letter.
bool boardNameFound(const std::string& name) {
    if (!model().gpibBoardName.empty()) return name == model().gpibBoardName;
    // Compared in lower case, so "GPIB0" is found while "gpib4" and "gpib10" are not.
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.size() == 5 && lower.compare(0, 4, "gpib") == 0 && lower[4] >= '0' && lower[4] <= '3';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ibfind(const char* name) {
    model().call(std::string("ibfind(") + name + ")");
    if (!model().boardPresent || !boardNameFound(name)) {
        // ibfind returns a handle and not a status, so the caller learns the reason for -1 only
        // through the stored status and error.
        done(kIbstaErr, kIberrEneb);
        return -1;
    }
    // Finding the board again drops its addressing and settings, and a pad set by ibpad goes back
    // to 0. In the Windows case the new handle also replaces the old one, which validBoard() then
    // refuses.
    board = BoardState{};
    board.ud =
        model().gpibBoardName.empty() ? static_cast<int>(model().nextHandle++) : model().gpibBoardIndex;
    done(kIbstaCmpl);
    return board.ud;
}

__attribute__((visibility("default"))) int ibcmd(int ud, const void* commands, long count) {
    // Recorded before the board is checked, here and in the calls below, so refused calls appear
    // in the list as well.
    model().call("ibcmd(" + hex(commands, count) + ")");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    const auto* bytes = static_cast<const unsigned char*>(commands);
    // The bytes act in order. With the instrument at address 5, 3F 25 04 clears the listeners,
    // makes the instrument listen and then clears the device; with 04 before 25 the clear would
    // miss it. Talk addresses start at 0x40, so 45 makes the same instrument talk.
    for (long i = 0; i < count; ++i) {
        const unsigned b = bytes[i];
        if (b == 0x3F) board.instrumentListens = false;  // unlisten
        if (b == 0x5F) board.instrumentTalks = false;    // untalk
        if (b == 0x20u + static_cast<unsigned>(model().gpibAddress)) board.instrumentListens = true;
        if (b == 0x40u + static_cast<unsigned>(model().gpibAddress)) board.instrumentTalks = true;
        if (b == 0x04 && board.instrumentListens) model().deviceClear();  // selected device clear
    }
    return done(kIbstaCmpl, 0, count);
}

__attribute__((visibility("default"))) int ibwrt(int ud, const void* buffer, long count) {
    model().call("ibwrt(" + std::to_string(count) + ")");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    // With nobody listening the write fails as a timeout, at once, and the model gets no data.
    if (!board.instrumentListens) return done(kIbstaErr | kIbstaTimo, kIberrEabo);
    // While eot is on, each write ends the message. A message sent in several writes needs
    // ibeot(0) before the first and ibeot(1) before the last.
    model().receive(std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(count)),
                    board.eot);
    return done(kIbstaCmpl | (board.eot ? kIbstaEnd : 0), 0, count);
}

__attribute__((visibility("default"))) int ibrd(int ud, void* buffer, long count) {
    model().call("ibrd(" + std::to_string(count) + ")");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    if (!board.instrumentTalks || !model().hasReply()) return done(kIbstaErr | kIbstaTimo, kIberrEabo);
    std::string out;
    bool end = false;
    while (static_cast<long>(out.size()) < count && model().hasReply() && !end) {
        out += model().respond(1, &end);
        // The end character counts only with the 0x0400 bit set: 0x040A stops at LF, 0x000A does
        // not. The character stays in the data and in the count, unlike in the CEC fake.
        if ((board.eos & 0x0400) && static_cast<unsigned char>(out.back()) == (board.eos & 0xFF)) end = true;
    }
    std::memcpy(buffer, out.data(), out.size());
    // The end bit tells a finished reply from one cut off by the count. If it is missing, a
    // further ibrd gets the rest.
    return done(kIbstaCmpl | (end ? kIbstaEnd : 0), 0, static_cast<long>(out.size()));
}

__attribute__((visibility("default"))) int ibsic(int ud) {
    model().call("ibsic()");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    // After an interface clear the instrument must be addressed again with ibcmd before ibwrt or
    // ibrd can succeed.
    board.instrumentListens = board.instrumentTalks = false;
    return done(kIbstaCmpl);
}

__attribute__((visibility("default"))) int ibsre(int ud, int value) {
    model().call("ibsre(" + std::to_string(value) + ")");
    return validBoard(ud) ? done(kIbstaCmpl) : done(kIbstaErr, kIberrEneb);
}

__attribute__((visibility("default"))) int ibtmo(int ud, int value) {
    model().call("ibtmo(" + std::to_string(value) + ")");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    board.tmo = value;
    return done(kIbstaCmpl);
}

__attribute__((visibility("default"))) int ibeos(int ud, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "ibeos(0x%X)", static_cast<unsigned>(value));
    model().call(text);
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    board.eos = value;
    return done(kIbstaCmpl);
}

__attribute__((visibility("default"))) int ibeot(int ud, int value) {
    model().call("ibeot(" + std::to_string(value) + ")");
    if (!validBoard(ud)) return done(kIbstaErr, kIberrEneb);
    board.eot = value != 0;
    return done(kIbstaCmpl);
}

__attribute__((visibility("default"))) int ibconfig(int ud, int option, int value) {
    // Option and value are recorded but not kept, so ibask still answers with the pad that ibpad
    // has set.
    model().call("ibconfig(" + std::to_string(option) + "," + std::to_string(value) + ")");
    return validBoard(ud) ? done(kIbstaCmpl) : done(kIbstaErr, kIberrEneb);
}

// Board 0 answers ibpad and ibask even before ibfind, as board descriptors do.
__attribute__((visibility("default"))) int ibpad(int ud, int address) {
    model().call("ibpad(" + std::to_string(ud) + "," + std::to_string(address) + ")");
    if (!model().boardPresent) return done(kIbstaErr, kIberrEneb);
    // Primary addresses run from 0 to 30. 31 is refused, because 0x20 + 31 is 0x3F, the unlisten
    // command; the pad set before stays.
    if (address < 0 || address > 30) return done(kIbstaErr, 4);  // EARG
    board.pad = address;
    return done(kIbstaCmpl);
}

__attribute__((visibility("default"))) int ibask(int ud, int option, int* value) {
    model().call("ibask(" + std::to_string(ud) + "," + std::to_string(option) + ")");
    // On this failure the caller's value is left untouched. With a board, options other than the
    // pad read as 0.
    if (!model().boardPresent) return done(kIbstaErr, kIberrEneb);
    *value = option == kIbaPad ? board.pad : 0;
    return done(kIbstaCmpl);
}

// These three answer from what done() stored last, so they must be asked before the next library
// call overwrites it.
__attribute__((visibility("default"))) int ThreadIbsta(void) { return lastSta; }
__attribute__((visibility("default"))) int ThreadIberr(void) { return lastErr; }
__attribute__((visibility("default"))) long ThreadIbcntl(void) { return lastCnt; }

}  // extern "C"
