/*
 * Plays a waveform generator in memory for the tests: receive() cuts the bytes written to it into
 * complete messages, and processMessage() splits a message at its semicolons, keeps settings and
 * wave memories and queues the answers to queries. hasReply() and respond() hand those answers out
 * again, in pieces if the reader asks for fewer bytes. The one instance is shared by the whole
 * process, so reset() is needed to drop what an earlier test left. Writes, commands, blocks and
 * block errors are logged for the tests to compare.
 */
#include "generator_model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// Brings a header to the form used as key in `settings`: ":trac:data" becomes "TRAC:DATA". A short
// and a long spelling of one header stay two different keys.
std::string canonicalHeader(std::string header) {
    header = trim(header);
    while (!header.empty() && header.front() == ':') header.erase(0, 1);
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return header;
}

// Block placeholder inside a parsed message: the data are kept aside.
constexpr char kBlockMark = '\x01';

}  // namespace

GeneratorModel& GeneratorModel::instance() {
    static GeneratorModel model;
    return model;
}

void GeneratorModel::reset() {
    *this = GeneratorModel();
    // Answers for headers that no command has set yet: answer() looks here last, so "VOLT:RANG 10"
    // hides the "100" until the next reset.
    queryDefaults = {{"SOUR1:SEQ:STAT", "0"},     {"STAT:OPER:CH1:COND", "0"}, {"STAT:OPER:COND", "0"},
                     {"SOUR1:FUNC:SHAPE", "SIN"}, {"SOUR2:FUNC:SHAPE", "SIN"}, {"MODE", "AC-INT"},
                     {"VOLT:RANG", "100"}};
}

std::string GeneratorModel::receivedBytes() const {
    std::string all;
    for (const auto& w : writes) all += w.bytes;
    return all;
}

// Drops the half-received message, the unread reply and a pending data transfer. Settings,
// memories, queued errors and the logs stay.
void GeneratorModel::deviceClear() {
    ++deviceClears;
    input_.clear();
    reply_.clear();
    replyPos_ = 0;
    rawPending_ = false;
    raw_.clear();
}

void GeneratorModel::receive(const std::string& bytes, bool end) {
    writes.push_back({bytes, end});
    if (rawPending_) {
        // After a data command that ended in a comma the bytes are samples, so no LF, semicolon or
        // "#" among them is looked at until END.
        raw_ += bytes;
        if (!end) return;
        rawPending_ = false;
        storeData(rawArguments_, raw_, false);
        raw_.clear();
        return;
    }
    input_ += bytes;
    // Cut complete messages off the front of the input: a message ends at LF
    // or at END; definite-length blocks inside are taken by their count.
    for (;;) {
        // Each pass parses from the start of input_ again; the bytes stay there until the message
        // is complete, so a message cut anywhere can be continued by the next write.
        std::string message;
        std::vector<std::string> messageBlocks;
        std::size_t i = 0;
        bool complete = false;
        bool waiting = false;
        while (i < input_.size()) {
            const char c = input_[i];
            // For "#42056" the digit 4 says that four count digits follow, and the 2056 data bytes
            // start six places after the "#". A "#" with no digit from 1 to 9 behind it is plain
            // text.
            if (c == '#' && i + 1 < input_.size() && input_[i + 1] >= '1' && input_[i + 1] <= '9') {
                const std::size_t digits = static_cast<std::size_t>(input_[i + 1] - '0');
                if (i + 2 + digits > input_.size()) {
                    waiting = true;
                    break;
                }
                const std::string countText = input_.substr(i + 2, digits);
                if (countText.find_first_not_of("0123456789") != std::string::npos) {
                    blockErrors.push_back("bad block header " + countText);
                    message += c;
                    ++i;
                    continue;
                }
                const std::size_t count = std::stoul(countText);
                if (i + 2 + digits + count > input_.size()) {
                    waiting = true;
                    break;
                }
                // Taken by count, so an LF or a semicolon among the data cannot end the message or
                // split a command.
                messageBlocks.push_back(input_.substr(i + 2 + digits, count));
                message += kBlockMark;
                i += 2 + digits + count;
                continue;
            }
            if (c == '\n') {
                complete = true;
                ++i;
                break;
            }
            message += c;
            ++i;
        }
        if (!complete && i >= input_.size() && !waiting && end && !input_.empty()) complete = true;
        if (waiting && end) {
            // END arrived before the block's count of bytes.
            blockErrors.push_back("short block: " + std::to_string(input_.size()) + " bytes in the message");
            input_.clear();
            return;
        }
        if (!complete) return;
        input_.erase(0, i);
        processMessage(message, messageBlocks);
        if (input_.empty()) return;
    }
}

void GeneratorModel::processMessage(const std::string& message,
                                    const std::vector<std::string>& messageBlocks) {
    std::size_t blockIndex = 0;
    std::string replies;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= message.size(); ++i) {
        if (i < message.size() && message[i] == '"') quoted = !quoted;
        if (i < message.size() && (quoted || message[i] != ';')) continue;
        std::string unit = trim(message.substr(start, i - start));
        start = i + 1;
        if (unit.empty()) continue;
        const auto mark = unit.find(kBlockMark);
        std::string shown = unit;
        if (mark != std::string::npos) {
            if (blockIndex < messageBlocks.size()) blocks.push_back(messageBlocks[blockIndex]);
            shown = unit.substr(0, mark) + "#<" +
                    std::to_string(blockIndex < messageBlocks.size() ? messageBlocks[blockIndex].size() : 0) +
                    ">";
            ++blockIndex;
        }
        commands.push_back(shown);
        const auto space = unit.find_first_of(" \t");
        const std::string header = canonicalHeader(unit.substr(0, space));
        const std::string arguments =
            space == std::string::npos ? std::string() : trim(unit.substr(space + 1));
        if (header == "TRAC:DATA" || header == "TRACE:DATA") {
            if (mark != std::string::npos && blockIndex - 1 < messageBlocks.size())
                storeData(arguments.substr(0, arguments.find(kBlockMark)), messageBlocks[blockIndex - 1],
                          true);
            else if (!arguments.empty() && arguments.back() == ',') {
                // The points follow in the next writes, up to END.
                rawPending_ = true;
                rawArguments_ = arguments;
            }
            continue;
        }
        if (!header.empty() && header.back() == '?') {
            const std::string text = answer(header.substr(0, header.size() - 1), arguments);
            // No text means no separator either: after a reset "MODE?;*OPC?" gives "AC-INT;1".
            if (text.empty()) continue;
            if (!replies.empty()) replies += ';';
            replies += text;
        } else if (mark == std::string::npos) {
            // A command without argument is kept with an empty value; one that carries a block is
            // logged but not kept as a setting.
            settings[header] = space == std::string::npos ? std::string() : trim(unit.substr(space + 1));
        }
    }
    // One LF ends the answers of a whole message. They are added behind any reply not yet read.
    if (!replies.empty()) reply_ += replies + "\n";
}

namespace {

// "1,\"NAME\"," -> number and name (quotes and blanks gone).
bool memoryArguments(const std::string& arguments, int& number, std::string& name) {
    // Without a comma the whole text is the number and the name stays empty. stoi throws on text
    // without a leading number, so an empty argument list gives false.
    const auto comma = arguments.find(',');
    try {
        number = std::stoi(trim(arguments.substr(0, comma)));
    } catch (...) {
        return false;
    }
    name.clear();
    if (comma == std::string::npos) return true;
    std::string rest = arguments.substr(comma + 1);
    const auto end = rest.find(',');
    name = trim(rest.substr(0, end));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return true;
}

// Needs four bytes from `at` on; the callers check the length. Bytes 00 04 00 00 give 1024 with
// swap and 262144 without.
uint32_t word32(const std::string& d, std::size_t at, bool swap) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<uint8_t>(d[at + static_cast<std::size_t>(i)]);
        v |= uint32_t(b) << (swap ? 8 * i : 8 * (3 - i));
    }
    return v;
}

int16_t word16(const std::string& d, std::size_t at, bool swap) {
    const auto a = static_cast<uint8_t>(d[at]);
    const auto b = static_cast<uint8_t>(d[at + 1]);
    return static_cast<int16_t>(swap ? (b << 8) | a : (a << 8) | b);
}

void putWord32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putWord16(std::string& out, int16_t v) {
    out += static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
    out += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
}

}  // namespace

// Asked at the moment data are stored, so FORM:BORD has to come before the data it describes.
// Without the setting the high byte is first.
bool GeneratorModel::swapped() const {
    const auto it = settings.find("FORM:BORD");
    return it != settings.end() && canonicalHeader(it->second) == "SWAP";
}

// Decodes data into the memory whose number is in the arguments and replaces what that number
// held. With a header, the first eight bytes are not samples: bytes 4 to 7 hold the count and the
// first four are not read.
void GeneratorModel::storeData(const std::string& arguments, const std::string& data, bool withHeader) {
    int number = 0;
    std::string name;
    // Data without a memory number are kept in `blocks` only.
    if (!memoryArguments(arguments, number, name)) return;
    WaveMemory memory;
    memory.name = name;
    const bool swap = swapped();
    std::size_t start = 0;
    if (withHeader) {
        if (data.size() < 8) {
            blockErrors.push_back("block shorter than its header");
            return;
        }
        memory.headerCount = word32(data, 4, swap);
        start = 8;
        const std::size_t rest = data.size() - 8;
        // The length tells the two kinds apart: a count of 2 with 12 bytes behind the header means
        // two control points, each a four-byte position and a two-byte value; 4 bytes would be two
        // plain points.
        if (memory.headerCount > 0 && rest == std::size_t(memory.headerCount) * 6 &&
            rest != std::size_t(memory.headerCount) * 2) {
            for (std::size_t at = start; at + 6 <= data.size(); at += 6)
                memory.controlPoints.emplace_back(word32(data, at, swap), word16(data, at + 4, swap));
            memories[number] = memory;
            return;
        }
    }
    // Five bytes are reported but still stored, as two points without the last byte.
    if ((data.size() - start) % 2 != 0) blockErrors.push_back("odd number of data bytes");
    for (std::size_t at = start; at + 2 <= data.size(); at += 2)
        memory.points.push_back(word16(data, at, swap));
    memories[number] = memory;
}

std::string GeneratorModel::memoryInformation(int number) {
    const auto it = memories.find(number);
    if (it == memories.end()) return std::to_string(number) + ",\"\",0";
    const std::size_t count =
        it->second.controlPoints.empty() ? it->second.points.size() : it->second.controlPoints.size();
    return std::to_string(number) + ",\"" + it->second.name + "\"," + std::to_string(count);
}

// The block starts with a word that is 1 for control points and 0 otherwise, then the count, then
// the values. An unknown memory gives both words as zero.
std::string GeneratorModel::memoryData(int number) {
    const auto it = memories.find(number);
    std::string block;
    if (it == memories.end()) {
        putWord32(block, 0);
        putWord32(block, 0);
    } else if (!it->second.controlPoints.empty()) {
        putWord32(block, 1);
        putWord32(block, static_cast<uint32_t>(it->second.controlPoints.size()));
        for (const auto& [position, value] : it->second.controlPoints) {
            putWord32(block, position);
            putWord16(block, value);
        }
    } else {
        putWord32(block, 0);
        putWord32(block, static_cast<uint32_t>(it->second.points.size()));
        for (int16_t v : it->second.points) putWord16(block, v);
    }
    // Three plain points make 8 + 6 = 14 bytes, so the length is "14" and the block starts with
    // "#214".
    const std::string length = std::to_string(block.size());
    const std::string name = it == memories.end() ? std::string() : it->second.name;
    return std::to_string(number) + ",\"" + name + "\",#" + std::to_string(length.size()) + length + block;
}

std::string GeneratorModel::answer(const std::string& header, const std::string& arguments) {
    if (std::find(silent.begin(), silent.end(), header) != silent.end()) return {};
    if (header == "*IDN") return identity;
    if (header == "*STB" || header == "*ESR") return status;
    if (header == "*OPC") return "1";
    if (header == "SYST:ERR" || header == "SYSTEM:ERROR") {
        if (errors.empty()) return "0,\"No error\"";
        std::string e = errors.front();
        errors.pop_front();
        return e;
    }
    if (header == "MODE") {
        // The fourth coupling mode answers with another word than its command.
        const auto mode = settings.find("MODE");
        if (mode != settings.end()) return mode->second == "ACDC-ADD" ? "ACDC-EXT" : mode->second;
    }
    // Settings come before the memories, so a test can put the exact answer to a data query into
    // settings["TRAC:DATA"].
    const auto it = settings.find(header);
    if (it != settings.end()) return it->second;
    if (header == "TRAC:INF" || header == "TRACE:INF") return memoryInformation(std::atoi(arguments.c_str()));
    if (header == "TRAC:DATA" || header == "TRACE:DATA") return memoryData(std::atoi(arguments.c_str()));
    // The shape is set with its short header and asked with its long one.
    if (header.size() > 10 && header.compare(header.size() - 10, 10, "FUNC:SHAPE") == 0) {
        const auto shape = settings.find(header.substr(0, header.size() - 1));
        if (shape != settings.end()) return shape->second;
    }
    const auto fallback = queryDefaults.find(header);
    if (fallback != queryDefaults.end()) return fallback->second;
    // An unknown query stays without reply; the error waits in the queue for a SYST:ERR? query.
    errors.push_back("-113,\"Undefined header\"");
    return {};
}

bool GeneratorModel::hasReply() const { return replyPos_ < reply_.size(); }

// Keeps what does not fit into `max` for the next call: a 17-byte reply read ten at a time comes
// as 10 bytes without end and 7 with it.
std::string GeneratorModel::respond(std::size_t max, bool* end) {
    const std::size_t n = std::min(max, reply_.size() - replyPos_);
    std::string out = reply_.substr(replyPos_, n);
    replyPos_ += n;
    if (replyPos_ >= reply_.size()) {
        reply_.clear();
        replyPos_ = 0;
    }
    // Must follow the clearing above: the reply is empty only when its last byte has just gone,
    // and n > 0 keeps an empty read from reporting an end.
    if (end) *end = n > 0 && reply_.empty();
    return out;
}
