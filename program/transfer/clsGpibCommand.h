// One instrument command script of the current model, turned into the texts
// a transfer sends: identification queries with the part of the reply that
// names the instrument, setting commands with a formatted value, waveform
// commands whose placeholders stand for the memory number, the memory name
// and the channel, a status and an error query, and two masks. The object
// sends nothing; it only keeps texts and numbers. Command texts are bytes
// (Latin-1) and go to the instrument as they are.
#pragma once

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

// A value handed to a getter: a number, or a text (a text that reads wholly
// as a number is formatted like that number; any other text is appended as
// it stands).
using CommandValue = std::variant<double, QByteArray>;
using OptionalValue = std::optional<CommandValue>;

// One script row: its key and up to four parameters (a parameter the row
// does not give is empty).
struct CommandRow {
    QByteArray key;
    std::array<QByteArray, 4> parameter;
};

// A command or query: the text as the script gives it (placeholders
// included), the number picture of the value appended to it (empty: no value
// is appended) and a third parameter (the bank offset of arbbank).
struct CommandSlot {
    QByteArray CommandText;
    QByteArray Format;
    QByteArray Extra;
};

// A query and the part of its reply (1-based start, length) that identifies
// the instrument.
struct IdQuerySlot {
    QByteArray Query;
    int16_t Start = 0;
    int16_t Length = 0;
};

struct GpibCommandRecord {
    IdQuerySlot maker;
    IdQuerySlot model;
    QByteArray ExpectedId;  // the identification model's reply part must equal
    IdQuerySlot serial;
    IdQuerySlot version;
    CommandSlot preset, headoff, channel, freq, amprng, amp, offset, ofson, ofsoff, outon, outoff;
    int32_t arbmask = 0;
    bool arbmaskGiven = false;
    CommandSlot arbsend, arbprecommand, arbbank, arbstt, arbbswap, arbfmt, arbsize, arbname, getsts, geterr;
    int16_t errmask = 0;
    CommandSlot gpibcmd;
};

class clsGpibCommand {
public:
    // Fills the record from script rows, up to the first row with an empty
    // key. `reset` empties the record first; without it, members that the
    // rows do not name keep their values. Keys match in any letter case; a
    // later row with the same key wins. A row whose key names no member, or
    // whose numbers cannot be read (a Start, Length or arbmask that is no
    // number, an errmask beyond 16 bits, a hexadecimal byte above 255 in
    // arbname), shows the "Script Error" box naming it and is skipped.
    void SetUp(bool reset, const QList<CommandRow>& rows);

    // Setting commands: the command text with its placeholders replaced,
    // then, when the row gives a number picture and a value is given, a blank
    // and the formatted value. An empty command text gives "".
    QByteArray frequency(const OptionalValue& value = std::nullopt) const;
    QByteArray DcOffsetLevel(const OptionalValue& value = std::nullopt) const;
    QByteArray channel(const OptionalValue& value = std::nullopt) const;
    QByteArray AmplitudeLevel(const OptionalValue& value = std::nullopt) const;
    QByteArray AmplitudeRange(const OptionalValue& value = std::nullopt) const;
    QByteArray ArbStartAddress(const OptionalValue& value = std::nullopt) const;
    QByteArray ArbSize(const OptionalValue& value = std::nullopt) const;
    // A number value is first raised by the bank offset the row gives.
    QByteArray ArbBank(const OptionalValue& value = std::nullopt) const;
    QByteArray OutputOn() const;
    QByteArray OutputOff() const;
    // The memory name of the current model record is the value; the
    // argument has no effect.
    QByteArray ArbSend(const OptionalValue& unused = std::nullopt) const;
    QByteArray ArbPreCommand() const;

    // Texts sent as the script gives them (placeholders not replaced).
    QByteArray GetStatus() const;
    QByteArray Preset() const;
    QByteArray HeaderOff() const;
    QByteArray DcOffsetOn() const;
    QByteArray DcOffsetOff() const;
    QByteArray ArbFormat() const;
    QByteArray GetErrorMessage() const;
    QByteArray SendGpibCommand() const;

    // Identification queries and the part of the reply to compare.
    QByteArray Model(int16_t& start, int16_t& length, QByteArray& expectedId) const;
    QByteArray Maker(int16_t& start, int16_t& length) const;
    QByteArray Version(int16_t& start, int16_t& length) const;
    QByteArray Serial(int16_t& start, int16_t& length) const;

    // DcOffsetOn when `on` is nonzero, else DcOffsetOff.
    QByteArray DcOffset(int16_t on) const;
    // 0 OutputOn, 1 OutputOff, any other state "" (output left as it is).
    QByteArray Output(int16_t state) const;
    // The name command with its hexadecimal bytes expanded and "_$Name"
    // replaced by the name, cut to the length the row's second parameter gives.
    QByteArray ArbName(const QByteArray& name) const;

    int16_t ErrorMask() const { return record_.errmask; }
    int32_t ArbBitMask() const { return record_.arbmask; }
    void ArbBitMask(int32_t mask) { record_.arbmask = mask; }
    // The script gave an arbmask row (without one, codes go out unscaled).
    bool ArbBitMaskGiven() const { return record_.arbmaskGiven; }
    // "true" in any case: True; empty: False; any other text shows the
    // "ArbByteSwap Command Error" box (at every call) and gives False.
    bool ArbByteSwap() const;

    const GpibCommandRecord& record() const { return record_; }

private:
    QByteArray Build_Command(const OptionalValue& value, const CommandSlot& slot) const;
    GpibCommandRecord record_;
};

// Replaces the placeholders "$ARBNUM$" (memory number and ","), "$ARBNAME$"
// (memory name without outer blanks, and ",") and "$CH$" (channel index + 1)
// of the current model record in one pass from left to right. Inserted text
// is not looked at again, and any other "$...$" stays as written.
QByteArray Replace_Placeholders(const QByteArray& text);

// Splits at single blanks (outer blanks removed first); a token "0x.." ("0X")
// becomes the byte of that hexadecimal number and joins its neighbours
// without a blank; other tokens are joined by one blank. False in `valid`
// when a hexadecimal token is no byte (no digits, a non-digit, above 255).
QByteArray Expand_HexTokens(const QByteArray& text, bool* valid = nullptr);
