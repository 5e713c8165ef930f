#include "generator_model.h"

#include <algorithm>
#include <cctype>

namespace {

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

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

void GeneratorModel::reset() { *this = GeneratorModel(); }

std::string GeneratorModel::receivedBytes() const {
    std::string all;
    for (const auto& w : writes) all += w.bytes;
    return all;
}

void GeneratorModel::deviceClear() {
    input_.clear();
    reply_.clear();
}

void GeneratorModel::receive(const std::string& bytes, bool end) {
    writes.push_back({bytes, end});
    input_ += bytes;
    // Cut complete messages off the front of the input: a message ends at LF
    // or at END; definite-length blocks inside are taken by their count.
    for (;;) {
        std::string message;
        std::vector<std::string> messageBlocks;
        std::size_t i = 0;
        bool complete = false;
        bool waiting = false;
        while (i < input_.size()) {
            const char c = input_[i];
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
        if (!header.empty() && header.back() == '?') {
            const std::string text = answer(header.substr(0, header.size() - 1));
            if (text.empty()) continue;
            if (!replies.empty()) replies += ';';
            replies += text;
        } else if (mark == std::string::npos) {
            settings[header] = space == std::string::npos ? std::string() : trim(unit.substr(space + 1));
        }
    }
    if (!replies.empty()) reply_ += replies + "\n";
}

std::string GeneratorModel::answer(const std::string& header) {
    if (header == "*IDN") return identity;
    if (header == "*STB" || header == "*ESR") return status;
    if (header == "*OPC") return "1";
    if (header == "SYST:ERR" || header == "SYSTEM:ERROR") {
        if (errors.empty()) return "0,\"No error\"";
        std::string e = errors.front();
        errors.pop_front();
        return e;
    }
    const auto it = settings.find(header);
    if (it != settings.end()) return it->second;
    errors.push_back("-113,\"Undefined header\"");
    return {};
}

std::string GeneratorModel::respond(std::size_t max, bool* end) {
    const std::size_t n = std::min(max, reply_.size());
    std::string out = reply_.substr(0, n);
    reply_.erase(0, n);
    if (end) *end = n > 0 && reply_.empty();
    return out;
}
