/*
 * Runs every installer of install.h in one call; as each touches just its own library's table, the
 * order of the calls doesn't matter.
 */
#include "enhancements/install.h"

void Enh_InstallHooks() {
    Enh_InstallKernelHooks();
    Enh_InstallGraphicsHooks();
    Enh_InstallSoundHooks();
    Enh_InstallDataHooks();
    Enh_InstallModelHooks();
    Enh_InstallBattleHooks();
    Enh_InstallCupSelectHooks();
    Enh_InstallOrderSelectHooks();
    Enh_InstallCastleHooks();
    Enh_InstallRandomTeamsHooks();
    Enh_InstallMatchScreenHooks();
    Enh_InstallEntrySelectHooks();
    Enh_InstallCastleFinaleHooks();
    Enh_InstallDebugSelectHooks();
}
