// What the interface layer needs from the rest of the program, behind
// replaceable functions: message and input boxes, ending the program, the
// program folder, the settings it reads and the current model's values. The
// program wires these to its message service and settings store; tests
// replace them with scripted doubles.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class UsbtmcPort;

enum class IntfcButtons { Ok, YesNo };
enum class IntfcAnswer { Ok, Yes, No };

// Board address as the NI-488.2 driver reports it, with the driver's error code.
struct BoardAddressResult {
    int16_t address = 0;
    int16_t iberr = 0;
};

struct IntfcServices {
    // A message box; `text` is raw (CR or CR LF mark line breaks).
    std::function<IntfcAnswer(const QString& text, const QString& title, IntfcButtons buttons)> messageBox;
    // An input box; nothing when cancelled.
    std::function<std::optional<QString>(const QString& prompt)> inputBox;
    // Ends the program at once, without the closing sequence.
    std::function<void()> terminateProgram;
    // The folder of the program (reply files are looked up there).
    std::function<QString()> programFolder;
    // Further set-up items (settings section "System", key "IntfcSetupExtra",
    // read at every set-up).
    std::function<QString()> setupExtra;
    // The GPIB address of the current model record.
    std::function<int16_t()> deviceAddress;
    // The byte count of a definite-length data block, header included, as the
    // system setup dialog's transfer format and memory size give it; unset,
    // the whole array handed over is the block.
    std::function<int32_t()> scpiBlockByteCount;
    // Sets (address > 0) or asks the NI-488.2 board 0 primary address; nothing
    // when the driver cannot be used.
    std::function<std::optional<BoardAddressResult>(int16_t address)> boardAddress;
    // The driver library of a back-end kind (0 NI-488.2, 1 CEC, 3 VISA), as a
    // path or a name the loader searches; settings section "System", keys
    // "NiGpibLibrary", "CecGpibLibrary", "VisaLibrary" name another one.
    std::function<QString(int16_t kind)> driverLibrary;
    // The port to USB488 devices (the kernel usbtmc driver's nodes in /dev).
    std::function<std::shared_ptr<UsbtmcPort>()> usbtmcPort;
};

// The program-wide services; every member has a working default: boxes through
// the program's message service, the model address of DeviceInfo, the set-up
// extra items and driver libraries of the program's settings object (empty
// and the usual names while there is none), the kernel usbtmc nodes.
IntfcServices& intfcServices();
// Puts every member back to its default.
void resetIntfcServices();

// Byte count of a definite-length block: control points take 6 bytes each,
// array points 2, plus the 8-byte header of the block.
int32_t Calc_ScpiByteCount(bool controlPointForm, int32_t controlPointCount, int32_t pointsShown);
