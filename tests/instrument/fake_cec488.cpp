// A CEC IEEE-488 driver over the generator model. It interprets the command
// language text it is given (addressing, DATA items, byte numbers, EOI, bus
// commands) and records every call as "name(arguments)".
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "interface/cec488_api.h"
#include "generator_model.h"

namespace {

// What the driver remembers between calls. The two addressing flags have to last, because one
// ieee_transmit addresses the instrument and a later call moves the data.
struct Board {
    int myAddress = 0;
    long timeoutMs = 0;
    // -1 stands for no end character; received bytes are compared as 0..255, so it can match none
    // of them.
    int inputEos = -1;
    bool instrumentListens = false;
    bool instrumentTalks = false;
};

Board board;

GeneratorModel& model() { return GeneratorModel::instance(); }

// Splits command language text into words; a quoted DATA text is one word
// that keeps its quotes ('' inside stands for one quote).
std::vector<std::string> words(const std::string& text, bool* bad) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (text[i] == '\'') {
            // The opening quote stays on the word as a marker. It tells the text '10' from the
            // byte number 10, and it keeps an empty text from being an empty word: '' gives a word
            // of just the marker.
            std::string word = "'";
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '\'') {
                    // Two quotes in a row are one quote of the text; a single one closes it. In
                    // 'DISP ''Hi''' the last three are therefore one text quote and the closing
                    // one.
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        word += '\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                word += text[i++];
            }
            if (!closed) *bad = true;
            out.push_back(word);
            continue;
        }
        const std::size_t end = text.find(' ', i);
        out.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? text.size() : end;
    }
    return out;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ieee_board_present(void) {
    model().call("ieee_board_present()");
    return model().boardPresent ? 1 : 0;
}

__attribute__((visibility("default"))) void ieee_initialize(int myAddress, int level) {
    model().call("ieee_initialize(" + std::to_string(myAddress) + "," + std::to_string(level) + ")");
    // A new initialisation forgets addressing, end character and timeout, so these have to be set
    // again after it. The level is only recorded.
    board = Board{};
    board.myAddress = myAddress;
}

__attribute__((visibility("default"))) void ieee_transmit(const char* text, int length, int* status) {
    // A negative length means the text ends at its null character; otherwise exactly that many
    // bytes are taken.
    const std::string command =
        length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    model().call("ieee_transmit(" + command + ")");
    *status = 0;
    if (!model().boardPresent) {
        *status = 1;
        return;
    }
    bool bad = false;
    const std::vector<std::string> w = words(command, &bad);
    // The data of one transmit are gathered and reach the model as a single message. Each item
    // copies eoiNext into end, so the last item decides: in "DATA '*RS' EOI DATA 'T'" end is false
    // after the first item and true after the second.
    std::string data;
    bool end = false;
    bool eoiNext = false;
    const std::string me = std::to_string(model().gpibAddress);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string& word = w[i];
        if (word == "UNL") {
            board.instrumentListens = false;
        } else if (word == "UNT") {
            board.instrumentTalks = false;
        } else if (word == "LISTEN" && i + 1 < w.size()) {
            if (w[i + 1] == me) board.instrumentListens = true;
            // Steps over the address. Left in place, it would be read in the next round as a byte
            // number and sent as data.
            ++i;
        } else if (word == "TALK" && i + 1 < w.size()) {
            if (w[i + 1] == me) board.instrumentTalks = true;
            ++i;
        } else if (word == "MTA" || word == "MLA" || word == "LLO" || word == "REN" || word == "IFC") {
            if (word == "IFC") board.instrumentListens = board.instrumentTalks = false;
        } else if (word == "SDC") {
            // The clear reaches the instrument only as a listener, so LISTEN with its address has
            // to come before SDC in the text or in an earlier one.
            if (board.instrumentListens) model().deviceClear();
        } else if (word == "GTL") {
        } else if (word == "EOI") {
            eoiNext = true;
        } else if (word == "DATA" && i + 1 < w.size() && !w[i + 1].empty() && w[i + 1][0] == '\'') {
            data += w[i + 1].substr(1);
            end = eoiNext;
            ++i;
        } else if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
            // A bare number is one byte of data: 13 and 10 add CR and LF. Higher values keep their
            // low eight bits, so 300 would give 44.
            data += static_cast<char>(std::stoi(word) & 0xFF);
            end = eoiNext;
        } else {
            bad = true;
        }
    }
    // Checked after the whole text has been read: the data are dropped, but addressing changes
    // made by earlier words stay in force.
    if (bad) {
        *status = 2;
        return;
    }
    // Texts that only address or command end here with status 0. Data need a listener, otherwise
    // the status is 8 and the model sees nothing.
    if (!data.empty()) {
        if (!board.instrumentListens) {
            *status = 8;
            return;
        }
        model().receive(data, end);
    }
}

__attribute__((visibility("default"))) void ieee_receive(char* buffer, int maxLength, int* length,
                                                         int* status) {
    model().call("ieee_receive(" + std::to_string(maxLength) + ")");
    *length = 0;
    *status = 0;
    // Nothing waits for the timeout here: an instrument that is not a talker or has no reply gives
    // status 8 at once, with length 0.
    if (!board.instrumentTalks || !model().hasReply()) {
        *status = 8;
        return;
    }
    std::string out;
    bool end = false;
    // Taking one byte at a time lets the end character stop the reading and leaves the rest with
    // the model. With end character 10, "2000\r\n" comes back as "2000", since the CR before the
    // LF goes too.
    while (static_cast<int>(out.size()) < maxLength && model().hasReply() && !end) {
        out += model().respond(1, &end);
        if (board.inputEos >= 0 && static_cast<unsigned char>(out.back()) == board.inputEos) {
            out.pop_back();  // the driver leaves the end-of-string character out
            if (!out.empty() && board.inputEos == 10 && out.back() == '\r') out.pop_back();
            end = true;
        }
    }
    // No null character is added; the caller has to go by the length.
    std::memcpy(buffer, out.data(), out.size());
    *length = static_cast<int>(out.size());
}

__attribute__((visibility("default"))) void ieee_tarray(const void* data, long byteCount, int eoi,
                                                        int* status) {
    model().call("ieee_tarray(" + std::to_string(byteCount) + "," + std::to_string(eoi) + ")");
    *status = 0;
    if (!board.instrumentListens) {
        *status = 8;
        return;
    }
    // The string is built with its length because binary data may contain zero bytes.
    model().receive(std::string(static_cast<const char*>(data), static_cast<std::size_t>(byteCount)),
                    eoi != 0);
}

__attribute__((visibility("default"))) void ieee_settimeout(long milliseconds) {
    model().call("ieee_settimeout(" + std::to_string(milliseconds) + ")");
    board.timeoutMs = milliseconds;
}

__attribute__((visibility("default"))) void ieee_setinputEOS(int character) {
    model().call("ieee_setinputEOS(" + std::to_string(character) + ")");
    board.inputEos = character;
}

}  // extern "C"
