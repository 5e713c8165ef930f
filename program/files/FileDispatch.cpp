/*
 * Turns a file kind into a dialog request, runs the dialog, checks the chosen path and hands it to
 * a reader or writer. openFile and saveFile do this behind File_Open and File_Save; wave data,
 * import and system setup go straight to functions of the program, while expression, control-point
 * and PWF files go through the installed FileHooks. The current names are shared globals reached
 * by reference through KindFile, so a successful read or write changes what a later dialog
 * proposes. Load_CommandLineFile resets four of those names and loads wave data without a dialog.
 */
#include "FileDispatch.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "FileHooks.h"
#include "ImportPlugin.h"
#include "SetupFiles.h"
#include "WaveFiles.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/state.h"
#include "interface/GpibIO.h"

namespace {

// One dialog filter in both languages, as pairs of shown text and pattern joined by "|". The pairs
// count from 1 in the dialog's filterIndex, so both languages must list them in the same order.
struct FilterTexts {
    const char* english;
    const char* japanese;
};

// The filters as the user reads them in the dialogs' type lists.
constexpr FilterTexts kFilterOpenExprList{"Expression files(*.wfn)|*.wfn|All files(*.*)|*.*",
                                          "ﾃｷｽﾄ独自形式(*.wfn)|*.wfn|全てのﾌｧｲﾙ(*.*)|*.*"};
constexpr FilterTexts kFilterOpenSystem{"System files(*.ocb)|*.ocb|All files(*.*)|*.*",
                                        "ｼｽﾃﾑﾌｧｲﾙ(*.ocb)|*.ocb|全てのﾌｧｲﾙ(*.*)|*.*"};
constexpr FilterTexts kFilterOpenCtrlPoints{"Text files(*.prn)|*.prn|All files(*.*)|*.*",
                                            "ﾃｷｽﾄﾌｧｲﾙ(*.prn)|*.prn|全てのﾌｧｲﾙ(*.*)|*.*"};
constexpr FilterTexts kFilterPwf{"PWF Parameter files(*.pwf)|*.pwf", "ﾃｷｽﾄ独自形式(*.pwf)|*.pwf"};
// The order of the entries matters: openFile proposes entry 1 or 2 and reads entry 3 as
// real-number text. Entries 2 and 3 share the pattern *.txt, so the extension cannot tell them
// apart.
constexpr FilterTexts kFilterOpenWave{
    "Binary files(*.wdb)|*.wdb|Text Integer data files(*.txt)|*.txt|Text Real data files(*.txt)|*.txt|All "
    "files(*.*)|*.*",
    "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb|ﾃｷｽﾄ 整数形式(*.txt)|*.txt|ﾃｷｽﾄ 実数形式(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*"};
constexpr FilterTexts kFilterSaveExprList{"Expression files(*.wfn)|*.wfn", "ﾃｷｽﾄ独自形式(*.wfn)|*.wfn"};
constexpr FilterTexts kFilterSaveSystem{"System files(*.ocb)|*.ocb", "ｼｽﾃﾑﾌｧｲﾙ(*.ocb)|*.ocb"};
constexpr FilterTexts kFilterSaveCtrlPoints{"Text files(Space delimited)(*.prn)|*.prn",
                                            "ﾃｷｽﾄﾌｧｲﾙ（ｽﾍﾟｰｽ区切り）(*.prn)|*.prn"};
constexpr FilterTexts kFilterSaveWdb{"Binary files(*.wdb)|*.wdb", "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb"};
constexpr FilterTexts kFilterSaveTxt{"Text files(*.txt)|*.txt", "ﾃｷｽﾄ形式(*.txt)|*.txt"};

// A kind without a case of its own gets the wave data filters. The returned reference stays valid
// because the tables are constants of the whole program.
const FilterTexts& filterOf(int16_t kind, FileDialogMode mode, int16_t format) {
    const bool open = mode == FileDialogMode::Open;
    switch (kind) {
        case kFileExprList:
            return open ? kFilterOpenExprList : kFilterSaveExprList;
        case kFileCtrlPointText:
            return open ? kFilterOpenCtrlPoints : kFilterSaveCtrlPoints;
        case kFilePwfParams:
            return kFilterPwf;
        case kFileSystemSetup:
            return open ? kFilterOpenSystem : kFilterSaveSystem;
        default:
            if (open) return kFilterOpenWave;
            return format == kSaveTxt ? kFilterSaveTxt : kFilterSaveWdb;
    }
}

// The current name, or "Untitled" in the documents folder.
QString proposedName(const QString& currentName) {
    // Only the exact text "Untitled" gets the folder put before it; any other name is returned
    // unchanged, with its extension.
    return currentName == kUntitled ? Get_MyDocumentsPath() + QLatin1Char('/') + kUntitled : currentName;
}

// The fourth character from the end is the "." of a three-letter extension.
bool hasThreeLetterExtension(const QString& name) {
    // The size test comes first so that the index cannot be negative. "wave.wdb" has 8 characters
    // and a "." at index 4, so it passes; "Untitled" has a "t" there and does not.
    return name.size() >= 4 && name[name.size() - 4] == u'.';
}

// Fills what depends only on kind, mode and format. The caller still has to set the file name, the
// default suffix and, where it matters, the filter index.
FileDialogRequest requestFor(int16_t kind, FileDialogMode mode, int16_t format) {
    FileDialogRequest request;
    request.mode = mode;
    request.filter = fileFilterText(kind, mode, format, EnglishMode);
    request.flags = mode == FileDialogMode::Open ? kOpenDialogFlags : kSaveDialogFlags;
    return request;
}

// The extensions a file of the kind may have (wave data: either format).
bool hasExtensionOf(int16_t kind, const QString& path) {
    // The extensions must be written in lower case, since Check_Extension lowers only the path's
    // side before it compares.
    auto any = [&path](std::initializer_list<const char*> extensions) {
        for (const char* ext : extensions)
            if (Check_Extension(path, QString::fromLatin1(ext))) return true;
        return false;
    };
    switch (kind) {
        case kFileExprList:
            return any({"wfn"});
        case kFileSystemSetup:
            return any({"ocb"});
        case kFileCtrlPointText:
            // Any of the three flavours, whatever the one filter says.
            return any({"prn", "tsv", "csv"});
        case kFilePwfParams:
            return any({"pwf"});
        default:
            return any({"wdb", "txt"});
    }
}

// The kinds whose files belong to another window's tool; every other kind
// is the main window's wave data.
bool isToolKind(int16_t kind) {
    return kind == kFileExprList || kind == kFileSystemSetup || kind == kFileCtrlPointText ||
           kind == kFilePwfParams;
}

// The kind's current file name, which a read or write replaces, and the
// extension its dialogs propose.
struct KindFile {
    // Refers to the global name itself, so assigning to current changes the program's state and
    // not a copy.
    QString& current;
    QString ext;
};

KindFile kindFile(int16_t kind) {
    switch (kind) {
        case kFileExprList:
            return {ExprFileName, QStringLiteral("wfn")};
        case kFileSystemSetup:
            return {SystemFileName, QStringLiteral("ocb")};
        case kFileCtrlPointText:
            return {TextFileName, QStringLiteral("prn")};
        case kFilePwfParams:
            return {PwfFileName, QStringLiteral("pwf")};
        default:
            return {WaveFileName, QStringLiteral("wdb")};
    }
}

bool openFile(int16_t kind) {
    // Import leaves before any dialog request is built. The result is negated: a zero or false
    // result of Import_Plugin counts as success.
    if (kind == kFileImport) return !Import_Plugin();
    FileDialogRequest request = requestFor(kind, FileDialogMode::Open, 0);
    const FileHooks& hooks = fileHooks();

    KindFile file = kindFile(kind);
    const DialogFileName proposed = Set_DialogFileName(file.current, file.ext);
    request.fileName = proposed.fileName;
    request.defaultSuffix = proposed.defaultSuffix;
    // Preselects the wave entry that fits the current name: "run1.wdb" and "Untitled" give suffix
    // "wdb" and entry 1, "run1.txt" gives entry 2. Entry 3 is left for the user to choose.
    if (!isToolKind(kind)) request.filterIndex = proposed.defaultSuffix == QStringLiteral("wdb") ? 1 : 2;
    if (kind == kFileCtrlPointText) request.filterIndex = 0;

    const std::optional<FileDialogResult> chosen = fileDialogService().run(request);
    // Cancel and an empty path end here, before a reader runs or a name changes.
    if (!chosen || chosen->path.isEmpty()) return false;
    const QString& path = chosen->path;

    switch (kind) {
        case kFileExprList: {
            // A wrong extension or a missing reader ends without a message here, while the
            // control-point and PWF cases show one for a wrong extension.
            if (!hasExtensionOf(kind, path) || !hooks.readExprFile) return false;
            const int result = hooks.readExprFile(path);
            // A refused file changed no page: the dialog stays as it was.
            if (result == 71) {
                Show_FileErrMessage(path, 71);
                return false;
            }
            // The dialog shows its current page again, also after a read
            // that stopped early.
            callHook(hooks.changeParameter);
            // A read that stopped early gives neither 0 nor 71: the page is refreshed, yet the
            // command reports false.
            return result == 0;
        }
        case kFileSystemSetup: {
            if (!hasExtensionOf(kind, path)) return false;
            if (Read_SetupFile(path, DeviceInfo) != 0) {
                Show_FileErrMessage(path, 71);
                return false;
            }
            // Runs only after a successful read, since it takes the model from the DeviceInfo just
            // filled. The model is selected first, because that starts the dialog's model-change
            // sequence; the other values are shown after it.
            callHook(hooks.selectModel, static_cast<int>(DeviceInfo.DeviceIndex));
            callHook(hooks.setSystemDialogValues);
            file.current = path;
            return true;
        }
        case kFileCtrlPointText:
            if (!hasExtensionOf(kind, path)) {
                Show_ErrMessage(7);
                return false;
            }
            if (!hooks.loadSplineText || hooks.loadSplineText(path) != 0) return false;
            // Reached only when the loader returned 0, so a failed read keeps the earlier name.
            file.current = path;
            return true;
        case kFilePwfParams: {
            if (!hasExtensionOf(kind, path)) {
                Show_ErrMessage(8);
                return false;
            }
            if (!hooks.loadPwfFile) return false;
            const int result = hooks.loadPwfFile(path);
            if (result == 71) Show_FileErrMessage(path, 71);
            if (result != 0) return false;
            file.current = path;
            return true;
        }
        default: {
            // The filter entry decides the reader, not the extension: a .txt file chosen under
            // entry 3 is read as real numbers, under any other entry it goes to Load_WaveFile.
            const bool loaded = chosen->filterIndex == 3 ? Load_TextRealFile(path) : Load_WaveFile(path);
            // Runs after a failed load too, so the title is set again from whatever state the load
            // left.
            callHook(hooks.setMainTitle);
            return loaded;
        }
    }
}

bool saveFile(int16_t kind, int16_t format) {
    FileDialogRequest request = requestFor(kind, FileDialogMode::Save, format);
    const FileHooks& hooks = fileHooks();
    KindFile file = kindFile(kind);
    switch (kind) {
        case kFileExprList:
        case kFileSystemSetup:
        case kFilePwfParams:
            // These kinds propose the current name whole, extension included, unlike control-point
            // text, whose extension is split off into the default suffix.
            request.fileName = proposedName(file.current), request.defaultSuffix = file.ext;
            break;
        case kFileCtrlPointText: {
            const DialogFileName proposed = Set_DialogFileName(file.current, file.ext);
            request.fileName = proposed.fileName;
            request.defaultSuffix = proposed.defaultSuffix;
            // The one filter stays: an index past it shows the first entry.
            request.filterIndex = proposed.defaultSuffix == QStringLiteral("prn")   ? 1
                                  : proposed.defaultSuffix == QStringLiteral("tsv") ? 2
                                                                                    : 3;
            break;
        }
        default: {
            const QString ext = format == kSaveTxt ? QStringLiteral("txt") : QStringLiteral("wdb");
            // Swaps the extension for the one of the format and keeps the "." in place: "run1.wdb"
            // saved as text gives "run1." + "txt". A name without such an extension is proposed as
            // it is, and "Untitled" in the documents folder.
            request.fileName = hasThreeLetterExtension(WaveFileName)
                                   ? WaveFileName.left(WaveFileName.size() - 3) + ext
                                   : proposedName(WaveFileName);
            request.defaultSuffix = ext;
            break;
        }
    }

    const std::optional<FileDialogResult> chosen = fileDialogService().run(request);
    if (!chosen || chosen->path.isEmpty()) return false;
    const QString& path = chosen->path;

    // A writer of another tool reports only its result; the message and the
    // kept name are the same for every kind.
    auto write = [&](const std::function<int(const QString&)>& writer) {
        // A hook that is not installed ends the save quietly; the path does not become the current
        // name.
        if (!writer) return false;
        const int result = writer(path);
        if (result > 0) Show_FileErrMessage(path, 72);
        if (result != 0) return false;
        file.current = path;
        return true;
    };
    // Checked before the writer runs, so a wrong extension writes nothing. Wave data is not
    // checked here and reaches Save_WaveFile with the path as chosen.
    if (isToolKind(kind) && !hasExtensionOf(kind, path)) {
        Show_ErrMessage(8);
        return false;
    }
    switch (kind) {
        case kFileExprList:
            return write(hooks.saveExprFile);
        case kFileSystemSetup:
            // The lambda binds DeviceInfo and converts the result to int, so the setup writer fits
            // the same helper as the hooks.
            return write([](const QString& p) { return static_cast<int>(Save_SetupFile(p, DeviceInfo)); });
        case kFileCtrlPointText:
            return write(hooks.saveSplineText);
        case kFilePwfParams:
            return write(hooks.savePwfFile);
        default: {
            const bool saved = Save_WaveFile(path);
            callHook(hooks.setMainTitle);
            return saved;
        }
    }
}

}  // namespace

QString fileFilterText(int16_t kind, FileDialogMode mode, int16_t format, bool english) {
    const FilterTexts& texts = filterOf(kind, mode, format);
    // The literals hold Japanese text and are decoded as UTF-8, so this source must stay saved in
    // that encoding.
    return QString::fromUtf8(english ? texts.english : texts.japanese);
}

bool Check_Extension(const QString& path, const QString& ext) {
    // Without a "/" lastIndexOf gives -1, and adding 1 keeps the whole path as the name.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) return false;
    // Counts from the first ".", so "run.2.wdb" yields "2.wdb" and does not match "wdb".
    return name.mid(dot + 1).toLower() == ext;
}

QString Get_MyDocumentsPath() {
    const QString documents =
        Trim_ControlChars(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // applicationDirPath needs a running QCoreApplication, so this must not be called before one
    // exists.
    return documents.isEmpty() ? QCoreApplication::applicationDirPath() : documents;
}

DialogFileName Set_DialogFileName(const QString& currentName, const QString& ext) {
    if (!hasThreeLetterExtension(currentName)) return {proposedName(currentName), ext};
    // The name's own extension wins over ext: "data/run1.txt" gives "data/run1" and "txt" even
    // when ext is "wdb".
    return {currentName.left(currentName.size() - 4), currentName.right(3)};
}

bool File_Open(int16_t kind) { return openFile(kind); }

bool File_Save(int16_t kind, int16_t format) { return saveFile(kind, format); }

bool Save_CurrentWaveFile() {
    // Compares with the exact start name, so any other value of WaveFileName is written to
    // directly, with no dialog.
    if (WaveFileName == kUntitled) return File_Save(kFileWaveData, kSaveWdb);
    return Save_WaveFile(WaveFileName);
}

bool Load_CommandLineFile(const QString& commandLine) {
    // A file that cannot be loaded leaves the names as an empty line does.
    for (QString* name : {&WaveFileName, &SystemFileName, &TextFileName, &ExprFileName}) *name = kUntitled;
    // The names are already reset at this point, so false means either no file given or a load
    // that failed.
    if (commandLine.isEmpty()) return false;
    return Load_WaveFile(commandLine);
}
