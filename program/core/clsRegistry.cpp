#include "clsRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Language.h"
#include "Messages.h"
#include "ScreenPlacement.h"
#include "instancelock.h"

namespace {

constexpr const char* kApplication = "Ondrel";
constexpr const char* kCecApplication = "Gpib";
constexpr int64_t kTwipsPerInch = 1440;
// A saved position closer than this to the far screen edge is not used.
constexpr int64_t kOffScreenMargin = 1000;

std::function<void()>& localCall() {
    static std::function<void()> call;
    return call;
}

// Halves to even; NaN gives 0; out-of-range values saturate.
template <class T>
T roundSaturated(double value) {
    if (std::isnan(value)) return 0;
    double r = std::nearbyint(value);
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Stored texts are "True"/"False"; anything else but "true" in any case is False.
bool isTrueText(const QString& text) { return text.toLower() == QLatin1String("true"); }

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString decimal(int64_t value) { return QString::number(value); }

QString defaultFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + QLatin1String(kApplication);
}

int32_t pixelsToTwips(int pixels, int dpi) {
    if (dpi <= 0) dpi = 96;
    return roundSaturated<int32_t>(static_cast<double>(pixels) * kTwipsPerInch / dpi);
}

int twipsToPixels(int32_t twips, int dpi) {
    if (dpi <= 0) dpi = 96;
    return roundSaturated<int>(static_cast<double>(twips) * dpi / kTwipsPerInch);
}

}  // namespace

// ---------------------------------------------------------------- numbers

namespace {

// Length of the decimal number (sign, digits, fraction, exponent) that starts
// at `start`; 0 when no digit is there.
int numberLength(const QByteArray& bytes, int start) {
    const int n = bytes.size();
    int i = start;
    if (i < n && (bytes[i] == '+' || bytes[i] == '-')) ++i;
    int digits = 0;
    while (i < n && bytes[i] >= '0' && bytes[i] <= '9') ++i, ++digits;
    if (i < n && bytes[i] == '.') {
        ++i;
        while (i < n && bytes[i] >= '0' && bytes[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < n && (bytes[i] == 'e' || bytes[i] == 'E')) {
        int j = i + 1;
        if (j < n && (bytes[j] == '+' || bytes[j] == '-')) ++j;
        int expDigits = 0;
        while (j < n && bytes[j] >= '0' && bytes[j] <= '9') ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    return i - start;
}

// The value of a number that numberLength accepted; beyond the range of a
// double it is an infinity (or 0 for a tiny one), never an error.
double numberValue(const QByteArray& number) {
    const char* begin = number.constData();
    const char* end = begin + number.size();
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) negative = *begin++ == '-';
    double value = 0.0;
    auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        int e = number.indexOf('e') >= 0 ? number.indexOf('e') : number.indexOf('E');
        bool tiny = e >= 0 && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace

double clsRegistry::leadingNumber(const QString& text) {
    QByteArray bytes = text.toLatin1();
    int start = 0;
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t')) ++start;
    int length = numberLength(bytes, start);
    return length > 0 ? numberValue(bytes.mid(start, length)) : 0.0;
}

bool clsRegistry::storedNumber(const QString& text, int16_t& value) {
    QByteArray bytes = text.trimmed().toLatin1();
    int length = numberLength(bytes, 0);
    if (length == 0 || length != bytes.size()) return false;
    value = roundSaturated<int16_t>(numberValue(bytes));
    return true;
}

// ---------------------------------------------------------------- store access

// Every access runs under the copies' store lock, on a freshly read file
// with this run's unsaved changes laid over it, and a change is written
// (with a time stamp that every other copy notices) before the lock is let
// go. A file that cannot be written is left as it was: the changes live on in
// memory for the run, and the user is told once, after the lock is let go.
// Without the lock (a folder where no lock file can be made) the values are
// still read and changed in memory; only their save is refused, and so is
// every access to the copies' coordination (counts, the bus).
template <class F>
bool clsRegistry::withStore(F&& work, StoreAccess access) {
    bool ok = false;
    {
        ondrel::instancelock::StoreLock lock = copies_->lockStore();
        const bool run = lock || access == StoreAccess::Values;
        changed_ = false;
        if (run) {
            ok = loadStore();
            work();
        }
        if (lock) {
            if (changed_) ok = saveStore() && ok;
        } else if (!run || changed_) {
            changed_ = false;
            ok = false;
            noteStoreFailure(Is_NotJapanese() ? QStringLiteral("The settings folder cannot be used.")
                                              : QStringLiteral("設定のフォルダを使用できません。"));
        }
    }
    reportStoreFailure();
    return ok;
}

template <class F>
bool clsRegistry::withCopies(F&& work) {
    return withStore(std::forward<F>(work), StoreAccess::Copies);
}

bool clsRegistry::loadStore() {
    QString reason;
    fileReadable_ = ini_.load(path_, &reason);
    if (!fileReadable_) noteStoreFailure(reason);
    for (const auto& [where, value] : unsaved_) ini_.setValue(where.first, where.second, value);
    return fileReadable_;
}

// Writes the store now; the caller holds the store lock.
bool clsRegistry::saveStore() {
    changed_ = false;
    if (unsaved_.empty()) return true;
    if (!fileReadable_) return false;  // a file we could not read is not replaced
    const std::string native = QFile::encodeName(path_).toStdString();
    const int64_t before = ondrel::instancelock::modifiedMs(native);
    QString reason;
    if (!SettingsIni::save(path_, ini_.text(), &reason)) {
        noteStoreFailure(reason);
        return false;
    }
    unsaved_.clear();
    ondrel::instancelock::stampLaterThan(native, before);
    return true;
}

void clsRegistry::noteStoreFailure(const QString& reason) {
    if (failureReason_.isEmpty()) failureReason_ = reason.isEmpty() ? QStringLiteral("?") : reason;
}

void clsRegistry::reportStoreFailure() {
    if (failureReason_.isEmpty() || failureReported_) return;
    failureReported_ = true;
    // The store is made before the language is chosen: the box asks the
    // environment itself.
    const QString text =
        Is_NotJapanese()
            ? QStringLiteral(
                  "The settings could not be saved.\r%1\r%2\rThe settings file is left as it was; "
                  "changes made now are kept only until the program ends.\r")
            : QStringLiteral(
                  "設定を保存できませんでした。\r%1\r%2\r設定ファイルは元のままです。"
                  "今回の変更はプログラムの終了まで有効です。\r");
    Show_ErrorText(text.arg(QDir::toNativeSeparators(path_), failureReason_));
}

QString clsRegistry::readText(const QString& section, const QString& key, bool& present) {
    present = false;
    if (key.isEmpty()) return {};
    const std::optional<QString> value = ini_.value(section, key);
    present = value.has_value();
    return present ? *value : QString();
}

void clsRegistry::writeText(const QString& section, const QString& key, const QString& value) {
    if (key.isEmpty()) return;
    ini_.setValue(section, key, value);
    unsaved_[{section, key}] = value;
    changed_ = true;
}

QString clsRegistry::boardSection() const { return QStringLiteral("GPIB") + decimal(gpibId_); }

QString clsRegistry::fileName() const { return path_; }

// ---------------------------------------------------------------- lifecycle

clsRegistry::clsRegistry(const QString& folder) : folder_(folder.isEmpty() ? defaultFolder() : folder) {
    QDir().mkpath(folder_);
    path_ = folder_ + QLatin1Char('/') + QLatin1String(kApplication) + QStringLiteral(".ini");
    copies_ = std::make_unique<ondrel::instancelock::Coordinator>(QFile::encodeName(folder_).toStdString(),
                                                                  kApplication);
    gpibId_ = 0;
    const QString system = QStringLiteral("System");
    withCopies([&] {
        // A first copy starts from a clean state: whatever copies that died
        // left behind (bus locks, counters) is reset.
        if (copies_->liveOthers() == 0) {
            for (int board = 0; board < kBoards; ++board) {
                writeText(QStringLiteral("GPIB") + decimal(board), QStringLiteral("Busy"), boolText(false));
                copies_->clearBus(board);
            }
            writeText(system, QStringLiteral("WinHandle"), QStringLiteral("0"));
            writeText(system, QStringLiteral("WinCount"), QStringLiteral("0"));
        }
        bool present = false;
        int16_t handle = 0;
        QString text = readText(system, QStringLiteral("WinHandle"), present);
        if (!present || storedNumber(text, handle)) {
            winH_ = handle == std::numeric_limits<int16_t>::max() ? handle : static_cast<int16_t>(handle + 1);
        }
        if (!copies_->join()) return;
        counted_ = true;
        // The count is the number of copies that really run, so one that
        // died without counting down is not counted any more.
        winCount_ = roundSaturated<int16_t>(copies_->liveOthers() + 1.0);
        writeText(system, QStringLiteral("WinHandle"), decimal(winH_));
        writeText(system, QStringLiteral("WinCount"), decimal(winCount_));
    });
    withStore([&] {
        bool present = false;
        debugMode_ = isTrueText(readText(system, QStringLiteral("DebugMode"), present));
        loopTest_ = isTrueText(readText(system, QStringLiteral("LoopTest"), present));
        loadForms();
    });
}

clsRegistry::~clsRegistry() { release(); }

void clsRegistry::release() {
    if (released_) return;
    released_ = true;
    // The bus goes back first, on every way out, while this copy still counts
    // as running: no other copy can mistake it for a lock left by a dead one
    // and take the bus while the instrument is being returned to local.
    if (gpibHost_) {
        try {
            if (localCall()) localCall()();
        } catch (...) {
            // The instrument may stay remote; the lock must not stay taken.
        }
        giveBusBack();
    }
    // Counting down and leaving the running copies is one step, so two
    // copies that end together cannot both count the other as running (and
    // neither save the positions).
    const QString system = QStringLiteral("System");
    bool counted = true;
    if (counted_) {
        counted = withCopies([&] {
            winCount_ = roundSaturated<int16_t>(copies_->liveOthers());
            writeText(system, QStringLiteral("WinCount"), decimal(winCount_));
            copies_->leave();
        });
        counted_ = false;
    }
    if (copies_->joined()) {
        auto lock = copies_->lockStore();
        copies_->leave();
    }
    if (!counted) return;
    bool last = false;
    withStore([&] {
        bool present = false;
        int16_t count = 0;
        QString text = readText(system, QStringLiteral("WinCount"), present);
        last = !present || (storedNumber(text, count) && count < 1);
    });
    if (last) saveForms();
}

void clsRegistry::setLocalCall(std::function<void()> local) { localCall() = std::move(local); }

// ---------------------------------------------------------------- bus lock

bool clsRegistry::GpibBusy() {
    const QString section = boardSection();
    bool busy = false;
    bool locked = withCopies([&] {
        bool present = false;
        busy = isTrueText(readText(section, QStringLiteral("Busy"), present));
        const ondrel::instancelock::BusHolder holder = copies_->busHolder(gpibId_);
        // A running holder counts even when its "Busy" never reached the file
        // (a full disk keeps it in that copy's memory).
        if (holder == ondrel::instancelock::BusHolder::OtherLive) busy = true;
        if (holder == ondrel::instancelock::BusHolder::Dead) {
            // Taken by a copy that has died: nobody will give it back.
            writeText(section, QStringLiteral("Busy"), boolText(false));
            saveStore();
            copies_->clearBus(gpibId_);
            busy = false;
        }
    });
    if (!locked && !busy) {
        // Without the lock the store is still the answer.
        loadStore();
        bool present = false;
        busy = isTrueText(readText(section, QStringLiteral("Busy"), present));
    }
    return busy;
}

bool clsRegistry::takeBus(bool recordAddress, int16_t address) {
    using ondrel::instancelock::BusHolder;
    if (released_) return false;  // nobody would give it back
    const QString section = boardSection();
    bool taken = false;
    withCopies([&] {
        BusHolder holder = copies_->busHolder(gpibId_);
        bool present = false;
        bool busy = isTrueText(readText(section, QStringLiteral("Busy"), present));
        if (gpibHost_ && (holder == BusHolder::This || holder == BusHolder::None)) {
            // Taking it again changes nothing but the address.
        } else if (holder == BusHolder::OtherLive || (busy && holder != BusHolder::Dead)) {
            return;
        }
        if (!copies_->joined() && !copies_->join()) return;
        // On a full disk the holder's record cannot be written; "Busy" in the
        // store (kept in memory for the run when the file cannot be written)
        // still guards the bus.
        copies_->markBus(gpibId_);
        if (recordAddress) writeText(section, QStringLiteral("Address"), decimal(address));
        writeText(section, QStringLiteral("Busy"), boolText(true));
        taken = true;
    });
    if (taken) gpibHost_ = true;
    return taken;
}

bool clsRegistry::TakeGpibBus(int16_t controllerAddress) { return takeBus(true, controllerAddress); }

void clsRegistry::giveBusBack() {
    using ondrel::instancelock::BusHolder;
    const QString section = boardSection();
    withCopies([&] {
        if (copies_->busHolder(gpibId_) == BusHolder::OtherLive) return;  // not ours to free
        writeText(section, QStringLiteral("Busy"), boolText(false));
        saveStore();
        copies_->clearBus(gpibId_);
    });
    gpibHost_ = false;
}

void clsRegistry::GpibBusy(bool busy) {
    if (busy)
        takeBus(false, 0);
    else
        giveBusBack();
}

// ---------------------------------------------------------------- plain values

QString clsRegistry::storedText(const QString& section, const QString& key, const QString& absent) {
    QString value = absent;
    withStore([&] {
        bool present = false;
        QString text = readText(section, key, present);
        if (present) value = text;
    });
    return value;
}

int16_t clsRegistry::storedNumber(const QString& section, const QString& key, int16_t absent) {
    int16_t value = absent;
    withStore([&] {
        bool present = false;
        QString text = readText(section, key, present);
        if (!present || !storedNumber(text, value)) value = absent;
    });
    return value;
}

void clsRegistry::store(const QString& section, const QString& key, const QString& value) {
    withStore([&] { writeText(section, key, value); });
}

int16_t clsRegistry::GpibAddress() { return storedNumber(boardSection(), QStringLiteral("Address"), -1); }
void clsRegistry::GpibAddress(int16_t address) {
    store(boardSection(), QStringLiteral("Address"), decimal(address));
}

int16_t clsRegistry::WinCount() {
    return storedNumber(QStringLiteral("System"), QStringLiteral("WinCount"), 0);
}

QString clsRegistry::Setting(const QString& section, const QString& key) {
    return storedText(section, key, QStringLiteral("False"));
}
void clsRegistry::Setting(const QString& section, const QString& key, const QString& value) {
    store(section, key, value);
}

int16_t clsRegistry::GpibBoard() {
    return storedNumber(QStringLiteral("System"), QStringLiteral("GpibBoard"), 3);
}
void clsRegistry::GpibBoard(int16_t kind) {
    store(QStringLiteral("System"), QStringLiteral("GpibBoard"), decimal(kind));
}

QString clsRegistry::SerialNum() {
    return storedText(QStringLiteral("System"), QStringLiteral("SerialNum"), {});
}
void clsRegistry::SerialNum(const QString& serial) {
    store(QStringLiteral("System"), QStringLiteral("SerialNum"), serial);
}

QString clsRegistry::IntfcSetupExtra() {
    return storedText(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"), {});
}

int16_t clsRegistry::GpibPad(int16_t board) {
    SettingsIni cec;
    cec.load(folder_ + QLatin1Char('/') + QLatin1String(kCecApplication) + QStringLiteral(".ini"), nullptr);
    const std::optional<QString> value =
        cec.value(QStringLiteral("GPIB") + decimal(board), QStringLiteral("pad"));
    int16_t pad = 0;
    if (!value || !storedNumber(*value, pad)) pad = 0;
    return pad;
}

// ---------------------------------------------------------------- window positions

// The entry of a window; a window not found takes the first free slot, or
// slot 10, as a new entry.
FormEntry& clsRegistry::formEntry(const QString& window, bool& isNew) {
    for (int slot = 0; slot < kFormSlots; ++slot) {
        FormEntry& entry = forms_[slot];
        if (entry.Name.isEmpty() || slot == kFormSlots - 1) {
            entry = FormEntry{};
            entry.Name = window;
            isNew = true;
            return entry;
        }
        if (entry.Name == window) {
            isNew = false;
            return entry;
        }
    }
    return forms_[kFormSlots - 1];  // not reached
}

// Screen width or height in twips; no limit without a screen.
int64_t clsRegistry::screenTwips(bool height) const {
    int32_t fixed = height ? screenHeight_ : screenWidth_;
    if (fixed >= 0) return fixed;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return std::numeric_limits<int64_t>::max() / 2;
    QSize size = screen->geometry().size();
    return pixelsToTwips(height ? size.height() : size.width(),
                         static_cast<int>(screen->logicalDotsPerInchX()));
}

void clsRegistry::setScreenSizeTwips(int32_t width, int32_t height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

int32_t clsRegistry::readPosition(const QString& window, int32_t FormEntry::*field, bool vertical) {
    bool isNew = false;
    FormEntry& entry = formEntry(window, isNew);
    if (isNew) entry.*field = 0;
    if (static_cast<int64_t>(entry.*field) + kOffScreenMargin > screenTwips(vertical)) entry.*field = 0;
    return entry.*field;
}

int32_t clsRegistry::FormTop(const QString& window) { return readPosition(window, &FormEntry::Top, true); }

void clsRegistry::FormTop(const QString& window, int32_t top) {
    bool isNew = false;
    formEntry(window, isNew).Top = top;
}

int32_t clsRegistry::FormLeft(const QString& window) { return readPosition(window, &FormEntry::Left, false); }

void clsRegistry::FormLeft(const QString& window, int32_t left) {
    bool isNew = false;
    formEntry(window, isNew).Left = left;
}

int32_t clsRegistry::FormTop(const QWidget* window) {
    return FormTop(window ? window->objectName() : QString());
}
void clsRegistry::FormTop(const QWidget* window, int32_t top) {
    FormTop(window ? window->objectName() : QString(), top);
}
int32_t clsRegistry::FormLeft(const QWidget* window) {
    return FormLeft(window ? window->objectName() : QString());
}
void clsRegistry::FormLeft(const QWidget* window, int32_t left) {
    FormLeft(window ? window->objectName() : QString(), left);
}

void clsRegistry::placeWindow(QWidget* window, WindowAnchoring anchoring) {
    if (!window) return;
    const int32_t top = FormTop(window);
    const int32_t left = FormLeft(window);
    // The corner is what an absent entry, and one reset for lying beyond the
    // screen, read as: nothing usable is saved.
    std::optional<QPoint> saved;
    if (top != 0 || left != 0) {
        const int dpi = window->logicalDpiX();
        saved = QPoint(twipsToPixels(left, dpi), twipsToPixels(top, dpi));
    }
    placeWindowOnScreen(window, saved, anchoring);
}

void clsRegistry::keepWindowPosition(const QWidget* window) {
    if (!window) return;
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    int dpi = window->logicalDpiX();
    FormTop(window, pixelsToTwips(window->y(), dpi));
    FormLeft(window, pixelsToTwips(window->x(), dpi));
}

// "Top,Left,Extra2,Extra1"; a field whose comma is missing takes the number
// of the whole value.
void clsRegistry::loadForms() {
    const QString section = QStringLiteral("FormProperty");
    const QStringList keys = ini_.childKeys(section);
    int slot = 0;
    for (const QString& key : keys) {
        if (slot >= kFormSlots) break;
        QString value = ini_.value(section, key).value_or(QString());
        FormEntry entry;
        entry.Name = key;
        double whole = leadingNumber(value);
        entry.Top = roundSaturated<int32_t>(whole);
        int32_t* fields[3] = {&entry.Left, &entry.Extra2, &entry.Extra1};
        int from = 0;
        bool commaMissing = false;
        for (int32_t* field : fields) {
            int comma = commaMissing ? -1 : value.indexOf(QLatin1Char(','), from);
            if (comma < 0) {
                commaMissing = true;  // every later field misses its comma as well
                *field = entry.Top;
            } else {
                *field = roundSaturated<int32_t>(leadingNumber(value.mid(comma + 1)));
                from = comma + 1;
            }
        }
        forms_[slot++] = entry;
    }
}

void clsRegistry::saveForms() {
    withStore([&] {
        for (int slot = 0; slot < kFormSlots - 1; ++slot) {
            const FormEntry& entry = forms_[slot];
            if (entry.Name.isEmpty()) break;
            writeText(QStringLiteral("FormProperty"), entry.Name,
                      QStringLiteral("%1,%2,%3,%4")
                          .arg(entry.Top)
                          .arg(entry.Left)
                          .arg(entry.Extra2)
                          .arg(entry.Extra1));
        }
    });
}

// ---------------------------------------------------------------- the run's object

namespace {
clsRegistry* theRegistry = nullptr;
}

void Init_Registry() {
    if (theRegistry) return;
    theRegistry = new clsRegistry();
    // A start-up that ends the program with exit() still counts this copy
    // down and gives the bus back. Registered after the object has used the
    // settings machinery, so it runs before that machinery is torn down.
    static bool releaseAtExit = false;
    if (!releaseAtExit) {
        releaseAtExit = true;
        std::atexit([] { Release_Registry(); });
    }
}

clsRegistry* Registry() { return theRegistry; }

void Release_Registry() {
    delete theRegistry;
    theRegistry = nullptr;
}
