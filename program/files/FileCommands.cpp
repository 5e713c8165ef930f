/*
 * Passes the window seam's file commands on to the free functions of the same names, and builds
 * the hooks for the opposite direction, from the file commands back to the windows and the undo.
 */
#include "FileCommands.h"

#include <QWidget>

#include "FileDispatch.h"
#include "core/Captions.h"
#include "core/EditorState.h"

bool FileCommands::Load_CommandLineFile(const QString& commandLine) {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::Load_CommandLineFile(commandLine);
}
bool FileCommands::File_Open(int16_t kind) { return ::File_Open(kind); }
bool FileCommands::File_Save(int16_t kind, int16_t format) { return ::File_Save(kind, format); }
bool FileCommands::Save_CurrentWaveFile() { return ::Save_CurrentWaveFile(); }

FileHooks fileHooksThroughSeams() {
    FileHooks hooks;
    hooks.changeParameter = [] {
        if (CreateDialogSeam* create = windowSeams().create) create->Change_Parameter();
    };
    hooks.selectModel = [](int model) {
        if (SystemDialogSeam* system = windowSeams().system) system->Select_Model(model);
    };
    hooks.setSystemDialogValues = [] {
        if (SystemDialogSeam* system = windowSeams().system) system->Set_SystemDialogValues();
    };
    hooks.systemDialogOk = [] {
        if (SystemDialogSeam* system = windowSeams().system) system->Btn_OK_Click();
    };
    hooks.saveUndo = [] { Save_Undo(); };
    hooks.resetUndo = [] { Reset_Undo(); };
    hooks.setMainTitle = [] {
        // The cast yields null both when there is no main window and when it is not a QWidget, and
        // the title is then left alone.
        if (auto* main = dynamic_cast<QWidget*>(windowSeams().main)) Set_MainTitle(main);
    };
    return hooks;
}
