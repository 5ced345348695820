#pragma once
// Text commands for the windowless engine, one a line, each carried out on
// the main thread as the main window carries out the same action: a chain
// edit is bracketed by EffectModifyDisable and EffectModifyEnable and
// recorded for undo.
//
//   add TYPE       an effect of that type code, with its defaults, at the end
//   remove BAR     the effect shown at that bar (bars count the equalizer)
//   move FROM TO   the bar at FROM so that it follows the bar at TO (-1: first)
//   preset FILE    the chain of a preset file
//   undo, redo     the last edit, or the last one undone
//   power on|off   whether the chain applies
//   device NAME    the output device (its identity, its name, or "Default
//                  Playback Device"); the engine stops and starts on it
//   ping           nothing; the answer shows that the main thread runs
//
// Every command is answered with one line: "ok COMMAND" or
// "error COMMAND: reason".

#include <string>

class ZPNChainData;
class ZPNEngine;

class ZPNEngineCommands {
public:
    // Takes the chain as it stands as the base of the undo history.
    ZPNEngineCommands(ZPNEngine& engine, ZPNChainData& chain);

    std::string Execute(const std::string& line);

private:
    // Runs the edit inside the engine's bracket and records it for undo.
    template <class Edit>
    std::string EditChain(Edit edit);

    ZPNEngine& m_engine;
    ZPNChainData& m_chain;
};
