#include "model_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <new>
#include <sys/stat.h>

#include "model_lines.h"
#include "numbers.h"

namespace dravik {
namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kSyntaxError = -1;
constexpr int32_t kScriptError = -2;
constexpr int32_t kNoMemory = -10;
constexpr int32_t kOpenFailed = -20;
constexpr int32_t kNoFile = -30;

// Global blocks may reference further global blocks; a chain this deep can
// only be a loop, which would otherwise never end.
constexpr int kMaxReferenceDepth = 16;

std::string limitText(std::string_view value, size_t width) {
    return std::string(value.substr(0, std::min(value.size(), width - 1)));
}

template <size_t N>
void putSlot(std::array<char, N>& slot, std::string_view value) {
    slot.fill(0);
    std::memcpy(slot.data(), value.data(), std::min(value.size(), N));
}

int scriptKind(std::string_view label) {
    static const char* const kKinds[kScriptKinds] = {"gpib_init", "gpib_end", "system_transfer", "wave_transfer"};
    for (int k = 0; k < kScriptKinds; ++k)
        if (equalsNoCase(label, kKinds[k])) return k;
    return -1;
}

class Reader {
public:
    Reader(std::vector<std::string> lines, Catalogue& catalogue, int32_t& lineCounter)
        : lines_(std::move(lines)), catalogue_(catalogue), line_(lineCounter) {}

    int32_t readFile() {
        Cursor c;
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::Malformed:
                return kSyntaxError;
            case LineKind::Begin:
                if (equalsNoCase(l.name, "system")) {
                    DeviceModel model;
                    model.id = static_cast<int32_t>(catalogue_.models.size());
                    if (int32_t r = readSystem(c, model); r < 0) return r;
                    catalogue_.models.push_back(std::move(model));
                }
                break;
            default:
                break;  // everything else at the top level, global blocks included, is passed over
            }
        }
        return kOk;
    }

private:
    struct Cursor {
        size_t next = 0;
    };

    // The next line of the file, comment cut; false at the end of the file.
    bool nextRaw(Cursor& c, std::string_view& line) {
        if (c.next >= lines_.size()) return false;
        ++line_;
        line = cutComment(lines_[c.next++]);
        return true;
    }

    // The next line that is not blank, classified.
    bool next(Cursor& c, ModelLine& l) {
        std::string_view raw;
        while (nextRaw(c, raw)) {
            if (isBlankLine(raw)) continue;
            l = parseModelLine(raw);
            return true;
        }
        return false;
    }

    // Reads the global block that a reference names, in place of the
    // reference: a second pass over the same file, counting from its top.
    template <typename ReadBody>
    int32_t readReference(const ModelLine& ref, ReadBody&& readBody) {
        if (depth_ >= kMaxReferenceDepth) return kOpenFailed;
        const int32_t saved = line_;
        line_ = 0;
        Cursor c;
        ModelLine l;
        while (next(c, l)) {
            if (l.kind == LineKind::Malformed) break;
            if (l.kind == LineKind::BeginGlobal && equalsNoCase(l.name, ref.name) && l.label == ref.label) {
                ++depth_;
                const int32_t r = readBody(c);
                --depth_;
                if (r >= 0) line_ = saved;
                return r;
            }
        }
        line_ = saved;
        return kOpenFailed;
    }

    int32_t readSystem(Cursor& c, DeviceModel& m) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "name_s") m.longName = limitText(l.value, kLongNameWidth);
                else if (l.key == "sname_s") m.shortName = limitText(l.value, kNameWidth);
                else if (l.key == "slot_b") m.slot = parseBoolean(l.value);
                else if (l.key == "data_bit") {
                    m.dataBitMask = parseHex(l.value);
                    const int bits = __builtin_popcount(m.dataBitMask & 0xFFFFu);
                    m.maxCode = bits == 0 ? 0 : static_cast<int32_t>((1u << bits) - 1);
                } else if (l.key == "sp_bit") m.spBitMask = parseHex(l.value);
                else if (l.key == "status_bit") m.statusBit = parseDecimal(l.value);
                break;
            case LineKind::Begin:
            case LineKind::Reference: {
                int32_t r = kSyntaxError;
                auto valueBlock = [&](ValueBlock& target) {
                    return withCursor(c, l, [&](Cursor& body) {
                        ValueBlock b;
                        b.text = limitText(l.label, kNameWidth);
                        int32_t rr = readValueBlock(body, b);
                        if (rr >= 0) target = std::move(b);
                        return rr;
                    });
                };
                if (equalsNoCase(l.name, "usb_id")) r = valueBlock(m.usb);
                else if (equalsNoCase(l.name, "gpib_address")) r = valueBlock(m.gpib);
                else if (equalsNoCase(l.name, "wavememory"))
                    r = withCursor(c, l, [&](Cursor& body) { return readWaveMemory(body, m); });
                else if (equalsNoCase(l.name, "systemparameter"))
                    r = withCursor(c, l, [&](Cursor& body) { return readSystemParameter(body, m); });
                if (r < 0) return r;
                break;
            }
            case LineKind::BeginScript:
                if (int32_t r = readScript(c, l, m); r < 0) return r;
                break;
            case LineKind::BeginGlobal:
            case LineKind::Malformed:
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    // Runs `body` on the lines that follow a begin line, or on the global
    // block that a reference line names.
    template <typename Body>
    int32_t withCursor(Cursor& c, const ModelLine& l, Body&& body) {
        if (l.kind == LineKind::Reference) return readReference(l, body);
        return body(c);
    }

    int32_t readValueBlock(Cursor& c, ValueBlock& b) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "min_i") b.min = parseDecimal(l.value);
                else if (l.key == "max_i") b.max = parseDecimal(l.value);
                else if (l.key == "init_i") b.init = parseDecimal(l.value);
                else if (l.key == "size_i") {
                    b.size = parseDecimal(l.value);
                    b.text = limitText(l.value, kNameWidth);
                } else if (l.key == "i_val") b.value = parseDecimal(l.value);
                else if (l.key == "i_reso") b.resolution = parseDecimal(l.value);
                else if (l.key == "s_val") b.text = limitText(l.value, kNameWidth);
                else if (l.key == "s_opt_val") b.option = l.value.substr(0, std::min(l.value.size(), kOptionWidth));
                break;
            default:
                return kSyntaxError;  // no block line belongs here
            }
        }
        return kOk;
    }

    int32_t readWaveMemory(Cursor& c, DeviceModel& m) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "mem_name_b") m.memoryNameEditable = parseBoolean(l.value);
                else if (l.key == "sel_s") {
                    const std::string v = toLowerAscii(l.value);
                    if (v == "none") m.memorySelection = kSelectNone;
                    else if (v == "fix") m.memorySelection = kSelectFix;
                    else if (v == "select") m.memorySelection = kSelectList;
                    else if (v == "variable") m.memorySelection = kSelectVariable;
                }
                break;
            case LineKind::Begin:
            case LineKind::Reference:
                if (equalsNoCase(l.name, "memorysize")) {
                    int32_t r = withCursor(c, l, [&](Cursor& body) {
                        ValueBlock b;
                        b.text = limitText(l.label, kNameWidth);
                        int32_t rr = readValueBlock(body, b);
                        if (rr >= 0) {
                            b.text = std::to_string(b.size);  // the size is the entry's name
                            m.memorySizes.push_back(std::move(b));
                        }
                        return rr;
                    });
                    if (r < 0) return r;
                }
                break;  // another name: the line is passed over
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    int32_t readSystemParameter(Cursor& c, DeviceModel& m) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "channel_b") m.channelSelectable = parseBoolean(l.value);
                break;
            case LineKind::Begin:
            case LineKind::Reference:
                if (equalsNoCase(l.name, "channel")) {
                    int32_t r = withCursor(c, l, [&](Cursor& body) {
                        Channel ch;
                        int32_t rr = readChannel(body, ch);
                        if (rr >= 0) m.channels.push_back(std::move(ch));
                        return rr;
                    });
                    if (r < 0) return r;
                }
                break;
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    int32_t readChannel(Cursor& c, Channel& ch) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "name_s") ch.name = limitText(l.value, kNameWidth);
                else if (l.key == "offs_switch_b") ch.offsetSwitch = parseBoolean(l.value);
                else if (l.key == "x_exp_i") ch.xExp = parseDecimal(l.value);
                break;
            case LineKind::Begin:
            case LineKind::Reference: {
                int32_t r = kOk;
                if (equalsNoCase(l.name, "frequency")) {
                    r = withCursor(c, l, [&](Cursor& body) {
                        LimitBlock b;
                        int32_t rr = readLimitBlock(body, b);
                        if (rr >= 0) ch.frequency.push_back(std::move(b));
                        return rr;
                    });
                } else if (equalsNoCase(l.name, "voltrange")) {
                    r = withCursor(c, l, [&](Cursor& body) {
                        VoltRange v;
                        int32_t rr = readVoltRange(body, v);
                        if (rr >= 0) ch.ranges.push_back(std::move(v));
                        return rr;
                    });
                }
                if (r < 0) return r;
                break;
            }
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    int32_t readVoltRange(Cursor& c, VoltRange& v) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "range_s") v.name = limitText(l.value, kNameWidth);
                break;
            case LineKind::Begin:
            case LineKind::Reference: {
                std::vector<LimitBlock>* target = nullptr;
                if (equalsNoCase(l.name, "amplitude")) target = &v.amplitude;
                else if (equalsNoCase(l.name, "offset")) target = &v.offset;
                if (target) {
                    int32_t r = withCursor(c, l, [&](Cursor& body) {
                        LimitBlock b;
                        int32_t rr = readLimitBlock(body, b);
                        if (rr >= 0) target->push_back(std::move(b));
                        return rr;
                    });
                    if (r < 0) return r;
                }
                break;
            }
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    int32_t readLimitBlock(Cursor& c, LimitBlock& b) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (l.key == "min_d") b.min = parseReal(l.value);
                else if (l.key == "max_d") b.max = parseReal(l.value);
                else if (l.key == "init_d") b.init = parseReal(l.value);
                else if (l.key == "reso_d") b.resolution = parseReal(l.value);
                break;
            case LineKind::Begin:
                if (equalsNoCase(l.name, "condition")) {
                    ResolutionCondition cond;
                    if (int32_t r = readCondition(c, &cond, nullptr); r < 0) return r;
                    b.conditions.push_back(std::move(cond));
                } else if (equalsNoCase(l.name, "conditionwarning")) {
                    ConditionWarning w;
                    if (int32_t r = readCondition(c, nullptr, &w); r < 0) return r;
                    b.warnings.push_back(std::move(w));
                } else {
                    return kSyntaxError;
                }
                break;
            default:
                return kSyntaxError;  // references included
            }
        }
        return kOk;
    }

    int32_t readCondition(Cursor& c, ResolutionCondition* cond, ConditionWarning* warn) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
            case LineKind::End:
                return kOk;
            case LineKind::Key:
                if (cond) {
                    if (l.key == "cond_s") cond->condition = limitText(l.value, kConditionWidth);
                    else if (l.key == "reso_d") cond->resolution = parseReal(l.value);
                } else {
                    if (l.key == "cond_s") warn->condition = limitText(l.value, kConditionWidth);
                    else if (l.key == "warn_j_s") warn->japanese = limitText(l.value, kWarningWidth);
                    else if (l.key == "warn_e_s") warn->english = limitText(l.value, kWarningWidth);
                }
                break;
            default:
                return kSyntaxError;
            }
        }
        return kOk;
    }

    // A command script: "key = text" rows up to a line that is only a word.
    int32_t readScript(Cursor& c, const ModelLine& begin, DeviceModel& m) {
        if (!equalsNoCase(begin.name, "gpib_command")) return kScriptError;
        const int kind = scriptKind(begin.label);
        std::string_view raw;
        while (nextRaw(c, raw)) {
            size_t i = 0;
            auto keyDelimiter = [](char ch) { return ch == ' ' || ch == '\t' || ch == '"'; };
            while (i < raw.size() && keyDelimiter(raw[i])) ++i;
            if (i >= raw.size()) continue;  // blank
            const size_t keyBegin = i;
            while (i < raw.size() && !keyDelimiter(raw[i])) ++i;
            const std::string_view key = raw.substr(keyBegin, i - keyBegin);
            if (i < raw.size()) ++i;  // the delimiter that ended the key
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            const size_t eqBegin = i;
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') ++i;
            if (raw.substr(eqBegin, i - eqBegin) != "=") {
                if (equalsNoCase(key, "end")) return kOk;
                return kScriptError;
            }
            if (kind < 0) return kSyntaxError;
            const std::string text = '"' + takeQuotedField(raw, i + 1) + '"';
            ScriptTable& table = m.scripts[static_cast<size_t>(kind)];
            if (table.count < kScriptRows) {
                putSlot(table.keys[static_cast<size_t>(table.count)], key);
                putSlot(table.texts[static_cast<size_t>(table.count)], text);
                ++table.count;
            }
        }
        return kOk;  // a script left open at the end of the file ends there
    }

    std::vector<std::string> lines_;
    Catalogue& catalogue_;
    int32_t& line_;
    int depth_ = 0;
};

bool readWholeFile(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int32_t readModelText(std::string_view bytes, Catalogue& catalogue, int32_t& lineCounter) {
    try {
        Reader reader(splitModelLines(bytes), catalogue, lineCounter);
        return reader.readFile();
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

std::vector<std::string> findModelFiles(const std::string& folder) {
    std::vector<std::string> names;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 4 || !equalsNoCase(std::string_view(name).substr(name.size() - 4), ".sys")) continue;
        const std::string path = folder.empty() ? name : dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(folder.empty() ? n : dir + "/" + n);
    return paths;
}

LoadReport loadCatalogue(Catalogue& catalogue, const std::vector<std::string>& folders) {
    LoadReport report;
    catalogue.models.clear();
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        files = findModelFiles(folder);
        if (!files.empty()) break;
    }
    if (files.empty()) {
        report.result = kNoFile;
        return report;
    }
    try {
        for (const std::string& path : files) {
            report.lineNumber = 0;
            std::string bytes;
            int32_t r = readWholeFile(path, bytes) ? readModelText(bytes, catalogue, report.lineNumber) : kOpenFailed;
            if (r < 0) {
                report.result = r;
                report.errorFileName = limitText(baseName(path), kErrorFileNameWidth);
                return report;
            }
        }
    } catch (const std::bad_alloc&) {
        report.result = kNoMemory;
        return report;
    }
    report.lineNumber = 0;
    return report;
}

}  // namespace dravik
