// One phone book entry: 496 bytes, little-endian, NUL-terminated texts whose sizes
// include the terminator. The record is also the file's record, so its layout is pinned
// field by field; files written by earlier versions load unchanged.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace yax {

static_assert(std::endian::native == std::endian::little,
              "the phone book record is little-endian and is used in place");

enum PhoneAction : int32_t { kActionDial = 0, kActionXDial = 1, kActionScript = 2 };

struct PhoneEntry {
    int32_t Book;            // 0 default book, 1..3 alternate books
    char Name[33];           // "~" marks the mnemonic; empty = free slot
    char Number[65];         // number, XDial number or script file, by Action
    char SerialParams[11];   // e.g. "19200-8N1"; empty = keep
    char OptionFile[65];     // loaded before the action; empty = none
    char LogFile[65];        // logfile of the connection; empty = none
    char AutoLogin[161];     // "W=...|S=..." fields for the dialling scripts
    int32_t Action;          // PhoneAction
    int32_t QuickAccess;     // 1 = listed in the Modem menu
    int32_t Zone;            // phone-unit zone 0..3 = a..d
    int32_t Emulation;       // 0 don't care, 1 ANSI, 2 VT102, 3 TTY
    int32_t LastCall;        // day number of the last connection; 0 = never
    int16_t CallAfter;       // days until the entry is due again; 0 = no reminder
    uint8_t Reserved426[2];
    char Memo[52];
    char EntryPassword[12];  // sent by the macro code "^&" after connecting
    uint8_t Reserved492[4];
};

#define YAX_PHONE_PIN(field, off) static_assert(offsetof(PhoneEntry, field) == (off), #field)
YAX_PHONE_PIN(Book, 0);
YAX_PHONE_PIN(Name, 4);
YAX_PHONE_PIN(Number, 37);
YAX_PHONE_PIN(SerialParams, 102);
YAX_PHONE_PIN(OptionFile, 113);
YAX_PHONE_PIN(LogFile, 178);
YAX_PHONE_PIN(AutoLogin, 243);
YAX_PHONE_PIN(Action, 404);
YAX_PHONE_PIN(QuickAccess, 408);
YAX_PHONE_PIN(Zone, 412);
YAX_PHONE_PIN(Emulation, 416);
YAX_PHONE_PIN(LastCall, 420);
YAX_PHONE_PIN(CallAfter, 424);
YAX_PHONE_PIN(Memo, 428);
YAX_PHONE_PIN(EntryPassword, 480);
#undef YAX_PHONE_PIN
static_assert(sizeof(PhoneEntry) == 496, "PhoneEntry must be 496 bytes");

} // namespace yax
