/*
 * Routes each RC_ call to the back-end that the global RC_IntfcType selects at that moment.
 * Back-ends live in one table, one slot per kind, and are created on first use or put there by
 * RC_SetBackend. Calls go through dispatch, which turns a missing back-end or an exception into a
 * status code, so callers see numbers rather than C++ errors. AbsentDriverBackend stands in for a
 * kind whose driver is not there: its GP_Init throws the loader's text, and its other methods
 * answer with fixed codes that depend on the kind.
 */
#include "RCMain.h"

#include <array>
#include <exception>

#include "Debug_Mdl.h"
#include "KI_GPIB_MDL.h"
#include "NI_GPIB_Mdl.h"
#include "USB488_MDL.h"
#include "USBTMC_MDL.h"

namespace {

// `kind` indexes the four names directly, so it must be 0 to 3.
QString defaultLoaderText(int16_t kind) {
    static const char* const kLibraries[4] = {"libgpib.so.0", "the CEC IEEE-488 driver library",
                                              "the USB488 library", "libvisa.so"};
    return QStringLiteral("The driver library %1 cannot be loaded.").arg(QLatin1String(kLibraries[kind]));
}

std::unique_ptr<IntfcBackend> defaultBackend(int16_t kind) {
    if (kind == kIntfcSimulated) return std::make_unique<DebugBackend>();
    if (kind == kIntfcUsbtmc) return std::make_unique<UsbtmcBackend>();
    if (kind == kIntfcNiGpib) return std::make_unique<NiGpibBackend>();
    if (kind == kIntfcCecGpib) return std::make_unique<CecGpibBackend>();
    if (kind == kIntfcUsb488) return std::make_unique<Usb488Backend>();
    return std::make_unique<AbsentDriverBackend>(kind, defaultLoaderText(kind));
}

// A function-local static is built on first use, so the table is ready even for a call made during
// static initialisation elsewhere. An empty slot means not created yet.
std::array<std::unique_ptr<IntfcBackend>, kIntfcKindCount>& backends() {
    static std::array<std::unique_ptr<IntfcBackend>, kIntfcKindCount> table;
    return table;
}

// Evaluated anew on each dispatch, so a changed RC_IntfcType takes effect with the next call; the
// back-end used before stays in its slot with its state.
IntfcBackend* selected() { return RC_Backend(RC_IntfcType); }

// Calls the selected back-end; an unknown selector gives 2. A back-end that
// throws is reported as a run-time failure (-1) and never escapes the layer.
template <typename Call>
int16_t dispatch(Call call, QString* runtimeFailure = nullptr) {
    IntfcBackend* backend = selected();
    // Here `runtimeFailure` is left untouched, as it is after a call that returns normally, so a
    // caller should clear the text beforehand to tell old from new.
    if (!backend) return kStatusError;
    try {
        return call(*backend);
    } catch (const IntfcRuntimeError& e) {
        // Caught ahead of the general handlers because its text is already a QString and needs no
        // decoding from what().
        if (runtimeFailure) *runtimeFailure = e.text();
    } catch (const std::exception& e) {
        if (runtimeFailure) *runtimeFailure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (runtimeFailure) *runtimeFailure = QStringLiteral("Unknown interface failure.");
    }
    // Reached only after an exception. Back-ends also return this code for calls they do not
    // offer, so the number alone does not tell the two apart.
    return kStatusNotOffered;
}

}  // namespace

// The table keeps ownership. The pointer is valid until RC_SetBackend replaces that slot, so it
// should not be held across such a call. A kind outside the table gives null, which dispatch
// reports as kStatusError.
IntfcBackend* RC_Backend(int16_t kind) {
    if (kind < 0 || kind >= kIntfcKindCount) return nullptr;
    auto& slot = backends()[static_cast<std::size_t>(kind)];
    if (!slot) slot = defaultBackend(kind);
    return slot.get();
}

bool RC_SetBackend(int16_t kind, std::unique_ptr<IntfcBackend> backend) {
    if (kind < 0 || kind >= kIntfcKindCount) return false;
    // Passing null puts a fresh default back-end in the slot. Either way the old one is destroyed,
    // with its settings, so the new one needs its own RC_Init.
    backends()[static_cast<std::size_t>(kind)] = backend ? std::move(backend) : defaultBackend(kind);
    return true;
}

// The one call here that hands on the failure text; the others return -1 and drop it.
int16_t RC_Init(const QString& setup, QString* runtimeFailure) {
    return dispatch([&](IntfcBackend& b) { return b.GP_Init(setup); }, runtimeFailure);
}
int16_t RC_End() {
    return dispatch([](IntfcBackend& b) { return b.GP_End(); });
}
int16_t RC_Send_Str(int16_t address, const QByteArray& command) {
    return dispatch([&](IntfcBackend& b) { return b.GP_Send_Str(address, command); });
}
int16_t RC_Receive_Str(int16_t address, QByteArray& reply) {
    return dispatch([&](IntfcBackend& b) { return b.GP_Receive_Str(address, reply); });
}
int16_t RC_LLO() {
    return dispatch([](IntfcBackend& b) { return b.GP_LLO(); });
}
int16_t RC_REN(bool on) {
    return dispatch([&](IntfcBackend& b) { return b.GP_REN(on); });
}
int16_t RC_IFC() {
    return dispatch([](IntfcBackend& b) { return b.GP_IFC(); });
}
int16_t RC_SDC(int16_t address) {
    return dispatch([&](IntfcBackend& b) { return b.GP_SDC(address); });
}
int16_t RC_Time_Out(int16_t timeoutIndex) {
    return dispatch([&](IntfcBackend& b) { return b.GP_Time_Out(timeoutIndex); });
}
int16_t RC_MTerm(int16_t termMode) {
    return dispatch([&](IntfcBackend& b) { return b.GP_MTerm(termMode); });
}
int16_t RC_EOI(bool on) {
    return dispatch([&](IntfcBackend& b) { return b.GP_EOI(on); });
}
int16_t RC_Send_Binary_Data(QByteArray& data, int16_t address, int32_t count, int16_t elementType, bool swap,
                            bool lastBlockEnd) {
    return dispatch([&](IntfcBackend& b) {
        return b.GP_Send_Binary_Data(data, address, count, elementType, swap, lastBlockEnd);
    });
}
int16_t RC_Send_AsciiBinary_Data(const QByteArray& header, QByteArray& data, int16_t address, int32_t count,
                                 int16_t elementType, bool swap, bool reserved) {
    return dispatch([&](IntfcBackend& b) {
        return b.GP_Send_AsciiBinary_Data(header, data, address, count, elementType, swap, reserved);
    });
}
int16_t RC_Get_DeviceList(QByteArray& pattern) {
    return dispatch([&](IntfcBackend& b) { return b.GP_Get_DeviceList(pattern); });
}
int16_t RC_Receive_Binary_Data(int16_t address, const QString& filePath, int32_t byteCount,
                               int32_t& received) {
    // If the back-end is missing, `received` keeps the caller's value, so set it before the call.
    return dispatch(
        [&](IntfcBackend& b) { return b.GP_Receive_Binary_Data(address, filePath, byteCount, received); });
}

// --- a back-end without its driver -----------------------------------------

AbsentDriverBackend::AbsentDriverBackend(int16_t kind, QString loaderText)
    : kind_(kind), loaderText_(std::move(loaderText)) {}

// Through RC_Init this throw becomes -1 plus the loader's text, while later calls return
// kStatusAbsent without an exception.
int16_t AbsentDriverBackend::GP_Init(const QString&) { throw IntfcRuntimeError(loaderText_); }
int16_t AbsentDriverBackend::GP_End() { return kStatusAbsent; }
int16_t AbsentDriverBackend::GP_Send_Str(int16_t, const QByteArray&) { return kStatusAbsent; }
int16_t AbsentDriverBackend::GP_Receive_Str(int16_t, QByteArray& reply) {
    // Emptied so that the caller cannot take an earlier reply for a new one.
    reply.clear();
    return kStatusAbsent;
}
int16_t AbsentDriverBackend::GP_LLO() { return kStatusAbsent; }
int16_t AbsentDriverBackend::GP_REN(bool) { return kStatusAbsent; }
// USBTMC has no interface clear of its own and answers it without a call.
int16_t AbsentDriverBackend::GP_IFC() { return kind_ == kIntfcUsbtmc ? kStatusOk : kStatusAbsent; }
int16_t AbsentDriverBackend::GP_SDC(int16_t) { return kStatusAbsent; }
int16_t AbsentDriverBackend::GP_Time_Out(int16_t) { return kStatusAbsent; }
// A bad terminator mode is refused before any driver call; USB488 only keeps
// the mode for the next device opening.
int16_t AbsentDriverBackend::GP_MTerm(int16_t termMode) {
    // Comes before the test of the kind, so a mode such as 4 is an error for USB488 too, which
    // accepts 0 to 3.
    if (termMode < 0 || termMode > 3) return kStatusError;
    return kind_ == kIntfcUsb488 ? kStatusOk : kStatusAbsent;
}
// CEC and USB488 only keep the flag.
int16_t AbsentDriverBackend::GP_EOI(bool) {
    return (kind_ == kIntfcCecGpib || kind_ == kIntfcUsb488) ? kStatusOk : kStatusAbsent;
}
int16_t AbsentDriverBackend::GP_Send_Binary_Data(QByteArray&, int16_t, int32_t, int16_t, bool, bool) {
    return kStatusAbsent;
}
// Only USBTMC sends definite-length blocks; the GPIB and USB488 kinds accept
// them without doing anything.
int16_t AbsentDriverBackend::GP_Send_AsciiBinary_Data(const QByteArray&, QByteArray&, int16_t, int32_t,
                                                      int16_t, bool, bool) {
    return kind_ == kIntfcUsbtmc ? kStatusAbsent : kStatusOk;
}
// Without VISA the instrument list is empty.
int16_t AbsentDriverBackend::GP_Get_DeviceList(QByteArray&) {
    return kind_ == kIntfcUsbtmc ? int16_t(0) : int16_t(kStatusNotOffered);
}
int16_t AbsentDriverBackend::GP_Receive_Binary_Data(int16_t, const QString&, int32_t, int32_t& received) {
    // Kinds other than USBTMC do not offer this call and leave `received` as it was; USBTMC sets
    // it to 0.
    if (kind_ != kIntfcUsbtmc) return kStatusNotOffered;
    received = 0;
    return kStatusAbsent;
}
