#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

// The parts of the TWAIN protocol the scanner connection speaks: return and condition codes,
// the triplets' data groups, argument types and messages, and the data structures they carry.
// Values as published by the TWAIN standard (version 1.x).
namespace lumo::twain {

using TW_UINT16 = std::uint16_t;
using TW_UINT32 = std::uint32_t;
using TW_INT16 = std::int16_t;
using TW_INT32 = std::int32_t;
using TW_BOOL = std::uint16_t;
using TW_MEMREF = void*;
// A 32-character text with its terminating zero, rounded up to an even size.
using TW_STR32 = char[34];

// -- return codes
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWRC_ENDOFLIST = 7;
// What the connection's entry answers while no manager is connected.
inline constexpr TW_UINT16 TWRC_NOTCONNECTED = 0x8001;

// -- condition codes (DAT_STATUS)
inline constexpr TW_UINT16 TWCC_SUCCESS = 0;
inline constexpr TW_UINT16 TWCC_BUMMER = 1;
inline constexpr TW_UINT16 TWCC_LOWMEMORY = 2;
inline constexpr TW_UINT16 TWCC_NODS = 3;
inline constexpr TW_UINT16 TWCC_MAXCONNECTIONS = 4;
inline constexpr TW_UINT16 TWCC_OPERATIONERROR = 5;
inline constexpr TW_UINT16 TWCC_BADCAP = 6;
inline constexpr TW_UINT16 TWCC_BADPROTOCOL = 9;
inline constexpr TW_UINT16 TWCC_BADVALUE = 10;
inline constexpr TW_UINT16 TWCC_SEQERROR = 11;
inline constexpr TW_UINT16 TWCC_BADDEST = 12;
inline constexpr TW_UINT16 TWCC_CAPUNSUPPORTED = 13;
inline constexpr TW_UINT16 TWCC_CAPBADOPERATION = 14;
inline constexpr TW_UINT16 TWCC_CAPSEQERROR = 15;
inline constexpr TW_UINT16 TWCC_DENIED = 16;
inline constexpr TW_UINT16 TWCC_FILEEXISTS = 17;
inline constexpr TW_UINT16 TWCC_FILENOTFOUND = 18;
inline constexpr TW_UINT16 TWCC_NOTEMPTY = 19;
inline constexpr TW_UINT16 TWCC_PAPERJAM = 20;
inline constexpr TW_UINT16 TWCC_PAPERDOUBLEFEED = 21;
inline constexpr TW_UINT16 TWCC_FILEWRITEERROR = 22;
inline constexpr TW_UINT16 TWCC_CHECKDEVICEONLINE = 23;

// -- data groups
inline constexpr TW_UINT32 DG_CONTROL = 0x0001;
inline constexpr TW_UINT32 DG_IMAGE = 0x0002;

// -- data argument types
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x0001;
inline constexpr TW_UINT16 DAT_EVENT = 0x0002;
inline constexpr TW_UINT16 DAT_IDENTITY = 0x0003;
inline constexpr TW_UINT16 DAT_PARENT = 0x0004;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 0x0005;
inline constexpr TW_UINT16 DAT_STATUS = 0x0008;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 0x0009;
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x0101;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;
inline constexpr TW_UINT16 DAT_IMAGEFILEXFER = 0x0105;

// -- messages
inline constexpr TW_UINT16 MSG_NULL = 0x0000;
inline constexpr TW_UINT16 MSG_GET = 0x0001;
inline constexpr TW_UINT16 MSG_SET = 0x0006;
inline constexpr TW_UINT16 MSG_RESET = 0x0007;
inline constexpr TW_UINT16 MSG_XFERREADY = 0x0101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
inline constexpr TW_UINT16 MSG_OPENDSM = 0x0301;
inline constexpr TW_UINT16 MSG_CLOSEDSM = 0x0302;
inline constexpr TW_UINT16 MSG_OPENDS = 0x0401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x0402;
inline constexpr TW_UINT16 MSG_USERSELECT = 0x0403;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x0501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x0502;
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x0601;
inline constexpr TW_UINT16 MSG_ENDXFER = 0x0701;

// -- capabilities and their values
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x0001;
inline constexpr TW_UINT16 ICAP_XFERMECH = 0x0103;
inline constexpr TW_UINT16 TWSX_NATIVE = 0;
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;
inline constexpr TW_UINT16 TWTY_INT8 = 0x0000;
inline constexpr TW_UINT16 TWTY_INT16 = 0x0001;
inline constexpr TW_UINT16 TWTY_INT32 = 0x0002;
inline constexpr TW_UINT16 TWTY_UINT8 = 0x0003;
inline constexpr TW_UINT16 TWTY_UINT16 = 0x0004;
inline constexpr TW_UINT16 TWTY_UINT32 = 0x0005;
inline constexpr TW_UINT16 TWTY_BOOL = 0x0006;
inline constexpr TW_UINT16 TWTY_STR32 = 0x0009;
inline constexpr TW_UINT16 TWTY_STR255 = 0x000c;

// -- identity values
inline constexpr TW_UINT16 TWLG_GERMAN = 6;
inline constexpr TW_UINT16 TWCY_GERMANY = 49;

struct TW_VERSION {
    TW_UINT16 MajorNum = 0;
    TW_UINT16 MinorNum = 0;
    TW_UINT16 Language = 0;
    TW_UINT16 Country = 0;
    TW_STR32 Info = {};
};

struct TW_IDENTITY {
    TW_UINT32 Id = 0;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor = 0;
    TW_UINT16 ProtocolMinor = 0;
    TW_UINT32 SupportedGroups = 0;
    TW_STR32 Manufacturer = {};
    TW_STR32 ProductFamily = {};
    TW_STR32 ProductName = {};
};

struct TW_USERINTERFACE {
    TW_BOOL ShowUI = 0;
    TW_BOOL ModalUI = 0;
    TW_MEMREF hParent = nullptr;
};

// The one-value container of a capability: the item type and the value (numbers of 32 bits
// and less in `Item`, the text types in `Text`).
struct TW_ONEVALUE {
    TW_UINT16 ItemType = 0;
    TW_UINT32 Item = 0;
    QByteArray Text;
};

struct TW_CAPABILITY {
    TW_UINT16 Cap = 0;
    TW_UINT16 ConType = 0;
    TW_ONEVALUE* hContainer = nullptr;
};

// A message of the application's queue handed to the source; the source answers with the
// message it means (MSG_XFERREADY, MSG_CLOSEDSREQ) or MSG_NULL.
struct TW_EVENT {
    TW_MEMREF pEvent = nullptr;
    TW_UINT16 TWMessage = MSG_NULL;
};

struct TW_IMAGEINFO {
    TW_INT32 XResolution = 0; // dots per inch
    TW_INT32 YResolution = 0;
    TW_INT32 ImageWidth = 0;
    TW_INT32 ImageLength = 0;
    TW_INT16 SamplesPerPixel = 0;
    TW_INT16 BitsPerSample[8] = {};
    TW_INT16 BitsPerPixel = 0;
    TW_BOOL Planar = 0;
    TW_INT16 PixelType = 0;
    TW_UINT16 Compression = 0;
};

struct TW_PENDINGXFERS {
    TW_UINT16 Count = 0;
    TW_UINT32 EOJ = 0;
};

struct TW_STATUS {
    TW_UINT16 ConditionCode = 0;
    TW_UINT16 Reserved = 0;
};

// The memory of a native transfer: a device-independent bitmap (header, colour table,
// rows bottom-up) that the application owns once the transfer is done.
using TW_MEMHANDLE = std::unique_ptr<QByteArray>;

} // namespace lumo::twain
