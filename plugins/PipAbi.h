/* The contract between the terminal program (the host) and a transfer plug-in
 * library (PIP*.so). Shared by the host and every plug-in; plain C so a plug-in
 * may be built with any compiler.
 *
 * A plug-in exports, with C linkage, the entry points typed below under their
 * names pipIntro, pipInit, pipSetup, pipSend, pipReceive, pipCleanup (required)
 * and pipCustom (optional). Every one returns 0 for success.
 *
 * The host owns one PipHost record, refilled before every call into a plug-in,
 * and one PipDescriptor per loaded library. Field order, texts, flag values and
 * the version follow the original 32-bit layout; pointers are native, so byte
 * offsets differ from it. */
#ifndef YAX_PIP_ABI_H
#define YAX_PIP_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PIP_VERSION 0x23
/* A plug-in accepts any host whose (version & 0xF0) equals this. */
#define PIP_VERSION_FAMILY 0x20

#define PIP_PATH_MAX 260

/* Descriptor flags. */
#define PIP_UPLOAD_ONE_FILE      0x0001
#define PIP_UPLOAD_FILE_LIST     0x0002
#define PIP_DOWNLOAD_FILE_NAME   0x0004
#define PIP_DOWNLOAD_FILE_LIST   0x0008
#define PIP_NO_FILE_DIALOGS      0x0020
#define PIP_NO_SETUP_BUTTON      0x0100
#define PIP_NO_UPLOAD_BUTTON     0x0200
#define PIP_NO_DOWNLOAD_BUTTON   0x0400
#define PIP_NO_UPLOAD_DIALOG     0x0800
#define PIP_NO_DOWNLOAD_DIALOG   0x1000
#define PIP_NEEDS_8N1            0x2000
#define PIP_HAS_CUSTOM           0x4000

/* Trigger pattern bytes: 0xFF matches any received byte, 0xFE a received NUL. */
#define PIP_MATCH_ANY  0xFF
#define PIP_MATCH_NUL  0xFE

/* The byte count service results: a received byte is 0..255, none is this. */
#define PIP_NO_BYTE 256

/* An open transfer file; the host's own stream (reported to the transfer taps). */
typedef void* PipStream;

/* Fully qualified file names, ended by a null pointer; valid during the call. */
typedef char** PipFileList;

typedef struct PipHost {
    int32_t version;             /* PIP_VERSION */
    void* anchor;                /* non-null while the program has a display; plug-ins
                                    refuse dialogs when it is null */
    int32_t reserved0;           /* 0 */
    int32_t baud;                /* current bit rate */
    char uploadPath[PIP_PATH_MAX];
    char downloadPath[PIP_PATH_MAX];

    void (*showChar)(int ch);                     /* one raw character on the terminal */
    int (*showText)(const char* text, int len);   /* len -1 = up to NUL */
    int (*byteReady)(void);                       /* 1 when a received byte is waiting */
    int (*getByte)(void);                         /* 0..255, or PIP_NO_BYTE */
    int (*getByteWait)(int tenths);               /* waits up to tenths/10 s, pumping
                                                     messages; PIP_NO_BYTE on time-out */
    /* The two send services return 0 when everything went out, 1 when the line held
       some of it back too long (it is still open), -1 when there is no line. */
    int (*putByte)(int ch);
    int (*write)(const char* data, int len);      /* len -1 = up to NUL */
    int (*unget)(const char* data, int n);        /* push back in front of the input */
    int (*sendBreak)(void);

    void* frameWindow;           /* the host's main QWidget*, owner of plug-in dialogs */
    int (*msgError)(const char* text);            /* error box, title "YAX " */
    int (*msgInfo)(const char* text);             /* information box, title "YAX " */

    /* The file services: the host's file layer, seen by the transfer taps.
       mode "rb", "wb" or "wb+"; size = size announced for a file opened for writing. */
    PipStream (*fileOpen)(const char* name, const char* mode, int32_t size);
    int (*fileClose)(PipStream stream);
    int (*fileSeek)(PipStream stream, int32_t offset, int whence); /* 0 set, 1 cur, 2 end */
    int32_t (*fileTell)(PipStream stream);
    uint32_t (*fileWrite)(const void* buffer, uint32_t size, uint32_t count, PipStream stream);
    uint32_t (*fileRead)(void* buffer, uint32_t size, uint32_t count, PipStream stream);
    int (*fileGetByte)(PipStream stream);         /* -1 at the end */

    int (*pumpMessages)(void);                    /* process pending window messages */
    int (*setLineParams)(const char* params);     /* e.g. "0-8N1"; 0 = keep the speed */
    int (*getLineParams)(char* buffer);           /* "%06d-%d%c%d", at least 16 bytes */

    /* Additions of this host in the originally zero tail (a plug-in that does not
       know them leaves them alone). The user profile holds each plug-in's settings
       as one item of raw bytes under application "Yaxlink PIPs". */
    int (*profileRead)(const char* app, const char* key, void* buffer, int size);
                                                  /* bytes copied, or -1 when absent */
    int (*profileWrite)(const char* app, const char* key, const void* data, int size);
    void (*tone)(int hz, int ms);

    void* reserved[12];          /* zero */
} PipHost;

struct PipDescriptor;

typedef int (*PipIntroFn)(PipHost* host, struct PipDescriptor* self);
typedef int (*PipInitFn)(PipHost* host, struct PipDescriptor* self);
typedef int (*PipSetupFn)(PipHost* host, struct PipDescriptor* self);
typedef int (*PipSendFn)(PipHost* host, struct PipDescriptor* self, char* name, PipFileList list);
typedef int (*PipReceiveFn)(PipHost* host, struct PipDescriptor* self, char* name, PipFileList list);
typedef int (*PipCleanupFn)(PipHost* host, struct PipDescriptor* self);
typedef int (*PipCustomFn)(PipHost* host, struct PipDescriptor* self);

#define PIP_NAME_SIZE 17
#define PIP_DESCRIPTION_SIZE 65
#define PIP_TRIGGER_SIZE 33
#define PIP_CUSTOM_LABEL_SIZE 120

typedef struct PipDescriptor {
    /* Written by the plug-in (pipIntro; the settings pointer by pipInit/pipCleanup). */
    int32_t version;                         /* the version it was built for */
    int32_t flags;                           /* PIP_* flags */
    int32_t one;                             /* 1 */
    char name[PIP_NAME_SIZE];                /* shown in the dialog's list */
    char description[PIP_DESCRIPTION_SIZE];
    char uploadTrigger[PIP_TRIGGER_SIZE];    /* NUL-terminated pattern; empty = none */
    char downloadTrigger[PIP_TRIGGER_SIZE];
    void* settings;                          /* private record, pipInit..pipCleanup */
    char reserved[12];

    /* Written by the host. */
    void* module;                            /* dlopen handle */
    PipIntroFn pipIntro;
    PipInitFn pipInit;
    PipSetupFn pipSetup;
    PipSendFn pipSend;
    PipReceiveFn pipReceive;
    PipCleanupFn pipCleanup;
    PipCustomFn pipCustom;                   /* null when not exported */

    char customLabel[PIP_CUSTOM_LABEL_SIZE]; /* written by the plug-in */
} PipDescriptor;

/* The exports, for a plug-in's own declarations. */
int pipIntro(PipHost* host, PipDescriptor* self);
int pipInit(PipHost* host, PipDescriptor* self);
int pipSetup(PipHost* host, PipDescriptor* self);
int pipSend(PipHost* host, PipDescriptor* self, char* name, PipFileList list);
int pipReceive(PipHost* host, PipDescriptor* self, char* name, PipFileList list);
int pipCleanup(PipHost* host, PipDescriptor* self);
int pipCustom(PipHost* host, PipDescriptor* self);

#ifdef __cplusplus
}
#endif

#endif
