// A VISA library over the generator model: sessions, attributes, reads and
// writes with END, file transfers and the resource search. Every call is
// recorded in the model as "name(arguments)".
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "generator_model.h"
#include "visa_api.h"

namespace {

// VI_ERROR_IO: the connection to the instrument failed.
constexpr ViStatus kViErrorIo = static_cast<ViStatus>(0xBFFF003Eu);

// One entry per open handle. The resource manager gets an entry of the same kind as an instrument,
// so both pass the same handle checks.
struct SessionState {
    std::string resource;
    bool sendEnd = true;
    bool termcharEnabled = false;
    unsigned termchar = '\n';
    uint64_t timeoutMs = 2000;
};

struct FindState {
    std::vector<std::string> found;
    // Starts at 1 because viFindRsrc has already delivered found[0].
    std::size_t next = 1;
};

// Handles in both maps come from the model's one counter, so viClose can take either kind. Entries
// are written by assignment: a number given out again after a model reset replaces the old entry
// in its map.
std::map<ViSession, SessionState> sessions;
std::map<ViFindList, FindState> finds;

GeneratorModel& model() { return GeneratorModel::instance(); }

std::string attrName(ViAttr a) {
    switch (a) {
        case kViAttrTmoValue:
            return "TMO_VALUE";
        case kViAttrTermchar:
            return "TERMCHAR";
        case kViAttrTermcharEn:
            return "TERMCHAR_EN";
        case kViAttrSendEndEn:
            return "SEND_END_EN";
        default:
            return std::to_string(a);
    }
}

// Matches the VISA expression form used here: "?*" stands for any text.
bool matches(const std::string& expression, const std::string& name) {
    // Only the first "?*" is a wildcard; whatever follows it must match literally. "USB?*INSTR"
    // splits into the head "USB" and the tail "INSTR".
    const auto any = expression.find("?*");
    if (any == std::string::npos) return expression == name;
    const std::string head = expression.substr(0, any);
    const std::string tail = expression.substr(any + 2);
    // The length test comes first: it stops head and tail from sharing characters and keeps the
    // subtraction below from wrapping. "AB?*BC" gives 2 + 2 = 4, so "ABC" with 3 characters is
    // refused.
    return name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Takes the reply one byte at a time, so that a termination character can stop the read and leave
// the rest pending for the next one. `*end` stays false when the count was reached first or the
// reply ran out: 3 bytes of "QM,QM5520" give "QM," without an end.
std::string readReply(const SessionState& s, uint32_t count, bool* end) {
    std::string out;
    *end = false;
    while (out.size() < count && model().hasReply()) {
        bool last = false;
        std::string byte = model().respond(1, &last);
        out += byte;
        // The cast matters where char is signed: byte 0xFF would otherwise become -1 and never
        // equal a termchar of 255.
        if (last || (s.termcharEnabled && static_cast<unsigned char>(byte[0]) == s.termchar)) {
            *end = true;
            break;
        }
    }
    return out;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) ViStatus viOpenDefaultRM(ViSession* rm) {
    *rm = model().nextHandle++;
    sessions[*rm] = SessionState{"RM"};
    model().call("viOpenDefaultRM()");
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viFindRsrc(ViSession rm, const char* expression,
                                                           ViFindList* list, uint32_t* count,
                                                           char* description) {
    model().call("viFindRsrc(" + std::to_string(rm) + "," + expression + ")");
    FindState state;
    for (const auto& r : model().resources)
        if (matches(expression, r)) state.found.push_back(r);
    *count = static_cast<uint32_t>(state.found.size());
    // With no match only *count is written, as 0; the list and the description keep what the
    // caller had, and no handle is used up.
    if (state.found.empty()) return kViErrorRsrcNFound;
    // The caller's buffer needs room for kViFindBufLen characters; a longer name is cut and still
    // ends in NUL.
    std::snprintf(description, kViFindBufLen, "%s", state.found[0].c_str());
    *list = model().nextHandle++;
    finds[*list] = state;
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viFindNext(ViFindList list, char* description) {
    model().call("viFindNext(" + std::to_string(list) + ")");
    auto it = finds.find(list);
    // An unknown list and an exhausted one give the same status. With two names found, the first
    // call delivers found[1] and moves next to 2, and the second call ends here.
    if (it == finds.end() || it->second.next >= it->second.found.size()) return kViErrorRsrcNFound;
    std::snprintf(description, kViFindBufLen, "%s", it->second.found[it->second.next++].c_str());
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viOpen(ViSession rm, const char* resource, uint32_t, uint32_t,
                                                       ViSession* session) {
    // Recorded before the resource is checked, so a refused open shows up in the calls too.
    model().call("viOpen(" + std::to_string(rm) + "," + resource + ")");
    bool known = false;
    // The name must equal a listed resource letter for letter; no wildcard or change of case
    // applies here.
    for (const auto& r : model().resources) known = known || r == resource;
    if (!known) return kViErrorRsrcNFound;
    *session = model().nextHandle++;
    sessions[*session] = SessionState{resource};
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viClose(ViSession object) {
    model().call("viClose(" + std::to_string(object) + ")");
    // The find lists are tried only when no session had this handle, so one call removes one entry
    // at most.
    if (sessions.erase(object) == 0 && finds.erase(object) == 0) return kViErrorInvObject;
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viSetAttribute(ViSession s, ViAttr attribute,
                                                               ViAttrState value) {
    model().call("viSetAttribute(" + std::to_string(s) + "," + attrName(attribute) + "," +
                 std::to_string(value) + ")");
    auto it = sessions.find(s);
    if (it == sessions.end()) return kViErrorInvObject;
    if (attribute == kViAttrSendEndEn) it->second.sendEnd = value != 0;
    if (attribute == kViAttrTermcharEn) it->second.termcharEnabled = value != 0;
    if (attribute == kViAttrTermchar) it->second.termchar = static_cast<unsigned>(value);
    if (attribute == kViAttrTmoValue) it->second.timeoutMs = value;
    // Attributes other than these four are accepted without effect; the record above shows them by
    // number.
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viGpibControlREN(ViSession s, uint16_t mode) {
    model().call("viGpibControlREN(" + std::to_string(s) + "," + std::to_string(mode) + ")");
    // The mode goes into the record only; the status depends on the handle alone.
    return sessions.count(s) ? kViSuccess : kViErrorInvObject;
}

__attribute__((visibility("default"))) ViStatus viWrite(ViSession s, const unsigned char* buffer,
                                                        uint32_t count, uint32_t* written) {
    auto it = sessions.find(s);
    model().call("viWrite(" + std::to_string(s) + "," + std::to_string(count) + ")");
    if (it == sessions.end()) return kViErrorInvObject;
    // The counter goes up before the comparison, so the first write is number 1 and a failingWrite
    // of 0 never matches. With failingWrite = 2 the first write passes and the second returns the
    // I/O error before its bytes reach the model.
    if (++model().writeCount == model().failingWrite) {
        *written = 0;
        return kViErrorIo;
    }
    // Built from pointer and length, so NUL bytes inside binary data survive. The session's
    // SEND_END_EN state decides whether the last byte carries END.
    model().receive(std::string(reinterpret_cast<const char*>(buffer), count), it->second.sendEnd);
    *written = count;
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viRead(ViSession s, unsigned char* buffer, uint32_t count,
                                                       uint32_t* read) {
    model().call("viRead(" + std::to_string(s) + "," + std::to_string(count) + ")");
    auto it = sessions.find(s);
    if (it == sessions.end()) return kViErrorInvObject;
    bool end = false;
    const std::string out = readReply(it->second, count, &end);
    // readReply returns at most count bytes, so a buffer of count bytes is enough.
    std::memcpy(buffer, out.data(), out.size());
    *read = static_cast<uint32_t>(out.size());
    // Reported at once, without waiting. A reply that was only partly read counts as success; only
    // an empty one is a time-out.
    if (out.empty()) return kViErrorTmo;
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viWriteFromFile(ViSession s, const char* fileName,
                                                                uint32_t count, uint32_t* written) {
    auto it = sessions.find(s);
    std::ifstream in(fileName, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string and is recorded as "file of 0".
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    model().call("viWriteFromFile(" + std::to_string(s) + "," + std::to_string(count) + ",file of " +
                 std::to_string(bytes.size()) + ")");
    if (it == sessions.end()) return kViErrorInvObject;
    // The minimum keeps resize from padding with NUL bytes: a file of 3 bytes with a count of 10
    // sends 3, and a file of 10 with a count of 4 sends the first 4.
    bytes.resize(std::min<std::size_t>(bytes.size(), count));
    model().receive(bytes, it->second.sendEnd);
    *written = static_cast<uint32_t>(bytes.size());
    return kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viReadToFile(ViSession s, const char* fileName,
                                                             uint32_t count, uint32_t* read) {
    model().call("viReadToFile(" + std::to_string(s) + "," + std::to_string(count) + ")");
    auto it = sessions.find(s);
    if (it == sessions.end()) return kViErrorInvObject;
    bool end = false;
    const std::string out = readReply(it->second, count, &end);
    // Opened even for an empty reply, so a read that times out leaves an empty file in place of
    // any earlier content.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    *read = static_cast<uint32_t>(out.size());
    // Stricter than viRead: fewer bytes than asked without an end is a time-out, though the bytes
    // that came are already in the file and in *read.
    return out.size() < count && !end ? kViErrorTmo : kViSuccess;
}

__attribute__((visibility("default"))) ViStatus viClear(ViSession s) {
    model().call("viClear(" + std::to_string(s) + ")");
    if (!sessions.count(s)) return kViErrorInvObject;
    model().deviceClear();
    return kViSuccess;
}

}  // extern "C"
