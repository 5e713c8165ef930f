// The model-file reader: blocks, keys, references and command scripts.
#include "model_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "model_lines.h"
#include "numbers.h"

namespace dravik {
namespace {

// Block kinds nest at most four deep through references; the bound keeps any
// chain of global blocks from recursing without end.
constexpr int kMaxReferenceDepth = 16;

template <size_t N>
void putSlot(std::array<char, N>& slot, std::string_view value) {
    slot.fill(0);
    std::memcpy(slot.data(), value.data(), std::min(value.size(), N));
}

int scriptKind(std::string_view label) {
    static const char* const kKinds[kScriptKinds] = {"gpib_init", "gpib_end", "system_transfer",
                                                     "wave_transfer"};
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
                    return kLoadSyntaxError;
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
        return kLoadOk;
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

    // The global blocks a reference can find: a search from the top of the
    // file takes the first "beginglobal" line of a name (in any case) and
    // label (exactly), and stops at the first malformed line. The file is
    // indexed once, on its first reference, so that every reference costs a
    // lookup instead of a pass over the file.
    void indexGlobalBlocks() {
        indexed_ = true;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const std::string_view raw = cutComment(lines_[i]);
            if (isBlankLine(raw)) continue;
            const ModelLine l = parseModelLine(raw);
            if (l.kind == LineKind::Malformed) break;
            if (l.kind == LineKind::BeginGlobal) globals_.try_emplace({toLowerAscii(l.name), l.label}, i);
        }
    }

    // Reads the global block that a reference names, in place of the
    // reference, as a second pass over the same file would: the line counter
    // counts from the file's top to the block and goes back to the
    // reference's line once the block has been read without error.
    template <typename ReadBody>
    int32_t readReference(const ModelLine& ref, ReadBody&& readBody) {
        if (depth_ >= kMaxReferenceDepth) return kLoadOpenFailed;
        if (!indexed_) indexGlobalBlocks();
        const auto found = globals_.find({toLowerAscii(ref.name), ref.label});
        if (found == globals_.end()) return kLoadOpenFailed;
        const int32_t saved = line_;
        Cursor c;
        c.next = found->second + 1;
        line_ = static_cast<int32_t>(c.next);  // every line up to the "beginglobal" line was read
        ++depth_;
        const int32_t r = readBody(c);
        --depth_;
        if (r >= 0) line_ = saved;
        return r;
    }

    // The loop every block shares: "end" closes it (as does the end of the
    // file), blank lines are skipped, keys go to onKey, begin and reference
    // lines to onSubBlock (and script lines too where scripts belong); any
    // other line is an error.
    template <typename OnKey, typename OnSubBlock>
    int32_t readBlock(Cursor& c, OnKey&& onKey, OnSubBlock&& onSubBlock, bool takesScripts = false) {
        ModelLine l;
        while (next(c, l)) {
            switch (l.kind) {
                case LineKind::End:
                    return kLoadOk;
                case LineKind::Key:
                    onKey(l);
                    break;
                case LineKind::BeginScript:
                    if (!takesScripts) return kLoadSyntaxError;
                    [[fallthrough]];
                case LineKind::Begin:
                case LineKind::Reference:
                    if (int32_t r = onSubBlock(l); r < 0) return r;
                    break;
                default:
                    return kLoadSyntaxError;
            }
        }
        return kLoadOk;
    }

    // Runs `body` on the lines that follow a begin line, or on the global
    // block that a reference line names.
    template <typename Body>
    int32_t withCursor(Cursor& c, const ModelLine& l, Body&& body) {
        if (l.kind == LineKind::Reference) return readReference(l, body);
        return body(c);
    }

    // Reads a sub-block into `item` and, when that succeeds, appends it.
    template <typename T, typename Read>
    int32_t appendBlock(Cursor& c, const ModelLine& l, std::vector<T>& list, T item, Read read) {
        return withCursor(c, l, [&](Cursor& body) {
            const int32_t r = read(body, item);
            if (r >= 0) list.push_back(std::move(item));
            return r;
        });
    }

    static int32_t noSubBlocks(const ModelLine&) { return kLoadSyntaxError; }

    int32_t readSystem(Cursor& c, DeviceModel& m) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "name_s") {
                m.longName = cutToField(l.value, kLongNameWidth);
            } else if (l.key == "sname_s") {
                m.shortName = cutToField(l.value, kNameWidth);
            } else if (l.key == "slot_b") {
                m.slot = parseBoolean(l.value);
            } else if (l.key == "data_bit") {
                m.dataBitMask = parseHex(l.value);
                // The largest code has as many bits as the mask sets among 0..15.
                const int bits = __builtin_popcount(m.dataBitMask & 0xFFFFu);
                m.maxCode = bits == 0 ? 0 : static_cast<int32_t>((1u << bits) - 1);
            } else if (l.key == "sp_bit") {
                m.spBitMask = parseHex(l.value);
            } else if (l.key == "status_bit") {
                m.statusBit = parseDecimal(l.value);
            }
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            if (l.kind == LineKind::BeginScript) return readScript(c, l, m);
            auto valueBlock = [&](ValueBlock& target) {
                return withCursor(c, l, [&](Cursor& body) {
                    ValueBlock b;  // a block starts zero-filled, labelled by its line
                    b.text = cutToField(l.label, kNameWidth);
                    const int32_t r = readValueBlock(body, b);
                    if (r >= 0) target = std::move(b);
                    return r;
                });
            };
            if (equalsNoCase(l.name, "usb_id")) return valueBlock(m.usb);
            if (equalsNoCase(l.name, "gpib_address")) return valueBlock(m.gpib);
            if (equalsNoCase(l.name, "wavememory"))
                return withCursor(c, l, [&](Cursor& body) { return readWaveMemory(body, m); });
            if (equalsNoCase(l.name, "systemparameter"))
                return withCursor(c, l, [&](Cursor& body) { return readSystemParameter(body, m); });
            return kLoadSyntaxError;
        };
        return readBlock(c, onKey, onSubBlock, true);
    }

    int32_t readValueBlock(Cursor& c, ValueBlock& b) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "min_i") {
                b.min = parseDecimal(l.value);
            } else if (l.key == "max_i") {
                b.max = parseDecimal(l.value);
            } else if (l.key == "init_i") {
                b.init = parseDecimal(l.value);
            } else if (l.key == "size_i") {
                b.size = parseDecimal(l.value);
                b.text = cutToField(l.value, kNameWidth);
            } else if (l.key == "i_val") {
                b.value = parseDecimal(l.value);
            } else if (l.key == "i_reso") {
                b.resolution = parseDecimal(l.value);
            } else if (l.key == "s_val") {
                b.text = cutToField(l.value, kNameWidth);
            } else if (l.key == "s_opt_val") {
                b.option = l.value.substr(0, std::min(l.value.size(), kOptionWidth));
            }
        };
        return readBlock(c, onKey, noSubBlocks);
    }

    int32_t readWaveMemory(Cursor& c, DeviceModel& m) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "mem_name_b") {
                m.memoryNameEditable = parseBoolean(l.value);
            } else if (l.key == "sel_s") {
                const std::string v = toLowerAscii(l.value);
                if (v == "none")
                    m.memorySelection = kSelectNone;
                else if (v == "fix")
                    m.memorySelection = kSelectFix;
                else if (v == "select")
                    m.memorySelection = kSelectList;
                else if (v == "variable")
                    m.memorySelection = kSelectVariable;
            }
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            if (!equalsNoCase(l.name, "memorysize")) return kLoadOk;  // passed over
            ValueBlock b;
            b.text = cutToField(l.label, kNameWidth);
            return appendBlock(c, l, m.memorySizes, std::move(b), [&](Cursor& body, ValueBlock& item) {
                const int32_t r = readValueBlock(body, item);
                item.text = std::to_string(item.size);  // a memory size is named by its size
                return r;
            });
        };
        return readBlock(c, onKey, onSubBlock);
    }

    int32_t readSystemParameter(Cursor& c, DeviceModel& m) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "channel_b") m.channelSelectable = parseBoolean(l.value);
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            if (!equalsNoCase(l.name, "channel")) return kLoadOk;
            return appendBlock(c, l, m.channels, Channel{},
                               [&](Cursor& body, Channel& item) { return readChannel(body, item); });
        };
        return readBlock(c, onKey, onSubBlock);
    }

    int32_t readChannel(Cursor& c, Channel& ch) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "name_s")
                ch.name = cutToField(l.value, kNameWidth);
            else if (l.key == "offs_switch_b")
                ch.offsetSwitch = parseBoolean(l.value);
            else if (l.key == "x_exp_i")
                ch.xExp = parseDecimal(l.value);
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            if (equalsNoCase(l.name, "frequency"))
                return appendBlock(c, l, ch.frequency, LimitBlock{}, [&](Cursor& body, LimitBlock& item) {
                    return readLimitBlock(body, item);
                });
            if (equalsNoCase(l.name, "voltrange"))
                return appendBlock(c, l, ch.ranges, VoltRange{},
                                   [&](Cursor& body, VoltRange& item) { return readVoltRange(body, item); });
            return kLoadOk;
        };
        return readBlock(c, onKey, onSubBlock);
    }

    int32_t readVoltRange(Cursor& c, VoltRange& v) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "range_s") v.name = cutToField(l.value, kNameWidth);
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            std::vector<LimitBlock>* target = nullptr;
            if (equalsNoCase(l.name, "amplitude"))
                target = &v.amplitude;
            else if (equalsNoCase(l.name, "offset"))
                target = &v.offset;
            if (!target) return kLoadOk;
            return appendBlock(c, l, *target, LimitBlock{},
                               [&](Cursor& body, LimitBlock& item) { return readLimitBlock(body, item); });
        };
        return readBlock(c, onKey, onSubBlock);
    }

    // Limit blocks take no references and no sub-block of another name.
    int32_t readLimitBlock(Cursor& c, LimitBlock& b) {
        auto onKey = [&](const ModelLine& l) {
            if (l.key == "min_d")
                b.min = parseReal(l.value);
            else if (l.key == "max_d")
                b.max = parseReal(l.value);
            else if (l.key == "init_d")
                b.init = parseReal(l.value);
            else if (l.key == "reso_d")
                b.resolution = parseReal(l.value);
        };
        auto onSubBlock = [&](const ModelLine& l) -> int32_t {
            if (l.kind != LineKind::Begin) return kLoadSyntaxError;
            if (equalsNoCase(l.name, "condition"))
                return appendBlock(c, l, b.conditions, ResolutionCondition{},
                                   [&](Cursor& body, ResolutionCondition& item) {
                                       return readBlock(
                                           body,
                                           [&](const ModelLine& k) {
                                               if (k.key == "cond_s")
                                                   item.condition = cutToField(k.value, kConditionWidth);
                                               else if (k.key == "reso_d")
                                                   item.resolution = parseReal(k.value);
                                           },
                                           noSubBlocks);
                                   });
            if (equalsNoCase(l.name, "conditionwarning"))
                return appendBlock(c, l, b.warnings, ConditionWarning{},
                                   [&](Cursor& body, ConditionWarning& item) {
                                       return readBlock(
                                           body,
                                           [&](const ModelLine& k) {
                                               if (k.key == "cond_s")
                                                   item.condition = cutToField(k.value, kConditionWidth);
                                               else if (k.key == "warn_j_s")
                                                   item.japanese = cutToField(k.value, kWarningWidth);
                                               else if (k.key == "warn_e_s")
                                                   item.english = cutToField(k.value, kWarningWidth);
                                           },
                                           noSubBlocks);
                                   });
            return kLoadSyntaxError;
        };
        return readBlock(c, onKey, onSubBlock);
    }

    // A command script: "key = text" rows up to a line that is only a word.
    int32_t readScript(Cursor& c, const ModelLine& begin, DeviceModel& m) {
        if (!equalsNoCase(begin.name, "gpib_command")) return kLoadScriptError;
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
                if (equalsNoCase(key, "end")) return kLoadOk;
                return kLoadScriptError;
            }
            if (kind < 0) return kLoadSyntaxError;
            const std::string text = '"' + takeQuotedField(raw, i + 1) + '"';
            ScriptTable& table = m.scripts[static_cast<size_t>(kind)];
            if (table.count < kScriptRows) {
                putSlot(table.keys[static_cast<size_t>(table.count)], key);
                putSlot(table.texts[static_cast<size_t>(table.count)], text);
                ++table.count;
            }
        }
        return kLoadOk;  // a script left open at the end of the file ends there
    }

    std::vector<std::string> lines_;
    // (name in lower case, label) -> index of the "beginglobal" line.
    std::map<std::pair<std::string, std::string>, size_t> globals_;
    bool indexed_ = false;
    Catalogue& catalogue_;
    int32_t& line_;
    int depth_ = 0;
};

}  // namespace

int32_t readModelText(std::string_view bytes, Catalogue& catalogue, int32_t& lineCounter) {
    try {
        Reader reader(splitModelLines(bytes), catalogue, lineCounter);
        return reader.readFile();
    } catch (const std::bad_alloc&) {
        return kLoadNoMemory;
    }
}

}  // namespace dravik
