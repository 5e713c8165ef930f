// The program's settings and the coordination between its running copies.
//
// Values live as texts in an INI file in the user's config folder
// (application "Ondrel", one group per section) and are shared by every
// running copy of one user. The copies count themselves, hand out instance
// numbers and take the instrument bus through that store; the platform's
// instance lock makes each read-change-write atomic between copies and tells
// copies that died from copies that run, so a count or a bus left behind by a
// crashed copy is recovered instead of staying stuck.
//
// The store writes its file itself (clsRegistryFile.h): a write that fails
// (a full disk) leaves the old file as it was; the run goes on with its
// changes in memory, counted copies and the bus lock included, and the user
// is told once that the settings could not be saved. A folder where the lock
// cannot be made (no write permission) still has its settings read; only
// their save is refused, with the same message.
//
// One object lives for the whole run (Init_Registry / Registry /
// Release_Registry); tests create their own over a folder of their own.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "ScreenPlacement.h"
#include "clsRegistryFile.h"

class QWidget;

namespace ondrel::instancelock {
class Coordinator;
}

// One saved window position; positions are in twips.
struct FormEntry {
    QString Name;  // the window's name; empty = free slot
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Extra1 = 0;  // kept with the entry, read by nothing else
    int32_t Extra2 = 0;
};

class clsRegistry {
public:
    static constexpr int kFormSlots = 11;  // slots 0..9 persist; slot 10 takes every further window
    static constexpr int kBoards = 4;      // sections "GPIB0".."GPIB3"

    // Counts this copy among the running ones. `folder` holds the settings
    // files; empty means the user's config folder + "/Ondrel".
    explicit clsRegistry(const QString& folder = QString());
    // Releases the object when that was not done before.
    ~clsRegistry();
    clsRegistry(const clsRegistry&) = delete;
    clsRegistry& operator=(const clsRegistry&) = delete;

    // The end of this copy: count down, give the bus back (after the
    // instrument is returned to local operation), and, as the last copy,
    // save the window positions. Every way out of the program calls this
    // (or destroys the object); a second call does nothing.
    void release();
    bool isReleased() const { return released_; }

    // Bus lock of board GpibId(): taken by some copy. A lock whose holder
    // died reads as free (and is cleared in the store).
    bool GpibBusy();
    // True takes the lock when it is free (see TakeGpibBus); False gives it
    // back unless another running copy holds it. GpibHost follows.
    void GpibBusy(bool busy);
    // Takes the bus lock of board GpibId() in one step between copies:
    // when it is free, records `controllerAddress` as "Address", sets "Busy"
    // and makes this copy the holder. False (nothing written) when held.
    bool TakeGpibBus(int16_t controllerAddress);
    // This copy holds the bus lock.
    bool GpibHost() const { return gpibHost_; }
    int16_t GpibId() const { return gpibId_; }
    void GpibId(int16_t board) { gpibId_ = board; }

    // Saved window position in twips: 0 for a window not saved yet or one
    // whose position lies off the screen (Top + 1000 beyond its height,
    // Left + 1000 beyond its width). Keyed by window name, case-sensitive.
    int32_t FormTop(const QString& window);
    void FormTop(const QString& window, int32_t top);
    int32_t FormLeft(const QString& window);
    void FormLeft(const QString& window, int32_t left);
    int32_t FormTop(const QWidget* window);
    void FormTop(const QWidget* window, int32_t top);
    int32_t FormLeft(const QWidget* window);
    void FormLeft(const QWidget* window, int32_t left);

    int16_t WinH() const { return winH_; }
    void WinH(int16_t handle) { winH_ = handle; }
    // Running copies, read from the store now.
    int16_t WinCount();

    // Controller address recorded with the bus lock; -1 when absent.
    int16_t GpibAddress();
    void GpibAddress(int16_t address);

    // Any value as text; "False" when absent.
    QString Setting(const QString& section, const QString& key);
    void Setting(const QString& section, const QString& key, const QString& value);

    // Diagnostic switches, read from "System" once at creation; never stored.
    bool DebugMode() const { return debugMode_; }
    void DebugMode(bool on) { debugMode_ = on; }
    bool LoopTest() const { return loopTest_; }
    void LoopTest(bool on) { loopTest_ = on; }

    // Interface kind 0..4; 3 when absent or no number.
    int16_t GpibBoard();
    void GpibBoard(int16_t kind);
    // Serial number of the chosen USB instrument; empty when absent.
    QString SerialNum();
    void SerialNum(const QString& serial);

    // Further set-up items the interface layer appends to its set-up string
    // ("System", "IntfcSetupExtra"); empty when absent.
    QString IntfcSetupExtra();
    // The CEC board's own bus address: application "Gpib", section "GPIB" +
    // board, key "pad"; 0 when absent or no number.
    int16_t GpibPad(int16_t board);

    // Opens a window at its saved position (converted from twips) or, with
    // none saved ("0,0" counts as none), where `anchoring` says; whole and on
    // the screen (ScreenPlacement.h). Hands the position of a window in its
    // normal state back (rounded to twips).
    void placeWindow(QWidget* window, WindowAnchoring anchoring = WindowAnchoring::CentredOverMain);
    void keepWindowPosition(const QWidget* window);

    // Screen size in twips for the off-screen check; by default the primary
    // screen's, or no limit without a GUI.
    void setScreenSizeTwips(int32_t width, int32_t height);

    // The interface library's Local: returns the instrument to local
    // operation when the interface is open. Called by release() when this
    // copy holds the bus; nothing is called while no function is set.
    static void setLocalCall(std::function<void()> local);

    QString fileName() const;
    QString folder() const { return folder_; }
    const std::array<FormEntry, kFormSlots>& formTable() const { return forms_; }

    // The number at the start of a text (blanks before it skipped; "12abc"
    // gives 12, "abc" gives 0), independent of the locale.
    static double leadingNumber(const QString& text);
    // A stored decimal text as a 16-bit number (blanks around it allowed,
    // rounded half to even, saturated); false when it is no number.
    static bool storedNumber(const QString& text, int16_t& value);

private:
    // What an access touches: the stored values alone, read also without
    // the lock, or the copies' coordination, which needs it.
    enum class StoreAccess { Values, Copies };
    template <class F>
    bool withStore(F&& work, StoreAccess access = StoreAccess::Values);
    template <class F>
    bool withCopies(F&& work);
    bool loadStore();
    bool saveStore();
    void noteStoreFailure(const QString& reason);
    void reportStoreFailure();
    QString readText(const QString& section, const QString& key, bool& present);
    void writeText(const QString& section, const QString& key, const QString& value);
    // One value read or written in one access of its own.
    QString storedText(const QString& section, const QString& key, const QString& absent);
    int16_t storedNumber(const QString& section, const QString& key, int16_t absent);
    void store(const QString& section, const QString& key, const QString& value);
    QString boardSection() const;
    bool takeBus(bool recordAddress, int16_t address);
    void giveBusBack();
    FormEntry& formEntry(const QString& window, bool& isNew);
    int32_t readPosition(const QString& window, int32_t FormEntry::*field, bool vertical);
    void loadForms();
    void saveForms();
    int64_t screenTwips(bool height) const;

    QString folder_;
    QString path_;
    SettingsIni ini_;  // the file as last read, with this run's changes
    // Changes of this run the file does not hold yet (a failed write): laid
    // over the file at every access, so the run goes on with them.
    std::map<std::pair<QString, QString>, QString> unsaved_;
    bool fileReadable_ = true;
    QString failureReason_;  // the first failure of the store in this run
    bool failureReported_ = false;
    std::unique_ptr<ondrel::instancelock::Coordinator> copies_;
    std::array<FormEntry, kFormSlots> forms_{};
    bool gpibHost_ = false;
    int16_t gpibId_ = 0;
    int16_t winH_ = 0;
    int16_t winCount_ = 0;
    bool debugMode_ = false;
    bool loopTest_ = false;
    bool counted_ = false;
    bool released_ = false;
    bool changed_ = false;  // the store was written within the current access
    int32_t screenWidth_ = -1;
    int32_t screenHeight_ = -1;
};

// The one settings object of the run: created by the main window's load
// before anything reads a position, reached by every window, released when
// the program ends (also on a fatal start-up error).
void Init_Registry();
clsRegistry* Registry();
void Release_Registry();
