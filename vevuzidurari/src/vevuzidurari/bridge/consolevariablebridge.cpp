/*
 * Offers one installed console-variable component to C and C++ callers as free functions. Every
 * call goes through the same global pointer: without a component, getters return the caller's
 * default and the other calls are dropped, not queued, so the component has to be installed before
 * values are set. Each forwarding call takes its own copy of the pointer first, which keeps the
 * component alive until that call returns even if the call itself leads to the instance being
 * replaced.
 */
#include "vev/bridge/consolevariablebridge.h"

namespace {
std::shared_ptr<Vev::ConsoleVariable> gConsoleVariables;
}

// Passing null uninstalls the component; the bridge then gives up its share of it.
void CVarBridgeSetInstance(std::shared_ptr<Vev::ConsoleVariable> instance) {
    gConsoleVariables = std::move(instance);
}

std::shared_ptr<Vev::ConsoleVariable> CVarBridgeGetInstance() {
    return gConsoleVariables;
}

std::shared_ptr<Vev::CVar> CVarGet(const char* name) {
    auto instance = gConsoleVariables;
    return instance ? instance->Get(name) : nullptr;
}

extern "C" {

int32_t CVarGetInteger(const char* name, int32_t defaultValue) {
    auto instance = gConsoleVariables;
    return instance ? instance->GetInteger(name, defaultValue) : defaultValue;
}

float CVarGetFloat(const char* name, float defaultValue) {
    auto instance = gConsoleVariables;
    return instance ? instance->GetFloat(name, defaultValue) : defaultValue;
}

// Without a component the caller's own pointer comes back, not a copy, so the default text must
// live as long as the result is used.
const char* CVarGetString(const char* name, const char* defaultValue) {
    auto instance = gConsoleVariables;
    return instance ? instance->GetString(name, defaultValue) : defaultValue;
}

Vev::CVarColor CVarGetColor(const char* name, Vev::CVarColor defaultValue) {
    auto instance = gConsoleVariables;
    return instance ? instance->GetColor(name, defaultValue) : defaultValue;
}

Vev::CVarColor24 CVarGetColor24(const char* name, Vev::CVarColor24 defaultValue) {
    auto instance = gConsoleVariables;
    return instance ? instance->GetColor24(name, defaultValue) : defaultValue;
}

// Pastes a member call after the pointer, so the argument has to be a method call and may use the
// parameters of the enclosing function. The do/while wrapper makes it a single statement that
// takes a semicolon, even under an if without braces.
#define VEV_CVAR_FORWARD(call)               \
    do {                                     \
        if (auto instance = gConsoleVariables) { \
            instance->call;                  \
        }                                    \
    } while (false)

void CVarSetInteger(const char* name, int32_t value) {
    VEV_CVAR_FORWARD(SetInteger(name, value));
}

void CVarSetFloat(const char* name, float value) {
    VEV_CVAR_FORWARD(SetFloat(name, value));
}

void CVarSetString(const char* name, const char* value) {
    VEV_CVAR_FORWARD(SetString(name, value));
}

void CVarSetColor(const char* name, Vev::CVarColor value) {
    VEV_CVAR_FORWARD(SetColor(name, value));
}

void CVarSetColor24(const char* name, Vev::CVarColor24 value) {
    VEV_CVAR_FORWARD(SetColor24(name, value));
}

void CVarRegisterInteger(const char* name, int32_t value) {
    VEV_CVAR_FORWARD(RegisterInteger(name, value));
}

void CVarRegisterFloat(const char* name, float value) {
    VEV_CVAR_FORWARD(RegisterFloat(name, value));
}

void CVarRegisterString(const char* name, const char* value) {
    VEV_CVAR_FORWARD(RegisterString(name, value));
}

void CVarRegisterColor(const char* name, Vev::CVarColor value) {
    VEV_CVAR_FORWARD(RegisterColor(name, value));
}

void CVarRegisterColor24(const char* name, Vev::CVarColor24 value) {
    VEV_CVAR_FORWARD(RegisterColor24(name, value));
}

void CVarClear(const char* name) {
    VEV_CVAR_FORWARD(ClearVariable(name));
}

void CVarClearBlock(const char* prefix) {
    VEV_CVAR_FORWARD(ClearBlock(prefix));
}

void CVarCopy(const char* from, const char* to) {
    VEV_CVAR_FORWARD(CopyVariable(from, to));
}

void CVarLoad(void) {
    VEV_CVAR_FORWARD(Load());
}

void CVarSave(void) {
    VEV_CVAR_FORWARD(Save());
}

#undef VEV_CVAR_FORWARD
}
