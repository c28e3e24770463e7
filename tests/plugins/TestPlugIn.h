/* The test plug-in's control record: the test sets what the plug-in writes and returns
 * and reads back what it saw. Each loaded copy of the library has its own record,
 * found by the export pipTestControl. */
#ifndef YAX_TEST_PLUG_IN_H
#define YAX_TEST_PLUG_IN_H

#include "plugins/PipAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PipTestControl {
    /* Set by the test. */
    int32_t flags;
    char name[PIP_NAME_SIZE];
    char uploadTrigger[PIP_TRIGGER_SIZE];
    char downloadTrigger[PIP_TRIGGER_SIZE];
    char customLabel[PIP_CUSTOM_LABEL_SIZE];
    int unterminated;            /* pipIntro fills every text field to its end, no NUL */
    int introResult, initResult, setupResult, sendResult, receiveResult, customResult;
    int exercise;                /* pipSend/pipReceive use every host service */
    /* Called inside every entry point (after the plug-in's own work). */
    void (*during)(const char* entry, PipHost* host, PipDescriptor* self, void* context);
    void* context;

    /* Recorded by the plug-in. */
    char calls[512];             /* "intro init send cleanup " */
    int hadName;
    char name0[PIP_PATH_MAX];
    int listCount;               /* -1: no list */
    char list[4][PIP_PATH_MAX];
    int settingsDuringTransfer;  /* the private record was there */
    int settingsAfterCleanup;    /* 1 when still set after pipCleanup (a fault) */

    /* The service exercise. */
    char paramsSeen[16];
    int firstByte, ungotByte, readyAfterUnget, timeoutByte;
    char fileData[64];
    int fileSize;
    int fileEndByte;
    int32_t fileTell;
    int copyFirstByte;
    int profileRoundTrip;
    int baudSeen;
    char uploadPathSeen[PIP_PATH_MAX];
    int anchorSeen;
} PipTestControl;

PipTestControl* pipTestControl(void);

#ifdef __cplusplus
}
#endif

#endif
