#pragma once

// Exported console-variable functions. Each forwards to the installed Vev::ConsoleVariable;
// without one, getters return the given default and everything else does nothing.

#include <cstdint>
#include <memory>

#include "vev/config/ConsoleVariable.h"

// Installed once by the engine set-up, before any game thread runs.
void CVarBridgeSetInstance(std::shared_ptr<Vev::ConsoleVariable> instance);
std::shared_ptr<Vev::ConsoleVariable> CVarBridgeGetInstance();
std::shared_ptr<Vev::CVar> CVarGet(const char* name);

extern "C" {
int32_t CVarGetInteger(const char* name, int32_t defaultValue);
float CVarGetFloat(const char* name, float defaultValue);
// The text stays valid while the component lives, also after the variable is set again.
const char* CVarGetString(const char* name, const char* defaultValue);
Vev::CVarColor CVarGetColor(const char* name, Vev::CVarColor defaultValue);
Vev::CVarColor24 CVarGetColor24(const char* name, Vev::CVarColor24 defaultValue);

void CVarSetInteger(const char* name, int32_t value);
void CVarSetFloat(const char* name, float value);
void CVarSetString(const char* name, const char* value);
void CVarSetColor(const char* name, Vev::CVarColor value);
void CVarSetColor24(const char* name, Vev::CVarColor24 value);

void CVarRegisterInteger(const char* name, int32_t value);
void CVarRegisterFloat(const char* name, float value);
void CVarRegisterString(const char* name, const char* value);
void CVarRegisterColor(const char* name, Vev::CVarColor value);
void CVarRegisterColor24(const char* name, Vev::CVarColor24 value);

void CVarClear(const char* name);
void CVarClearBlock(const char* prefix);
void CVarCopy(const char* from, const char* to);
void CVarLoad(void);
void CVarSave(void);
}
