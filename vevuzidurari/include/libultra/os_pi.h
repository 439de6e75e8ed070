// The parallel interface as the game's code compiles it: device handles, I/O messages and the
// exported PI entry points (host layout, 64-bit pointers).
#pragma once

#include "libultra/os_message.h"
#include "libultra/ultratypes.h"

// Handle types the host tells apart; every other type is accepted and ignored.
#define DEVICE_TYPE_CART 0
#define DEVICE_TYPE_SRAM 3
#define DEVICE_TYPE_FLASH 8

#define OS_READ 0
#define OS_WRITE 1

#define PI_DOMAIN1 0
#define PI_DOMAIN2 1

typedef struct {
    u32 errStatus;
    void* dramAddr;
    void* C2Addr;
    u32 sectorSize;
    u32 C1ErrNum;
    u32 C1ErrSector[4];
} __OSBlockInfo;

typedef struct {
    u32 cmdType;
    u16 transferMode;
    u16 blockNum;
    s32 sectorNum;
    u32 devAddr;
    u32 bmCtlShadow;
    u32 seqCtlShadow;
    __OSBlockInfo block[2];
} __OSTranxInfo;

typedef struct OSPiHandle_s {
    struct OSPiHandle_s* next;
    u8 type;
    u8 latency;
    u8 pageSize;
    u8 relDuration;
    u8 pulse;
    u8 domain;
    u32 baseAddress;
    u32 speed;
    __OSTranxInfo transferInfo;
} OSPiHandle;

typedef struct {
    u16 type;
    u8 pri;
    u8 status;
    OSMesgQueue* retQueue;
} OSIoMesgHdr;

typedef struct {
    OSIoMesgHdr hdr;
    void* dramAddr;  // host pointer
    u32 devAddr;     // offset on the device
    u64 size;        // bytes
    OSPiHandle* piHandle;
} OSIoMesg;

#ifdef __cplusplus
extern "C" {
#endif

// There is no PI manager thread: transfers complete in the caller.
void osCreatePiManager(OSPri pri, OSMesgQueue* cmdQ, OSMesg* cmdBuf, s32 cmdMsgCnt);

// Copies size bytes from the host address devAddr to vAddr. A source inside the loaded cartridge
// image or a registered guarded range is copied only up to that memory's end, the rest of the
// destination cleared to zero. A source or destination that cannot be a host pointer (null or
// below 4 GiB) is refused: nothing is copied, and the first refusal of the run is reported on
// standard error as a "[dma-bad]" line. No message is posted. Returns 0.
s32 osPiStartDma(OSIoMesg* mb, s32 priority, s32 direction, uintptr_t devAddr, void* vAddr, u32 nbytes,
                 OSMesgQueue* mq);

// Guarded host ranges of osPiStartDma: at most eight {start, start + length}.
void PiGuardRangeAdd(uintptr_t start, size_t length);
// The first range holding address limits the length to its end; outside every range the length
// comes back unchanged.
size_t PiGuardRangeClamp(uintptr_t address, size_t length);
void PiGuardRangeClear(void);

#ifdef __cplusplus
}
#endif
