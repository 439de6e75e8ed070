// fragment44's entry alone in its file: the mode tests put a test screen in its place.
#include "fragments/murns_vintari_academy/entry/academy_entry.h"

uint32_t fragment44(uint64_t argument, uint64_t link_record) {
    return Academy_Main(int32_t(argument), reinterpret_cast<SessionPartyRef*>(uintptr_t(link_record)));
}
