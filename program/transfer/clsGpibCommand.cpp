/*
 * Stores the rows of a model's command script as slots and builds instrument command texts from
 * them. SetUp sorts each row by its key and reports unusable rows in a message box without
 * stopping at them. The commands that take a value then go through Build_Command, which fills
 * placeholders from the global DeviceInfo and may append a formatted value, while the plain
 * getters return the stored text as it is. An empty CommandText yields an empty command, which
 * scriptDataCommand leaves out of its line.
 */
#include "clsGpibCommand.h"

#include <cmath>

#include "NumberPicture.h"
#include "RecordField.h"
#include "core/EngNotation.h"
#include "core/MessageService.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/state.h"

namespace {

void showBox(const QString& title, const QByteArray& head, const QByteArray& detail) {
    MessageBoxRequest box;
    box.title = title;
    box.text = QString::fromLatin1(head) + QStringLiteral("\r\n") + QString::fromLatin1(detail);
    box.buttons = QMessageBox::Ok;
    box.defaultButton = QMessageBox::Ok;
    messageService().showMessage(box);
}

void scriptError(const QByteArray& key) { showBox(QStringLiteral("GPIB System Error"), "Script Error", key); }

// A text that is a number and nothing else (blanks around allowed).
std::optional<double> strictNumber(const QByteArray& text) {
    return parseStrictNumber(QString::fromLatin1(text));
}

bool isHexPrefix(const QByteArray& text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The digits after "0x" as a number; nothing when there are none, one is no
// hexadecimal digit, or the number needs more than `bits` bits.
std::optional<uint32_t> hexNumber(const QByteArray& text, int bits) {
    // The caller must have checked the prefix with isHexPrefix, because the first two characters
    // are dropped unseen.
    const QByteArray digits = text.mid(2);
    if (digits.isEmpty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Tested after each digit, so value stays below bits + 4 bits and a long text cannot
        // overflow it. Leading zeros do no harm: with 8 bits 0x0FF passes as 255, while 0x100 is
        // refused.
        if (value >> bits) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Start and Length: whole numbers given as decimal text.
std::optional<int16_t> positionNumber(const QByteArray& text) {
    const std::optional<double> number = strictNumber(text);
    if (!number) return std::nullopt;
    return roundHalfEven16(*number);
}

std::optional<int32_t> arbMaskNumber(const QByteArray& text) {
    if (isHexPrefix(text)) {
        const std::optional<uint32_t> bits = hexNumber(text, 32);
        if (!bits) return std::nullopt;
        // The bit pattern is kept, not the number: 0xFFFFFFFC becomes -4, which Arb_Divisor turns
        // into the divisor 4.
        return static_cast<int32_t>(*bits);
    }
    const std::optional<double> number = strictNumber(text);
    // The limits are held against the rounded value, so 2147483647.4 passes and 2147483647.6 is
    // refused before the conversion to 32 bits.
    if (!number || std::nearbyint(*number) < INT32_MIN || std::nearbyint(*number) > INT32_MAX)
        return std::nullopt;
    return roundHalfEven(*number);
}

// "0x" and up to four hexadecimal digits as a 16-bit pattern; other text by
// its leading decimal number (none reads as 0), as a signed or an unsigned
// 16-bit value.
std::optional<int16_t> errMaskNumber(const QByteArray& text) {
    if (isHexPrefix(text)) {
        const std::optional<uint32_t> bits = hexNumber(text, 16);
        if (!bits) return std::nullopt;
        return static_cast<int16_t>(static_cast<uint16_t>(*bits));
    }
    const double number = std::nearbyint(leadingNumberOf(QString::fromLatin1(text)));
    // Signed and unsigned spellings are both let in, -32768 to 65535, and meet in one pattern:
    // 65535 and -1 both end as -1.
    if (number < INT16_MIN || number > UINT16_MAX) return std::nullopt;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(number) & 0xFFFF));
}

// The memory name as the record holds it: 32 characters, blank-padded.
QByteArray memoryNameField() {
    QByteArray name = fieldBytes(DeviceInfo.MemoryName);
    return name.leftJustified(static_cast<qsizetype>(sizeof DeviceInfo.MemoryName), ' ');
}

QByteArray formatValue(const CommandValue& value, const QByteArray& picture) {
    std::optional<double> number;
    if (const double* d = std::get_if<double>(&value))
        number = *d;
    else
        number = strictNumber(std::get<QByteArray>(value));
    // Only a text can get here without a number, so the get cannot fail. Such a text goes out
    // unchanged and the picture is ignored; a text holding a number is formatted like that number.
    if (!number) return std::get<QByteArray>(value);
    return QByteArray::fromStdString(formatNumberPicture(*number, picture.toStdString()));
}

// A missing value and a text that is no number both give nothing; ArbBank uses this to add its
// base only to numbers.
std::optional<double> numberOf(const OptionalValue& value) {
    if (!value) return std::nullopt;
    if (const double* d = std::get_if<double>(&*value)) return *d;
    return strictNumber(std::get<QByteArray>(*value));
}

}  // namespace

// Scans from left to right for pairs of "$" and copies the rest. The values come from DeviceInfo
// at the time of the call, not from the transfer's copy of the record. Inserted text is not
// scanned again, so a "$" inside a memory name stays as it is.
QByteArray Replace_Placeholders(const QByteArray& text) {
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf('$', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf('$', open + 1);
        if (close < 0) break;
        const QByteArray token = text.mid(open, close - open + 1);
        out += text.mid(pos, open - pos);
        // Number and name bring their own trailing comma, the channel does not: with memory 3 and
        // channel index 0, "A $ARBNUM$X$CH$" becomes "A 3,X1".
        if (token == "$ARBNUM$") {
            out += QByteArray::number(DeviceInfo.MemoryNumber) + ',';
        } else if (token == "$ARBNAME$") {
            out += fieldBytes(DeviceInfo.MemoryName).trimmed() + ',';
        } else if (token == "$CH$") {
            out += QByteArray::number(int32_t(DeviceInfo.ChannelIndex) + 1);
        } else {
            // Not a placeholder: its first "$" stays, and the second may
            // open the next token.
            out += text.mid(open, close - open);
            // Going on at the second "$" and not behind it keeps a following placeholder intact:
            // with channel index 0, "$5$CH$" becomes "$51".
            pos = close;
            continue;
        }
        pos = close + 1;
    }
    out += text.mid(pos);
    return out;
}

QByteArray Expand_HexTokens(const QByteArray& text, bool* valid) {
    if (valid) *valid = true;
    QByteArray out;
    // The blank to put in front of the next plain token. It is restored only between two plain
    // tokens; beside a hex byte it merely separates. "AB CD 0x0D 0x0A EF" gives "AB CD", the bytes
    // 13 and 10, then "EF".
    QByteArray separator;
    for (const QByteArray& token : text.trimmed().split(' ')) {
        if (isHexPrefix(token)) {
            const std::optional<uint32_t> byte = hexNumber(token, 8);
            // A bad token such as 0x100 still adds a byte, namely 0, so only the flag tells the
            // caller. ArbName passes no flag and relies on SetUp having refused such a text.
            if (!byte && valid) *valid = false;
            out += static_cast<char>(byte.value_or(0));
            separator.clear();
        } else {
            out += separator + token;
            separator = " ";
        }
    }
    return out;
}

// Without reset the rows are laid over what an earlier call stored, and a repeated key replaces
// its slot. Each key is looked up in the two tables and then among the special cases. A row with
// an unknown key or an unusable number shows a script error, and reading goes on with the next
// row.
void clsGpibCommand::SetUp(bool reset, const QList<CommandRow>& rows) {
    if (reset) record_ = GpibCommandRecord{};
    GpibCommandRecord& r = record_;
    struct SlotKey {
        const char* name;
        CommandSlot GpibCommandRecord::*slot;
    };
    // The names must be in lower case, because the row's key is lowered before the comparison.
    static const SlotKey commandKeys[] = {
        {"preset", &GpibCommandRecord::preset},     {"headoff", &GpibCommandRecord::headoff},
        {"channel", &GpibCommandRecord::channel},   {"freq", &GpibCommandRecord::freq},
        {"amprng", &GpibCommandRecord::amprng},     {"amp", &GpibCommandRecord::amp},
        {"offset", &GpibCommandRecord::offset},     {"ofson", &GpibCommandRecord::ofson},
        {"ofsoff", &GpibCommandRecord::ofsoff},     {"outon", &GpibCommandRecord::outon},
        {"outoff", &GpibCommandRecord::outoff},     {"arbsend", &GpibCommandRecord::arbsend},
        {"arbbank", &GpibCommandRecord::arbbank},   {"arbstt", &GpibCommandRecord::arbstt},
        {"arbbswap", &GpibCommandRecord::arbbswap}, {"arbfmt", &GpibCommandRecord::arbfmt},
        {"arbsize", &GpibCommandRecord::arbsize},   {"getsts", &GpibCommandRecord::getsts},
        {"geterr", &GpibCommandRecord::geterr},     {"gpibcmd", &GpibCommandRecord::gpibcmd},
    };
    struct IdKey {
        const char* name;
        IdQuerySlot GpibCommandRecord::*slot;
    };
    static const IdKey idSlots[] = {{"maker", &GpibCommandRecord::maker},
                                    {"model", &GpibCommandRecord::model},
                                    {"serial", &GpibCommandRecord::serial},
                                    {"version", &GpibCommandRecord::version}};

    for (const CommandRow& row : rows) {
        // The first row without a key ends the script; rows behind it are not read.
        if (row.key.isEmpty()) break;
        const QByteArray key = row.key.toLower();
        const auto& p = row.parameter;
        bool known = false;
        for (const SlotKey& s : commandKeys) {
            if (key != s.name) continue;
            r.*s.slot = CommandSlot{p[0], p[1], QByteArray()};
            known = true;
        }
        for (const IdKey& s : idSlots) {
            if (key != s.name) continue;
            // Set before the numbers are checked, so a bad Start or Length shows one error and not
            // a second one for an unknown key. The slot then keeps its former contents.
            known = true;
            const std::optional<int16_t> start = positionNumber(p[1]);
            const std::optional<int16_t> length = positionNumber(p[2]);
            if (!start || !length) {
                scriptError(row.key);
                break;
            }
            r.*s.slot = IdQuerySlot{p[0], *start, *length};
            // Reached only when Start and Length were usable, so the expected text changes
            // together with the model query.
            if (key == "model") r.ExpectedId = p[3];
        }
        if (key == "arbprecommand") {
            r.arbprecommand = CommandSlot{p[0], QByteArray(), QByteArray()};
            known = true;
        } else if (key == "arbbank") {
            // Must follow the table loop, which stores the whole slot with an empty Extra; in the
            // other order the base for ArbBank would be lost.
            r.arbbank.Extra = p[2];
        } else if (key == "arbname") {
            known = true;
            bool bytesValid = true;
            // A trial run for the flag alone. The raw text is stored, since ArbName expands it at
            // each call.
            Expand_HexTokens(p[0], &bytesValid);
            if (bytesValid)
                r.arbname = CommandSlot{p[0], p[1], QByteArray()};
            else
                scriptError(row.key);
        } else if (key == "arbmask") {
            known = true;
            if (const std::optional<int32_t> mask = arbMaskNumber(p[0])) {
                r.arbmask = *mask;
                // Mask and flag change together or not at all: a refused text leaves both as they
                // were.
                r.arbmaskGiven = true;
            } else {
                scriptError(row.key);
            }
        } else if (key == "errmask") {
            known = true;
            if (const std::optional<int16_t> mask = errMaskNumber(p[0]))
                r.errmask = *mask;
            else
                scriptError(row.key);
        }
        if (!known) scriptError(row.key);
    }
}

QByteArray clsGpibCommand::Build_Command(const OptionalValue& value, const CommandSlot& slot) const {
    if (slot.CommandText.isEmpty()) return QByteArray();
    // Placeholders are filled before the value is appended, so a "$" in the value is left alone.
    QByteArray t = Replace_Placeholders(slot.CommandText);
    // A value is ignored when the slot has no Format, so callers may pass one regardless. With a
    // Format, the text "FUNC" and the value "DC" give "FUNC DC".
    if (!slot.Format.isEmpty() && value) t += ' ' + formatValue(*value, slot.Format);
    return t;
}

QByteArray clsGpibCommand::frequency(const OptionalValue& value) const {
    return Build_Command(value, record_.freq);
}
QByteArray clsGpibCommand::DcOffsetLevel(const OptionalValue& value) const {
    return Build_Command(value, record_.offset);
}
QByteArray clsGpibCommand::channel(const OptionalValue& value) const {
    return Build_Command(value, record_.channel);
}
QByteArray clsGpibCommand::AmplitudeLevel(const OptionalValue& value) const {
    return Build_Command(value, record_.amp);
}
QByteArray clsGpibCommand::AmplitudeRange(const OptionalValue& value) const {
    return Build_Command(value, record_.amprng);
}
QByteArray clsGpibCommand::ArbStartAddress(const OptionalValue& value) const {
    return Build_Command(value, record_.arbstt);
}
QByteArray clsGpibCommand::ArbSize(const OptionalValue& value) const {
    return Build_Command(value, record_.arbsize);
}

QByteArray clsGpibCommand::ArbBank(const OptionalValue& value) const {
    OptionalValue v = value;
    const std::optional<double> number = numberOf(value);
    // Extra holds a base that is added to a numeric value: "2" with memory number 3 sends 5. A
    // value that is no number goes out without it.
    if (!record_.arbbank.Extra.isEmpty() && number)
        v = leadingNumberOf(QString::fromLatin1(record_.arbbank.Extra)) + *number;
    return Build_Command(v, record_.arbbank);
}

QByteArray clsGpibCommand::OutputOn() const { return Build_Command(QByteArray(), record_.outon); }
QByteArray clsGpibCommand::OutputOff() const { return Build_Command(QByteArray(), record_.outoff); }
// The argument does not matter: the value is the padded name from DeviceInfo, and it is appended
// only if the slot has a Format.
QByteArray clsGpibCommand::ArbSend(const OptionalValue&) const {
    return Build_Command(memoryNameField(), record_.arbsend);
}
QByteArray clsGpibCommand::ArbPreCommand() const {
    // SetUp leaves this slot's Format empty, so the memory number reaches the command only through
    // $ARBNUM$ in its text.
    return Build_Command(double(DeviceInfo.MemoryNumber), record_.arbprecommand);
}

// The getters from here to SendGpibCommand bypass Build_Command, so a placeholder such as $CH$ in
// their text goes out unreplaced.
QByteArray clsGpibCommand::GetStatus() const { return record_.getsts.CommandText; }
QByteArray clsGpibCommand::Preset() const { return record_.preset.CommandText; }
QByteArray clsGpibCommand::HeaderOff() const { return record_.headoff.CommandText; }
QByteArray clsGpibCommand::DcOffsetOn() const { return record_.ofson.CommandText; }
QByteArray clsGpibCommand::DcOffsetOff() const { return record_.ofsoff.CommandText; }
QByteArray clsGpibCommand::ArbFormat() const { return record_.arbfmt.CommandText; }
QByteArray clsGpibCommand::GetErrorMessage() const { return record_.geterr.CommandText; }
QByteArray clsGpibCommand::SendGpibCommand() const { return record_.gpibcmd.CommandText; }

namespace {

// The query text is the result; the two positions go back through the references and overwrite
// what the caller had there.
QByteArray idQuery(const IdQuerySlot& slot, int16_t& start, int16_t& length) {
    start = slot.Start;
    length = slot.Length;
    return slot.Query;
}

}  // namespace

QByteArray clsGpibCommand::Model(int16_t& start, int16_t& length, QByteArray& expectedId) const {
    expectedId = record_.ExpectedId;
    return idQuery(record_.model, start, length);
}
QByteArray clsGpibCommand::Maker(int16_t& start, int16_t& length) const {
    return idQuery(record_.maker, start, length);
}
QByteArray clsGpibCommand::Version(int16_t& start, int16_t& length) const {
    return idQuery(record_.version, start, length);
}
QByteArray clsGpibCommand::Serial(int16_t& start, int16_t& length) const {
    return idQuery(record_.serial, start, length);
}

QByteArray clsGpibCommand::DcOffset(int16_t on) const { return on != 0 ? DcOffsetOn() : DcOffsetOff(); }

QByteArray clsGpibCommand::Output(int16_t state) const {
    // State 0 switches on and 1 switches off, the reverse of DcOffset, where 0 is off. Other
    // states give an empty text.
    if (state == 0) return OutputOn();
    if (state == 1) return OutputOff();
    return QByteArray();
}

QByteArray clsGpibCommand::ArbName(const QByteArray& name) const {
    const CommandSlot& slot = record_.arbname;
    if (slot.CommandText.isEmpty()) return QByteArray();
    // Expanded before the name goes in, so a memory name that contains something like 0x41 is not
    // turned into a byte.
    QByteArray t = Expand_HexTokens(slot.CommandText);
    const qsizetype at = t.indexOf("_$Name");
    if (at >= 0) {
        // Format is a length limit here, not a number picture: "8" cuts a name of 10 characters to
        // its first 8. Text without a leading number reads as 0 and a negative number counts as 0,
        // so both drop the name.
        const int32_t n = roundHalfEven(leadingNumberOf(QString::fromLatin1(slot.Format)));
        // The 6 is the length of "_$Name"; only its first occurrence is replaced.
        t.replace(at, 6, name.left(n < 0 ? 0 : n));
    }
    return t;
}

bool clsGpibCommand::ArbByteSwap() const {
    const QByteArray& flag = record_.arbbswap.CommandText;
    if (flag.isEmpty()) return false;
    if (flag.toLower() == "true") return true;
    // An unknown word shows this box at each call and then counts as no swap, so the block goes
    // out most significant byte first.
    showBox(QStringLiteral("Interface System Error"), "ArbByteSwap Command Error", flag);
    return false;
}
