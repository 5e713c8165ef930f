/*
 * Keeps the one transfer state and releases its four command objects together.
 */
#include "TransferState.h"

void TransferState::dropCommands() {
    InitCommand.reset();
    EndCommand.reset();
    WaveCommand.reset();
    SystemCommand.reset();
}

TransferState& transferState() {
    static TransferState state;
    return state;
}
