// What the builder's two files share: the bounded count of a list, the current class record and
// how many bytes of lifted data a table's pointer reaches.
#pragma once

#include <cstdint>

struct RandomTeamClass;

namespace RandomTeamDetail {

int32_t Count(const uint8_t* list, int32_t size);
const RandomTeamClass& CurrentClass();
// 0 for null or a pointer outside every lifted block.
uint32_t Readable(const void* pointer);

}  // namespace RandomTeamDetail
