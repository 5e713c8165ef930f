// A function generator as the interface back-end tests see it: it takes the
// bytes a driver delivers (with the END flag of each write), parses command
// lines and IEEE 488.2 definite-length blocks, answers identification, status,
// error and setting queries, and records every byte and every driver call.
// One instance lives in the process; the fake driver libraries and the tests
// share it.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define ONDREL_MODEL_EXPORT __attribute__((visibility("default")))
#else
#define ONDREL_MODEL_EXPORT
#endif

struct ReceivedWrite {
    std::string bytes;
    bool end;
};

class ONDREL_MODEL_EXPORT GeneratorModel {
public:
    static GeneratorModel& instance();
    void reset();

    // --- the instrument side --------------------------------------------------
    // Bytes arriving from the controller; `end` marks END on the last byte.
    void receive(const std::string& bytes, bool end);
    // The next bytes of the pending reply, at most `max`; `end` is set on the
    // last byte of a reply. Nothing pending: an empty result (the read times out).
    std::string respond(std::size_t max, bool* end);
    bool hasReply() const { return !reply_.empty(); }
    void deviceClear();

    // --- what the tests look at ------------------------------------------------
    std::vector<ReceivedWrite> writes;            // every write, as it arrived
    std::vector<std::string> calls;               // every driver call, as the fake names it
    std::vector<std::string> commands;            // every program message unit, in order
    std::vector<std::string> blocks;              // data of every complete definite-length block
    std::vector<std::string> blockErrors;         // blocks whose length did not match what arrived
    std::map<std::string, std::string> settings;  // header (upper case, no leading ':') -> value
    std::deque<std::string> errors;               // error queue ("-113,\"Undefined header\"")
    std::string identity = "QM,QM5520,0,1.00";
    std::string status = "0";
    std::vector<std::string> resources;  // VISA resource names the instrument answers to
    bool boardPresent = true;            // a GPIB board is in the machine
    int gpibAddress = 5;                 // the instrument's primary address on the bus
    // Empty: the GPIB board answers ibfind to "gpib0".."gpib3" in any case (the
    // Windows driver). Otherwise only to this exact name, as linux-gpib names
    // boards in gpib.conf, and its index is a valid descriptor without ibfind.
    std::string gpibBoardName;
    int gpibBoardIndex = 0;
    // The n-th write through a fake driver (counted from 1 after every reset)
    // fails as on a lost connection; 0: none fails.
    int failingWrite = 0;
    int writeCount = 0;

    // Handles the fake drivers give out, counted from 100 after every reset.
    unsigned nextHandle = 100;

    void call(const std::string& text) { calls.push_back(text); }
    // All bytes received so far, joined.
    std::string receivedBytes() const;

private:
    void processMessage(const std::string& message, const std::vector<std::string>& messageBlocks);
    std::string answer(const std::string& header);

    std::string input_;
    std::string reply_;
};
